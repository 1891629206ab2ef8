/*
 * Pure functions with no shared state: each takes the player's numbers and returns a jump target,
 * a progress position, a line of text, a seek millisecond, a volume, or a capture size and name.
 * Only the stream-time progress combines helpers, going through ElapsedMs, which reduces both
 * times to milliseconds via MsOf.
 */
#include "PlaybackRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korvex::playback {

HighSpeedJump NextHighSpeedJump(std::uint32_t played, std::uint32_t fileTime, std::uint32_t multiTimes,
                                bool reverse) {
    if (!reverse) {
        // Summed in 64 bits so a played time near UINT32_MAX cannot wrap. Example: played 95,
        // multiTimes 10, fileTime 100 gives 105 > 100, so {99, true}.
        const std::uint64_t target = std::uint64_t{played} + multiTimes;
        if (target <= fileTime) return {static_cast<std::uint32_t>(target), false};
        return {fileTime > 0 ? fileTime - 1 : 0, true};
    }
    // Played 8, multiTimes 5 gives {3, false}; played 3 gives {1, true}.
    if (multiTimes <= played) return {played - multiTimes, false};
    return {1, true};
}

namespace {
std::int64_t MsOf(const SPLAY_TIME &t) {
    constexpr std::int64_t kDaysPerMonth = 30;
    constexpr std::int64_t kMonthsPerYear = 12;
    // Only the difference of two MsOf values is used, so the fixed 30-day month matters only
    // across month boundaries.
    const std::int64_t days = (std::int64_t{t.year} * kMonthsPerYear + t.month) * kDaysPerMonth + t.day;
    const std::int64_t seconds = ((days * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
    return seconds * 1000 + t.millisecond;
}
}  // namespace

std::int64_t ElapsedMs(const SPLAY_TIME &first, const SPLAY_TIME &now) { return MsOf(now) - MsOf(first); }

bool IsSet(const SPLAY_TIME &t) {
    return t.year || t.month || t.day || t.hour || t.minute || t.second || t.millisecond;
}

std::uint32_t ProgressFromStreamTime(std::uint32_t fileTime, std::uint32_t totalFrames,
                                     std::uint32_t currentFrame, const SPLAY_TIME &first,
                                     const SPLAY_TIME &now) {
    std::uint64_t p = 0;
    if (fileTime == 0) {
        // With one frame, frame 1 gives 200. With 101 frames, frame 50 gives 50*200/100 = 100.
        // With no frames, p stays 0.
        if (totalFrames == 1) p = std::uint64_t{currentFrame} * kProgressRange;
        else if (totalFrames > 1) p = std::uint64_t{currentFrame} * kProgressRange / (totalFrames - 1);
    } else {
        // Playing backwards from the first time seen is before it: the start, not the end.
        const std::uint64_t elapsed = static_cast<std::uint64_t>(std::max<std::int64_t>(0, ElapsedMs(first, now)));
        constexpr std::uint32_t kShortFileSeconds = 5;
        // Short files keep milliseconds: fileTime 4 and 2000 ms elapsed give 100. Longer files
        // truncate to whole seconds first: fileTime 10 and 4999 ms elapsed give 4*200/10 = 80.
        if (fileTime < kShortFileSeconds) p = elapsed * kProgressRange / (std::uint64_t{fileTime} * 1000);
        else p = elapsed / 1000 * kProgressRange / fileTime;
    }
    // This caps the value only at the 32-bit range; it can pass 200 once the elapsed time exceeds
    // the file time.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(p, UINT32_MAX));
}

std::uint32_t ProgressFromPlayedTime(std::uint32_t playedSeconds, std::uint32_t fileTime) {
    // A zero file time gives 0 instead of dividing by zero.
    if (fileTime == 0) return 0;
    return static_cast<std::uint32_t>(std::uint64_t{playedSeconds} * kProgressRange / fileTime);
}

std::string StatusLine(std::uint32_t frame, std::uint32_t totalFrames, std::uint32_t played,
                       std::uint32_t fileTime) {
    char text[96];
    // Played 3725 s prints as 01:02:05.
    std::snprintf(text, sizeof text, "%u/%u  %02u:%02u:%02u/%02u:%02u:%02u", frame, totalFrames, played / 3600,
                  played % 3600 / 60, played % 60, fileTime / 3600, fileTime % 3600 / 60, fileTime % 60);
    return text;
}

std::string WallClockText(const SPLAY_TIME &t) {
    if (!IsSet(t)) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

std::uint32_t SeekTargetMs(std::uint32_t fileTime, int pos) {
    // Positions outside 0..200 are clamped first: fileTime 90 with pos 100 gives 45000 ms.
    const double share = static_cast<double>(std::clamp(pos, 0, kProgressRange)) / kProgressRange;
    return static_cast<std::uint32_t>(std::llround(static_cast<double>(fileTime) * 1000.0 * share));
}

std::uint32_t VolumeAfterStep(std::uint32_t volume, bool up) {
    volume = std::min(volume, kMaxVolume);
    // At 32767 the step is 3276, so one step up gives 36043. Below 20 the step is 1.
    const std::uint32_t step = std::max<std::uint32_t>(1, volume / 10);
    if (up) return std::min(kMaxVolume, volume + step);
    // Compared before subtracting, so a step down never wraps below 0.
    return volume > step ? volume - step : 0;
}

// 32767 gives 49.
int VolumePercent(std::uint32_t volume) { return static_cast<int>(std::uint64_t{volume} * 100 / kMaxVolume); }

std::uint32_t CaptureBufferSize(std::int32_t width, std::int32_t height) {
    // Two sizes are fixed; any other size gets 5 bytes per pixel, so 352x288 gives 506880.
    if (width == 704 && height == 288) return 0x1EF000;
    if (width == 704 && height == 240) return 0x19C800;
    if (width <= 0 || height <= 0) return 0;
    const std::uint64_t size = std::uint64_t(width) * std::uint64_t(height) * 5;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, UINT32_MAX));
}

std::string CaptureFileName(const std::string &folder, const std::tm &t, std::int32_t counter, CaptureKind kind) {
    char name[80];
    std::snprintf(name, sizeof name, "capture_%04d%02d%02d_%02d%02d%02d_%02d.%s", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, counter, kind == CaptureKind::Bmp ? "bmp" : "jpeg");
    // An empty folder yields the bare name, and a trailing slash is not doubled.
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace korvex::playback
