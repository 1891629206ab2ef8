// korvex-cli info and keyframes: what a recording is and where its key frames are.
#include <cstdio>
#include <string>

#include "CliCommon.h"
#include "StreamPlay.h"
#include "StreamPlayInternal.h"

namespace korvex::cli {

int cmdInfo(int argc, char **argv) {
    if (argc != 1) return usage();
    const char *path = argv[0];
    SPLAY_PROBE_INFO mi{};
    // Probing first reports the library's own error for an unreadable file, or a file that is not
    // a recording, before any port is taken.
    if (std::uint32_t e = SPlayInternal_Probe(path, &mi)) {
        std::fprintf(stderr, "korvex-cli: %s: %s\n", path, errorText(e));
        return kExitFile;
    }
    Session s;
    if (int r = s.open(path, true)) return r;
    const int32_t port = s.port();
    const uint32_t frames = SPlay_GetFileTotalFrames(port);
    int32_t w = 0, h = 0;
    // Without the key no picture is decoded; the parameter sets, never encrypted, still tell.
    if (!SPlay_GetPictureSize(port, &w, &h) || w <= 0) SPlayInternal_StreamPictureSize(path, &w, &h);
    std::string first = timeText(port);
    std::uint32_t keys = 0;
    SPLAY_FRAME_POS pos{};
    // Counts key frames by walking from frame 0, each call starting from the previous key frame's
    // number; with none found the count stays 0.
    if (SPlay_GetKeyFramePos(port, 0, SPLAY_BY_FRAMENUM, &pos)) {
        ++keys;
        while (SPlay_GetNextKeyFramePos(port, pos.nFrameNum, SPLAY_BY_FRAMENUM, &pos)) ++keys;
    }
    std::string last = "none";
    // Seeking to the last frame changes the shown frame, which is why first_time is read before
    // this.
    if (frames > 0 && SPlay_SetCurrentFrameNum(port, frames - 1)) last = timeText(port);
    std::string header = "none";
    // The magic bytes are copied at their full array size, not stopped at a zero byte.
    if (mi.hasHeader) header.assign(mi.magic, sizeof mi.magic);
    // Falls back to frames over whole seconds: 750 frames in 30 s give 25; no frames or zero
    // seconds give 0.
    const double fps = mi.fps > 0 ? mi.fps : (frames && SPlay_GetFileTime(port) ? double(frames) / SPlay_GetFileTime(port) : 0);
    std::printf("file: %s\n", path);
    std::printf("header: %s\n", header.c_str());
    std::printf("container: %s\n", mi.programStream ? "ps" : "es");
    std::printf("codec: %s\n", mi.codec == SPLAY_CODEC_H265 ? "h265" : "h264");
    std::printf("encrypted: %s\n", mi.encrypted ? "yes" : "no");
    // Only whether SPlayInternal_KeyFits returns 1 is printed, never the key.
    if (mi.encrypted) {
        const std::string key = streamKey();
        std::printf("key: %s\n", SPlayInternal_KeyFits(path, key.c_str()) == 1 ? "fits" : "does not fit");
    }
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

// Prints one line per key frame, giving its number, its time and its 64-bit file offset.
int cmdKeyframes(int argc, char **argv) {
    if (argc != 1) return usage();
    const char *path = argv[0];
    Session s;
    if (int r = s.open(path, true)) return r;
    SPLAY_FRAME_POS pos{};
    // A file with no key frame prints nothing and still succeeds.
    if (!SPlay_GetKeyFramePos(s.port(), 0, SPLAY_BY_FRAMENUM, &pos)) return kExitOk;
    for (;;) {
        const unsigned long long offset =
            (static_cast<unsigned long long>(pos.nFilePosHigh) << 32) | static_cast<uint32_t>(pos.nFilePos);
        std::printf("%u %u %llu\n", pos.nFrameNum, pos.nFrameTime, offset);
        if (!SPlay_GetNextKeyFramePos(s.port(), pos.nFrameNum, SPLAY_BY_FRAMENUM, &pos)) break;
    }
    return kExitOk;
}

}  // namespace korvex::cli
