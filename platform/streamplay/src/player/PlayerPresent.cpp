// The presenting thread: takes pictures off the queue when the clock reaches them, shows them,
// and posts the end-of-file and encoding-change messages.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "output/AudioOutput.h"
#include "api/LibraryThread.h"
#include "korvex/DebugOutput.h"
#include "player/Player.h"

namespace splay {
namespace {

// However late the pictures come, one is shown at least this often (wall time), so a machine
// that cannot keep up still shows movement rather than a frozen picture.
constexpr std::int64_t kMaxHoldNs = 100'000'000;
// While the sound is the clock, waits are cut into slices of this length to follow it.
constexpr std::int64_t kSoundPollNs = 5'000'000;
constexpr std::int64_t kCoarseTimerNs = 10'000'000;

}  // namespace

std::int64_t Player::streamNowLocked(std::int64_t nowNs) const {
    if (soundRunning_) {
        if (auto a = AudioOutput::instance().clockUs(s_.port, serialNow_)) return *a;
    }
    return clock_.streamAt(nowNs);
}

void Player::updateSoundLocked(std::int64_t nowNs) {
    AudioOutput &a = AudioOutput::instance();
    // The sound leads at normal speed forwards only; a hand-driven clock always leads itself.
    const bool want = hasSound_ && anchored_ && !paused_ && speed_ == 0 && dir_ == 1 && !s_.time->manual() &&
                      a.owns(s_.port);
    if (want && !soundRunning_) {
        a.start(s_.port, serialNow_, clock_.streamAt(nowNs));
        soundRunning_ = true;
    } else if (soundRunning_ && (!want || !a.running(s_.port))) {
        syncClockFromSoundLocked(nowNs);
        a.halt(s_.port);
        soundRunning_ = false;
    }
}

void Player::waitPresenter(std::unique_lock<std::mutex> &lk, std::optional<std::int64_t> wallNs) {
    presenterIdle_ = true;
    idleAtNs_ = s_.time->nowNs();
    cvApi_.notify_all();
    if (soundRunning_ && wallNs) wallNs = std::min(*wallNs, idleAtNs_ + kSoundPollNs);
    if (!wallNs || s_.time->manual()) {
        // A manual clock wakes this thread through its listener when it moves.
        cvPresenter_.wait(lk);
    } else {
        std::int64_t deadline = *wallNs;
        if (timerType_ == 2 && !soundRunning_) deadline = (deadline + kCoarseTimerNs - 1) / kCoarseTimerNs * kCoarseTimerNs;
        cvPresenter_.wait_until(lk, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline)));
    }
    presenterIdle_ = false;
}

void Player::show(DecodedFrame &&f, std::uint64_t) {
    const Callbacks cb = s_.callbacks->get();
    const int w = f.picture->width, h = f.picture->height;
    try {
        s_.renderer->render(f, kRegionsAll, true, s_.port, fps_, cb);
    } catch (...) {
        // A picture that could not be drawn (out of memory) is skipped, not the playback.
        korvex::debugOutputF("StreamPlay: port %d could not show frame %u", int(s_.port), f.number);
    }
    if (lastWidth_ && (w != lastWidth_ || h != lastHeight_)) postTo(cb.encChangeWnd, cb.encChangeMsg);
    lastWidth_ = w;
    lastHeight_ = h;
    s_.shown->set(std::move(f));
}

