// The presenting thread and the commands that change what it shows.
#include "player/Presenter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "StreamPlay.h"
#include "api/LibraryThread.h"
#include "korvex/DebugOutput.h"
#include "output/AudioOutput.h"
#include "player/Decoder.h"

namespace splay {

// The ends callers are told of are the ends Fast and Slow keep to.
static_assert(kSlowestSpeed == SPLAY_SLOWEST_SPEED && kFastestSpeed == SPLAY_FASTEST_SPEED);

namespace {

// However late the pictures come, one is shown at least this often (wall time), so a machine
// that cannot keep up still shows movement rather than a frozen picture.
constexpr std::int64_t kMaxHoldNs = 100'000'000;
// While the sound is the clock, waits are cut into slices of this length to follow it.
constexpr std::int64_t kSoundPollNs = 5'000'000;
constexpr std::int64_t kCoarseTimerNs = 10'000'000;

// Serials are unique in the process: the sound device outlives players and ports.
std::atomic<std::uint64_t> g_nextSerial{1};

}  // namespace

Presenter::Presenter(const PlayerSetup &setup, const PlayerPlan &plan, FrameQueue &queue, Decoder &decoder)
    : s_(setup), plan_(plan), queue_(queue), decoder_(decoder) {
    const DecodedFrame shown = s_.shown->clone();
    if (shown.picture) {
        lastWidth_ = shown.picture->width;
        lastHeight_ = shown.picture->height;
        shownNumber_ = shown.number;
    }
    shownTimeUs_ = plan_.timeUs(shownNumber_);
    if (s_.time->manual()) timeListener_ = s_.time->subscribe([this] { wake(); });
}

Presenter::~Presenter() {
    requestStop();
    join();
}

void Presenter::start() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        newRunLocked(RunKind::Run, 1, s_.startFrame);
    }
    thread_ = std::thread([this] { main(); });
}

void Presenter::requestStop() {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    wakeLocked();
    cvApi_.notify_all();
}

void Presenter::join() {
    if (thread_.joinable()) thread_.join();
    if (timeListener_) s_.time->unsubscribe(std::exchange(timeListener_, 0));
}

// ---- commands ------------------------------------------------------------------------------

void Presenter::newRunLocked(RunKind kind, int dir, std::int64_t frame) {
    const std::uint64_t serial = g_nextSerial.fetch_add(1);
    serialNow_ = serial;
    // Pictures decoded and never shown, and the ones just shown: a step either way from here
    // is among them.
    std::vector<DecodedFrame> decoded = queue_.flush(serial);
    for (DecodedFrame &f : recent_) decoded.push_back(std::move(f));
    recent_.clear();
    decoder_.serve(Request{serial, kind == RunKind::Run ? Request::Kind::Run : Request::Kind::Still, dir, frame},
                   std::move(decoded));
    // A step or locate not shown yet is superseded (the caller sets a new one after this).
    stillSerial_.reset();
    clearPendingLocked();
    cvApi_.notify_all();
    anchored_ = false;
    shownThisRun_ = false;
    endPosted_ = false;
    if (soundRunning_) {
        AudioOutput::instance().halt(s_.port);
        soundRunning_ = false;
    }
    s_.renderer->restartSequence();
    wakeLocked();
}

void Presenter::wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    wakeLocked();
}

void Presenter::wakeLocked() {
    // Whatever the thread was waiting for has changed: it is not idle until it has looked again.
    idle_ = false;
    cv_.notify_all();
}

std::uint32_t Presenter::baseFrameLocked() const { return pendingSerial_ ? stillTarget_ : shownNumber_; }

void Presenter::runOnLocked(int dir) {
    const bool pending = pendingSerial_.has_value();
    const std::uint32_t base = baseFrameLocked();
    newRunLocked(RunKind::Run, dir, std::int64_t(base) + dir);
    // Until the run shows its first picture, the position is still the frame asked for last
    // (a step now goes on from there, not from the picture shown before it).
    if (pending) setPendingLocked(base);
}

