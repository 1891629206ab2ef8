#pragma once
// The speed ladder of the player, the one table every reader of a speed level goes by: the
// levels the player allows, the rate of each, and the B frames dropped on the way up. It sits
// below every layer that reads it: the status texts, the player core, the settings dialog. The
// level itself has one owner, the player core (CPlayerCore::SpeedLevel), which checks this table
// against the playback library's own ladder (PlaybackRules.h).
#include <cstdint>
#include <optional>

namespace korvex::playback {

// Level n plays at 2^n times normal speed: 1/8 at the slowest, 8 times at the fastest.
inline constexpr std::int32_t kMinSpeedLevel = -3;
inline constexpr std::int32_t kMaxSpeedLevel = 3;
// B frames dropped above normal speed, where the decoder would otherwise fall behind.
inline constexpr std::int32_t kFastBFrameDrop = 2;

static_assert(kMinSpeedLevel < 0 && kMaxSpeedLevel > 0, "normal speed is a level of the ladder");

constexpr bool IsSpeedLevel(std::int32_t level) { return level >= kMinSpeedLevel && level <= kMaxSpeedLevel; }

// How many times faster (level above 0) or slower (below 0) than normal level `level` plays:
// 2 to the power of its distance from normal speed; 1 at normal speed.
constexpr std::int32_t SpeedFactor(std::int32_t level) {
    const std::int32_t steps = level < 0 ? -level : level;
    return std::int32_t{1} << (steps < 30 ? steps : 30);
}

// Whether a speed step is allowed at all: only while playing (play state 1) and not at the end
// of the ladder.
constexpr bool CanChangeSpeed(std::int32_t playState, std::int32_t level, bool up) {
    constexpr std::int32_t kPlaying = 1;
    return playState == kPlaying && level != (up ? kMaxSpeedLevel : kMinSpeedLevel);
}

// The B-frame drop count after a successful step to `newLevel`; empty when it stays as it was
// (a step up to 0 or below, a step down that stays above 0).
constexpr std::optional<std::int32_t> BFramesAfterSpeedStep(std::int32_t newLevel, bool up) {
    if (up && newLevel > 0) return kFastBFrameDrop;
    if (!up && newLevel <= 0) return 0;
    return std::nullopt;
}

}  // namespace korvex::playback
