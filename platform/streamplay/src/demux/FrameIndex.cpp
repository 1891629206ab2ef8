#include "demux/FrameIndex.h"

#include <algorithm>
#include <memory>

#include "demux/Demuxer.h"
#include "demux/FileReader.h"

namespace splay {
namespace {
constexpr std::size_t kEarlyPtsSamples = 64;
constexpr std::uint32_t kPublishEvery = 256;  // access units between progress publications
// Time stamps that go back further than B-frame reordering can, or forward by more than a
// recorder's pause, start a new run of frame numbers (a recording joined from two).
constexpr std::int64_t kJumpBack = 90000;
constexpr std::int64_t kJumpAhead = 90000 * 60;

// The smallest positive step between time stamps: the frame duration of a constant-rate stream.
std::int64_t minStep(std::vector<std::int64_t> v) {
    std::sort(v.begin(), v.end());
    std::int64_t best = 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
        const std::int64_t d = v[i] - v[i - 1];
        if (d > 0 && (best == 0 || d < best)) best = d;
    }
    return best;
}
}  // namespace

FrameIndex::~FrameIndex() { cancel(); }

void FrameIndex::start(Source src, std::function<void()> done) {
    cancel();
    cancel_ = false;
    thread_ = std::thread([this, src = std::move(src), done = std::move(done)] {
        run(src);
        if (!cancel_ && done) done();
    });
}

void FrameIndex::buildNow(Source src) {
    cancel();
    cancel_ = false;
    run(std::move(src));
}

void FrameIndex::cancel() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_ = true;
        cv_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

template <typename Reached>
bool FrameIndex::waitUntil(Reached reached, const StopFn &stop, std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!reached() && !cancel_ && !(stop && stop())) {
        if (cv_.wait_until(lock, until) == std::cv_status::timeout) break;
    }
    return reached();
}

bool FrameIndex::waitFor(std::uint32_t frame, const StopFn &stop, std::chrono::milliseconds bound) {
    return waitUntil([&] { return snap_.complete || snap_.scannedFrames > frame; }, stop, bound);
}

bool FrameIndex::waitComplete(const StopFn &stop, std::chrono::milliseconds bound) {
    return waitUntil([&] { return snap_.complete; }, stop, bound);
}

void FrameIndex::wakeWaiters() {
    std::lock_guard<std::mutex> lock(mutex_);
    cv_.notify_all();
}

