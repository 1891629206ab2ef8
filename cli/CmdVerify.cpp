// korvex-cli verify: decodes every frame of a recording and lists what is damaged, before the
// recording is handed over. Exit status 0: whole, 1: damaged, 2: not a recording (or it cannot
// be read at all, as without its key).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "CliCommon.h"
#include "StreamPlay.h"
#include "StreamPlayInternal.h"

namespace korvex::cli {
namespace {

// Rewrites one stderr line in place through the leading \r; a total of 0 shows 100%.
int showProgress(uint64_t done, uint64_t total, void *) {
    std::fprintf(stderr, "\rverifying: %3d%%", total ? int(done * 100 / total) : 100);
    std::fflush(stderr);
    return 1;
}

// The range's recorder time as "YYYY-MM-DD HH:MM:SS.mmm", or "none" when the range carries none.
std::string timeText(const SPLAY_DAMAGE_RANGE &r) {
    if (!r.hasTime) return "none";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", r.time.year, r.time.month, r.time.day,
                  r.time.hour, r.time.minute, r.time.second, r.time.millisecond);
    return buf;
}

}  // namespace

int cmdVerify(int argc, char **argv) {
    const char *path = nullptr;
    uint32_t threads = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--threads") {
            // Accepts 0 to 64; the value goes to SPlayInternal_Verify unchanged.
            if (i + 1 >= argc || !parseNumber(argv[i + 1], threads) || threads > 64)
                return usage("--threads needs a number 0..64");
            ++i;
        } else if (!path && (a.empty() || a[0] != '-')) {
            path = argv[i];
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    if (!path) return usage("verify needs a FILE");
    // Progress is drawn only when stderr is a terminal, so redirected output holds no \r lines.
    const bool tty = isatty(STDERR_FILENO) == 1;
    const std::string key = streamKeyFor(path);
    SPLAY_VERIFY_RESULT *result = nullptr;
    const uint32_t e = SPlayInternal_Verify(path, key.empty() ? nullptr : key.c_str(), static_cast<int32_t>(threads),
                                            tty ? showProgress : nullptr, nullptr, &result);
    // Blanks the progress line before the report or the error is printed.
    if (tty) std::fprintf(stderr, "\r               \r");
    // On an error the result is never read and the exit status is kExitFile.
    if (e) {
        std::fprintf(stderr, "korvex-cli: %s: %s\n", path, errorText(e));
        return kExitFile;
    }
    std::printf("file: %s\n", path);
    std::printf("frames: %u\n", result->frames);
    std::printf("intact: %u\n", result->intact);
    for (uint32_t i = 0; i < result->rangeCount; ++i) {
        const SPLAY_DAMAGE_RANGE &r = result->ranges[i];
        std::printf("damaged: frames %u-%u bytes %llu-%llu time %s\n", r.firstFrame, r.lastFrame,
                    static_cast<unsigned long long>(r.fromByte), static_cast<unsigned long long>(r.toByte),
                    timeText(r).c_str());
    }
    // Whole exactly when no damage range was found; the result is freed before returning.
    const bool whole = result->rangeCount == 0;
    std::printf("result: %s\n", whole ? "whole" : "damaged");
    SPlayInternal_FreeVerifyResult(result);
    return whole ? kExitOk : kExitDamaged;
}

}  // namespace korvex::cli
