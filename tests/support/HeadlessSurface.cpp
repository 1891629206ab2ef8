/*
 * A window with no toolkit behind it. The constructor points the handle's callbacks at two static
 * functions, which the library calls on its own threads. present copies each picture into tightly
 * packed rows, reads its frame number and appends a Shot. post records message ids. Both append
 * under one mutex and wake the condition variable that waitUntil waits on. The other readers
 * return copies made under the lock.
 */
#include "HeadlessSurface.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "korvex/FramePattern.h"

namespace rt {

// Empty pixels mean no picture has been kept yet, and give -1 just as an unreadable pattern does.
int Picture::number() const {
    if (pixels.empty()) return -1;
    return korvex::pattern::readFrameNumberRgb32(pixels.data(), stride, width, height);
}

HeadlessSurface::HeadlessSurface() {
    // The library hands `user` back to the static callbacks, which is how they find this object.
    handle_.splay.user = this;
    handle_.splay.present = &HeadlessSurface::present;
    handle_.splay.post_message = &HeadlessSurface::post;
}

void HeadlessSurface::present(void *user, const SPLAY_IMAGE *image) {
    auto *self = static_cast<HeadlessSurface *>(user);
    Picture p;
    p.width = image->width;
    p.height = image->height;
    // The copy's stride is exactly width × 4, while the source stride may be larger, so rows are
    // copied one at a time to drop any padding.
    p.stride = image->width * 4;
    p.pixels.resize(std::size_t(p.stride) * p.height);
    for (int y = 0; y < image->height; ++y)
        std::memcpy(p.pixels.data() + std::size_t(y) * p.stride, image->pixels + std::size_t(y) * image->stride,
                    std::size_t(p.stride));
    // The pattern is read before the lock is taken, so the lock is held only for the appends.
    Shot s{p.number(), p.width, p.height};
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->shots_.push_back(s);
    self->last_ = std::move(p);
    self->cv_.notify_all();
}

void HeadlessSurface::post(void *user, std::uint32_t message, std::uintptr_t, std::intptr_t) {
    auto *self = static_cast<HeadlessSurface *>(user);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->messages_.push_back(message);
    self->cv_.notify_all();
}

std::vector<Shot> HeadlessSurface::shots() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shots_;
}

std::size_t HeadlessSurface::count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shots_.size();
}

int HeadlessSurface::lastNumber() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shots_.empty() ? -1 : shots_.back().number;
}

Picture HeadlessSurface::last() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
}

int HeadlessSurface::messages(std::uint32_t message) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count(messages_.begin(), messages_.end(), message));
}

int HeadlessSurface::messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(messages_.size());
}

bool HeadlessSurface::waitUntil(const std::function<bool(const std::vector<Shot> &)> &pred, int ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for with a predicate checks again after every wake-up, including spurious ones. It
    // returns true at once if the shots already match, and on timeout it returns the predicate's
    // last result.
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return pred(shots_); });
}

}  // namespace rt
