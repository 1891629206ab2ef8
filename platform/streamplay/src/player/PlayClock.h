#pragma once
// The presentation clock as a value: a stream position taken at a wall time, advancing at a
// signed rate (negative plays backwards), or standing still. Speeds, pause and reverse are
// arithmetic on it; nothing here reads a clock or sleeps.
#include <cstdint>
#include <optional>

namespace splay {

// Speed steps from 1/8 to 16 times: level n plays at 2^n.
inline constexpr int kSlowestSpeed = -3;
inline constexpr int kFastestSpeed = 4;
double speedRate(int level);

struct PlayClock {
    std::int64_t posUs = 0;  // stream time (microseconds) at wallNs
    std::int64_t wallNs = 0;
    double rate = 1.0;
    bool running = false;

    // Stream time at a wall time.
    std::int64_t streamAt(std::int64_t nowNs) const;
    // Wall time at which the stream reaches `targetUs` (possibly already past); none while
    // stopped.
    std::optional<std::int64_t> wallAt(std::int64_t targetUs) const;

    // Starts at `posUs` now.
    void anchor(std::int64_t pos, std::int64_t nowNs);
    // Keeps the position reached so far and goes on at another rate.
    void setRate(double r, std::int64_t nowNs);
    void pause(std::int64_t nowNs);
    void resume(std::int64_t nowNs);
};

}  // namespace splay
