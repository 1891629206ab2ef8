// The decoding thread: forward runs, reverse runs (key-frame ranges taken backwards, each
// decoded forwards into the frame cache and handed out in reverse), and single pictures for
// steps and locates, with the GOP cache that serves runs of back steps.
#include "player/Decoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "api/LibraryThread.h"
#include "korvex/DebugOutput.h"
#include "output/AudioOutput.h"
#include "player/Presenter.h"

namespace splay {
namespace {

// Decoding must stay this much faster than the pictures are due, or only key frames are decoded.
constexpr double kDecodeHeadroom = 1.1;
// Pictures decoded ahead of a forward step.
constexpr int kForwardPrefetch = 4;
// How far behind the clock decoding may fall (in seconds of wall time) before it skips to the
// key frame at the clock.
constexpr double kMaxLagWallSeconds = 0.3;
// How long a seek of this thread waits for the index to reach its frame (a new command or the
// player's end interrupts the wait at once).
constexpr std::chrono::milliseconds kIndexWait{60'000};

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Decoder::Decoder(const PlayerSetup &setup, const PlayerPlan &plan, FrameQueue &queue, const Presenter &presenter)
    : s_(setup),
      plan_(plan),
      queue_(queue),
      presenter_(presenter),
      cursor_(*setup.file->cursor),
      index_(*setup.file->index),
      policy_(setup.file->info.codec) {
    const MediaInfo &info = s_.file->info;
    cache_.setCapacity(plan_.cacheFrames);
    decodedBefore_ = cursor_.picturesDecoded();
    hasSound_ = info.programStream && info.audio != AudioKind::None &&
                audioDecoder_.open(info.audio, info.hasHeader && info.header.sampleRate ? int(info.header.sampleRate) : 8000);
    throwB_ = s_.throwB;
    cursor_.onAudio = [this](AudioChunk &&c) { onAudio(std::move(c)); };
    cursor_.skipUnit = [this](const AccessUnit &au) { return policy_.skip(au); };
    // A seek in work is abandoned as soon as its request is stale.
    portStop_ = std::exchange(cursor_.stopRequested, [this] { return quit_.load() || latestSerial_.load() != serving_; });
    cursor_.indexWait = kIndexWait;
    policy_.atKeyFrame = [this] { return chooseMode(); };
    policy_.setEnabled(false);
}

Decoder::~Decoder() {
    requestStop();
    join();
}

void Decoder::start() { thread_ = std::thread([this] { main(); }); }

void Decoder::requestStop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        cv_.notify_all();
    }
    index_.wakeWaiters();
}

void Decoder::join() {
    if (thread_.joinable()) thread_.join();
    if (!cursor_.onAudio) return;
    cursor_.onAudio = nullptr;
    cursor_.skipUnit = nullptr;
    cursor_.stopRequested = std::move(portStop_);
    cursor_.indexWait = FrameCursor::kCallerIndexWait;
}

void Decoder::serve(const Request &r, std::vector<DecodedFrame> &&decoded) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        req_ = r;
        for (DecodedFrame &f : decoded) handedBack_.push_back(std::move(f));
        latestSerial_ = r.serial;
        // Busy from now on, not from when the thread gets to it.
        busy_ = true;
        cv_.notify_all();
    }
    // A seek of the old request waiting for the index gives up.
    index_.wakeWaiters();
}

bool Decoder::busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return busy_;
}

void Decoder::addStats(PlayerStats &s) const {
    std::lock_guard<std::mutex> lock(mutex_);
    s.lateDropped += stats_.lateDropped;
    s.unitsSkipped = stats_.unitsSkipped;
    s.keyOnlyGops = stats_.keyOnlyGops;
    s.peakHeld = stats_.peakHeld;
    s.decodeRate = stats_.decodeRate;
    s.decoded = stats_.decoded;
}

void Decoder::main() {
    LibraryThreadScope scope;
    std::unique_lock<std::mutex> lk(mutex_);
    std::uint64_t handled = 0;
    while (!quit_) {
        if (req_.serial == handled || req_.kind == Request::Kind::None) {
            busy_ = false;
            cv_.wait(lk);
            continue;
        }
        const Request r = req_;
        std::vector<DecodedFrame> handedBack = std::move(handedBack_);
        handedBack_.clear();
        handled = r.serial;
        serving_ = r.serial;
        busy_ = true;
        lk.unlock();
        const std::uint32_t near = static_cast<std::uint32_t>(std::max<std::int64_t>(0, r.frame));
        for (DecodedFrame &f : handedBack) cache_.put(std::move(f), near);
        handedBack.clear();
        firstPts_ = index_.snapshot().firstPts;
        policy_.setThrowB(throwB_);
        try {
            switch (r.kind) {
            case Request::Kind::Run:
                if (r.dir > 0)
                    runForward(r);
                else
                    runReverse(r);
                break;
            case Request::Kind::Still:
                serveStill(r);
                break;
            case Request::Kind::None:
                break;
            }
        } catch (...) {
            // Out of memory, most likely: this run ends; the player waits for the next command.
            korvex::debugOutputF("StreamPlay: port %d stopped decoding", int(s_.port));
            cache_.clear();
        }
        audioWanted_ = false;
        policy_.setEnabled(false);
        lk.lock();
        stats_.unitsSkipped = policy_.skipped();
        stats_.decoded = cursor_.picturesDecoded() - decodedBefore_;
    }
}

