// Real-time playback through the C API into a headless window, paced by a hand-moved clock:
// order, pace, direction, pause, steps, locating, the end of the file.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "HeadlessSurface.h"
#include "RecordingFixture.h"
#include "TestPort.h"

using namespace rt;

namespace {

// The frame numbers the window was given, in order.
std::vector<int> numbers(const std::vector<Shot> &shots, std::size_t from = 0) {
    std::vector<int> n;
    for (std::size_t i = from; i < shots.size(); ++i) n.push_back(shots[i].number);
    return n;
}

std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int i = first; first <= last ? i <= last : i >= last; i += first <= last ? 1 : -1) v.push_back(i);
    return v;
}

struct Playing {
    HeadlessSurface window;
    TestPort port;
    explicit Playing(const std::string &path) : port(path) {
        EXPECT_TRUE(port.opened());
        SPlay_SetFileEndMsg(port.id(), window.hwnd(), SPLAY_WM_FILE_END);
        SPlay_SetEncChangeMsg(port.id(), window.hwnd(), SPLAY_WM_ENC_CHANGE);
        EXPECT_TRUE(SPlay_Play(port.id(), window.hwnd()));
        port.settle();
    }
};

// The statistics once a paused run has filled its queue (settling does not wait for that: the
// picture on screen is all it waits for).
std::optional<splay::PlayerStats> decodingAtRest(TestPort &port) {
    std::optional<splay::PlayerStats> last = port.stats();
    for (int i = 0; i < 100 && last; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::optional<splay::PlayerStats> now = port.stats();
        if (now && now->decoded == last->decoded) return now;
        last = now;
    }
    return last;
}

// One step, waited for; the picture shown must be `frame`.
void stepTo(Playing &p, int frame, bool forward) {
    ASSERT_TRUE(forward ? SPlay_OneByOne(p.port.id()) : SPlay_OneByOneBack(p.port.id()));
    p.port.settle();
    ASSERT_EQ(p.window.lastNumber(), frame);
}

// Played to frame 30 and paused there, with the statistics from then on.
struct PausedAt30 : Playing {
    std::optional<splay::PlayerStats> before;
    explicit PausedAt30(const std::string &path) : Playing(path) {
        for (int i = 0; i < 30; ++i) port.advance(kFrameMs);
        EXPECT_EQ(window.lastNumber(), 30);
        EXPECT_TRUE(SPlay_Pause(port.id(), 1));
        port.settle();
        before = decodingAtRest(port);
        EXPECT_TRUE(before);
    }
    std::uint64_t decodedSincePause() {
        const auto now = port.stats();
        return now && before ? now->decoded - before->decoded : 0;
    }
};

}  // namespace

TEST(Playback, ShowsEveryFrameInOrderOnTimeAtNormalSpeed) {
    Playing p(recording());
    ASSERT_EQ(p.window.lastNumber(), 0);
    for (int i = 1; i <= 30; ++i) {
        p.port.advance(kFrameMs - 1);
        EXPECT_EQ(p.window.lastNumber(), i - 1) << "frame " << i << " came early";
        p.port.advance(1);
        ASSERT_EQ(p.window.lastNumber(), i);
        EXPECT_EQ(SPlay_GetCurrentFrameNum(p.port.id()), uint32_t(i));
    }
    EXPECT_EQ(numbers(p.window.shots()), range(0, 30));
    SPLAY_TIME t{};
    ASSERT_TRUE(SPlay_GetSystemTime(p.port.id(), &t));
    EXPECT_EQ(t.second, 31);  // 10:20:30 + 1.2 s
    EXPECT_EQ(t.millisecond, 200);
    EXPECT_EQ(SPlay_GetPlayedTime(p.port.id()), 1u);
}

