// korvex-cli: recording information, key frames, snapshots, clips and their checks, for scripts
// and evidence export. Subcommands beyond the first few have files of their own (CliCommon.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "CliCommon.h"
#include "StreamPlay.h"
#include "StreamPlayInternal.h"
#include "WavToG722.h"
#include "korvex/Version.h"

using namespace korvex::cli;

namespace {

// Prints one "name: value" line per property. The probe runs first, so a file it cannot read or
// recognise is reported with the probe's error text; a failed session open returns its code as the
// exit code.
int cmdInfo(const char *path) {
    SPLAY_PROBE_INFO mi{};
    if (std::uint32_t e = SPlayInternal_Probe(path, &mi)) {
        std::fprintf(stderr, "korvex-cli: %s: %s\n", path, errorText(e));
        return kExitFile;
    }
    Session s;
    if (int r = s.open(path, true)) return r;
    const int32_t port = s.port();
    const uint32_t frames = SPlay_GetFileTotalFrames(port);
    int32_t w = 0, h = 0;
    SPlay_GetPictureSize(port, &w, &h);
    // Read before the seek to the last frame below moves the current position.
    std::string first = timeText(port);
    std::uint32_t keys = 0;
    SPLAY_FRAME_POS pos{};
    // Counts key frames by walking from frame 0 to the end; a file without any key frame keeps 0.
    if (SPlay_GetKeyFramePos(port, 0, SPLAY_BY_FRAMENUM, &pos)) {
        ++keys;
        while (SPlay_GetNextKeyFramePos(port, pos.nFrameNum, SPLAY_BY_FRAMENUM, &pos)) ++keys;
    }
    // Stays "none" when the file has no frames or the seek to the last one fails.
    std::string last = "none";
    if (frames > 0 && SPlay_SetCurrentFrameNum(port, frames - 1)) last = timeText(port);
    std::string header = "none";
    // Copies exactly sizeof mi.magic bytes, so the field need not end in a NUL.
    if (mi.hasHeader) header.assign(mi.magic, sizeof mi.magic);
    // Without an fps from the probe, frames over seconds: 750 frames in 30 s give 25. A zero frame
    // count or duration gives 0 instead of a division by zero.
    const double fps = mi.fps > 0 ? mi.fps : (frames && SPlay_GetFileTime(port) ? double(frames) / SPlay_GetFileTime(port) : 0);
    std::printf("file: %s\n", path);
    std::printf("header: %s\n", header.c_str());
    std::printf("container: %s\n", mi.programStream ? "ps" : "es");
    std::printf("codec: %s\n", mi.codec == SPLAY_CODEC_H265 ? "h265" : "h264");
    std::printf("encrypted: %s\n", mi.encrypted ? "yes" : "no");
    std::printf("width: %d\n", w);
    std::printf("height: %d\n", h);
    std::printf("fps: %g\n", fps);
    std::printf("frames: %u\n", frames);
    std::printf("seconds: %u\n", SPlay_GetFileTime(port));
    std::printf("keyframes: %u\n", keys);
    std::printf("first_time: %s\n", first.c_str());
    std::printf("last_time: %s\n", last.c_str());
    return kExitOk;
}

// Prints "frame time offset", one line per key frame; a file without key frames prints nothing and
// still succeeds.
int cmdKeyframes(const char *path) {
    Session s;
    if (int r = s.open(path, true)) return r;
    SPLAY_FRAME_POS pos{};
    if (!SPlay_GetKeyFramePos(s.port(), 0, SPLAY_BY_FRAMENUM, &pos)) return kExitOk;
    for (;;) {
        // The high word is shifted above the low one. The low word is cast to uint32_t first so it
        // cannot sign-extend into the high half if it is signed: high 1 and low 16 give
        // 4294967312.
        const unsigned long long offset =
            (static_cast<unsigned long long>(pos.nFilePosHigh) << 32) | static_cast<uint32_t>(pos.nFilePos);
        std::printf("%u %u %llu\n", pos.nFrameNum, pos.nFrameTime, offset);
        if (!SPlay_GetNextKeyFramePos(s.port(), pos.nFrameNum, SPLAY_BY_FRAMENUM, &pos)) break;
    }
    return kExitOk;
}

// argv[0] is the recording. Each option that takes a value reads argv[i + 1], which is null when
// the option is last, and skips it with ++i.
int cmdSnapshot(int argc, char **argv) {
    const char *path = argv[0];
    const char *out = nullptr;
    std::string format;
    bool haveFrame = false, haveTime = false;
    uint32_t frame = 0, ms = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--frame") {
            if (!parseNumber(v, frame)) return usage("--frame needs a frame number");
            haveFrame = true;
            ++i;
        } else if (a == "--time") {
            if (!parseNumber(v, ms)) return usage("--time needs milliseconds");
            haveTime = true;
            ++i;
        } else if (a == "--format") {
            if (!v) return usage("--format needs bmp or jpeg");
            format = v;
            ++i;
        } else if (a == "-o") {
            if (!v) return usage("-o needs a file name");
            out = v;
            ++i;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    // Equal flags mean both or neither were given.
    if (haveFrame == haveTime) return usage("give exactly one of --frame and --time");
    // "jpg" is taken as "jpeg"; without --format the string stays empty and is refused.
    if (format != "bmp" && format != "jpeg" && format != "jpg") return usage("--format must be bmp or jpeg");
    if (!out) return usage("-o OUT is missing");
    Session s;
    if (int r = s.open(path, false)) return r;
    const int32_t port = s.port();
    const int ok = haveFrame ? SPlay_SetCurrentFrameNum(port, frame) : SPlay_SetPlayedTimeEx(port, ms);
    if (!ok) {
        std::fprintf(stderr, "korvex-cli: %s: %s\n", path, errorText(SPlay_GetLastError(port)));
        return kExitFile;
    }
    int32_t w = 0, h = 0;
    SPlay_GetPictureSize(port, &w, &h);
    // Room for three bytes per pixel plus 1024: 704 x 576 gives 1217536 bytes.
    std::vector<uint8_t> buf(static_cast<size_t>(w) * h * 3 + 1024);
    uint32_t written = 0;
    const bool jpeg = format != "bmp";
    // Picks the JPEG or BMP getter and calls it with the same arguments; written receives the
    // number of picture bytes it filled.
    if (!(jpeg ? SPlay_GetJPEG : SPlay_GetBMP)(port, buf.data(), static_cast<uint32_t>(buf.size()), &written)) {
        std::fprintf(stderr, "korvex-cli: %s: %s\n", path, errorText(SPlay_GetLastError(port)));
        return kExitFile;
    }
    // Written beside the target and renamed, so a failed export never leaves half a picture.
    const std::string tmp = std::string(out) + ".part";
    {
        // The block closes the stream before the rename, so its buffered bytes reach the file
        // before it takes the final name.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char *>(buf.data()), written);
        if (!f) {
            std::remove(tmp.c_str());
            std::fprintf(stderr, "korvex-cli: cannot write %s\n", out);
            return kExitFile;
        }
    }
    // The temporary file is removed here too, so no .part file is left behind.
    if (std::rename(tmp.c_str(), out) != 0) {
        std::remove(tmp.c_str());
        std::fprintf(stderr, "korvex-cli: cannot write %s\n", out);
        return kExitFile;
    }
    // Reports the frame the player stands on after the seek, the only frame number a --time caller
    // learns.
    std::printf("frame: %u\n", SPlay_GetCurrentFrameNum(port));
    return kExitOk;
}

// A 16-bit PCM WAV file to G.722.1 frames, as the converter dialog makes them.
int cmdWav2G722(int argc, char **argv) {
    // argc counts the words after "wav2g722": source and target, optionally followed by "--rate
    // N".
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--rate") == 0)) return usage();
    korvex::wav2g722::ConversionRequest request;
    request.strSource = argv[0];
    request.strTarget = argv[1];
    // 16000 unless --rate is given; only 16000, 24000 and 32000 pass.
    uint32_t rate = 16000;
    if (argc == 4 && (!parseNumber(argv[3], rate) || (rate != 16000 && rate != 24000 && rate != 32000)))
        return usage("--rate takes 16000, 24000 or 32000");
    request.nBitRate = static_cast<int>(rate);
    const auto report = korvex::wav2g722::ConvertWavToG722(request, nullptr);
    using korvex::wav2g722::ConversionStatus;
    // Every other status prints one line on stderr and ends with kExitFile.
    if (report.status == ConversionStatus::Succeeded) return kExitOk;
    std::fprintf(stderr, "korvex-cli: %s\n",
                 report.status == ConversionStatus::NotSixteenBit ? "only 16-bit PCM WAV files can be converted"
                                                                    : "conversion failed");
    return kExitFile;
}

}  // namespace

int main(int argc, char **argv) {
    // --help, -h and --version count only as the sole argument.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage(stdout);
        return kExitOk;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("korvex-cli %s\n", korvex::kVersion);
        return kExitOk;
    }
    // Every subcommand needs at least one word after its name.
    if (argc < 3) return usage();
    const std::string cmd = argv[1];
    if (cmd == "info" && argc == 3) return cmdInfo(argv[2]);
    if (cmd == "keyframes" && argc == 3) return cmdKeyframes(argv[2]);
    // These get the words after their name, argv[0] being the first of them.
    if (cmd == "snapshot") return cmdSnapshot(argc - 2, argv + 2);
    if (cmd == "wav2g722") return cmdWav2G722(argc - 2, argv + 2);
    if (cmd == "cut") return cmdCut(argc - 2, argv + 2);
    if (cmd == "verify-clip") return cmdVerifyClip(argc - 2, argv + 2);
    if (cmd == "merge") return cmdMerge(argc - 2, argv + 2);
    if (cmd == "to-avi") return cmdToAvi(argc - 2, argv + 2);
    // An unknown subcommand, or info or keyframes with a wrong count, falls through to here.
    return usage();
}
