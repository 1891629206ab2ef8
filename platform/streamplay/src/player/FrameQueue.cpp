/*
 * A bounded queue of decoded pictures passed from the decoding thread to the presenting thread,
 * under one mutex and one condition variable that only the decoding thread waits on. The serial
 * set by flush decides which pushes are taken. pop, dropStale, flush, setCapacity and abort each
 * wake that wait and clear pusherWaiting_, so the presenter can tell when the decoder is blocked
 * on it.
 */
#include "player/FrameQueue.h"

namespace splay {

std::vector<DecodedFrame> FrameQueue::flush(std::uint64_t serial) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Items without a picture, such as End markers, are dropped rather than returned.
    serial_ = serial;
    std::vector<DecodedFrame> pictures;
    for (Item &i : items_)
        if (i.frame.picture) pictures.push_back(std::move(i.frame));
    items_.clear();
    // The decoding thread is no longer waiting for room of the old run (it leaves the wait).
    pusherWaiting_ = false;
    // A push waiting for room sees the changed serial and returns false.
    roomCv_.notify_all();
    return pictures;
}

void FrameQueue::abort() {
    std::lock_guard<std::mutex> lock(mutex_);
    aborted_ = true;
    pusherWaiting_ = false;
    roomCv_.notify_all();
}

void FrameQueue::setCapacity(std::size_t items) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A capacity of 0 is taken as 1, so the queue always accepts at least one item.
    capacity_ = items > 0 ? items : 1;
    if (items_.size() < capacity_) pusherWaiting_ = false;
    roomCv_.notify_all();
}

bool FrameQueue::push(Item &&item, std::size_t *queued) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // When the predicate already holds, the flag is set and cleared within the same lock hold,
        // so others only ever see it while the thread really waits.
        pusherWaiting_ = true;
        roomCv_.wait(lock, [&] { return aborted_ || item.serial != serial_ || items_.size() < capacity_; });
        pusherWaiting_ = false;
        if (aborted_ || item.serial != serial_) return false;
        items_.push_back(std::move(item));
        ++pushes_;
        if (queued) *queued = items_.size();
    }
    // Called after the lock is released, because the callback may take the presenter's lock, which
    // ranks before this one.
    pushed_();
    return true;
}

bool FrameQueue::hasRoom(std::uint64_t serial) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !aborted_ && serial == serial_ && items_.size() < capacity_;
}

bool FrameQueue::waitPop(std::uint64_t serial) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits until the count falls below its value on entry, which pop, dropStale or flush can each
    // bring about. An empty queue returns at once.
    const std::size_t before = items_.size();
    if (before == 0) return !aborted_ && serial == serial_;
    pusherWaiting_ = true;
    roomCv_.wait(lock, [&] { return aborted_ || serial != serial_ || items_.size() < before; });
    pusherWaiting_ = false;
    return !aborted_ && serial == serial_;
}

std::size_t FrameQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size();
}

void FrameQueue::dropStale(std::uint64_t serial) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool dropped = false;
    // Stops at the first item of `serial`, so items of other runs queued behind it stay until they
    // reach the front.
    while (!items_.empty() && items_.front().serial != serial) {
        items_.pop_front();
        dropped = true;
    }
    if (dropped) {
        pusherWaiting_ = false;
        roomCv_.notify_all();
    }
}

bool FrameQueue::front(Head &head) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.empty()) return false;
    head = headOf(items_.front());
    return true;
}

bool FrameQueue::second(Head &head) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.size() < 2) return false;
    head = headOf(items_[1]);
    return true;
}

FrameQueue::Item FrameQueue::pop() {
    std::lock_guard<std::mutex> lock(mutex_);
    // On an empty queue the caller gets a default item: serial 0, kind Picture, no picture.
    if (items_.empty()) return Item{};
    Item item = std::move(items_.front());
    items_.pop_front();
    // Whatever the decoding thread waited for has come: it no longer waits, though it may not
    // have run yet (on a busy machine, long enough for a caller to look).
    pusherWaiting_ = false;
    roomCv_.notify_all();
    return item;
}

bool FrameQueue::pusherWaiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pusherWaiting_;
}

std::uint64_t FrameQueue::pushes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pushes_;
}

bool FrameQueue::empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.empty();
}

}  // namespace splay
