#pragma once
// One library channel: an opened recording with its index and reading cursor, the picture
// shown, the settings and callbacks the caller registered, and the player while it plays.
//
// Opening only checks the file (its header and its first access units): the index thread
// starts and the first picture is decoded on the first call that needs them (start()), so
// that probing a file, as players do with every file they are handed, costs no more than that.
//
// Locking: `mutex` serialises the API calls that change the port (the C entry points take it);
// the position getters read the shown picture under its own lock and never wait for it (except
// once, to start a file nothing has used yet). The player's threads never take `mutex`, so a
// call holding it may wait for them (Stop joins them). The calls that end threads (Stop,
// CloseFile, OpenFile, FreePort) announce themselves before they wait for `mutex`
// (endingCallArrives), and a call holding it that waits for the index gives up for them.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "StreamPlay.h"
#include "api/Callbacks.h"
#include "api/OpenedFile.h"
#include "output/PictureConverter.h"
#include "output/Renderer.h"
#include "player/Player.h"
#include "player/ShownFrame.h"
#include "player/TimeSource.h"

namespace splay {

class Port {
public:
    explicit Port(std::int32_t id) : id_(id) {}
    ~Port();
    Port(const Port &) = delete;
    Port &operator=(const Port &) = delete;

    std::int32_t id() const { return id_; }
    std::uint32_t lastError() const { return lastError_; }
    void setError(std::uint32_t e) { lastError_ = e; }

    // ---- file (under `mutex`)
    bool openFile(const char *path);
    bool closeFile();
    bool isOpen() const { return open_; }
    // Starts the index and shows the first picture of a file no call has needed yet.
    void start();
    // True between opening a file and its start (any thread).
    bool needsStart() const { return needsStart_; }
    bool setSecretKey(std::int32_t type, const char *key, std::uint32_t bits);
    std::uint32_t totalFrames();
    std::uint32_t fileTimeMs();
    // Not playing, a frame missing or damaged in the recording fails with SPLAY_FRAME_DAMAGED;
    // locate() with NearestIntact shows the nearest intact frame instead (currentFrame() tells
    // which). While playing the player shows the nearest intact one.
    bool setCurrentFrame(std::uint32_t frame);
    bool setPlayedTimeMs(std::uint32_t ms);
    // kind: SPLAY_BY_FRAMENUM or SPLAY_BY_FRAMETIME (ms); `asked` gets the frame meant.
    bool locate(std::uint32_t kind, std::uint32_t value, FrameCursor::SeekMatch match, std::uint32_t *asked);
    bool keyFramePos(std::uint32_t value, std::uint32_t kind, bool next, SPLAY_FRAME_POS *pos);
    bool snapshot(bool jpeg, std::uint8_t *buf, std::uint32_t size, std::uint32_t *written);

    // ---- the shown picture (any thread, without `mutex`)
    std::uint32_t playedTimeMs();
    std::uint32_t currentFrame();
    bool pictureSize(std::int32_t *w, std::int32_t *h);
    bool systemTime(SPLAY_TIME *t);

    // ---- playing (under `mutex`)
    bool play(SPLAY_HWND window);
    bool stop();
    bool pause(bool on);
    bool reversePlay();
    bool fast();
    bool slow();
    bool step(int direction);
    // region: 0 main, 1 second window, -1 all.
    bool refresh(int region);
    void setThrowB(std::uint32_t n);
    void setTimerType(std::uint32_t t);

    // ---- sound (under `mutex`; the device is shared by the process)
    bool playSound();
    bool setVolume(std::uint32_t volume);
    static bool stopSound();

    // ---- display (under `mutex`)
    bool setDisplayRegion(std::uint32_t region, const SPLAY_RECT *rect, SPLAY_HWND window, bool enable);
    bool setColor(std::uint32_t region, int brightness, int contrast, int saturation, int hue);
    template <typename Fn>
    bool updatePicture(Fn &&fn) {
        renderer_.updateSettings(std::forward<Fn>(fn));
        stillFollows();
        return true;
    }

    CallbackSet callbacks;
    std::mutex mutex;

    // ---- the calls that end threads (any thread, without `mutex`)
    // Before waiting for `mutex`: a wait for the index under it gives up.
    void endingCallArrives();
    // Once `mutex` is held.
    void endingCallEntered() { --endingCallsWaiting_; }

    // ---- for tests and measurements
    // The clock of the players started from now on (a manual one makes pacing deterministic).
    void setTimeSource(std::shared_ptr<TimeSource> t) { time_ = t ? std::move(t) : SteadyTimeSource::shared(); }
    void setMemoryBudget(std::size_t bytes) { memoryBudget_ = bytes; }
    // Waits until the player has nothing left to do until its clock moves; false on timeout.
    bool waitSettled(int ms);
    std::optional<PlayerStats> playerStats();
    // The player, while one runs (callers hold `mutex`).
    Player *player() { return player_.get(); }

private:
    // The open file with its index and cursor running (started now if need be); null, with
    // the error set, when there is none or it could not start.
    OpenedFile *readyFile();
    bool locateFrame(std::uint32_t frame, FrameCursor::SeekMatch match);
    // The frame a played time means (the last picture's duration counts as that picture).
    std::uint32_t frameForPlayedTime(std::uint32_t ms);
    // The cursor's and the key-frame queries' stop test on the caller's thread.
    bool endingCallWaiting() const { return endingCallsWaiting_ > 0; }
    std::uint32_t frameForTime(std::uint32_t ms);
    void deliverMetadata(const korvex::fmt::FrameMetadata &m);
    bool fail(std::uint32_t e) {
        lastError_ = e;
        return false;
    }
    bool ok() {
        lastError_ = SPLAY_NOERROR;
        return true;
    }
    void stopPlayer();
    void forgetFile();
    // A paused picture follows picture settings at once.
    void stillFollows();

    const std::int32_t id_;
    std::atomic<std::uint32_t> lastError_{SPLAY_NOERROR};
    std::atomic<bool> open_{false};
    std::atomic<bool> needsStart_{false};
    std::shared_ptr<OpenedFile> file_;
    std::atomic<int> endingCallsWaiting_{0};
    std::mutex indexMutex_;          // guards index_, which ending calls wake without `mutex`
    FrameIndex *index_ = nullptr;    // the running index of file_
    std::optional<std::array<std::uint8_t, 16>> key_;
    PictureConverter converter_;  // snapshots
    Renderer renderer_;
    ShownFrame shown_;
    std::unique_ptr<Player> player_;
    bool restartFromStart_ = false;  // after Stop, the next Play starts at the first picture
    std::uint32_t throwB_ = 0;
    std::uint32_t timerType_ = 1;
    std::uint32_t volume_ = 0x7FFF;
    std::shared_ptr<TimeSource> time_ = SteadyTimeSource::shared();
    std::size_t memoryBudget_ = 0;
};

}  // namespace splay
