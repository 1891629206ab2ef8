// Two hundred cycles of open, play, locate, reverse, step back and close through the shared
// library, on one port and on many ports in turn: nothing leaks (the suite runs under
// AddressSanitizer, whose leak check runs at exit) and the resident memory settles, growing by
// less than 5 MB from cycle 20 to cycle 200.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "HeadlessSurface.h"
#include "RecordingFixture.h"
#include "StreamPlay.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEX_SOAK_ASAN 1
#endif
#endif

#ifdef KORVEX_SOAK_ASAN
// Freed memory waits in AddressSanitizer's quarantine (256 MB by default) before it is used
// again, and its allocator keeps freed pages: both would read as growth. A small quarantine
// and pages given back to the system make the resident size follow what is in use.
extern "C" const char *__asan_default_options() {
    return "quarantine_size_mb=8:thread_local_quarantine_size_kb=64:allocator_release_to_os_interval_ms=0";
}
#endif

using rt::HeadlessSurface;

namespace {

// Never the machine's speakers, unless a driver was chosen on purpose.
const bool g_dummySound = [] { return setenv("SDL_AUDIODRIVER", "dummy", 0) == 0; }();

constexpr int kCycles = 200;
constexpr int kSettledCycle = 20;
constexpr long kMaxGrowthKb = 5 * 1024;

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// 320x240, 4 s, GOP 10, with sound.
std::string soakRecording() {
    return korvex::test::makeRecording({"--size", "320x240", "--fps", "25", "--gop", "10", "--seconds", "4",
                                        "--audio", "ulaw", "--start", "2026-03-04 10:20:30"});
}

// One cycle on an open port; the file stays open, paused on the frame stepped back to.
void cycle(int32_t port, const std::string &path, HeadlessSurface &window, std::mt19937 &rng) {
    ASSERT_TRUE(SPlay_OpenFile(port, path.c_str()));
    ASSERT_TRUE(SPlay_Play(port, window.hwnd()));
    SPlay_PlaySound(port);
    const int located = int(20 + rng() % 60);
    ASSERT_TRUE(SPlay_SetCurrentFrameNum(port, uint32_t(located)));
    ASSERT_TRUE(window.waitUntil([&](const auto &shots) { return !shots.empty() && shots.back().number >= located; }))
        << "the locate to " << located << " was not shown";
    ASSERT_TRUE(SPlay_ReversePlay(port));
    std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 30));
    ASSERT_TRUE(SPlay_OneByOneBack(port)) << "error " << SPlay_GetLastError(port) << " at frame "
                                          << SPlay_GetCurrentFrameNum(port);
    const int target = int(SPlay_GetCurrentFrameNum(port));  // the step's target until it is shown
    ASSERT_TRUE(window.waitUntil([&](const auto &shots) { return !shots.empty() && shots.back().number == target; }))
        << "the back step to " << target << " was not shown";
}

// The resident size at cycle 200 against cycle 20.
void expectSettled(long settledKb, long lastKb) {
    const long growth = lastKb - settledKb;
    ::testing::Test::RecordProperty("resident_growth_kb", std::to_string(growth));
    EXPECT_LT(growth, kMaxGrowthKb) << "resident memory grew by " << growth << " KB from cycle " << kSettledCycle;
}

void closeAndFree(int32_t port) {
    EXPECT_TRUE(SPlay_CloseFile(port));
    EXPECT_TRUE(SPlay_FreePort(port));
}

// Ports with a window each; the ports are given back before their windows go, however the
// test ends (a port whose file is closed already just fails the close).
struct PortRing {
    std::deque<std::pair<int32_t, std::unique_ptr<HeadlessSurface>>> ports;
    ~PortRing() {
        for (auto &[port, window] : ports) {
            SPlay_CloseFile(port);
            EXPECT_TRUE(SPlay_FreePort(port));
        }
    }
};

}  // namespace

TEST(Soak, OnePortTwoHundredCycles) {
    const std::string path = soakRecording();
    ASSERT_FALSE(path.empty());
    PortRing ring;  // one port, given back however the test ends
    int32_t port = -1;
    ASSERT_TRUE(SPlay_GetPort(&port));
    ring.ports.emplace_back(port, std::make_unique<HeadlessSurface>());
    HeadlessSurface &window = *ring.ports.back().second;
    std::mt19937 rng(11);
    long settled = 0, last = 0;
    for (int i = 1; i <= kCycles; ++i) {
        SCOPED_TRACE(i);
        cycle(port, path, window, rng);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SPlay_CloseFile(port));
        if (i == kSettledCycle || i == kCycles) (i == kSettledCycle ? settled : last) = residentKb();
    }
    SPlay_StopSound();
    expectSettled(settled, last);
}

// Each cycle takes a new port and leaves it paused; the port of three cycles before is closed
// and given back, so four ports play side by side and the port numbers go round.
TEST(Soak, ManyPortsInTurnTwoHundredCycles) {
    const std::string path = soakRecording();
    ASSERT_FALSE(path.empty());
    constexpr std::size_t kOpenAtOnce = 4;
    PortRing ring;
    auto &open = ring.ports;
    std::mt19937 rng(13);
    long settled = 0, last = 0;
    for (int i = 1; i <= kCycles; ++i) {
        SCOPED_TRACE(i);
        int32_t port = -1;
        ASSERT_TRUE(SPlay_GetPort(&port));
        open.emplace_back(port, std::make_unique<HeadlessSurface>());
        cycle(port, path, *open.back().second, rng);
        ASSERT_FALSE(HasFatalFailure());
        if (open.size() == kOpenAtOnce) {
            closeAndFree(open.front().first);
            open.pop_front();
        }
        if (i == kSettledCycle || i == kCycles) {
            // Measured with every port closed, as the one-port run is.
            for (auto &[p, w] : open) closeAndFree(p);
            open.clear();
            (i == kSettledCycle ? settled : last) = residentKb();
        }
    }
    SPlay_StopSound();
    expectSettled(settled, last);
}
