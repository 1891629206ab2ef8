#pragma once
// The presenting thread of a player and the play state it follows: direction, speed, pause,
// the clock, the serial of the run being shown, and a step or locate not shown yet. Commands
// change that state here, at once and without waiting for decoding; when the picture to show
// changes they start a new run: a new serial, the frame queue flushed, and the decoder given
// the request. The thread takes pictures off the queue when the clock reaches them and shows
// them, and posts the end-of-file and encoding-change messages.
//
// Locking: `mutex_` guards the play state (marked "mutex_" below). It is the first lock of the
// player: commands and the thread hold it while they ask the decoder and the frame queue,
// whose locks come after it; the decoder never calls in here with its own lock held. The thread
// lets go of it while it draws and calls the caller's callbacks.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "player/FrameQueue.h"
#include "player/PlayClock.h"
#include "player/PlayerSetup.h"

namespace splay {

class Decoder;

class Presenter {
public:
    Presenter(const PlayerSetup &setup, const PlayerPlan &plan, FrameQueue &queue, Decoder &decoder);
    ~Presenter();
    Presenter(const Presenter &) = delete;
    Presenter &operator=(const Presenter &) = delete;

    // The first run (forwards from the setup's start frame), then the thread.
    void start();
    void requestStop();
    void join();
    // Something the thread waits for may have changed (a picture was queued, the clock moved).
    void wake();

    // ---- commands
    void playForward();
    void playReverse();
    void pause(bool on);
    bool faster();
    bool slower();
    std::uint32_t step(int direction, std::uint32_t total);
    void locate(std::uint32_t frame);
    void refresh(unsigned mask);
    void setTimerType(std::uint32_t t) { timerType_ = t; }
    bool waitStill(int ms);

    // ---- state
    bool paused() const;
    int speedLevel() const { return speed_.load(); }
    int direction() const { return dir_.load(); }
    // The stream time of the clock now, while the run of `serial` is shown and not paused (the
    // decoder uses it to skip what the clock has passed).
    std::optional<std::int64_t> clockNowFor(std::uint64_t serial) const;
    // Nothing moves until the clock does or a command comes.
    bool settled() const;
    void addStats(PlayerStats &s) const;

private:
    enum class RunKind { Run, Still };
    // -- commands (mutex_ held)
    void newRunLocked(RunKind kind, int dir, std::int64_t frame);
    void resumeLocked();
    // A run onwards in `dir` from the frame the caller sees.
    void runOnLocked(int dir);
    void wakeLocked();
    void syncClockFromSoundLocked(std::int64_t nowNs);
    std::uint32_t baseFrameLocked() const;
    void setPendingLocked(std::uint32_t frame);
    void clearPendingLocked();

    // -- the thread
    void main();
    void waitLocked(std::unique_lock<std::mutex> &lk, std::optional<std::int64_t> wallNs);
    void show(DecodedFrame &&f);
    void keepRecentLocked(const DecodedFrame &f);
    void updateSoundLocked(std::int64_t nowNs);
    std::int64_t streamNowLocked(std::int64_t nowNs) const;

    const PlayerSetup &s_;
    const PlayerPlan &plan_;
    FrameQueue &queue_;
    Decoder &decoder_;
    int timeListener_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable cv_;     // the thread waits here
    std::condition_variable cvApi_;  // waitStill waits here
    std::atomic<bool> quit_{false};            // mutex_ to write
    std::atomic<std::uint64_t> serialNow_{0};  // mutex_ to write; the run being shown
    std::atomic<int> dir_{1};                  // mutex_ to write
    std::atomic<int> speed_{0};                // mutex_ to write
    std::atomic<std::uint32_t> timerType_{1};
    bool paused_ = false;                      // mutex_
    bool resumeNeedsRun_ = false;              // mutex_: pictures were stepped to while paused
    std::optional<std::uint64_t> stillSerial_; // mutex_: a step or locate not shown yet
    std::uint32_t stillTarget_ = 0;            // mutex_
    std::optional<std::uint64_t> pendingSerial_;  // mutex_: the shown frame's getters report a target
    PlayClock clock_;                          // mutex_
    bool anchored_ = false;                    // mutex_: the clock stands on the current run
    bool soundRunning_ = false;                // mutex_: the sound timeline is the clock
    std::uint32_t shownNumber_ = 0;            // mutex_
    std::int64_t shownTimeUs_ = 0;             // mutex_
    std::int64_t lastPresentNs_ = 0;           // mutex_
    bool shownThisRun_ = false;                // mutex_
    bool endPosted_ = false;                   // mutex_
    unsigned refreshMask_ = 0;                 // mutex_
    bool idle_ = false;                        // mutex_: the thread waits with nothing to do now
    std::uint64_t pushesSeen_ = 0;             // mutex_: the queue's push count when the thread last looked
    std::int64_t idleAtNs_ = -1;               // mutex_
    PlayerStats stats_;                        // mutex_: presented, lateDropped, audio*
    // mutex_: the pictures shown last, newest at the back (the one on screen among them); a new
    // run hands them to the decoder.
    std::deque<DecodedFrame> recent_;

    // The thread only.
    int lastWidth_ = 0, lastHeight_ = 0;

    std::thread thread_;
};

}  // namespace splay