void Player::presenterMain() {
    LibraryThreadScope scope;
    std::unique_lock<std::mutex> lk(m_);
    while (!quit_) {
        if (refreshMask_) {
            const unsigned mask = std::exchange(refreshMask_, 0u);
            lk.unlock();
            const DecodedFrame f = s_.shown->clone();
            try {
                if (f.picture) s_.renderer->render(f, mask, false, s_.port, fps_, s_.callbacks->get());
            } catch (...) {
                korvex::debugOutputF("StreamPlay: port %d could not redraw", int(s_.port));
            }
            lk.lock();
            continue;
        }
        while (!queue_.empty() && queue_.front().serial != serialNow_) {
            queue_.pop_front();
            cvDecoder_.notify_all();
        }
        const std::int64_t now = s_.time->nowNs();
        updateSoundLocked(now);
        if (queue_.empty()) {
            waitPresenter(lk, std::nullopt);
            continue;
        }
        Item &head = queue_.front();
        const int d = dir_;

        if (head.kind == ItemKind::Still) {
            Item item = std::move(head);
            queue_.pop_front();
            cvDecoder_.notify_all();
            if (item.frame.picture) {
                const std::uint32_t n = item.frame.number;
                lk.unlock();
                show(std::move(item.frame), item.serial);
                lk.lock();
                if (item.serial == serialNow_) {
                    shownNumber_ = n;
                    shownTimeUs_ = timeUs(n);
                }
                ++stats_.presented;
            }
            if (stillSerial_ == item.serial) stillSerial_.reset();
            if (pendingSerial_ == item.serial) {
                pendingSerial_.reset();
                s_.shown->setPending(std::nullopt);
            }
            cvApi_.notify_all();
            continue;
        }

        if (head.kind == ItemKind::End) {
            if (!endPosted_ && shownThisRun_ && anchored_) {
                // The last picture stays for its own duration before the end is announced.
                if (paused_) {
                    waitPresenter(lk, std::nullopt);
                    continue;
                }
                const std::int64_t due = shownTimeUs_ + d * durUs_;
                if (d * (due - streamNowLocked(now)) > 0) {
                    waitPresenter(lk, soundRunning_ ? std::optional<std::int64_t>(now + kSoundPollNs) : clock_.wallAt(due));
                    continue;
                }
            }
            queue_.pop_front();
            cvDecoder_.notify_all();
            if (pendingSerial_ == serialNow_) {
                pendingSerial_.reset();
                s_.shown->setPending(std::nullopt);
            }
            if (!endPosted_) {
                endPosted_ = true;
                const Callbacks cb = s_.callbacks->get();
                lk.unlock();
                postTo(cb.fileEndWnd, cb.fileEndMsg);
                lk.lock();
            }
            cvApi_.notify_all();
            continue;
        }

        const std::int64_t t = timeUs(head.frame.number);
        if (!anchored_) {
            // The first picture of a run is shown as soon as it is there, and the clock starts
            // from it.
            clock_.rate = d * speedRate(speed_);
            clock_.anchor(t, now);
            if (paused_) clock_.pause(now);
            anchored_ = true;
        } else {
            if (paused_) {
                waitPresenter(lk, std::nullopt);
                continue;
            }
            const std::int64_t s = streamNowLocked(now);
            if (d * (t - s) > 0) {
                waitPresenter(lk, soundRunning_ ? std::optional<std::int64_t>(now + kSoundPollNs) : clock_.wallAt(t));
                continue;
            }
            // Late: when the next picture is due as well, this one is not worth showing.
            if (queue_.size() > 1 && now - lastPresentNs_ < kMaxHoldNs) {
                const Item &nx = queue_[1];
                if (nx.kind == ItemKind::Picture && nx.serial == head.serial &&
                    d * (timeUs(nx.frame.number) - s) <= 0) {
                    queue_.pop_front();
                    cvDecoder_.notify_all();
                    ++stats_.lateDropped;
                    continue;
                }
            }
            if (soundRunning_) {
                ++stats_.audioLed;
                const std::int64_t skew = std::llabs(t - s);
                stats_.maxAudioSkewUs = std::max(stats_.maxAudioSkewUs, skew);
                if (skew > 40000) ++stats_.audioSkewOver40ms;
            }
        }
        Item item = std::move(head);
        queue_.pop_front();
        cvDecoder_.notify_all();
        const std::uint32_t n = item.frame.number;
        const std::uint64_t serial = item.serial;
        lk.unlock();
        show(std::move(item.frame), serial);
        lk.lock();
        lastPresentNs_ = now;
        ++stats_.presented;
        if (serial == serialNow_) {
            shownNumber_ = n;
            shownTimeUs_ = t;
            shownThisRun_ = true;
            if (pendingSerial_ == serial) {
                pendingSerial_.reset();
                s_.shown->setPending(std::nullopt);
            }
        }
    }
}

}  // namespace splay
