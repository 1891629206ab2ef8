#pragma once
// Decoded pictures kept by frame number around the current position: the reversal buffer of
// reverse play and the GOP cache that lets a run of back steps cost about one GOP decode.
// Owned by the decoding thread; its size is published for the statistics.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "decode/DecodedFrame.h"

namespace splay {

class FrameCache {
public:
    void setCapacity(std::size_t frames) { capacity_ = frames > 0 ? frames : 1; }
    std::size_t capacity() const { return capacity_; }
    std::size_t size() const { return frames_.size(); }
    bool contains(std::uint32_t n) const { return frames_.count(n) != 0; }
    // A reference to a kept picture (the cache keeps it).
    std::optional<DecodedFrame> peek(std::uint32_t n) const;
    // Hands a kept picture over (the cache lets it go).
    std::optional<DecodedFrame> take(std::uint32_t n);
    // Keeps a picture; when full, lets go of the pictures farthest from `near`.
    void put(DecodedFrame &&f, std::uint32_t near);
    // Highest kept frame number below `n`, if any.
    std::optional<std::uint32_t> below(std::uint32_t n) const;
    void dropOutside(std::uint32_t first, std::uint32_t last);
    void clear() { frames_.clear(); }

private:
    std::map<std::uint32_t, DecodedFrame> frames_;
    std::size_t capacity_ = 1;
};

}  // namespace splay
