// Many ports opened, played, located, stepped and closed in a row, and calls from several
// threads at once while playing: nothing leaks (the suite runs under AddressSanitizer), nothing
// deadlocks, nothing crashes.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "HeadlessSurface.h"
#include "RecordingFixture.h"
#include "TestPort.h"

using namespace rt;
using namespace std::chrono_literals;

// Each of the 200 iterations takes a fresh port and cycles through the five recordings in turn: i
// % 5 picks the index, so i = 7 opens paths[2], the B-frame recording with mu-law sound.
TEST(Stress, OpenPlayLocateStepCloseTwoHundredTimes) {
    const std::vector<std::string> paths = {
        recording(),
        recording({"--codec", "h265", "--size", "176x144"}),
        recording({"--bframes", "2", "--audio", "ulaw"}),
        recording({"--ivs", "--md", "--audio", "alaw"}),
        korvex::test::makeRecording({"--size", "176x144", "--seconds", "2", "--container", "es"}, ".264"),
    };
    // The loop indexes every path, so each recording has to exist before the first iteration.
    for (const auto &p : paths) ASSERT_FALSE(p.empty());
    HeadlessSurface w;
    // The fixed seed makes the locate targets and the pauses repeat from run to run.
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        int32_t port = -1;
        ASSERT_TRUE(SPlay_GetPort(&port));
        ASSERT_TRUE(SPlay_OpenFile(port, paths[i % paths.size()].c_str())) << i;
        SPlay_SetFileEndMsg(port, w.hwnd(), SPLAY_WM_FILE_END);
        // Sound is asked for on every third port (i = 0, 3, 6, ...), and its result is not
        // asserted, so the loop still runs when no sound device opens.
        if (i % 3 == 0) SPlay_PlaySound(port);
        // When i is a multiple of 4 (0, 4, 8, ...), the port plays with a null window; every other
        // port draws into the headless surface.
        ASSERT_TRUE(SPlay_Play(port, i % 4 ? w.hwnd() : nullptr));
        // The locate goes to a frame from 0 to 39, which lies inside every recording.
        SPlay_SetCurrentFrameNum(port, rng() % 40);
        // Odd iterations let the player run for 0 to 19 ms, so the steps below land sometimes
        // during the locate and sometimes after it.
        if (i % 2) std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 20));
        // None of these results are checked: the loop only needs each call to return without
        // crashing or hanging, whatever state the port is in.
        SPlay_OneByOne(port);
        SPlay_OneByOneBack(port);
        SPlay_OneByOneBack(port);
        SPlay_ReversePlay(port);
        SPlay_Fast(port);
        SPlay_Pause(port, 0);
        SPlay_RefreshPlay(port);
        // Every fifth port also encodes a snapshot into a 1 MB buffer.
        if (i % 5 == 0) {
            std::vector<uint8_t> jpeg(1 << 20);
            uint32_t n = 0;
            SPlay_GetJPEG(port, jpeg.data(), uint32_t(jpeg.size()), &n);
        }
        // Only odd iterations stop first, so even ones close a port that is still playing.
        if (i % 2) ASSERT_TRUE(SPlay_Stop(port));
        ASSERT_TRUE(SPlay_CloseFile(port));
        ASSERT_TRUE(SPlay_FreePort(port));
    }
    SPlay_StopSound();
}

namespace {
// The draw callback below captures nothing, so it counts through this global; it is atomic because
// the player's thread increments it while the test thread reads it.
std::atomic<int> g_callbackCalls{0};
}

TEST(Stress, CallsFromOtherThreadsWhilePlayingAreSafe) {
    HeadlessSurface w, thumb;
    // The clock is real, so all three threads below race against actual playback of an 8 s
    // recording with IVS data.
    TestPort port(recording({"--seconds", "8", "--ivs"}), /*manualClock=*/false);
    ASSERT_TRUE(port.opened());
    // Callbacks that call back into the library (they must not hang it).
    SPlay_RegisterDrawFun(
        port.id(),
        [](int32_t p, SPLAY_DC *, void *) {
            SPlay_GetCurrentFrameNum(p);
            SPlay_GetPlayedTime(p);
            SPlay_ThrowBFrameNum(p, 0);
            SPlay_CloseFile(p);  // refused from inside a callback
            // The count is incremented even though CloseFile was refused, which shows the callback
            // returned rather than blocking.
            ++g_callbackCalls;
        },
        nullptr);
    ASSERT_TRUE(SPlay_Play(port.id(), w.hwnd()));
    std::atomic<bool> stop{false};
    // This thread polls the getters nonstop; the values it reads into a, b, t, n and bmp are never
    // checked.
    std::thread readers([&] {
        std::vector<uint8_t> bmp(1 << 20);
        while (!stop) {
            SPlay_GetCurrentFrameNum(port.id());
            SPlay_GetPlayedTimeEx(port.id());
            SPlay_GetFileTotalFrames(port.id());
            int32_t a, b;
            SPlay_GetPictureSize(port.id(), &a, &b);
            SPLAY_TIME t;
            SPlay_GetSystemTime(port.id(), &t);
            uint32_t n;
            SPlay_GetBMP(port.id(), bmp.data(), uint32_t(bmp.size()), &n);
        }
    });
    std::thread commands([&] {
        std::mt19937 rng(3);
        const SPLAY_RECT whole{0, 0, 320, 240}, part{40, 40, 200, 160};
        while (!stop) {
            // rng() % 12 selects cases 0 to 10, and 11 falls to the default refresh.
            switch (rng() % 12) {
            // 8 s at 25 frames/s gives 200 frames, so the target from 0 to 199 always lies inside
            // the file.
            case 0: SPlay_SetCurrentFrameNum(port.id(), rng() % 200); break;
            case 1: SPlay_OneByOne(port.id()); break;
            case 2: SPlay_OneByOneBack(port.id()); break;
            case 3: SPlay_Pause(port.id(), rng() % 2); break;
            case 4: SPlay_Play(port.id(), w.hwnd()); break;
            case 5: SPlay_ReversePlay(port.id()); break;
            case 6: rng() % 2 ? SPlay_Fast(port.id()) : SPlay_Slow(port.id()); break;
            case 7: SPlay_SetColor(port.id(), 0, rng() % 129, 64, rng() % 129, 64); break;
            case 8: SPlay_EnableIVS(port.id(), rng() % 2); break;
            // Region 1 keeps switching between the thumbnail window and none, and it is enabled or
            // disabled at random.
            case 9: SPlay_SetDisplayRegion(port.id(), 1, &whole, rng() % 2 ? thumb.hwnd() : nullptr, rng() % 2); break;
            case 10: SPlay_SetDisplayRegion(port.id(), 0, &part, w.hwnd(), rng() % 2); break;
            default: SPlay_RefreshPlayEx(port.id(), rng() % 2); break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 8));
        }
    });
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(60ms);
        SPlay_PlaySound(port.id());
        // Stepping by 977 modulo 8000 spreads the targets instead of letting them rise: i = 8
        // gives 7816, i = 9 gives 793.
        SPlay_SetPlayedTimeEx(port.id(), (i * 977) % 8000);
    }
    // Both threads are joined before Stop, so neither is still calling into the port when
    // TestPort's destructor closes it.
    stop = true;
    readers.join();
    commands.join();
    EXPECT_GT(g_callbackCalls.load(), 0);
    EXPECT_TRUE(SPlay_Stop(port.id()));
    SPlay_StopSound();
}
