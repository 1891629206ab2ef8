// korvex-cli snapshot: one frame as a picture file, chosen by number, by time into the file or
// by the recorder's wall-clock time.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "CliCommon.h"
#include "StreamPlay.h"
#include "StreamPlayInternal.h"
#include "WallClock.h"
#include "korvex/Format.h"

namespace korvex::cli {
namespace {

// The recorder time of the shown frame in milliseconds, when it carries one.
std::optional<std::int64_t> shownTimeMs(int32_t port) {
    // SPlay_GetSystemTime reads the stamp of whatever frame is shown now; a failed call or a date
    // that fmt::isValidTime rejects gives nullopt, which ends frameAt's stepping loop.
    SPLAY_TIME t{};
    if (!SPlay_GetSystemTime(port, &t)) return std::nullopt;
    const fmt::AbsTime a{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond};
    if (!fmt::isValidTime(a)) return std::nullopt;
    return fmt::millisecondsSinceEpoch(a);
}

// Shows a frame for probing, the nearest intact one when it is damaged.
bool probeFrame(int32_t port, std::uint32_t kind, std::uint32_t value) {
    // The 1 is the same switch cmdSnapshot sets from --nearest; nullptr means the number that was
    // asked for is not reported back.
    return SPlayInternal_LocateFrame(port, kind, value, 1, nullptr) != 0;
}

// The frame on screen at recorder time `when`: the last frame whose time is not after it.
int frameAt(const char *path, int32_t port, const fmt::AbsTime &when, std::uint32_t &frame) {
    std::int64_t ms = 0;
    std::string why;
    // wallClockToFileMs works from the last key frame stamped at or before `when`; on failure its
    // `why` (no recorder time, or before the recording) is printed as the reason.
    if (!wallClockToFileMs(keyFrames(port), when, ms, why)) {
        std::fprintf(stderr, "korvex-cli: %s: %s\n", path, why.c_str());
        return kExitFile;
    }
    const std::int64_t target = fmt::millisecondsSinceEpoch(when);
    const std::uint32_t total = SPlay_GetFileTotalFrames(port);
    const std::uint32_t seconds = SPlay_GetFileTime(port);
    // Average frame length, e.g. a 60 s file of 1500 frames gives 60000 / 1500 = 40 ms; at least 1
    // ms, and 40 ms when the file reports 0 frames.
    const std::int64_t frameMs = total ? std::max<std::int64_t>(1, std::int64_t(seconds) * 1000 / total) : 40;
    // With 60 s and 40 ms frames, a position of 60040 ms or more is past the last frame; a
    // position no frame can be shown for is refused the same way.
    if (ms >= std::int64_t(seconds) * 1000 + frameMs ||
        !probeFrame(port, SPLAY_BY_FRAMETIME, static_cast<std::uint32_t>(ms))) {
        std::fprintf(stderr, "korvex-cli: %s: %s is after the recording\n", path, fmt::formatTimeText(when).c_str());
        return kExitFile;
    }
    // The file position comes from the key frame's stamp; the frames' own stamps settle it.
    frame = SPlay_GetCurrentFrameNum(port);
    // At most 8 one-frame steps, so the number of probes stays bounded: back while the shown stamp
    // is after target, forward while the next stamp is still at or before it.
    for (int i = 0; i < 8; ++i) {
        const auto t = shownTimeMs(port);
        if (!t) break;
        if (*t > target && frame > 0) {
            if (!probeFrame(port, SPLAY_BY_FRAMENUM, frame - 1)) break;
            // The min keeps each backward step at least one frame, even when the probe shows an
            // intact frame later than frame - 1.
            frame = std::min(frame - 1, SPlay_GetCurrentFrameNum(port));
            continue;
        }
        // Steps forward only when frame + 1 exists, is shown as itself rather than as a
        // substitute, and its stamp is still at or before target.
        if (*t <= target && frame + 1 < total && probeFrame(port, SPLAY_BY_FRAMENUM, frame + 1) &&
            SPlay_GetCurrentFrameNum(port) == frame + 1) {
            const auto after = shownTimeMs(port);
            // A missing or later stamp means `frame` is already the answer; cmdSnapshot locates it
            // again, so frame + 1 being left on screen does no harm.
            if (after && *after <= target) {
                ++frame;
                continue;
            }
        }
        break;
    }
    // Also reached when the stamps run out; `frame` then stays where the last successful step left
    // it.
    return kExitOk;
}

}  // namespace

// argv[0] is the recording; each option that takes a value consumes the next argument.
int cmdSnapshot(int argc, char **argv) {
    if (argc < 1) return usage();
    const char *path = argv[0];
    const char *out = nullptr;
    std::string format;
    bool haveFrame = false, haveTime = false, nearest = false;
    std::optional<fmt::AbsTime> at;
    uint32_t frame = 0, ms = 0;
    bool overwrite = false;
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
        } else if (a == "--at") {
            // A missing value and unreadable time text both end in the same usage error.
            at = v ? fmt::parseTimeText(v) : std::nullopt;
            if (!at) return usage("--at needs the recorder's time \"YYYY-MM-DD HH:MM:SS[.mmm]\"");
            ++i;
        } else if (a == "--nearest") {
            nearest = true;
        } else if (a == "--format") {
            if (!v) return usage("--format needs bmp or jpeg");
            format = v;
            ++i;
        } else if (a == "-o") {
            if (!v) return usage("-o needs a file name");
            out = v;
            ++i;
        } else if (a == "--overwrite") {
            overwrite = true;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    // Exactly one selector: --frame with --time counts 2 and is refused, and no selector counts 0.
    if (int(haveFrame) + int(haveTime) + int(at.has_value()) != 1)
        return usage("give exactly one of --frame, --time and --at");
    // An empty `format` fails here, so --format is required; "jpg" is accepted as a spelling of
    // jpeg.
    if (format != "bmp" && format != "jpeg" && format != "jpg") return usage("--format must be bmp or jpeg");
    if (!out) return usage("-o OUT is missing");
    // Refused before the recording is even opened.
    if (!outputAllowed(out, WriteRules().Input(path).ReplaceExisting(overwrite))) return kExitFile;
    Session s;
    if (int r = s.open(path, at.has_value())) return r;
    const int32_t port = s.port();
    // --time selects by frame time; --frame and --at select by number, because frameAt has already
    // turned the recorder time into a frame number.
    std::uint32_t kind = haveTime ? SPLAY_BY_FRAMETIME : SPLAY_BY_FRAMENUM;
    std::uint32_t value = haveTime ? ms : frame;
    if (at) {
        if (int r = frameAt(path, port, *at, value)) return r;
        kind = SPLAY_BY_FRAMENUM;
    }
    // Never a neighbour under the number asked for: a damaged frame fails, or with --nearest
    // the nearest intact one is taken and named.
    std::uint32_t asked = value;
    if (!SPlayInternal_LocateFrame(port, kind, value, nearest ? 1 : 0, &asked)) {
        const std::uint32_t e = SPlay_GetLastError(port);
        // Only damage exits kExitDamaged; every other error exits kExitFile with the library's
        // error text.
        if (e == SPLAY_FRAME_DAMAGED) {
            std::fprintf(stderr, "korvex-cli: %s: frame %u is damaged in the recording; %s\n", path, asked,
                         nearest ? "no intact frame is near it" : "--nearest takes the nearest intact frame");
            return kExitDamaged;
        }
        std::fprintf(stderr, "korvex-cli: %s: %s\n", path, errorText(e));
        return kExitFile;
    }
    // This can differ only when a substitute was taken; the message goes to stderr and the exit
    // status stays 0.
    if (const std::uint32_t shown = SPlay_GetCurrentFrameNum(port); shown != asked)
        std::fprintf(stderr, "korvex-cli: %s: frame %u is damaged in the recording; frame %u is the nearest intact one\n",
                     path, asked, shown);
    int32_t w = 0, h = 0;
    SPlay_GetPictureSize(port, &w, &h);
    // 3 bytes a pixel plus 1024 bytes for headers, e.g. 1920 x 1080 gives 6220800 + 1024.
    std::vector<uint8_t> buf(static_cast<size_t>(w) * h * 3 + 1024);
    uint32_t written = 0;
    // Any format other than bmp (jpeg or jpg) takes the JPEG path.
    const bool jpeg = format != "bmp";
    // The function is chosen by pointer, and `written` receives the number of bytes actually
    // produced.
    if (!(jpeg ? SPlay_GetJPEG : SPlay_GetBMP)(port, buf.data(), static_cast<uint32_t>(buf.size()), &written)) {
        std::fprintf(stderr, "korvex-cli: %s: %s\n", path, errorText(SPlay_GetLastError(port)));
        return kExitFile;
    }
    if (!writeOutput(out, buf.data(), written, WriteRules().Input(path).ReplaceExisting(overwrite))) return kExitFile;
    // Names the frame actually shown, which with --nearest may not be the one asked for.
    std::printf("frame: %u\n", SPlay_GetCurrentFrameNum(port));
    return kExitOk;
}

}  // namespace korvex::cli
