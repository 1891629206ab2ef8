#pragma once
// Real-time playback of one port: a decoding thread that runs ahead and a presenting thread
// that shows pictures when the clock reaches them.
//
// Every locate, step, change of direction and resynchronisation starts a new run with a new
// serial number; the queue between the threads and the sound carry serials, and whatever
// carries an old one is dropped, so nothing stale is ever shown. Commands come from any thread,
// never wait for decoding, and only change shared state under the player's lock.
//
// Threads and ownership:
//   decoding thread   the cursor (FrameCursor is single-threaded), the frame cache, the drop
//                     policy, the audio decoder; pushes into the queue.
//   presenting thread the renderer calls, the windows and per-frame callbacks, the size seen
//                     last; pops the queue, moves the clock's anchor, drives the sound timeline.
//   m_ (one lock)     everything both threads or the commands touch: marked "m_" below.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "decode/AudioDecoder.h"
#include "api/Callbacks.h"
#include "player/DropPolicy.h"
#include "decode/FrameCache.h"
#include "api/OpenedFile.h"
#include "player/PlayClock.h"
#include "output/Renderer.h"
#include "player/ShownFrame.h"
#include "player/TimeSource.h"

namespace splay {

struct PlayerSetup {
    std::int32_t port = -1;
    std::shared_ptr<OpenedFile> file;
    Renderer *renderer = nullptr;
    CallbackSet *callbacks = nullptr;
    ShownFrame *shown = nullptr;
    std::shared_ptr<TimeSource> time;
    std::uint32_t throwB = 0;
    std::uint32_t startFrame = 0;  // shown first
    std::size_t memoryBudget = 0;  // bytes of decoded pictures the player may hold; 0 = default
};

struct PlayerStats {
    std::uint64_t presented = 0;      // pictures shown
    std::uint64_t lateDropped = 0;    // decoded but too late to be shown
    std::uint64_t unitsSkipped = 0;   // left undecoded by the drop policy
    std::uint64_t keyOnlyGops = 0;    // GOPs of which only the key frame was decoded
    std::size_t peakHeld = 0;         // decoded pictures held at once, at the most
    double decodeRate = 0;            // stream seconds decoded per second, when decoding all
    std::uint64_t audioLed = 0;       // pictures shown while the sound was the clock
    std::int64_t maxAudioSkewUs = 0;  // |picture time - sound clock| when shown, at the most
    std::uint64_t audioSkewOver40ms = 0;  // pictures shown more than 40 ms off the sound
};

class Player {
public:
    explicit Player(PlayerSetup setup);
    ~Player();
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    // Forward at the current speed from the shown picture; continues a pause.
    void playForward();
    // Backwards from the shown picture at the current speed; continues a pause.
    void playReverse();
    void pause(bool on);
    // One speed step; false at the end of the ladder. Continues a pause.
    bool faster();
    bool slower();
    // Shows the next (+1) or previous (-1) picture and stays paused. `total` is 0 when the
    // length is not known yet. Returns an SPLAY_ error, 0 on success.
    std::uint32_t step(int direction, std::uint32_t total);
    // Goes to a frame: playing on from there, or showing it when paused.
    void locate(std::uint32_t frame);
    // Draws the shown picture again in the regions of `mask`.
    void refresh(unsigned mask);
    void setThrowB(std::uint32_t n) { throwB_ = n; }
    // 1: waits end on time; 2: on a coarse 10 ms grid (fewer wake-ups).
    void setTimerType(std::uint32_t t) { timerType_ = t; }

    // Waits (at most `ms`) until a pending step or locate has been shown.
    bool waitStill(int ms);
    // True when nothing moves until the clock does or a command comes (tests with a manual
    // clock use it to know the player has caught up).
    bool settled() const;
    PlayerStats stats() const;
    bool paused() const;
    int speedLevel() const { return speed_.load(); }
    int direction() const { return dir_.load(); }

private:
    enum class Kind { None, Run, Still };
    struct Request {
        std::uint64_t serial = 0;
        Kind kind = Kind::None;
        int dir = 1;
        std::int64_t frame = 0;  // Run: first frame delivered (may be past either end); Still: target
    };
    enum class ItemKind { Picture, Still, End };
    struct Item {
        std::uint64_t serial = 0;
        ItemKind kind = ItemKind::Picture;
        DecodedFrame frame;
    };
    struct Segment {  // frames [first, end) of a reverse run, decoded from `key`
        std::uint32_t key = 0, first = 0, end = 0;
        bool keyOnly = false;
    };

    void shutDown();

    // -- commands (under m_)
    void newRequestLocked(Kind kind, int dir, std::int64_t frame);
    void resumeLocked();
    void wakePresenterLocked();
    void syncClockFromSoundLocked(std::int64_t nowNs);
    std::uint32_t baseFrameLocked() const;
    void setPendingLocked(std::uint32_t frame);

