/*
 * Gives the process one shared monotonic clock, and a test clock that moves only through advanceNs
 * and then calls each subscribed listener so that waiting threads recheck the time.
 */
#include "player/TimeSource.h"

#include <chrono>
#include <memory>

namespace splay {

std::int64_t SteadyTimeSource::nowNs() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::shared_ptr<TimeSource> SteadyTimeSource::shared() {
    static const std::shared_ptr<TimeSource> s = std::make_shared<SteadyTimeSource>();
    return s;
}

int ManualTimeSource::subscribe(Listener l) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int id = nextId_++;
    listeners_[id] = std::move(l);
    return id;
}

void ManualTimeSource::unsubscribe(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.erase(id);
}

void ManualTimeSource::advanceNs(std::int64_t ns) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The time is moved before any listener runs, so each one reads the new value.
    now_ += ns;
    for (auto &l : listeners_) l.second();
}

}  // namespace splay
