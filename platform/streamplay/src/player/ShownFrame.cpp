/*
 * Holds the picture on screen behind a mutex, together with an optional target frame and time that
 * info() reports in place of the picture's own while one is set. set and clear swap the old frame
 * out under the lock and let it go afterwards.
 */
#include "player/ShownFrame.h"

namespace splay {

void ShownFrame::set(DecodedFrame &&f) {
    DecodedFrame old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old = std::move(frame_);
        frame_ = std::move(f);
    }
    // `old` releases its buffers here, outside the lock.
}

void ShownFrame::clear() {
    DecodedFrame old;
    // Declared after `old`, the lock is released first, so the old buffers are freed outside it,
    // as in set.
    std::lock_guard<std::mutex> lock(mutex_);
    old = std::move(frame_);
    frame_ = DecodedFrame{};
    pending_.reset();
}

DecodedFrame ShownFrame::clone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frame_.clone();
}

bool ShownFrame::hasPicture() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frame_.picture != nullptr;
}

void ShownFrame::setPending(std::optional<std::uint32_t> frame, std::uint32_t timeMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = frame;
    pendingTimeMs_ = timeMs;
}

ShownInfo ShownFrame::info() const {
    std::lock_guard<std::mutex> lock(mutex_);
    ShownInfo i;
    // With no picture, info stays invalid even while a target is pending.
    if (!frame_.picture) return i;
    i.valid = true;
    // A pending target replaces only the number and time; the size still comes from the picture on
    // screen.
    i.number = pending_ ? *pending_ : frame_.number;
    i.timeMs = pending_ ? pendingTimeMs_ : frame_.timeMs;
    i.width = frame_.picture->width;
    i.height = frame_.picture->height;
    if (frame_.meta && frame_.meta->time) i.absTime = frame_.meta->time;
    return i;
}

}  // namespace splay
