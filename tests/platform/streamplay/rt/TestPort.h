#pragma once
// A port with a recording open, driven by a hand-moved clock unless asked otherwise, and the
// recordings the real-time tests use (made once per test process by korvex-rec).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "StreamPlay.h"
#include "player/Player.h"
#include "player/TimeSource.h"

namespace rt {

// 320x240, 25 frames/s, GOP 10, 4 s (100 frames), no sound, absolute time from 2026-03-04
// 10:20:30; `extra` options are added (or override: korvex-rec takes the last one).
std::string recording(const std::vector<std::string> &extra = {});
inline constexpr std::uint32_t kFrames = 100;
inline constexpr double kFrameMs = 40.0;

class TestPort {
public:
    explicit TestPort(const std::string &path, bool manualClock = true);
    ~TestPort();
    TestPort(const TestPort &) = delete;
    TestPort &operator=(const TestPort &) = delete;

    std::int32_t id() const { return port_; }
    bool opened() const { return opened_; }
    splay::ManualTimeSource &clock() { return *clock_; }
    // Waits until the player has caught up with the clock (a test failure after 20 s).
    void settle();
    void advance(double ms);
    void waitIndex();
    std::optional<splay::PlayerStats> stats();

private:
    std::int32_t port_ = -1;
    bool opened_ = false;
    std::shared_ptr<splay::ManualTimeSource> clock_;
};

}  // namespace rt