void Presenter::setPendingLocked(std::uint32_t frame) {
    pendingSerial_ = serialNow_.load();
    stillTarget_ = frame;
    s_.shown->setPending(frame, static_cast<std::uint32_t>(plan_.timeUs(frame) / 1000));
}

void Presenter::clearPendingLocked() {
    if (!pendingSerial_) return;
    pendingSerial_.reset();
    s_.shown->setPending(std::nullopt);
}

void Presenter::syncClockFromSoundLocked(std::int64_t nowNs) {
    if (!soundRunning_) return;
    if (auto a = AudioOutput::instance().clockUs(s_.port, serialNow_)) {
        clock_.posUs = *a;
        clock_.wallNs = nowNs;
    }
}

void Presenter::resumeLocked() {
    paused_ = false;
    if (resumeNeedsRun_) {
        // Pictures were stepped to while paused: play on from the one shown.
        resumeNeedsRun_ = false;
        runOnLocked(dir_);
        return;
    }
    if (anchored_) clock_.resume(s_.time->nowNs());
    wakeLocked();
}

void Presenter::playForward() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (dir_ == 1) {
        if (paused_) resumeLocked();
        return;
    }
    dir_ = 1;
    paused_ = false;
    resumeNeedsRun_ = false;
    runOnLocked(1);
}

void Presenter::playReverse() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (dir_ == -1) {
        if (paused_) resumeLocked();
        return;
    }
    dir_ = -1;
    paused_ = false;
    resumeNeedsRun_ = false;
    runOnLocked(-1);
}

void Presenter::pause(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!on) {
        if (paused_) resumeLocked();
        return;
    }
    if (paused_) return;
    const std::int64_t now = s_.time->nowNs();
    syncClockFromSoundLocked(now);
    paused_ = true;
    clock_.pause(now);
    if (soundRunning_) {
        AudioOutput::instance().halt(s_.port);
        soundRunning_ = false;
    }
    wakeLocked();
}

bool Presenter::faster() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (speed_ >= kFastestSpeed) return false;
    ++speed_;
    const std::int64_t now = s_.time->nowNs();
    syncClockFromSoundLocked(now);
    if (anchored_) clock_.setRate(dir_ * speedRate(speed_), now);
    if (paused_) resumeLocked();
    wakeLocked();
    return true;
}

bool Presenter::slower() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (speed_ <= kSlowestSpeed) return false;
    const double old = speedRate(speed_);
    --speed_;
    const std::int64_t now = s_.time->nowNs();
    syncClockFromSoundLocked(now);
    if (anchored_) clock_.setRate(dir_ * speedRate(speed_), now);
    if (dir_ == 1 && old > 2.0) {
        // Above double speed pictures were left out ahead; at the slower pace they would show
        // as jumps, so play on from the shown picture with every picture.
        if (paused_)
            resumeNeedsRun_ = true;
        else
            runOnLocked(1);
    }
    if (paused_) resumeLocked();
    wakeLocked();
    return true;
}

std::uint32_t Presenter::step(int direction, std::uint32_t total) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint32_t base = baseFrameLocked();
    if (direction < 0 && base == 0) return SPLAY_SEEK_ERROR;
    const std::uint32_t target = direction < 0 ? base - 1 : base + 1;
    if (direction > 0 && total && target >= total) return SPLAY_SEEK_ERROR;
    if (!paused_) {
        const std::int64_t now = s_.time->nowNs();
        syncClockFromSoundLocked(now);
        paused_ = true;
        clock_.pause(now);
    }
    resumeNeedsRun_ = true;
    newRunLocked(RunKind::Still, direction, target);
    stillSerial_ = serialNow_.load();
    setPendingLocked(target);
    return SPLAY_NOERROR;
}

void Presenter::locate(std::uint32_t frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused_) {
        newRunLocked(RunKind::Still, 0, frame);
        stillSerial_ = serialNow_.load();
        resumeNeedsRun_ = true;
    } else {
        newRunLocked(RunKind::Run, dir_, frame);
    }
    setPendingLocked(frame);
}

