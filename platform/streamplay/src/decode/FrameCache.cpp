/*
 * Keeps decoded pictures in a map ordered by frame number. `peek` returns a clone and leaves the
 * picture in place, while `take` moves it out and erases it. `put` trims the map to capacity from
 * whichever end lies farther from `near`.
 */
#include "decode/FrameCache.h"

namespace splay {

std::optional<DecodedFrame> FrameCache::peek(std::uint32_t n) const {
    auto it = frames_.find(n);
    if (it == frames_.end()) return std::nullopt;
    return it->second.clone();
}

std::optional<DecodedFrame> FrameCache::take(std::uint32_t n) {
    auto it = frames_.find(n);
    if (it == frames_.end()) return std::nullopt;
    DecodedFrame f = std::move(it->second);
    frames_.erase(it);
    return f;
}

void FrameCache::put(DecodedFrame &&f, std::uint32_t near) {
    const std::uint32_t n = f.number;
    frames_[n] = std::move(f);
    while (frames_.size() > capacity_) {
        auto lo = frames_.begin();
        auto hi = std::prev(frames_.end());
        const std::uint32_t dLo = near > lo->first ? near - lo->first : lo->first - near;
        const std::uint32_t dHi = hi->first > near ? hi->first - near : near - hi->first;
        // Only the two ends can be farthest. For example, with near=10, lowest=2 and highest=15,
        // dLo=8 and dHi=5, so frame 2 goes. A tie drops the higher end.
        frames_.erase(dHi >= dLo ? hi : lo);
    }
}

std::optional<std::uint32_t> FrameCache::below(std::uint32_t n) const {
    auto it = frames_.lower_bound(n);
    // There is no kept frame below `n`, including when the map is empty.
    if (it == frames_.begin()) return std::nullopt;
    return std::prev(it)->first;
}

void FrameCache::dropOutside(std::uint32_t first, std::uint32_t last) {
    frames_.erase(frames_.begin(), frames_.lower_bound(first));
    // Both bounds are kept, so frames first through last inclusive remain.
    frames_.erase(frames_.upper_bound(last), frames_.end());
}

}  // namespace splay
