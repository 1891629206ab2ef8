#pragma once
// Real-time playback of one port, in three parts with one job each: the decoder (a thread that
// decodes ahead into the frame queue), the frame queue between the two threads, and the
// presenter (a thread that shows pictures when the clock reaches them, and the play state the
// commands change). The player makes them, gives the presenter its first run, and ends them.
//
// Every locate, step, change of direction and resynchronisation starts a new run with a new
// serial number; the queued pictures and the sound carry serials, and whatever carries an old
// one is dropped, so nothing stale is ever shown. Commands come from any thread and never wait
// for decoding. The locks and their order: platform/streamplay/THREADING.md.
#include <cstdint>
#include <optional>

#include "player/Decoder.h"
#include "player/FrameQueue.h"
#include "player/PlayerSetup.h"
#include "player/Presenter.h"

namespace splay {

class Player {
public:
    explicit Player(PlayerSetup setup);
    // Ends the threads (requestStop first when not done yet) and waits for them.
    ~Player();
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    // Asks both threads to end: they leave every wait at once (the frame queue, the index, the
    // clock) and a decode in work after its picture.
    void requestStop();

    // Forward at the current speed from the shown picture; continues a pause.
    void playForward() { presenter_.playForward(); }
    // Backwards from the shown picture at the current speed; continues a pause.
    void playReverse() { presenter_.playReverse(); }
    void pause(bool on) { presenter_.pause(on); }
    // One speed step; false at the end of the ladder. Continues a pause.
    bool faster() { return presenter_.faster(); }
    bool slower() { return presenter_.slower(); }
    // Shows the next (+1) or previous (-1) picture and stays paused. `total` is 0 when the
    // length is not known yet. Returns an SPLAY_ error, 0 on success.
    std::uint32_t step(int direction, std::uint32_t total) { return presenter_.step(direction, total); }
    // Goes to a frame: playing on from there, or showing it when paused.
    void locate(std::uint32_t frame) { presenter_.locate(frame); }
    // Draws the shown picture again in the regions of `mask`.
    void refresh(unsigned mask) { presenter_.refresh(mask); }
    void setThrowB(std::uint32_t n) { decoder_.setThrowB(n); }
    // 1: waits end on time; 2: on a coarse 10 ms grid (fewer wake-ups).
    void setTimerType(std::uint32_t t) { presenter_.setTimerType(t); }

    // Waits (at most `ms`) until a pending step or locate has been shown.
    bool waitStill(int ms) { return presenter_.waitStill(ms); }
    // True when nothing moves until the clock does or a command comes (tests with a manual
    // clock use it to know the player has caught up).
    bool settled() const { return presenter_.settled(); }
    PlayerStats stats() const;
    bool paused() const { return presenter_.paused(); }
    int speedLevel() const { return presenter_.speedLevel(); }
    int direction() const { return presenter_.direction(); }

private:
    static PlayerPlan planFor(const PlayerSetup &s);
    void shutDown();

    const PlayerSetup s_;
    const PlayerPlan plan_;
    FrameQueue queue_;
    Decoder decoder_;
    Presenter presenter_;
};

}  // namespace splay