// Each step of the ladder, 1/8 to 16, shows frame n after n frame periods divided by the speed.
TEST(Playback, KeepsThePaceOfEverySpeedStep) {
    const std::string path = recording();
    for (int level = -3; level <= 4; ++level) {
        SCOPED_TRACE(level);
        Playing p(path);
        for (int i = 0; i < std::abs(level); ++i) {
            ASSERT_TRUE(level > 0 ? SPlay_Fast(p.port.id()) : SPlay_Slow(p.port.id()));
        }
        const double period = kFrameMs / std::ldexp(1.0, level);
        for (int i = 1; i <= 24; ++i) {
            p.port.advance(period * 0.75);
            ASSERT_EQ(p.window.lastNumber(), i - 1);
            p.port.advance(period * 0.25);
            ASSERT_EQ(p.window.lastNumber(), i);
        }
        EXPECT_EQ(numbers(p.window.shots()), range(0, 24));
    }
}

TEST(Playback, SpeedLadderRefusesBeyondItsEnds) {
    Playing p(recording());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(SPlay_Fast(p.port.id())) << i;
    EXPECT_FALSE(SPlay_Fast(p.port.id()));
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(SPlay_Slow(p.port.id())) << i;
    EXPECT_FALSE(SPlay_Slow(p.port.id()));
    EXPECT_EQ(SPlay_GetLastError(p.port.id()), uint32_t(SPLAY_PARA_OVER));
}

// Reverse play from the shown frame goes down across GOP boundaries to the first frame, and the
// end of play is announced there as at the end of the file.
TEST(Playback, PlaysBackwardsInReverseOrder) {
    Playing p(recording());
    ASSERT_TRUE(SPlay_SetCurrentFrameNum(p.port.id(), 35));
    p.port.settle();
    ASSERT_EQ(p.window.lastNumber(), 35);
    const std::size_t before = p.window.count();
    ASSERT_TRUE(SPlay_ReversePlay(p.port.id()));
    p.port.settle();
    EXPECT_EQ(p.window.lastNumber(), 34);
    for (int i = 0; i < 40; ++i) p.port.advance(kFrameMs);
    EXPECT_EQ(numbers(p.window.shots(), before), range(34, 0));
    EXPECT_EQ(p.window.messages(SPLAY_WM_FILE_END), 1);
    // Play goes forward again from the shown frame.
    ASSERT_TRUE(SPlay_Play(p.port.id(), p.window.hwnd()));
    p.port.settle();
    p.port.advance(kFrameMs);
    const auto n = numbers(p.window.shots());
    EXPECT_EQ(std::vector<int>(n.end() - 2, n.end()), (std::vector<int>{1, 2}));
}

TEST(Playback, ReverseAtHigherSpeedKeepsItsPace) {
    Playing p(recording());
    ASSERT_TRUE(SPlay_SetCurrentFrameNum(p.port.id(), 80));
    p.port.settle();
    ASSERT_TRUE(SPlay_Fast(p.port.id()));  // 2x
    ASSERT_TRUE(SPlay_ReversePlay(p.port.id()));
    p.port.settle();
    const std::size_t before = p.window.count();
    for (int i = 0; i < 30; ++i) p.port.advance(kFrameMs / 2);
    EXPECT_EQ(numbers(p.window.shots(), before - 1), range(79, 49));
}

TEST(Playback, PauseHoldsThePicture) {
    Playing p(recording());
    for (int i = 0; i < 5; ++i) p.port.advance(kFrameMs);
    ASSERT_TRUE(SPlay_Pause(p.port.id(), 1));
    const std::size_t shown = p.window.count();
    p.port.advance(5000);
    EXPECT_EQ(p.window.count(), shown);
    EXPECT_EQ(SPlay_GetCurrentFrameNum(p.port.id()), 5u);
    ASSERT_TRUE(SPlay_Pause(p.port.id(), 0));
    p.port.advance(kFrameMs);
    EXPECT_EQ(p.window.lastNumber(), 6);
    EXPECT_EQ(numbers(p.window.shots()), range(0, 6));
}

