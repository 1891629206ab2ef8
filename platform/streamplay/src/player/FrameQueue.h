#pragma once
// The pictures on their way from the decoding thread to the presenting thread. Every item
// carries the serial of the run it belongs to: a flush for a new run drops what is queued and
// turns away whatever the old run still pushes, so nothing stale is ever shown.
//
// Locking: `mutex_` guards every field; it is taken last, after the presenter's and the
// decoder's locks, and nothing is called while it is held.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "decode/DecodedFrame.h"

namespace splay {

class FrameQueue {
public:
    enum class Kind {
        Picture,  // a picture of a run, shown when the clock reaches it
        Still,    // the picture of a step or locate while paused, shown at once
        End       // the run has no more pictures
    };
    struct Item {
        std::uint64_t serial = 0;
        Kind kind = Kind::Picture;
        DecodedFrame frame;
    };
    // What the presenting thread looks at before it takes an item.
    struct Head {
        std::uint64_t serial = 0;
        Kind kind = Kind::Picture;
        std::uint32_t number = 0;
    };

    // Called after every push, without the lock (the presenting thread is woken through it).
    explicit FrameQueue(std::function<void()> pushed) : pushed_(std::move(pushed)) {}

    // ---- commands
    // A new run: only items of `serial` are taken from now on. Returns the pictures the old
    // run had queued (decoded, never shown), which the new one may have a use for.
    std::vector<DecodedFrame> flush(std::uint64_t serial);
    // The player ends: every wait is over for good.
    void abort();

    // ---- decoding thread
    void setCapacity(std::size_t items);
    // Waits for room; false (the item dropped) when its run is over or the player ends.
    // `queued`, when given, receives the number of items right after this one went in.
    bool push(Item &&item, std::size_t *queued = nullptr);
    bool hasRoom(std::uint64_t serial) const;
    // Waits until the presenting thread takes an item, when there is one; false when the run
    // is over or the player ends.
    bool waitPop(std::uint64_t serial);
    std::size_t size() const;

    // ---- presenting thread
    // Lets go of items of other runs than `serial`.
    void dropStale(std::uint64_t serial);
    bool front(Head &head) const;
    bool second(Head &head) const;
    Item pop();

    // True while the decoding thread waits for the presenting thread to take something, until
    // something is taken (not until the thread has woken).
    bool pusherWaiting() const;
    // Items pushed so far: one the presenting thread has not looked at yet shows as a count
    // above the one it read before it last looked (it is woken only after the push).
    std::uint64_t pushes() const;
    bool empty() const;

private:
    static Head headOf(const Item &i) { return Head{i.serial, i.kind, i.frame.number}; }

    const std::function<void()> pushed_;
    mutable std::mutex mutex_;
    std::condition_variable roomCv_;  // the decoding thread waits here
    std::deque<Item> items_;          // mutex_
    std::size_t capacity_ = 8;        // mutex_
    std::uint64_t serial_ = 0;        // mutex_: the run whose items are taken
    bool aborted_ = false;            // mutex_
    bool pusherWaiting_ = false;      // mutex_
    std::uint64_t pushes_ = 0;        // mutex_
};

}  // namespace splay
