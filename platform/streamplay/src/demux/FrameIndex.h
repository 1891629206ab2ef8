#pragma once
// The key-frame index, built on a background thread while the file is already usable.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "demux/AccessUnit.h"

namespace splay {

struct KeyEntry {
    std::uint64_t offset = 0;   // pack (or start code) that starts the key frame
    std::uint32_t frame = 0;    // frame number (access units before it)
    std::int64_t pts = -1;      // 90 kHz, -1 without time stamps
    std::uint32_t globalTime = 0;  // packed absolute time, 0 when unknown
    std::uint16_t globalMs = 0;
    std::uint32_t unitInPes = 0;  // AccessUnit::unitInPes, for the seek
};

struct IndexSnapshot {
    bool complete = false;
    std::uint32_t scannedFrames = 0;   // access units seen so far
    std::uint64_t scannedBytes = 0;
    std::int64_t firstPts = -1;
    std::int64_t lastPts = -1;         // PTS of the last frame in time order
    // Places where the time stamps jump (recordings joined into one): frame numbers continue
    // across them, so times come from the numbers rather than from the time stamps.
    std::uint32_t discontinuities = 0;
};

class FrameIndex {
public:
    struct Source {
        std::string path;
        std::uint64_t payloadOffset = 0;  // after the file header
        bool programStream = true;
        Codec codec = Codec::Unknown;
        int fps = 0;  // from the file header; 0 = learn the frame duration from the time stamps
        bool pesAligned = true;  // MediaInfo::pesAligned
    };

    FrameIndex() = default;
    ~FrameIndex();
    FrameIndex(const FrameIndex &) = delete;
    FrameIndex &operator=(const FrameIndex &) = delete;

    // Starts scanning; `done` is called on the scanning thread once the index is complete
    // (not when it was cancelled).
    void start(Source src, std::function<void()> done);
    // Scans synchronously on the calling thread (for tools and tests).
    void buildNow(Source src);
    void cancel();

    // Waits until `frame` has been scanned (or the index is complete); false when the scan has
    // not got there: cancelled, `stop` said so, or `bound` ran out. `stop` is asked under the
    // index's lock (it only reads flags); whoever makes it true calls wakeWaiters() after.
    using StopFn = std::function<bool()>;
    bool waitFor(std::uint32_t frame, const StopFn &stop, std::chrono::milliseconds bound);
    // Waits until the index is complete, as waitFor does; false when it is not.
    bool waitComplete(const StopFn &stop, std::chrono::milliseconds bound);
    // Makes every wait look at its `stop` again.
    void wakeWaiters();

    IndexSnapshot snapshot() const;
    std::vector<KeyEntry> keys() const;
    std::optional<KeyEntry> keyAtOrBefore(std::uint32_t frame) const;
    std::optional<KeyEntry> keyAfter(std::uint32_t frame) const;
    // Key frames by file offset (for resynchronising after a raw seek).
    std::optional<KeyEntry> keyAtOffset(std::uint64_t offset) const;
    // The smallest PTS step seen near the start, the frame duration in 90 kHz units (0 = unknown).
    std::int64_t frameDuration() const;

private:
    void run(Source src);
    template <typename Reached>
    bool waitUntil(Reached reached, const StopFn &stop, std::chrono::milliseconds bound);

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<KeyEntry> keys_;
    IndexSnapshot snap_;
    std::vector<std::int64_t> earlyPts_;
    std::int64_t frameDuration_ = 0;
    std::int64_t lastKeyFrame_ = -1;  // scanning thread only
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};

}  // namespace splay