// Steps land on exact frames, forwards and back, across GOP boundaries, with and without
// B-frames; a step pauses, and playing on continues from the stepped-to frame.
TEST(Playback, StepsLandOnExactFrames) {
    for (const char *bframes : {"0", "2"}) {
        SCOPED_TRACE(bframes);
        Playing p(recording({"--bframes", bframes}));
        for (int i = 0; i < 3; ++i) p.port.advance(kFrameMs);
        for (int i = 4; i <= 24; ++i) {
            ASSERT_TRUE(SPlay_OneByOne(p.port.id()));
            EXPECT_EQ(SPlay_GetCurrentFrameNum(p.port.id()), uint32_t(i));
            p.port.settle();
            ASSERT_EQ(p.window.lastNumber(), i);
        }
        for (int i = 23; i >= 0; --i) {
            ASSERT_TRUE(SPlay_OneByOneBack(p.port.id()));
            p.port.settle();
            ASSERT_EQ(p.window.lastNumber(), i);
            EXPECT_EQ(SPlay_GetCurrentFrameNum(p.port.id()), uint32_t(i));
        }
        EXPECT_FALSE(SPlay_OneByOneBack(p.port.id()));
        // Stepped pictures stay: the clock does not move them.
        p.port.advance(1000);
        EXPECT_EQ(p.window.lastNumber(), 0);
        ASSERT_TRUE(SPlay_Pause(p.port.id(), 0));
        p.port.settle();
        p.port.advance(kFrameMs);
        EXPECT_GE(p.window.lastNumber(), 1);
        EXPECT_LE(p.window.lastNumber(), 2);
    }
}

TEST(Playback, QuickStepsAccumulateAndTheLastFrameCannotBeStepped) {
    Playing p(recording());
    p.port.waitIndex();
    ASSERT_TRUE(SPlay_SetCurrentFrameNum(p.port.id(), 95));
    p.port.settle();
    ASSERT_TRUE(SPlay_Pause(p.port.id(), 1));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(SPlay_OneByOne(p.port.id()));
    EXPECT_FALSE(SPlay_OneByOne(p.port.id()));
    EXPECT_EQ(SPlay_GetLastError(p.port.id()), uint32_t(SPLAY_SEEK_ERROR));
    p.port.settle();
    EXPECT_EQ(p.window.lastNumber(), 99);
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(SPlay_OneByOneBack(p.port.id()));
    p.port.settle();
    EXPECT_EQ(p.window.lastNumber(), 84);
    EXPECT_EQ(SPlay_GetCurrentFrameNum(p.port.id()), 84u);
}

// The first steps after pausing use the pictures the run had decoded ahead instead of decoding
// again from the key frame; stepping on across key frames both ways, with B-frames, stays exact.
TEST(Playback, StepsAfterPausingUseThePicturesDecodedAhead) {
    PausedAt30 p(recording({"--gop", "50", "--bframes", "2"}));
    ASSERT_FALSE(HasFailure());
    for (int i = 31; i <= 40; ++i) ASSERT_NO_FATAL_FAILURE(stepTo(p, i, true));
    // Decoding from the key frame again, the first step alone would take 31 pictures.
    EXPECT_LT(p.decodedSincePause(), 20u);
    for (int i = 41; i <= 60; ++i) ASSERT_NO_FATAL_FAILURE(stepTo(p, i, true));
    for (int i = 59; i >= 20; --i) ASSERT_NO_FATAL_FAILURE(stepTo(p, i, false));
}

// The first back steps after a pause show pictures kept from playing, while the GOP below them
// is decoded: nothing already shown is decoded again.
TEST(Playback, BackStepsAfterPausingStartFromThePicturesJustShown) {
    PausedAt30 p(recording({"--gop", "50"}));
    ASSERT_FALSE(HasFailure());
    for (int i = 29; i >= 22; --i) ASSERT_NO_FATAL_FAILURE(stepTo(p, i, false));
    // Eight pictures of this size are kept (22 to 29): only 0 to 21 are decoded, where serving
    // the first step from the key frame alone would decode 0 to 29.
    EXPECT_EQ(p.decodedSincePause(), 22u);
    for (int i = 21; i >= 15; --i) ASSERT_NO_FATAL_FAILURE(stepTo(p, i, false));
}

