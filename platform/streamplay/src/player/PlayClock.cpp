/*
 * Clock arithmetic on the stored position, wall time, rate and running flag.
 */
#include "player/PlayClock.h"

#include <cmath>

namespace splay {

double speedRate(int level) { return std::ldexp(1.0, level); }

std::int64_t PlayClock::streamAt(std::int64_t nowNs) const {
    if (!running) return posUs;
    // Nanoseconds become microseconds before the rate applies: 2,000,000 ns after posUs 1,000,000
    // at rate 2 gives 1,004,000.
    return posUs + std::llround(double(nowNs - wallNs) / 1000.0 * rate);
}

std::optional<std::int64_t> PlayClock::wallAt(std::int64_t targetUs) const {
    if (!running || rate == 0.0) return std::nullopt;
    return wallNs + std::llround(double(targetUs - posUs) / rate * 1000.0);
}

void PlayClock::anchor(std::int64_t pos, std::int64_t nowNs) {
    posUs = pos;
    wallNs = nowNs;
    running = true;
}

void PlayClock::setRate(double r, std::int64_t nowNs) {
    posUs = streamAt(nowNs);
    wallNs = nowNs;
    rate = r;
}

void PlayClock::pause(std::int64_t nowNs) {
    posUs = streamAt(nowNs);
    wallNs = nowNs;
    running = false;
}

void PlayClock::resume(std::int64_t nowNs) {
    // Continues from the position pause kept; only the wall time is new.
    wallNs = nowNs;
    running = true;
}

}  // namespace splay
