// Driving an open file: length, rates, pause, frame step, jumps, stop and sound, on a tiny
// recording of 59.9 seconds; and what the engine answers once the file is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

#include "CDxCtrl.h"
#include "GraphTestUtil.h"
#include "HeadlessSurface.h"
#include "MediaFiles.h"

using namespace dshowtest;
using namespace korvex::test;
using namespace std::chrono_literals;

namespace {

constexpr std::int64_t kSecond = CDXGraph::kUnitsPerSecond;

double PlaybinVolume(CDxCtrl &engine) {
    gdouble volume = -1.0;
    g_object_get(engine.Graph()->GraphBuilder(), "volume", &volume, nullptr);
    return volume;
}

bool PlaybinMuted(CDxCtrl &engine) {
    gboolean mute = FALSE;
    g_object_get(engine.Graph()->GraphBuilder(), "mute", &mute, nullptr);
    return mute;
}

class LongFile : public ::testing::Test {
protected:
    void SetUp() override {
        path = MediaPath("long.mp4");
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(engine.OpenFile(Wide(path)));
    }
    std::string path;
    CDxCtrl engine{CDXGraph::Output::Fake};
};

}  // namespace

TEST_F(LongFile, FileTimeTruncatesAndSurvivesStop) {
    EXPECT_EQ(engine.GetFileTime(), 59u);  // 59.9 s
    ASSERT_TRUE(engine.Play(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return Position(engine) > kSecond / 5; }, 5s));
    EXPECT_LE(engine.GetPlayedTime(), 1u);
    // The played time is the pipeline's position, and setting it seeks (to a key frame at or
    // before the second asked for).
    ASSERT_TRUE(engine.SetPlayedTime(30));
    EXPECT_GE(engine.GetPlayedTime(), 20u);
    EXPECT_LE(engine.GetPlayedTime(), 31u);
    ASSERT_TRUE(engine.SetPlayedTimeMs(45'500));
    EXPECT_GE(engine.GetPlayedTime(), 35u);
    EXPECT_LE(engine.GetPlayedTime(), 46u);
    EXPECT_EQ(engine.GetCurrentFrameNum(), 0u);
    EXPECT_EQ(engine.GetFileTotalFrames(), 0u);

    EXPECT_TRUE(engine.Stop());
    EXPECT_EQ(State(engine), GST_STATE_READY);
    EXPECT_TRUE(engine.Stop());  // already stopped
    EXPECT_EQ(engine.GetFileTime(), 59u);
    // Playing again after a stop starts over.
    ASSERT_TRUE(engine.Play(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return Position(engine) >= 0; }, 5s));
    EXPECT_LT(Position(engine), 2 * kSecond);
}

TEST_F(LongFile, RatesAreAbsoluteAndPlayResetsThem) {
    ASSERT_TRUE(engine.Play(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return Position(engine) > kSecond / 5; }, 5s));

    ASSERT_TRUE(engine.Fast());
    ASSERT_TRUE(engine.Fast());
    EXPECT_EQ(Rate(engine), 2.0);
    EXPECT_GT(Advance(engine), 1.5);

    ASSERT_TRUE(engine.Slow());
    ASSERT_TRUE(engine.Slow());
    EXPECT_EQ(Rate(engine), 0.5);
    EXPECT_LT(Advance(engine), 0.75);

    ASSERT_TRUE(engine.Fast());
    ASSERT_TRUE(engine.Fast());
    ASSERT_TRUE(engine.Play(nullptr));
    EXPECT_EQ(Rate(engine), 1.0);
    const double normal = Advance(engine);
    EXPECT_GT(normal, 0.7);
    EXPECT_LT(normal, 1.4);

    // A rate asked for while stopped is the rate the next run plays at.
    ASSERT_TRUE(engine.Stop());
    ASSERT_TRUE(engine.Fast());
    ASSERT_TRUE(engine.Pause(true));
    EXPECT_EQ(Rate(engine), 2.0);
}