void Presenter::refresh(unsigned mask) {
    std::lock_guard<std::mutex> lock(mutex_);
    refreshMask_ |= mask;
    wakeLocked();
}

bool Presenter::waitStill(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cvApi_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !stillSerial_ || quit_; });
}

bool Presenter::settled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!idle_ || idleAtNs_ != s_.time->nowNs() || refreshMask_ || stillSerial_) return false;
    // A picture pushed after the thread last looked, whose wake-up has not reached it yet.
    if (queue_.pushes() != pushesSeen_) return false;
    if (decoder_.busy() && !queue_.pusherWaiting() && (queue_.empty() || !anchored_)) return false;
    return true;
}

void Presenter::addStats(PlayerStats &s) const {
    std::lock_guard<std::mutex> lock(mutex_);
    s.presented = stats_.presented;
    s.lateDropped += stats_.lateDropped;
    s.audioLed = stats_.audioLed;
    s.maxAudioSkewUs = stats_.maxAudioSkewUs;
    s.audioSkewOver40ms = stats_.audioSkewOver40ms;
}

bool Presenter::paused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paused_;
}

std::optional<std::int64_t> Presenter::clockNowFor(std::uint64_t serial) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!anchored_ || paused_ || serialNow_ != serial) return std::nullopt;
    return streamNowLocked(s_.time->nowNs());
}

// ---- the thread ----------------------------------------------------------------------------

std::int64_t Presenter::streamNowLocked(std::int64_t nowNs) const {
    if (soundRunning_) {
        if (auto a = AudioOutput::instance().clockUs(s_.port, serialNow_)) return *a;
    }
    return clock_.streamAt(nowNs);
}

void Presenter::updateSoundLocked(std::int64_t nowNs) {
    AudioOutput &a = AudioOutput::instance();
    // The sound leads at normal speed forwards only; a hand-driven clock always leads itself.
    const bool want = decoder_.hasSound() && anchored_ && !paused_ && speed_ == 0 && dir_ == 1 && !s_.time->manual() &&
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

void Presenter::waitLocked(std::unique_lock<std::mutex> &lk, std::optional<std::int64_t> wallNs) {
    idle_ = true;
    idleAtNs_ = s_.time->nowNs();
    cvApi_.notify_all();
    if (soundRunning_ && wallNs) wallNs = std::min(*wallNs, idleAtNs_ + kSoundPollNs);
    if (!wallNs || s_.time->manual()) {
        // A manual clock wakes this thread through its listener when it moves.
        cv_.wait(lk);
    } else {
        std::int64_t deadline = *wallNs;
        if (timerType_ == 2 && !soundRunning_) deadline = (deadline + kCoarseTimerNs - 1) / kCoarseTimerNs * kCoarseTimerNs;
        cv_.wait_until(lk, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline)));
    }
    idle_ = false;
}

void Presenter::keepRecentLocked(const DecodedFrame &f) {
    recent_.push_back(f.clone());
    // The one on screen counts: the shown frame holds it anyway.
    while (recent_.size() > plan_.recentFrames + 1) recent_.pop_front();
}

void Presenter::show(DecodedFrame &&f) {
    const Callbacks cb = s_.callbacks->get();
    const int w = f.picture->width, h = f.picture->height;
    try {
        s_.renderer->render(f, kRegionsAll, true, s_.port, plan_.fps, cb);
    } catch (...) {
        // A picture that could not be drawn (out of memory) is skipped, not the playback.
        korvex::debugOutputF("StreamPlay: port %d could not show frame %u", int(s_.port), f.number);
    }
    if (lastWidth_ && (w != lastWidth_ || h != lastHeight_)) postTo(cb.encChangeWnd, cb.encChangeMsg);
    lastWidth_ = w;
    lastHeight_ = h;
    s_.shown->set(std::move(f));
}