// Slowing down from above double speed plays on from the shown picture with every picture,
// starting from the pictures the faster run had decoded rather than from the key frame again.
TEST(Playback, SlowingFromFourTimesGoesOnFromThePicturesAlreadyDecoded) {
    Playing p(recording({"--gop", "50"}));
    ASSERT_TRUE(SPlay_Fast(p.port.id()));
    ASSERT_TRUE(SPlay_Fast(p.port.id()));
    for (int i = 0; i < 36; ++i) p.port.advance(kFrameMs / 4);
    const int shown = p.window.lastNumber();
    ASSERT_GE(shown, 30);
    const auto before = decodingAtRest(p.port);
    ASSERT_TRUE(before);
    const std::size_t from = p.window.count();
    ASSERT_TRUE(SPlay_Slow(p.port.id()));
    p.port.settle();
    for (int i = 0; i < 10; ++i) p.port.advance(kFrameMs / 2);
    EXPECT_EQ(numbers(p.window.shots(), from), range(shown + 1, shown + 11));
    const auto after = decodingAtRest(p.port);
    ASSERT_TRUE(after);
    // From the key frame again, the first picture alone would take shown + 2 pictures.
    EXPECT_LT(after->decoded - before->decoded, std::uint64_t(shown));
}

// After a locate while playing, nothing from before the locate is shown: the next picture is
// the target and playing goes on from it.
TEST(Playback, LocateWhilePlayingShowsNoStaleFrame) {
    Playing p(recording());
    for (int i = 0; i < 10; ++i) p.port.advance(kFrameMs);
    for (int target : {70, 5, 42}) {
        SCOPED_TRACE(target);
        const std::size_t before = p.window.count();
        ASSERT_TRUE(SPlay_SetCurrentFrameNum(p.port.id(), uint32_t(target)));
        EXPECT_EQ(SPlay_GetCurrentFrameNum(p.port.id()), uint32_t(target));
        p.port.settle();
        for (int i = 0; i < 3; ++i) p.port.advance(kFrameMs);
        EXPECT_EQ(numbers(p.window.shots(), before), range(target, target + 3));
    }
    ASSERT_TRUE(SPlay_SetPlayedTimeEx(p.port.id(), 2000));
    p.port.settle();
    EXPECT_EQ(p.window.lastNumber(), 50);
    p.port.waitIndex();
    EXPECT_FALSE(SPlay_SetCurrentFrameNum(p.port.id(), kFrames));
    EXPECT_EQ(SPlay_GetLastError(p.port.id()), uint32_t(SPLAY_SEEK_ERROR));
    EXPECT_TRUE(SPlay_SetCurrentFrameNum(p.port.id(), kFrames - 1));
}

// A change of direction right after a locate (before its picture is shown) starts from the
// located frame, and so does a step right after that.
TEST(Playback, CommandsRightAfterALocateGoOnFromItsTarget) {
    Playing p(recording());
    for (int i = 0; i < 3; ++i) p.port.advance(kFrameMs);
    ASSERT_TRUE(SPlay_SetCurrentFrameNum(p.port.id(), 60));
    ASSERT_TRUE(SPlay_ReversePlay(p.port.id()));
    EXPECT_EQ(SPlay_GetCurrentFrameNum(p.port.id()), 60u);
    ASSERT_TRUE(SPlay_OneByOneBack(p.port.id()));
    p.port.settle();
    EXPECT_EQ(p.window.lastNumber(), 59);
    EXPECT_EQ(SPlay_GetCurrentFrameNum(p.port.id()), 59u);
}