TEST_F(LongFile, PauseStepAndJumps) {
    ASSERT_TRUE(engine.Play(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return Position(engine) > kSecond / 5; }, 5s));

    // The argument does not matter: the graph is paused either way.
    ASSERT_TRUE(engine.Pause(false));
    EXPECT_EQ(State(engine), GST_STATE_PAUSED);
    const std::int64_t paused = Position(engine);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Position(engine), paused);
    EXPECT_TRUE(engine.Pause(true));

    // Each step moves on by exactly one frame (10 frames per second). The first one starts
    // from the clock's position at the pause, which lies between frames.
    ASSERT_TRUE(engine.OneByOne());
    ASSERT_TRUE(WaitUntil([&] { return VideoPosition(engine) > paused; }, 3s));
    const std::int64_t shown = VideoPosition(engine);
    ASSERT_TRUE(engine.OneByOne());
    EXPECT_TRUE(WaitUntil([&] { return VideoPosition(engine) == shown + kSecond / 10; }, 3s))
        << VideoPosition(engine) - shown;
    EXPECT_EQ(State(engine), GST_STATE_PAUSED);

    ASSERT_TRUE(engine.GotoEnd(0));
    EXPECT_TRUE(WaitUntil([&] { return Position(engine) >= 57 * kSecond; }, 5s)) << Position(engine);
    ASSERT_TRUE(engine.GotoStart());
    EXPECT_TRUE(WaitUntil([&] { return Position(engine) >= 0 && Position(engine) < kSecond; }, 5s))
        << Position(engine);

    // A jump asked for while stopped takes effect when the file runs again.
    ASSERT_TRUE(engine.Stop());
    ASSERT_TRUE(engine.GotoEnd(0));
    ASSERT_TRUE(engine.Pause(true));
    EXPECT_GE(Position(engine), 57 * kSecond);
}

TEST_F(LongFile, SoundOffMutesAndVolumeIsCubic) {
    ASSERT_TRUE(engine.Play(nullptr));
    EXPECT_FALSE(engine.PlaySound(false, 65535));
    EXPECT_TRUE(PlaybinMuted(engine));

    struct Case {
        std::int32_t volume;
        double linear;
    };
    for (const Case c : {Case{65535, 1.0}, Case{32767, std::pow(32767 / 65535.0, 3)}, Case{0, 0.0},
                         Case{6553, std::pow(6553 / 65535.0, 3)}, Case{70000, 1.0}, Case{-5, 0.0}}) {
        EXPECT_TRUE(engine.PlaySound(true, c.volume)) << c.volume;
        EXPECT_FALSE(PlaybinMuted(engine));
        EXPECT_NEAR(PlaybinVolume(engine), c.linear, 1e-6) << c.volume;
    }
}

TEST(CDxCtrlClosed, EveryRealOperationRefusesWithoutAFile) {
    const std::string path = MediaPath("clip.mp4");
    ASSERT_FALSE(path.empty());
    CDxCtrl engine(CDXGraph::Output::Fake);
    ASSERT_TRUE(engine.OpenFile(Wide(path)));
    ASSERT_TRUE(engine.Play(nullptr));
    EXPECT_TRUE(engine.CloseFile());
    EXPECT_TRUE(engine.CloseFile());

    EXPECT_FALSE(engine.Play(nullptr));
    EXPECT_FALSE(engine.Pause(true));
    EXPECT_FALSE(engine.Stop());
    EXPECT_FALSE(engine.Fast());
    EXPECT_FALSE(engine.Slow());
    EXPECT_FALSE(engine.GotoStart());
    EXPECT_FALSE(engine.GotoEnd(100));
    EXPECT_FALSE(engine.OneByOne());
    EXPECT_FALSE(engine.PlaySound(true, 1000));
    EXPECT_EQ(engine.GetFileTime(), 0u);
}

TEST(CDxCtrlOpen, ShortFileRendersButIsRefused) {
    const std::string path = MediaPath("short.mp4");  // 0.8 s
    ASSERT_FALSE(path.empty());
    CDxCtrl engine(CDXGraph::Output::Fake);
    EXPECT_TRUE(engine.ProbeRender(Wide(path)));
    EXPECT_FALSE(engine.OpenFile(Wide(path)));
    EXPECT_EQ(engine.Graph(), nullptr);
    EXPECT_FALSE(engine.Play(nullptr));
}

TEST(CDxCtrlOpen, FilesOneAfterAnotherEachOnTheirOwnMerits) {
    CDxCtrl engine(CDXGraph::Output::Fake);
    const struct {
        const char *name;
        bool opens;
        std::uint32_t seconds;
    } files[] = {{"clip.avi", true, 2}, {"random.bin", false, 0}, {"clip.wmv", true, 2},
                 {"short.mp4", false, 0}, {"long.mp4", true, 59}, {"clip.mkv", true, 2}};
    for (const auto &f : files) {
        const std::string path = MediaPath(f.name);
        ASSERT_FALSE(path.empty()) << f.name;
        EXPECT_EQ(engine.OpenFile(Wide(path)), f.opens) << f.name;
        EXPECT_EQ(engine.GetFileTime(), f.seconds) << f.name;
        EXPECT_EQ(engine.Play(nullptr), f.opens) << f.name;
        if (f.opens) EXPECT_TRUE(WaitUntil([&] { return Position(engine) > 0; }, 5s)) << f.name;
    }
}