void Presenter::main() {
    LibraryThreadScope scope;
    std::unique_lock<std::mutex> lk(mutex_);
    while (!quit_) {
        if (refreshMask_) {
            const unsigned mask = std::exchange(refreshMask_, 0u);
            lk.unlock();
            const DecodedFrame f = s_.shown->clone();
            try {
                if (f.picture) s_.renderer->render(f, mask, false, s_.port, plan_.fps, s_.callbacks->get());
            } catch (...) {
                korvex::debugOutputF("StreamPlay: port %d could not redraw", int(s_.port));
            }
            lk.lock();
            continue;
        }
        queue_.dropStale(serialNow_);
        const std::int64_t now = s_.time->nowNs();
        updateSoundLocked(now);
        FrameQueue::Head head;
        pushesSeen_ = queue_.pushes();
        if (!queue_.front(head)) {
            waitLocked(lk, std::nullopt);
            continue;
        }
        const int d = dir_;

        if (head.kind == FrameQueue::Kind::Still) {
            FrameQueue::Item item = queue_.pop();
            if (item.frame.picture) {
                const std::uint32_t n = item.frame.number;
                keepRecentLocked(item.frame);
                lk.unlock();
                show(std::move(item.frame));
                lk.lock();
                shownNumber_ = n;
                if (item.serial == serialNow_) shownTimeUs_ = plan_.timeUs(n);
                ++stats_.presented;
            }
            if (stillSerial_ == item.serial) stillSerial_.reset();
            if (pendingSerial_ == item.serial) clearPendingLocked();
            cvApi_.notify_all();
            continue;
        }

        if (head.kind == FrameQueue::Kind::End) {
            if (!endPosted_ && shownThisRun_ && anchored_) {
                // The last picture stays for its own duration before the end is announced.
                if (paused_) {
                    waitLocked(lk, std::nullopt);
                    continue;
                }
                const std::int64_t due = shownTimeUs_ + d * plan_.durUs;
                if (d * (due - streamNowLocked(now)) > 0) {
                    waitLocked(lk, soundRunning_ ? std::optional<std::int64_t>(now + kSoundPollNs) : clock_.wallAt(due));
                    continue;
                }
            }
            queue_.pop();
            if (pendingSerial_ == serialNow_) clearPendingLocked();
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

        const std::int64_t t = plan_.timeUs(head.number);
        if (!anchored_) {
            // The first picture of a run is shown as soon as it is there, and the clock starts
            // from it.
            clock_.rate = d * speedRate(speed_);
            clock_.anchor(t, now);
            if (paused_) clock_.pause(now);
            anchored_ = true;
        } else {
            if (paused_) {
                waitLocked(lk, std::nullopt);
                continue;
            }
            const std::int64_t s = streamNowLocked(now);
            if (d * (t - s) > 0) {
                waitLocked(lk, soundRunning_ ? std::optional<std::int64_t>(now + kSoundPollNs) : clock_.wallAt(t));
                continue;
            }
            // Late: when the next picture is due as well, this one is not worth showing.
            FrameQueue::Head nx;
            if (now - lastPresentNs_ < kMaxHoldNs && queue_.second(nx)) {
                if (nx.kind == FrameQueue::Kind::Picture && nx.serial == head.serial &&
                    d * (plan_.timeUs(nx.number) - s) <= 0) {
                    queue_.pop();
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
        FrameQueue::Item item = queue_.pop();
        const std::uint32_t n = item.frame.number;
        const std::uint64_t serial = item.serial;
        // Not in reverse play, where the pictures held stay within the reversal buffer's two
        // GOPs (a back step after it goes on from the pictures that buffer has not shown yet).
        if (d > 0) keepRecentLocked(item.frame);
        else recent_.clear();
        lk.unlock();
        show(std::move(item.frame));
        lk.lock();
        lastPresentNs_ = now;
        ++stats_.presented;
        // The picture on screen is where the next step starts, even when a command began a
        // new run while it was being drawn.
        shownNumber_ = n;
        if (serial == serialNow_) {
            shownTimeUs_ = t;
            shownThisRun_ = true;
            if (pendingSerial_ == serial) clearPendingLocked();
        }
    }
}

}  // namespace splay