// ---- queue ---------------------------------------------------------------------------------

void Decoder::publishHeld() {
    const std::size_t queued = queue_.size();
    std::lock_guard<std::mutex> lock(mutex_);
    stats_.peakHeld = std::max(stats_.peakHeld, cache_.size() + queued + 1);
    stats_.decoded = cursor_.picturesDecoded() - decodedBefore_;
    stats_.keyOnlyGops = keyOnlyGops_;
    stats_.decodeRate = decodeRate_;
}

bool Decoder::push(FrameQueue::Kind kind, DecodedFrame &&frame, const Request &r) {
    std::size_t queued = 0;
    FrameQueue::Item item{r.serial, kind, std::move(frame)};
    {
        // Counted before the wait for room, which may be long (paused).
        std::lock_guard<std::mutex> lock(mutex_);
        stats_.decoded = cursor_.picturesDecoded() - decodedBefore_;
    }
    if (stale(r) || !queue_.push(std::move(item), &queued)) {
        // The picture in hand when a command came may well be the one it asks for next.
        if (kind == FrameQueue::Kind::Picture && item.frame.picture) {
            const std::uint32_t n = item.frame.number;
            cache_.put(std::move(item.frame), n);
        }
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    stats_.peakHeld = std::max(stats_.peakHeld, cache_.size() + queued + 1);
    return true;
}

std::size_t Decoder::heldNow() const { return cache_.size() + queue_.size() + 1; }

// ---- decoding helpers ----------------------------------------------------------------------

bool Decoder::nextTimed(DecodedFrame &f) {
    const std::int64_t t0 = steadyNs();
    const bool full = policy_.mode() != DropPolicy::Mode::KeyFramesOnly;
    if (!cursor_.next(f)) return false;
    const std::int64_t dt = steadyNs() - t0;
    if (full && cursorLast_ && f.number > *cursorLast_ && dt > 0) {
        // Stream time decoded per wall time, averaged over the last few dozen pictures.
        rateStream_ = rateStream_ * 0.95 + double(f.number - *cursorLast_) * double(plan_.durUs) * 1000.0;
        rateWall_ = rateWall_ * 0.95 + double(dt);
        decodeRate_ = rateStream_ / rateWall_;
    }
    cursorLast_ = f.number;
    return true;
}

bool Decoder::seekTimed(std::uint32_t target, DecodedFrame &f) {
    if (!cursor_.seekTo(target, f)) {
        cursorLast_.reset();
        return false;
    }
    cursorLast_ = f.number;
    return true;
}

DropPolicy::Mode Decoder::chooseMode() {
    if (presenter_.direction() < 0) return segmentMode_;
    const double rate = speedRate(presenter_.speedLevel());
    DropPolicy::Mode m = rate > 2.0 ? DropPolicy::Mode::NoNonReference : DropPolicy::Mode::Everything;
    // Whether decoding keeps up is a matter of real time; a hand-driven clock waits for it.
    if (rate > 1.0 && !s_.time->manual() && decodeRate_ > 0 && decodeRate_ < rate * kDecodeHeadroom) {
        m = DropPolicy::Mode::KeyFramesOnly;
        ++keyOnlyGops_;
    }
    if ((m == DropPolicy::Mode::KeyFramesOnly) != (lastMode_ == DropPolicy::Mode::KeyFramesOnly))
        korvex::debugOutputF("StreamPlay: port %d decodes %s at %gx (decoding runs at %.2fx)", int(s_.port),
                             m == DropPolicy::Mode::KeyFramesOnly ? "key frames only" : "every picture", rate,
                             decodeRate_);
    lastMode_ = m;
    return m;
}

bool Decoder::decodeIntoCache(std::uint32_t from, std::uint32_t to, std::uint32_t near, const Request &r) {
    std::uint32_t a = from;
    while (a <= to && cache_.contains(a)) ++a;
    if (a > to) return true;
    DecodedFrame f;
    if (!seekTimed(a, f)) return false;
    for (;;) {
        const std::uint32_t n = f.number;
        if (n >= from && n <= to) cache_.put(std::move(f), near);
        publishHeld();
        if (n >= to) return true;
        if (stale(r) || !nextTimed(f)) return false;
    }
}

// ---- forward -------------------------------------------------------------------------------

void Decoder::runForward(const Request &r) {
    queue_.setCapacity(plan_.forwardQueue);
    if (r.frame < 0) {
        cache_.clear();
        publishHeld();
        push(FrameQueue::Kind::End, {}, r);
        return;
    }
    audioSerial_ = r.serial;
    if (hasSound_) AudioOutput::instance().prepare(s_.port, r.serial);
    audioWanted_ = true;
    // The first picture is the one asked for, exactly. Pictures already decoded from there on
    // (those a faster run or the steps had ready) go first and decoding goes on after them,
    // often without going back to a key frame; not when the sound plays, whose chunks come
    // only with the reading.
    policy_.setEnabled(false);
    std::uint32_t from = static_cast<std::uint32_t>(r.frame);
    if (!hasSound_ || presenter_.speedLevel() != 0) {
        while (auto cached = cache_.take(from)) {
            if (!push(FrameQueue::Kind::Picture, std::move(*cached), r)) return;
            ++from;
        }
    }
    cache_.clear();
    publishHeld();
    DecodedFrame f;
    if (!seekTimed(from, f)) {
        push(FrameQueue::Kind::End, {}, r);
        return;
    }
    if (!push(FrameQueue::Kind::Picture, std::move(f), r)) return;
    policy_.setMode(chooseMode());
    policy_.setEnabled(true);
    while (!stale(r)) {
        policy_.setThrowB(throwB_);
        if (!nextTimed(f)) {
            push(FrameQueue::Kind::End, {}, r);
            return;
        }
        // Fallen behind the clock (a slow machine, a burst of large pictures): go straight to
        // the key frame at the clock instead of showing a trail of late pictures.
        if (auto now = presenter_.clockNowFor(r.serial)) {
            const double rate = speedRate(presenter_.speedLevel());
            const std::int64_t limit = std::max<std::int64_t>(300000, std::llround(kMaxLagWallSeconds * 1e6 * rate));
            if (*now - plan_.timeUs(f.number) > limit) {
                const std::int64_t ahead = *now + std::llround(kMaxLagWallSeconds * 1e6 * rate);
                const auto k = index_.keyAtOrBefore(static_cast<std::uint32_t>(ahead / plan_.durUs));
                if (k && k->frame > f.number) {
                    cursor_.restartAt(*k);
                    cursorLast_.reset();
                    std::lock_guard<std::mutex> lock(mutex_);
                    ++stats_.lateDropped;
                    continue;
                }
            }
        }
        if (!push(FrameQueue::Kind::Picture, std::move(f), r)) return;
    }
}

// ---- reverse -------------------------------------------------------------------------------

Decoder::Segment Decoder::segmentEndingAt(std::uint32_t end, bool keyOnly) {
    Segment s;
    const auto k = index_.keyAtOrBefore(end - 1);
    s.key = k ? k->frame : 0;
    if (keyOnly) {
        s.first = s.key;
        s.end = s.key + 1;
        s.keyOnly = true;
        return s;
    }
    // A GOP longer than the reversal buffer is taken in parts, each decoded from the key frame.
    const std::uint32_t span = static_cast<std::uint32_t>(plan_.reverseSpan);
    s.first = end > span ? std::max(s.key, end - span) : s.key;
    s.end = end;
    return s;
}

void Decoder::runReverse(const Request &r) {
    queue_.setCapacity(plan_.reverseSpan);
    if (r.frame < 0) {
        push(FrameQueue::Kind::End, {}, r);
        return;
    }
    const std::size_t budget = 2 * plan_.reverseSpan;
    cache_.setCapacity(budget + 1);
    std::int64_t nextOut = r.frame;  // the next picture handed out, counting down
    // The first part is decoded with every picture: its first picture is the one asked for.
    policy_.setEnabled(false);
    Segment cur = segmentEndingAt(static_cast<std::uint32_t>(nextOut) + 1, false);
    cache_.dropOutside(cur.first, cur.end - 1);
    if (!decodeIntoCache(cur.first, cur.end - 1, cur.end - 1, r)) {
        if (stale(r)) return;
    }
    std::optional<Segment> prev;
    bool prevStarted = false, prevDone = false;
    DecodedFrame scratch;
    while (!stale(r)) {
        bool moved = false;
        while (nextOut >= std::int64_t(cur.first) && !stale(r) && queue_.hasRoom(r.serial)) {
            if (auto f = cache_.take(static_cast<std::uint32_t>(nextOut))) {
                if (!push(FrameQueue::Kind::Picture, std::move(*f), r)) return;
                moved = true;
            }
            --nextOut;
        }
        if (moved) publishHeld();
        const bool curDone = nextOut < std::int64_t(cur.first);
        if (curDone && cur.first == 0) {
            push(FrameQueue::Kind::End, {}, r);
            return;
        }
        if (!prev && cur.first > 0) {
            std::uint32_t end = cur.first;
            // Pictures the clock has already passed are not worth decoding: go to the part
            // the clock is in.
            if (auto now = presenter_.clockNowFor(r.serial)) {
                const std::int64_t atClock = std::max<std::int64_t>(0, *now / plan_.durUs);
                if (atClock + 1 < std::int64_t(end)) end = static_cast<std::uint32_t>(atClock + 1);
            }
            const double rate = speedRate(presenter_.speedLevel());
            const bool keyOnly =
                rate > 1.0 && !s_.time->manual() && decodeRate_ > 0 && decodeRate_ < rate * kDecodeHeadroom;
            prev = segmentEndingAt(end, keyOnly);
            if (keyOnly) ++keyOnlyGops_;
            segmentMode_ = keyOnly          ? DropPolicy::Mode::KeyFramesOnly
                           : rate > 2.0     ? DropPolicy::Mode::NoNonReference
                                            : DropPolicy::Mode::Everything;
            prevStarted = prevDone = false;
        }
        if (prev && !prevDone && heldNow() < budget) {
            bool ok;
            if (!prevStarted) {
                policy_.setMode(segmentMode_);
                policy_.setEnabled(true);
                ok = seekTimed(prev->key, scratch);
                prevStarted = true;
            } else {
                ok = nextTimed(scratch);
            }
            if (!ok) {
                prevDone = true;
            } else {
                const std::uint32_t n = scratch.number;
                if (n >= prev->first && n < prev->end) cache_.put(std::move(scratch), n);
                if (n + 1 >= prev->end) prevDone = true;
            }
            publishHeld();
            continue;
        }
        if (curDone && prev && prevDone) {
            cur = *prev;
            nextOut = std::int64_t(cur.end) - 1;
            prev.reset();
            continue;
        }
        if (stale(r) || !queue_.waitPop(r.serial)) return;
    }
}

// ---- single pictures -----------------------------------------------------------------------

void Decoder::serveStill(const Request &r) {
    queue_.setCapacity(plan_.forwardQueue);
    policy_.setEnabled(false);
    const std::uint32_t target = static_cast<std::uint32_t>(std::max<std::int64_t>(0, r.frame));
    std::optional<DecodedFrame> got = cache_.peek(target);
    if (!got) {
        if (r.dir < 0) {
            const auto k = index_.keyAtOrBefore(target);
            decodeIntoCache(k ? k->frame : 0, target, target, r);
            got = cache_.peek(target);
        } else {
            DecodedFrame f;
            if (seekTimed(target, f)) {
                got = f.clone();
                cache_.put(std::move(f), target);
            }
        }
        publishHeld();
    }
    if (stale(r)) return;
    if (!push(FrameQueue::Kind::Still, got ? std::move(*got) : DecodedFrame{}, r) || !got) return;

    // Get the next steps in the same direction ready while the caller looks at this one.
    if (r.dir < 0) {
        // Back steps run out of decoded pictures at the first one missing below the target;
        // once that is within a GOP's worth of steps, its GOP is decoded now (stepping back
        // costs a whole GOP decode per picture otherwise, and the decode takes longer than a
        // run of steps through the cached part).
        std::uint32_t missing = target;
        while (missing > 0 && cache_.contains(missing - 1)) --missing;
        if (missing > 0 && target - missing < plan_.reverseSpan) {
            const auto k = index_.keyAtOrBefore(missing - 1);
            decodeIntoCache(k ? k->frame : 0, missing - 1, target, r);
        }
    } else if (r.dir > 0 && cursorLast_ && *cursorLast_ >= target && !cursor_.referenceMissing()) {
        // Keep the cursor a few pictures ahead of the steps (it may be ahead already: the
        // pictures a paused run had queued came back to the cache).
        DecodedFrame f;
        while (!stale(r) && *cursorLast_ < target + kForwardPrefetch && nextTimed(f)) cache_.put(std::move(f), target);
        publishHeld();
    }
}

// ---- sound ---------------------------------------------------------------------------------

void Decoder::onAudio(AudioChunk &&chunk) {
    if (!audioWanted_ || presenter_.speedLevel() != 0 || presenter_.direction() != 1 || !audioDecoder_.isOpen() || chunk.pts < 0 || firstPts_ < 0)
        return;
    AudioOutput &out = AudioOutput::instance();
    if (!out.owns(s_.port)) return;
    const std::int64_t ptsUs = ptsDelta(firstPts_, chunk.pts) * 1000 / 90;
    if (ptsUs < 0) return;
    samples_.clear();
    if (!audioDecoder_.decode(chunk.data.data(), chunk.data.size(), samples_)) return;
    out.push(s_.port, audioSerial_, ptsUs, samples_.data(), samples_.size(), audioDecoder_.sampleRate());
}

}  // namespace splay