void FrameIndex::run(Source src) {
    FileReader reader;
    if (!reader.open(src.path)) {
        std::lock_guard<std::mutex> lock(mutex_);
        snap_.complete = true;
        cv_.notify_all();
        return;
    }
    std::unique_ptr<Demuxer> demux = makeDemuxer(reader, src.programStream, src.codec, src.pesAligned);
    demux->setWantPayload(false);
    demux->seek(src.payloadOffset);

    std::vector<KeyEntry> pending;
    IndexSnapshot local;
    std::vector<std::int64_t> early;
    AccessUnit au;
    std::uint32_t sincePublish = 0;
    // With time stamps, frame numbers come from them rather than from counting access units,
    // so a damaged stretch that swallows frames does not shift the numbers after it.
    std::int64_t dur = src.fps > 0 ? 90000 / src.fps : 0;
    lastKeyFrame_ = -1;
    auto publish = [&](bool complete) {
        std::lock_guard<std::mutex> lock(mutex_);
        keys_.insert(keys_.end(), pending.begin(), pending.end());
        pending.clear();
        local.scannedBytes = demux->position();
        local.complete = complete;
        snap_ = local;
        if (earlyPts_.size() < kEarlyPtsSamples) {
            earlyPts_ = early;
            frameDuration_ = dur > 0 ? dur : minStep(early);
        }
        cv_.notify_all();
    };
    std::uint32_t auCount = 0;
    std::int64_t maxFrame = -1;    // largest number given
    std::int64_t maxByPts = -1;    // largest number read from a time stamp
    // The run of time stamps being read: its first PTS and the number of that frame. The 33-bit
    // wrap is crossed by measuring from the run's start the short way round.
    std::int64_t runPts = -1, runFrame = 0, prevPts = -1;
    while (!cancel_ && demux->next(au)) {
        if (au.pts >= 0) {
            if (local.firstPts < 0) {
                local.firstPts = runPts = au.pts;
            } else if (dur > 0) {
                const std::int64_t step = ptsDelta(prevPts, au.pts);
                if (step < -kJumpBack || step > kJumpAhead) {
                    runPts = au.pts;
                    runFrame = maxFrame + 1;
                    ++local.discontinuities;
                }
            }
            if (prevPts < 0 || ptsDelta(local.lastPts, au.pts) > 0 || local.discontinuities) local.lastPts = au.pts;
            prevPts = au.pts;
            if (early.size() < kEarlyPtsSamples) {
                early.push_back(au.pts);
                if (dur == 0 && early.size() >= 16) dur = minStep(early);
            }
        }
        std::int64_t number = auCount;
        const std::int64_t sinceRun = au.pts >= 0 && runPts >= 0 ? ptsDelta(runPts, au.pts) : -1;
        const bool byPts = dur > 0 && sinceRun >= 0;
        if (byPts) {
            number = runFrame + (sinceRun + dur / 2) / dur;
            maxByPts = std::max(maxByPts, number);
        } else {
            // Without a time stamp of its own (a general-purpose muxer gives one only to the
            // first frame starting in a packet) a frame is counted; at a key frame, which is
            // shown after everything decoded before it, that count is its number.
            number = std::max<std::int64_t>(auCount, maxByPts + 1);
        }
        if (au.key || auCount == 0) {
            KeyEntry k;
            k.offset = au.offset;
            k.unitInPes = au.unitInPes;
            k.frame = static_cast<std::uint32_t>(number);
            k.pts = au.pts;
            if (au.meta && au.meta->time) {
                k.globalTime = korvex::fmt::packGlobalTime(*au.meta->time);
                k.globalMs = static_cast<std::uint16_t>(au.meta->time->millisecond);
            }
            // A first access unit that is not a key frame still anchors decoding from the
            // start of the file (the decoder waits for the first key frame itself). Numbers
            // only grow: damage that yields an older time stamp adds no entry.
            if ((pending.empty() ? lastKeyFrame_ < 0 || number > lastKeyFrame_ : number > pending.back().frame)) {
                pending.push_back(k);
                lastKeyFrame_ = number;
            }
        }
        ++auCount;
        maxFrame = std::max(maxFrame, number);
        // Counted frames make the total when time stamps are missing; time stamps make it when
        // damage swallowed frames.
        local.scannedFrames = static_cast<std::uint32_t>(std::max<std::int64_t>(maxByPts + 1, auCount));
        // The first key frame is published at once: opening waits for it.
        if (++sincePublish >= kPublishEvery || auCount == 1) {
            sincePublish = 0;
            publish(false);
        }
    }
    publish(!cancel_);
}

IndexSnapshot FrameIndex::snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return snap_;
}

std::vector<KeyEntry> FrameIndex::keys() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keys_;
}

std::optional<KeyEntry> FrameIndex::keyAtOrBefore(std::uint32_t frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::upper_bound(keys_.begin(), keys_.end(), frame,
                               [](std::uint32_t f, const KeyEntry &k) { return f < k.frame; });
    if (it == keys_.begin()) return std::nullopt;
    return *(it - 1);
}

std::optional<KeyEntry> FrameIndex::keyAfter(std::uint32_t frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::upper_bound(keys_.begin(), keys_.end(), frame,
                               [](std::uint32_t f, const KeyEntry &k) { return f < k.frame; });
    if (it == keys_.end()) return std::nullopt;
    return *it;
}

std::optional<KeyEntry> FrameIndex::keyAtOffset(std::uint64_t offset) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::lower_bound(keys_.begin(), keys_.end(), offset,
                               [](const KeyEntry &k, std::uint64_t o) { return k.offset < o; });
    if (it == keys_.end() || it->offset != offset) return std::nullopt;
    return *it;
}

std::int64_t FrameIndex::frameDuration() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frameDuration_;
}

}  // namespace splay
