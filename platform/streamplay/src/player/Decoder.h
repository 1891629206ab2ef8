#pragma once
// The decoding thread of a player: it serves one request at a time (a run forwards or
// backwards, or the single picture of a step or locate), decodes ahead of the clock into the
// frame queue, and keeps the frame cache that reverse play and runs of back steps draw on. A
// new request makes the one in work stale: the thread notices between two pictures (and in
// any wait) and turns to the new one.
//
// Locking: `mutex_` guards the request, the busy flag, the quit flag and the statistics
// (marked "mutex_" below); it is taken after the presenter's lock and before the frame
// queue's, and the thread never holds it while it decodes, waits for the queue or asks the
// presenter for the clock. The cursor, the cache, the drop policy and the audio decoder belong
// to the thread alone (the player gives the cursor to it for its life).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "decode/AudioDecoder.h"
#include "decode/FrameCache.h"
#include "decode/FrameCursor.h"
#include "player/DropPolicy.h"
#include "player/FrameQueue.h"
#include "player/PlayerSetup.h"

namespace splay {

class Presenter;

struct Request {
    enum class Kind { None, Run, Still };
    std::uint64_t serial = 0;
    Kind kind = Kind::None;
    int dir = 1;
    std::int64_t frame = 0;  // Run: first frame delivered (may be past either end); Still: target
};

class Decoder {
public:
    Decoder(const PlayerSetup &setup, const PlayerPlan &plan, FrameQueue &queue, const Presenter &presenter);
    ~Decoder();
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    void start();
    // Asks the thread to end: it leaves any wait at once and a decode in work after its picture
    // (the player aborts the frame queue as well, which a push may be waiting for).
    void requestStop();
    // Waits for the thread to end and gives the cursor back.
    void join();

    // Serves `r` from now on (called with the presenter's lock held). `decoded` are pictures
    // decoded for earlier requests (those the frame queue held when it was flushed, and the
    // last ones shown): kept in the cache, they spare the steps and runs that start among them
    // decoding from a key frame.
    void serve(const Request &r, std::vector<DecodedFrame> &&decoded);
    void setThrowB(std::uint32_t n) { throwB_ = n; }
    // Working on a request, as far as the presenter's idea of being settled goes.
    bool busy() const;
    // The recording carries sound that can be decoded (fixed for the player's life).
    bool hasSound() const { return hasSound_; }
    void addStats(PlayerStats &s) const;

private:
    struct Segment {  // frames [first, end) of a reverse run, decoded from `key`
        std::uint32_t key = 0, first = 0, end = 0;
        bool keyOnly = false;
    };

    void main();
    void runForward(const Request &r);
    void runReverse(const Request &r);
    void serveStill(const Request &r);
    bool stale(const Request &r) const { return quit_.load() || latestSerial_.load() != r.serial; }
    bool push(FrameQueue::Kind kind, DecodedFrame &&frame, const Request &r);  // waits for room
    std::size_t heldNow() const;  // decoded pictures held: cache, queue, shown
    void publishHeld();
    bool decodeIntoCache(std::uint32_t from, std::uint32_t to, std::uint32_t near, const Request &r);
    bool nextTimed(DecodedFrame &f);
    bool seekTimed(std::uint32_t target, DecodedFrame &f);
    DropPolicy::Mode chooseMode();
    Segment segmentEndingAt(std::uint32_t end, bool keyOnly);
    void onAudio(AudioChunk &&chunk);

    const PlayerSetup &s_;
    const PlayerPlan &plan_;
    FrameQueue &queue_;
    const Presenter &presenter_;
    FrameCursor &cursor_;
    FrameIndex &index_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    Request req_;                              // mutex_: the latest request
    bool busy_ = true;                         // mutex_
    std::atomic<bool> quit_{false};            // mutex_ to write
    std::atomic<std::uint64_t> latestSerial_{0};  // mutex_ to write; the serial of req_
    std::vector<DecodedFrame> handedBack_;     // mutex_: pictures given with requests, not cached yet
    PlayerStats stats_;                        // mutex_: lateDropped, unitsSkipped, keyOnlyGops, peakHeld, decodeRate, decoded
    std::atomic<std::uint32_t> throwB_{0};

    // The decoding thread only.
    std::uint64_t serving_ = 0;  // the serial of the request in work
    FrameIndex::StopFn portStop_;  // the cursor's stop test while the port has it
    FrameCache cache_;
    DropPolicy policy_;
    AudioDecoder audioDecoder_;
    bool hasSound_ = false;
    std::vector<std::int16_t> samples_;
    bool audioWanted_ = false;
    std::uint64_t audioSerial_ = 0;
    std::optional<std::uint32_t> cursorLast_;  // the last picture the cursor returned
    std::uint64_t decodedBefore_ = 0;          // the cursor's pictures decoded before this player
    double rateStream_ = 0, rateWall_ = 0;     // decaying sums behind decodeRate_
    double decodeRate_ = 0;                    // stream time decoded per wall time
    DropPolicy::Mode segmentMode_ = DropPolicy::Mode::Everything;  // of the reverse part in work
    std::uint64_t keyOnlyGops_ = 0;
    DropPolicy::Mode lastMode_ = DropPolicy::Mode::Everything;
    std::int64_t firstPts_ = -1;

    std::thread thread_;
};

}  // namespace splay