    // -- decoding thread
    void decoderMain();
    void runForward(const Request &r);
    void runReverse(const Request &r);
    void serveStill(const Request &r);
    bool stale(const Request &r) const { return quit_.load() || serialNow_.load() != r.serial; }
    bool push(Item &&item, const Request &r);  // waits for room
    bool hasRoom(const Request &r) const;
    std::size_t heldNow() const;               // decoded pictures held: cache, queue, shown
    bool waitPop(const Request &r);            // until the presenting thread takes a picture
    void publishHeld();
    bool decodeIntoCache(std::uint32_t from, std::uint32_t to, std::uint32_t near, const Request &r);
    bool nextTimed(DecodedFrame &f);
    bool seekTimed(std::uint32_t target, DecodedFrame &f);
    DropPolicy::Mode chooseMode();
    Segment segmentEndingAt(std::uint32_t end, bool keyOnly);
    std::optional<std::int64_t> clockNowForDecoder(const Request &r);
    std::uint32_t gopLength(std::uint32_t key) const;
    void onAudio(AudioChunk &&chunk);

    // -- presenting thread
    void presenterMain();
    void waitPresenter(std::unique_lock<std::mutex> &lk, std::optional<std::int64_t> wallNs);
    void show(DecodedFrame &&f, std::uint64_t serial);
    void updateSoundLocked(std::int64_t nowNs);
    std::int64_t streamNowLocked(std::int64_t nowNs) const;
    std::int64_t timeUs(std::uint32_t frame) const { return std::int64_t(frame) * durUs_; }

    const PlayerSetup s_;
    FrameCursor &cursor_;
    FrameIndex &index_;
    std::int64_t durUs_ = 40000;
    int fps_ = 25;
    std::size_t frameBytes_ = 0;
    std::size_t forwardQueue_ = 8;
    std::size_t reverseSpan_ = 50;  // frames per reverse segment
    bool hasSound_ = false;
    int timeListener_ = 0;

    mutable std::mutex m_;
    std::condition_variable cvDecoder_, cvPresenter_, cvApi_;
    std::atomic<bool> quit_{false};           // m_ to write
    std::atomic<std::uint64_t> serialNow_{0}; // m_ to write; the serial of req_
    Request req_;                              // m_
    std::atomic<int> dir_{1};                  // m_ to write
    std::atomic<int> speed_{0};                // m_ to write
    bool paused_ = false;                      // m_
    bool resumeNeedsRun_ = false;              // m_: pictures were stepped to while paused
    std::optional<std::uint64_t> stillSerial_; // m_: a step or locate not shown yet
    std::uint32_t stillTarget_ = 0;            // m_
    std::optional<std::uint64_t> pendingSerial_;  // m_: the shown frame's getters report a target
    std::atomic<std::uint32_t> throwB_{0};
    std::atomic<std::uint32_t> timerType_{1};
    std::deque<Item> queue_;                   // m_
    std::size_t queueCap_ = 8;                 // m_
    std::size_t cacheHeld_ = 0;                // m_: published by the decoding thread
    bool decoderBusy_ = true;                  // m_
    bool decoderWaitingRoom_ = false;          // m_
    PlayClock clock_;                          // m_
    bool anchored_ = false;                    // m_: the clock stands on the current run
    bool soundRunning_ = false;                // m_: the sound timeline is the clock
    std::uint32_t shownNumber_ = 0;            // m_
    std::int64_t shownTimeUs_ = 0;             // m_
    std::int64_t lastPresentNs_ = 0;           // m_
    bool shownThisRun_ = false;                // m_
    bool endPosted_ = false;                   // m_
    unsigned refreshMask_ = 0;                 // m_
    bool presenterIdle_ = false;               // m_
    std::int64_t idleAtNs_ = -1;               // m_
    PlayerStats stats_;                        // m_

    // Decoding thread only.
    FrameCache cache_;
    DropPolicy policy_;
    AudioDecoder audioDecoder_;
    std::vector<std::int16_t> samples_;
    std::atomic<bool> audioWanted_{false};
    std::uint64_t audioSerial_ = 0;
    std::optional<std::uint32_t> cursorLast_;  // the last picture the cursor returned
    double rateStream_ = 0, rateWall_ = 0;     // decaying sums behind decodeRate_
    double decodeRate_ = 0;                    // stream time decoded per wall time
    DropPolicy::Mode segmentMode_ = DropPolicy::Mode::Everything;  // of the reverse part in work
    std::uint64_t keyOnlyGops_ = 0;
    DropPolicy::Mode lastMode_ = DropPolicy::Mode::Everything;
    std::int64_t firstPts_ = -1;

    // Presenting thread only.
    int lastWidth_ = 0, lastHeight_ = 0;

    std::thread decoder_, presenter_;
};

}  // namespace splay