TEST(Playback, LocateWhilePausedShowsTheFrameAndStaysPaused) {
    Playing p(recording());
    ASSERT_TRUE(SPlay_Pause(p.port.id(), 1));
    ASSERT_TRUE(SPlay_SetCurrentFrameNum(p.port.id(), 57));
    p.port.settle();
    EXPECT_EQ(p.window.lastNumber(), 57);
    p.port.advance(1000);
    EXPECT_EQ(p.window.lastNumber(), 57);
    std::vector<std::uint8_t> bmp(1 << 20);
    uint32_t size = 0;
    EXPECT_TRUE(SPlay_GetBMP(p.port.id(), bmp.data(), uint32_t(bmp.size()), &size));
}

TEST(Playback, PostsTheEndOfFileOnce) {
    Playing p(recording());
    p.port.waitIndex();
    for (std::uint32_t i = 0; i < kFrames + 20; ++i) p.port.advance(kFrameMs);
    EXPECT_EQ(p.window.lastNumber(), int(kFrames) - 1);
    EXPECT_EQ(p.window.messages(SPLAY_WM_FILE_END), 1);
    p.port.advance(10000);
    EXPECT_EQ(p.window.messages(SPLAY_WM_FILE_END), 1);
    // Playing into the end again announces it again.
    ASSERT_TRUE(SPlay_SetCurrentFrameNum(p.port.id(), kFrames - 3));
    for (int i = 0; i < 5; ++i) p.port.advance(kFrameMs);
    EXPECT_EQ(p.window.messages(SPLAY_WM_FILE_END), 2);
}

TEST(Playback, AfterStopPlayStartsFromTheBeginning) {
    Playing p(recording());
    for (int i = 0; i < 12; ++i) p.port.advance(kFrameMs);
    ASSERT_TRUE(SPlay_Stop(p.port.id()));
    EXPECT_FALSE(SPlay_Pause(p.port.id(), 1));
    const std::size_t before = p.window.count();
    ASSERT_TRUE(SPlay_Play(p.port.id(), p.window.hwnd()));
    p.port.settle();
    p.port.advance(kFrameMs);
    EXPECT_EQ(numbers(p.window.shots(), before), range(0, 1));
}

