// Opening and closing: an open only checks the file (players probe every file they are handed
// with an open and a close), the first call that needs more finds the file as a full open
// left it, and the calls that end a port's threads return promptly while a slow disk keeps the
// index scan going.
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "HeadlessSurface.h"
#include "RecordingFixture.h"
#include "StreamPlayInternal.h"
#include "TestPort.h"

using namespace rt;
using namespace std::chrono_literals;

namespace {

// A read of the recording takes this long from now on (at most 64 KiB each), while it lives.
class SlowDisk {
public:
    explicit SlowDisk(std::chrono::microseconds perRead) { SPlayInternal_SetReadDelay(uint32_t(perRead.count())); }
    ~SlowDisk() { SPlayInternal_SetReadDelay(0); }
    SlowDisk(const SlowDisk &) = delete;
    SlowDisk &operator=(const SlowDisk &) = delete;
};

int threadCount() {
    int n = 0;
    if (DIR *d = opendir("/proc/self/task")) {
        while (dirent *e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

std::atomic<int> g_watermarks{0};
void countWatermark(int32_t, SPLAY_WATERMARK_INFO *, void *) { ++g_watermarks; }

// A recording whose index scan takes seconds on the slow disk: 15 MB in 64 KiB reads.
std::string longRecording(const std::vector<std::string> &extra = {}) {
    std::vector<std::string> args{"--seconds", "60", "--loop", "--bitrate", "2M"};
    args.insert(args.end(), extra.begin(), extra.end());
    return recording(args);
}

}  // namespace

TEST(OpenClose, OpeningChecksOnlyTheFile) {
    const std::string path = longRecording({"--watermark", "5,00:11:22:33:44:55,1,2,3"});
    ASSERT_FALSE(path.empty());
    SlowDisk disk(20ms);
    int32_t port = -1;
    ASSERT_TRUE(SPlay_GetPort(&port));
    SPlay_SetCheckWatermarkCallBack(port, countWatermark, nullptr);
    const int before = threadCount();

    // The probe of a player: nothing decoded (the watermark before frame 0 is not met), no
    // index thread.
    ASSERT_TRUE(SPlay_OpenFile(port, path.c_str()));
    EXPECT_EQ(threadCount(), before);
    EXPECT_EQ(g_watermarks.load(), 0);
    ASSERT_TRUE(SPlay_CloseFile(port));
    EXPECT_EQ(threadCount(), before);
    EXPECT_EQ(g_watermarks.load(), 0);

    // A real open: the first call after it shows frame 0 and starts the scan.
    ASSERT_TRUE(SPlay_OpenFile(port, path.c_str()));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(SPlay_GetPictureSize(port, &w, &h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(g_watermarks.load(), 1);
    EXPECT_GT(threadCount(), before);
    SPLAY_FRAME_POS pos{};
    EXPECT_TRUE(SPlay_GetKeyFramePos(port, 0, SPLAY_BY_FRAMENUM, &pos));
    EXPECT_TRUE(SPlay_CloseFile(port));
    EXPECT_TRUE(SPlay_FreePort(port));
}

// Whatever call comes first after an open, it finds the file as an open that decoded frame 0
// left it, and the frame shown afterwards is the one a full open would give.
TEST(OpenClose, TheFirstCallAfterOpeningFindsFrameZeroShown) {
    const std::string path = recording();
    ASSERT_FALSE(path.empty());
    HeadlessSurface window;
    struct Case {
        const char *name;
        std::function<bool(int32_t)> call;
        bool succeeds;
        uint32_t shownAfter;
    };
    const Case cases[] = {
        {"GetPictureSize",
         [](int32_t p) {
             int32_t w = 0, h = 0;
             return SPlay_GetPictureSize(p, &w, &h) && w == 320 && h == 240;
         },
         true, 0},
        {"GetSystemTime",
         [](int32_t p) {
             SPLAY_TIME t{};
             return SPlay_GetSystemTime(p, &t) && t.hour == 10 && t.minute == 20 && t.second == 30 &&
                    t.millisecond == 0;
         },
         true, 0},
        {"GetFileTotalFrames", [](int32_t p) { return SPlay_GetFileTotalFrames(p) > 0; }, true, 0},
        {"GetBMP",
         [](int32_t p) {
             std::vector<uint8_t> buf(1 << 20);
             uint32_t n = 0;
             return SPlay_GetBMP(p, buf.data(), uint32_t(buf.size()), &n) && n == 54u + 320 * 240 * 3;
         },
         true, 0},
        {"GetNextKeyFramePos",
         [](int32_t p) {
             SPLAY_FRAME_POS pos{};
             return SPlay_GetNextKeyFramePos(p, 0, SPLAY_BY_FRAMENUM, &pos) && pos.nFrameNum == 10;
         },
         true, 0},
        {"SetCurrentFrameNum", [](int32_t p) { return SPlay_SetCurrentFrameNum(p, 37) != 0; }, true, 37},
        {"OneByOne", [](int32_t p) { return SPlay_OneByOne(p) != 0; }, true, 1},
        {"OneByOneBack", [](int32_t p) { return SPlay_OneByOneBack(p) != 0; }, false, 0},
        {"RefreshPlay", [](int32_t p) { return SPlay_RefreshPlay(p) != 0; }, false, 0},
        {"Play", [&](int32_t p) { return SPlay_Play(p, window.hwnd()) != 0; }, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestPort port(path);
        ASSERT_TRUE(port.opened());
        EXPECT_EQ(c.call(port.id()), c.succeeds);
        port.settle();
        EXPECT_EQ(SPlay_GetCurrentFrameNum(port.id()), c.shownAfter);
        EXPECT_EQ(SPlay_GetPlayedTimeEx(port.id()), uint32_t(c.shownAfter * kFrameMs));
        int32_t w = 0, h = 0;
        EXPECT_TRUE(SPlay_GetPictureSize(port.id(), &w, &h));
    }
    EXPECT_EQ(window.lastNumber(), 0);  // Play showed frame 0 at once
}

// Stop, CloseFile and FreePort while the scan of a long recording crawls along a slow disk:
// with the player waiting for the index (a locate far ahead) or a key-frame query of another
// thread waiting for it, each returns within 100 ms and the waits give up.
TEST(OpenClose, EndingCallsReturnPromptlyDuringTheIndexScan) {
    const std::string ps = longRecording();
    const std::string es =
        korvex::test::makeRecording({"--size", "320x240", "--seconds", "60", "--loop", "--bitrate", "2M",
                                     "--container", "es", "--audio", "none"},
                                    ".264");
    ASSERT_FALSE(ps.empty());
    ASSERT_FALSE(es.empty());
    constexpr uint32_t kFarAhead = 1400;  // of 1500 frames
    struct Case {
        const char *name;
        const std::string &path;
        bool locateWhilePlaying;  // else a key-frame query waits on another thread
        int (*end)(int32_t);
    };
    const Case cases[] = {
        {"Stop, playing a program stream", ps, true, SPlay_Stop},
        {"Stop, playing an elementary stream", es, true, SPlay_Stop},
        {"CloseFile, playing", es, true, SPlay_CloseFile},
        {"FreePort, playing", ps, true, SPlay_FreePort},
        {"Stop, key-frame query", ps, false, SPlay_Stop},
        {"CloseFile, key-frame query", es, false, SPlay_CloseFile},
        {"FreePort, key-frame query", ps, false, SPlay_FreePort},
    };
    SlowDisk disk(20ms);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t port = -1;
        ASSERT_TRUE(SPlay_GetPort(&port));
        ASSERT_TRUE(SPlay_OpenFile(port, c.path.c_str()));
        std::thread query;
        std::atomic<int> answered{-1};
        if (c.locateWhilePlaying) {
            ASSERT_TRUE(SPlay_Play(port, nullptr));
            ASSERT_TRUE(SPlay_SetCurrentFrameNum(port, kFarAhead));
        } else {
            ASSERT_GT(SPlay_GetFileTotalFrames(port), 0u);
            query = std::thread([&] {
                SPLAY_FRAME_POS pos{};
                answered = SPlay_GetNextKeyFramePos(port, kFarAhead, SPLAY_BY_FRAMENUM, &pos);
            });
        }
        std::this_thread::sleep_for(150ms);  // the waits for the index have begun
        ASSERT_EQ(answered.load(), -1) << "the scan finished too soon to test anything";
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_TRUE(c.end(port));
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 100ms);
        if (query.joinable()) {
            query.join();
            EXPECT_EQ(answered.load(), 0);
        }
        SPlay_CloseFile(port);
        SPlay_FreePort(port);
    }
}