// The operations the engine has no real counterpart for answer fixed values and never write
// their output arguments; without a file, the played time is 0 and cannot be set.
TEST(CDxCtrlInert, OperationsWithoutEffectAnswerFixedValues) {
    CDxCtrl engine(CDXGraph::Output::Fake);
    EXPECT_TRUE(engine.GetPort());
    EXPECT_TRUE(engine.ReversePlay());
    EXPECT_TRUE(engine.OneByOneBack());
    EXPECT_TRUE(engine.Reserved14());
    EXPECT_TRUE(engine.Reserved16(1, 2, 3, 4));
    EXPECT_TRUE(engine.SetCurrentFrameNum(10));
    // Without a file there is nowhere to seek.
    EXPECT_FALSE(engine.SetPlayedTime(10));
    EXPECT_FALSE(engine.SetPlayedTimeMs(10));
    EXPECT_TRUE(engine.Reserved24(1, 2));
    EXPECT_TRUE(engine.Reserved37(1));
    EXPECT_TRUE(engine.EnableIVS(true));
    EXPECT_TRUE(engine.PrepareClose());
    EXPECT_TRUE(engine.EnableMD(true));
    EXPECT_EQ(engine.GetPlayedTime(), 0u);
    EXPECT_EQ(engine.GetCurrentFrameNum(), 0u);
    EXPECT_EQ(engine.GetFileTotalFrames(), 0u);
    EXPECT_EQ(engine.GetSdkVersion(), 0u);

    std::uint8_t buf[8] = {};
    std::uint32_t written = 0xABCD;
    EXPECT_TRUE(engine.GetBMP(buf, sizeof buf, &written));
    EXPECT_TRUE(engine.GetJPEG(buf, sizeof buf, &written));
    EXPECT_EQ(written, 0xABCDu);
    std::int32_t width = -7, height = -7;
    EXPECT_TRUE(engine.GetPictureSize(&width, &height));
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -7);
    KEYFRAME_POS pos{};
    pos.nFilePos = 0x5A5A;
    EXPECT_TRUE(engine.GetKeyFramePos(1, 2, &pos));
    EXPECT_TRUE(engine.GetNextKeyFramePos(1, 2, &pos));
    EXPECT_EQ(pos.nFilePos, 0x5A5A);
    STREAM_TIME time{};
    time.year = 1999;
    EXPECT_EQ(engine.GetSystemTime(&time), 1);
    EXPECT_EQ(time.year, 1999);
}

// The native engine's picture settings, regions, colour, key, messages and callbacks have no
// counterpart here: a playing file keeps its state, rate and sound through all of them, plays on
// to its end, and nothing reaches the window or the callbacks' user data on the way.
TEST(CDxCtrlInert, SettingsAndCallbacksLeaveThePlayingFileAlone) {
    const std::string path = MediaPath("clip.mp4");  // 2.5 s
    ASSERT_FALSE(path.empty());
    CDxCtrl engine(CDXGraph::Output::Fake);
    ASSERT_TRUE(engine.OpenFile(Wide(path)));
    ASSERT_TRUE(engine.Play(nullptr));
    ASSERT_TRUE(engine.PlaySound(true, 40000));
    ASSERT_TRUE(WaitUntil([&] { return Position(engine) > kSecond / 5; }, 5s));
    const double volume = PlaybinVolume(engine);

    rt::HeadlessSurface window;
    std::array<std::uint8_t, 64> user;
    user.fill(0x5A);

    engine.Reserved25();
    engine.SetDeflash(false);
    engine.SetPicQuality(false);
    engine.SetDisplayType(0);
    engine.SetTimerType(0);
    engine.ThrowBFrameNum(2);
    engine.SetDisplayRegion(1, SOURCE_RECT{0, 0, 10, 10}, window.handle(), 1);
    engine.RefreshPlay();
    engine.RefreshPlayEx(1);
    engine.SetPlayOptimization(1);
    engine.SetEncChangeMsg(window.handle());
    engine.SetFileEndMsg(window.handle());
    engine.SetFileRefCallBack(user.data());
    engine.SetCheckWatermarkCallBack(user.data());
    engine.SetDisplayCallBack();
    engine.SetDecCallBack();
    engine.SetColor(1, 2, 3, 4);
    engine.RegisterDrawFun(user.data());
    engine.SetSecretKey("0123456789abcdef");

    EXPECT_EQ(State(engine), GST_STATE_PLAYING);
    EXPECT_EQ(Rate(engine), 1.0);
    EXPECT_EQ(PlaybinVolume(engine), volume);
    EXPECT_FALSE(PlaybinMuted(engine));
    std::int64_t duration = -1;
    ASSERT_EQ(engine.Graph()->GetDuration(&duration), CDXGraph::kOk);
    EXPECT_TRUE(WaitUntil([&] { return Position(engine) >= duration - kSecond / 10; }, 5s))
        << Position(engine) << " of " << duration;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(window.messages(), 0) << "no message, not even at the end of the file";
    EXPECT_EQ(window.count(), 0u) << "no picture goes to the region's window";
    EXPECT_TRUE(std::all_of(user.begin(), user.end(), [](std::uint8_t b) { return b == 0x5A; }));
}
