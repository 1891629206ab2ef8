#include "TestPort.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "RecordingFixture.h"
#include "api/Port.h"
#include "api/PortTable.h"

namespace rt {
namespace {
// Tests never play into the machine's speakers: SDL's dummy driver keeps real time silently,
// unless a driver was chosen on purpose.
const bool g_dummySound = [] { return setenv("SDL_AUDIODRIVER", "dummy", 0) == 0; }();
}  // namespace

std::string recording(const std::vector<std::string> &extra) {
    std::vector<std::string> args{"--size", "320x240", "--fps", "25",          "--gop",
                                  "10",     "--seconds", "4",   "--audio", "none", "--start", "2026-03-04 10:20:30"};
    args.insert(args.end(), extra.begin(), extra.end());
    return korvex::test::makeRecording(args);
}

TestPort::TestPort(const std::string &path, bool manualClock) {
    EXPECT_TRUE(SPlay_GetPort(&port_));
    if (manualClock) {
        clock_ = std::make_shared<splay::ManualTimeSource>();
        if (auto p = splay::portForTesting(port_)) p->setTimeSource(clock_);
    }
    opened_ = !path.empty() && SPlay_OpenFile(port_, path.c_str()) != 0;
}

TestPort::~TestPort() {
    SPlay_Stop(port_);
    SPlay_CloseFile(port_);
    SPlay_FreePort(port_);
}

void TestPort::settle() {
    auto p = splay::portForTesting(port_);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->waitSettled(20000)) << "the player did not catch up with its clock";
}

void TestPort::advance(double ms) {
    clock_->advanceMs(ms);
    settle();
}

void TestPort::waitIndex() {
    // A frame number far past the end is refused only once the index knows the end.
    SPLAY_FRAME_POS pos{};
    for (int i = 0; i < 4000 && SPlay_GetNextKeyFramePos(port_, 0xFFFFFF00u, SPLAY_BY_FRAMENUM, &pos); ++i)
        usleep(5000);
}

std::optional<splay::PlayerStats> TestPort::stats() {
    auto p = splay::portForTesting(port_);
    return p ? p->playerStats() : std::nullopt;
}

}  // namespace rt
