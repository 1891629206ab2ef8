// korvex-cli cut: a clip by the same rules, and through the same copier, as the player's
// clip-cut panel, with an evidence manifest beside it on request.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ClipCopier.h"
#include "ClipManifest.h"
#include "EvidenceCut.h"
#include "CliCommon.h"
#include "WallClock.h"
#include "korvex/Format.h"
#include "korvex/Utf8.h"

namespace korvex::cli {
namespace {

using filecut::CutStatus;

// One day in milliseconds; a position in seconds beyond it is refused.
constexpr std::int64_t kMaxPositionMs = 24LL * 3600 * 1000;

// A position as given: milliseconds into the file, or a recorder time.
struct Position {
    std::optional<std::int64_t> fileMs;
    std::optional<fmt::AbsTime> wallClock;
};

// A recorder time is tried first. Otherwise only digits and dots are allowed, so the signs,
// exponents and spaces that strtod accepts are refused, and "12.5" becomes 12500 ms.
std::optional<Position> parsePosition(const std::string &text) {
    if (auto t = fmt::parseTimeText(text)) return Position{std::nullopt, t};
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    char *end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // "1.2.3" passes the character check, but strtod stops at the second dot, so *end refuses it.
    if (*end || !std::isfinite(seconds) || seconds * 1000 > double(kMaxPositionMs)) return std::nullopt;
    return Position{std::llround(seconds * 1000), std::nullopt};
}

// Converts each UTF-16 unit separately through appendUtf8; a null pointer gives an empty string.
std::string ascii(const char16_t *text) {
    std::string out;
    for (; text && *text; ++text) appendUtf8(out, *text);
    return out;
}

// The recorder time of frame `frame`, or "" when the stream carries none there.
std::string frameTime(int32_t port, std::uint32_t frame) {
    // Moves the port's current frame as a side effect; a failed seek also gives an empty string.
    if (!SPlay_SetCurrentFrameNum(port, frame)) return {};
    const std::string t = timeText(port);
    return t == "none" ? std::string() : t;
}

}  // namespace

int cmdCut(int argc, char **argv) {
    if (argc < 1) return usage();
    const char *path = argv[0];
    std::optional<Position> from, to;
    const char *out = nullptr;
    bool manifest = false, overwrite = false;
    // Each option reads the following argument ahead of time; a repeated option overwrites the
    // earlier value.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--from" || a == "--to") {
            auto &slot = a == "--from" ? from : to;
            // A value that does not parse leaves the slot empty and ends in usage; a missing value
            // does the same.
            if (!v || !(slot = parsePosition(v)))
                return usage((a + " takes seconds or a time \"YYYY-MM-DD HH:MM:SS\"").c_str());
            ++i;
        } else if (a == "-o") {
            if (!v) return usage("-o needs a file name");
            out = v;
            ++i;
        } else if (a == "--manifest") {
            manifest = true;
        } else if (a == "--overwrite") {
            overwrite = true;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    if (!from || !to) return usage("give both --from and --to");
    if (!out) return usage("-o OUT is missing");
    // Refused before anything is read: the clip (and its manifest) never replace the source, nor
    // an existing file unless --overwrite says so.
    const WriteRules rules = WriteRules().Input(path).ReplaceExisting(overwrite);
    if (!outputAllowed(out, rules)) return kExitFile;
    // The manifest path is checked with the clip added as an input, so the manifest can never
    // replace the clip itself.
    if (manifest && !outputAllowed(filecut::ManifestPathFor(out), WriteRules(rules).Input(out))) return kExitFile;

    Session s;
    // The whole index is awaited because the key frame lookups and frame counts below cover every
    // frame.
    if (int r = s.open(path, true)) return r;
    const int32_t port = s.port();

    // Both positions as milliseconds into the file.
    std::vector<SPLAY_FRAME_POS> keys;
    // Key frames are listed only when a recorder time has to become a file position.
    if (from->wallClock || to->wallClock) keys = keyFrames(port);
    std::int64_t fromMs = 0, toMs = 0;
    // Each pair binds a parsed position to the millisecond variable it fills, so both ends go
    // through the same conversion and the first failure stops the command.
    for (auto [position, ms] : {std::pair{&*from, &fromMs}, std::pair{&*to, &toMs}}) {
        std::string why;
        if (position->fileMs) {
            *ms = *position->fileMs;
        } else if (!wallClockToFileMs(keys, *position->wallClock, *ms, why)) {
            std::fprintf(stderr, "korvex-cli: %s: %s\n", path, why.c_str());
            return kExitFile;
        }
    }
    // Equal positions are allowed.
    if (fromMs > toMs) return usage("--from is after --to");
    const std::uint32_t fileSeconds = SPlay_GetFileTime(port);
    // Compared in whole seconds: for a 60 s recording, --to 60.9 gives 60900 / 1000 = 60 and
    // passes, while 61 fails.
    if (toMs / 1000 > fileSeconds) {
        std::fprintf(stderr, "korvex-cli: %s: the recording is %u s long; --to is beyond its end\n", path, fileSeconds);
        return kExitFile;
    }

    // The key frame at or before the start, and the one after the end; without one after the
    // end the clip runs to the end of the file.
    SPLAY_FRAME_POS startPos{}, endPos{};
    // Only SPLAY_SEEK_ERROR means there is no key frame there; it is passed on as a null pointer,
    // and any other error stops the command.
    const bool startFound = SPlay_GetKeyFramePos(port, static_cast<std::uint32_t>(fromMs), SPLAY_BY_FRAMETIME, &startPos);
    if (!startFound && SPlay_GetLastError(port) != SPLAY_SEEK_ERROR) {
        std::fprintf(stderr, "korvex-cli: %s: %s\n", path, errorText(SPlay_GetLastError(port)));
        return kExitFile;
    }
    const bool endFound = SPlay_GetNextKeyFramePos(port, static_cast<std::uint32_t>(toMs), SPLAY_BY_FRAMETIME, &endPos);
    if (!endFound && SPlay_GetLastError(port) != SPLAY_SEEK_ERROR) {
        std::fprintf(stderr, "korvex-cli: %s: %s\n", path, errorText(SPlay_GetLastError(port)));
        return kExitFile;
    }

    // The clip bytes are read through a source of their own, apart from the port used for the
    // lookups.
    filecut::CClipSource source;
    if (!source.Open(path)) {
        std::fprintf(stderr, "korvex-cli: %s: %s\n", path, errorText(SPLAY_OPEN_FILE_ERROR));
        return kExitFile;
    }
    filecut::EvidenceCutRequest request;
    request.cut.range = filecut::RangeFromKeyFrames(startFound ? &startPos : nullptr, endFound ? &endPos : nullptr,
                                                    source.Size());
    request.cut.nHeaderLength = SPlay_GetFileHeadLength();
    request.cut.strOutput = out;
    request.cut.bReplaceExisting = overwrite;
    request.strSourcePath = path;
    request.strTool = "korvex-cli " KORVEX_VERSION;
    request.strStreamKey = streamKeyFor(path);
    request.bManifest = manifest;
    // The recording is indexed on this port already: the manifest reads its times here too.
    request.nTotalFrames = SPlay_GetFileTotalFrames(port);
    // Captures only the port number; the port stays open while s lives, which is until this
    // function returns.
    request.frameTime = [port](std::uint32_t frame) { return frameTime(port, frame); };
    // The frame numbers come from the same key frames as the byte range, together with the file's
    // frame count.
    filecut::ClipFrameNumbers(startFound ? &startPos : nullptr, endFound ? &endPos : nullptr, request.nTotalFrames,
                              request.nFirstFrame, request.nLastFrame);
    const filecut::EvidenceCutResult result = filecut::CutEvidenceClip(source, request, nullptr);
    if (result.cut.status != CutStatus::Succeeded) {
        // A write error is printed first, then the status text, both on stderr.
        if (result.cut.writeError != WriteError::None) reportWriteError(out, result.cut.writeError);
        std::fprintf(stderr, "korvex-cli: %s\n", ascii(filecut::CutStatusText(result.cut.status)->def).c_str());
        return kExitFile;
    }

    // The header line reports 0 when no header was written.
    const std::uint64_t headerBytes = result.cut.bHeaderWritten ? request.cut.nHeaderLength : 0;
    std::printf("clip: %s\n", out);
    std::printf("bytes: %llu\n", static_cast<unsigned long long>(result.cut.nBytesWritten));
    std::printf("header: %llu\n", static_cast<unsigned long long>(headerBytes));
    std::printf("source_range: %llu %llu\n", static_cast<unsigned long long>(result.cut.body.nStart),
                static_cast<unsigned long long>(result.cut.body.nEnd));
    // The manifest has read them already.
    const std::string firstTime = result.manifest ? result.manifest->first.strTime : frameTime(port, request.nFirstFrame);
    // Without a manifest the times are read here, which moves the port's current frame.
    const std::string lastTime = result.manifest ? result.manifest->last.strTime : frameTime(port, request.nLastFrame);
    std::printf("first_frame: %u %s\n", request.nFirstFrame, firstTime.empty() ? "none" : firstTime.c_str());
    std::printf("last_frame: %u %s\n", request.nLastFrame, lastTime.empty() ? "none" : lastTime.c_str());
    // Without --manifest, the clip alone decides success.
    if (!manifest) return kExitOk;
    // When a manifest was asked for but not produced, the clip stays written, yet the exit is
    // kExitFile.
    if (!result.manifest) {
        std::fprintf(stderr, "korvex-cli: %s: %s\n", result.strManifestPath.c_str(), result.strManifestError.c_str());
        return kExitFile;
    }
    std::printf("manifest: %s\n", result.strManifestPath.c_str());
    return kExitOk;
}

}  // namespace korvex::cli