// A recording with garbage in the middle still plays to its end, in order.
TEST(Playback, PlaysPastDamage) {
    const std::string good = recording({"--bitrate", "400k"});
    const std::string bad = korvex::test::tempPath("-damaged.mp4");
    {
        FILE *in = std::fopen(good.c_str(), "rb");
        ASSERT_TRUE(in);
        std::vector<unsigned char> bytes;
        for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(in);
        std::uint32_t x = 12345;
        for (std::size_t i = bytes.size() * 2 / 5; i < bytes.size() * 2 / 5 + 6000; ++i) {
            x = x * 1103515245u + 12345u;
            bytes[i] = static_cast<unsigned char>(x >> 16);
        }
        FILE *out = std::fopen(bad.c_str(), "wb");
        ASSERT_TRUE(out);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    Playing p(bad);
    p.port.waitIndex();
    for (std::uint32_t i = 0; i < kFrames + 10; ++i) p.port.advance(kFrameMs);
    EXPECT_EQ(p.window.messages(SPLAY_WM_FILE_END), 1);
    const auto shots = p.window.shots();
    int last = -1, readable = 0;
    for (const Shot &s : shots) {
        if (s.number < 0) continue;
        EXPECT_GT(s.number, last);
        last = s.number;
        ++readable;
    }
    EXPECT_GE(last, int(kFrames) - 3);
    EXPECT_GE(readable, 60);
}

TEST(Playback, ReportsAChangeOfPictureSize) {
    const std::string a = korvex::test::makeRecording({"--size", "320x240", "--seconds", "1", "--gop", "10", "--audio", "none"});
    const std::string b = korvex::test::makeRecording(
        {"--size", "176x144", "--seconds", "1", "--gop", "10", "--audio", "none", "--no-header"});
    const std::string joined = korvex::test::tempPath("-joined.mp4");
    ASSERT_EQ(std::system(("cat '" + a + "' '" + b + "' > '" + joined + "'").c_str()), 0);
    Playing p(joined);
    p.port.waitIndex();
    for (int i = 0; i < 60; ++i) p.port.advance(kFrameMs);
    EXPECT_EQ(p.window.messages(SPLAY_WM_ENC_CHANGE), 1);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(SPlay_GetPictureSize(p.port.id(), &w, &h));
    EXPECT_EQ(w, 176);
    EXPECT_EQ(h, 144);
    const auto shots = p.window.shots();
    EXPECT_EQ(shots.front().width, 320);
    EXPECT_EQ(shots.back().width, 176);
}

// ThrowBFrameNum leaves B pictures undecoded; what is shown stays in order.
TEST(Playback, ThrowsBFramesAsAsked) {
    const std::string path = recording({"--bframes", "2"});
    auto typesShown = [&](uint32_t thrown) {
        static std::vector<int> types;
        types.clear();
        HeadlessSurface w;
        TestPort port(path);
        SPlay_SetDecCallBackEx(
            port.id(), [](int32_t, const uint8_t *, int32_t, SPLAY_FRAME_INFO *info, void *, int32_t) {
                types.push_back(info->nType);
            },
            nullptr, 0);
        SPlay_ThrowBFrameNum(port.id(), thrown);
        EXPECT_TRUE(SPlay_Play(port.id(), w.hwnd()));
        port.settle();
        for (int i = 0; i < 40; ++i) port.advance(kFrameMs);
        int last = -1;
        for (const Shot &s : w.shots()) {
            EXPECT_GT(s.number, last);
            last = s.number;
        }
        EXPECT_GE(last, 38);
        return std::count(types.begin(), types.end(), int(SPLAY_FRAME_TYPE_VIDEO_B));
    };
    const auto all = typesShown(0), fewer = typesShown(1), none = typesShown(2);
    // The encoder may make one B picture of a run a reference, which is never thrown.
    EXPECT_GT(all, 10);
    EXPECT_LT(fewer, all);
    EXPECT_LE(none, fewer);
}

TEST(Playback, CallsWithoutAPlayerFailCleanly) {
    TestPort port(recording());
    ASSERT_TRUE(port.opened());
    EXPECT_FALSE(SPlay_Pause(port.id(), 1));
    EXPECT_FALSE(SPlay_Fast(port.id()));
    EXPECT_FALSE(SPlay_ReversePlay(port.id()));
    EXPECT_EQ(SPlay_GetLastError(port.id()), uint32_t(SPLAY_ORDER_ERROR));
    // Without a player a step is a locate next to the shown frame.
    EXPECT_TRUE(SPlay_OneByOne(port.id()));
    EXPECT_EQ(SPlay_GetCurrentFrameNum(port.id()), 1u);
    EXPECT_TRUE(SPlay_OneByOneBack(port.id()));
    EXPECT_FALSE(SPlay_OneByOneBack(port.id()));
    int32_t none = -1;
    EXPECT_TRUE(SPlay_GetPort(&none));
    EXPECT_FALSE(SPlay_Play(none, nullptr));
    EXPECT_FALSE(SPlay_Stop(none));
    EXPECT_FALSE(SPlay_RefreshPlay(none));
    SPlay_FreePort(none);
    EXPECT_FALSE(SPlay_Play(SPLAY_MAX_PORT, nullptr));
}

// Pictures left undecoded in a long group do not hold the numbering back: every picture shown
// has the number its time stamp gives, far from the group's key frame too.
TEST(Playback, ThrownPicturesInALongGroupKeepTheNumbers) {
    const std::string path = recording({"--bframes", "2", "--gop", "250", "--seconds", "10"});
    HeadlessSurface w;
    TestPort port(path);
    SPlay_ThrowBFrameNum(port.id(), 2);
    ASSERT_TRUE(SPlay_Play(port.id(), w.hwnd()));
    port.settle();
    for (int i = 0; i < 200; ++i) port.advance(kFrameMs);
    EXPECT_GE(w.lastNumber(), 195);
    EXPECT_EQ(SPlay_GetCurrentFrameNum(port.id()), uint32_t(w.lastNumber()));
}
