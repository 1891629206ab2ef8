// The engine layer over the real libStreamPlay, with recordings made by korvex-rec and common
// media files made by ffmpeg.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "CDxCtrl.h"
#include "CPlayerCore.h"
#include "CTarnCtrl.h"
#include "HeadlessSurface.h"
#include "MediaFiles.h"
#include "RecordingFixture.h"
#include "korvex/DebugOutput.h"

namespace {

using namespace std::chrono_literals;

// Widens each byte on its own, which is correct only for ASCII paths such as the generated test
// files.
std::wstring Wide(const std::string &s) { return std::wstring(s.begin(), s.end()); }

// 4 s of 352x288 at 25 fps: 100 frames, a key frame every 50, absolute time from 08:30:00.
const std::string &Recording() {
    // The static makes the recorder run once per test process, and every test shares the same
    // file.
    static const std::string path = korvex::test::makeRecording(
        {"--seconds", "4", "--size", "352x288", "--start", "2026-12-01 08:30:00"});
    return path;
}


// Whether a file is native is decided by the library opening it, not by its extension. The
// common-format file, a missing path and a directory are all refused.
TEST(NativeProbe, DecidesByContentAndGivesItsPortBack) {
    ASSERT_FALSE(Recording().empty());
    ASSERT_FALSE(korvex::test::AviFile().empty());
    EXPECT_TRUE(CTarnCtrl::ProbeFile(Wide(Recording())));
    // A recording named like a common-format file is still native.
    const std::string renamed = korvex::test::tempPath(".avi");
    std::filesystem::copy_file(Recording(), renamed);
    EXPECT_TRUE(CTarnCtrl::ProbeFile(Wide(renamed)));

    EXPECT_FALSE(CTarnCtrl::ProbeFile(Wide(korvex::test::AviFile())));
    EXPECT_FALSE(CTarnCtrl::ProbeFile(L"/nonexistent/cam.mp4"));
    EXPECT_FALSE(CTarnCtrl::ProbeFile(Wide(korvex::test::testTempDir())));
    // Refused files cost no port: far more probes than the library has ports.
    for (int i = 0; i < SPLAY_MAX_PORT + 8; ++i) ASSERT_FALSE(CTarnCtrl::ProbeFile(Wide(korvex::test::AviFile()))) << i;
    // After many refused probes a native probe still gets a port, which shows that each refused
    // probe freed its port.
    EXPECT_TRUE(CTarnCtrl::ProbeFile(Wide(Recording())));
}

// The core probes the native engine first. Only a file that the common-format engine can render
// gives ENGINE_COMMON_FORMAT. Empty or junk input leaves ENGINE_NONE.
TEST(PlayerCoreOverLibrary, ChoosesTheEngineByProbing) {
    CPlayerCore core;
    EXPECT_TRUE(core.Open(Wide(Recording())));
    EXPECT_EQ(core.EngineType(), ENGINE_NATIVE);
    core.Close();

    EXPECT_FALSE(core.Open(L""));
    EXPECT_EQ(core.EngineType(), ENGINE_NONE);

    // Several common-format files in a row: each probe renders in a fresh graph.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(core.Open(Wide(korvex::test::AviFile()))) << i;
        EXPECT_EQ(core.EngineType(), ENGINE_COMMON_FORMAT);
        // The proxy must actually hold the common-format engine, not just report its type.
        EXPECT_NE(dynamic_cast<CDxCtrl *>(core.Proxy()->Engine()), nullptr);
        core.Close();
    }
    // A file neither engine takes.
    EXPECT_FALSE(core.Open(Wide(korvex::test::JunkFile())));
    EXPECT_EQ(core.EngineType(), ENGINE_NONE);
}

class NativeEngineFile : public ::testing::Test {
protected:
    // A port is needed before OpenFile can open the shared recording.
    void SetUp() override {
        ASSERT_FALSE(Recording().empty());
        ASSERT_TRUE(m_engine.GetPort());
        ASSERT_TRUE(m_engine.OpenFile(Wide(Recording())));
    }
    void TearDown() override { m_engine.CloseFile(); }
    CTarnCtrl m_engine;
};

// At 25 fps, 100 frames last 4 s. GotoEnd starts at 100, which is refused, and lands on 99. A key
// frame every 50 frames means the key frame at or before 3000 ms is frame 50, and 50 / 25 fps
// gives 2000 ms.
TEST_F(NativeEngineFile, ReportsLengthSizeAndLocates) {
    EXPECT_EQ(m_engine.GetFileTime(), 4u);
    EXPECT_EQ(m_engine.GetFileTotalFrames(), 100u);
    std::int32_t w = 0, h = 0;
    EXPECT_TRUE(m_engine.GetPictureSize(&w, &h));
    EXPECT_EQ(w, 352);
    EXPECT_EQ(h, 288);

    EXPECT_TRUE(m_engine.SetCurrentFrameNum(60));
    EXPECT_EQ(m_engine.GetCurrentFrameNum(), 60u);
    EXPECT_TRUE(m_engine.GotoStart());
    EXPECT_EQ(m_engine.GetCurrentFrameNum(), 0u);
    // The walk back starts at the frame count, one past the last frame.
    EXPECT_TRUE(m_engine.GotoEnd(m_engine.GetFileTotalFrames()));
    EXPECT_EQ(m_engine.GetCurrentFrameNum(), 99u);
    EXPECT_TRUE(m_engine.SetPlayedTime(2));
    EXPECT_EQ(m_engine.GetPlayedTime(), 2u);

    KEYFRAME_POS pos{};
    EXPECT_TRUE(m_engine.GetKeyFramePos(3000, SPLAY_BY_FRAMETIME, &pos));
    EXPECT_EQ(pos.nFrameNum, 50u);
    EXPECT_EQ(pos.nFrameTime, 2000u);
}

// 65 s lies past the 4 s recording and frame 100000 lies past its 100 frames, so both seeks fail
// and each logs the library's error code.
TEST_F(NativeEngineFile, LocatingOutsideTheRecordingFailsWithItsDiagnostic) {
    std::mutex mutex;
    std::vector<std::string> lines;
    korvex::setDebugCapture([&](const std::string &l) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(l);
    });
    EXPECT_FALSE(m_engine.SetPlayedTime(65));
    EXPECT_FALSE(m_engine.SetCurrentFrameNum(100000));
    korvex::setDebugCapture({});
    EXPECT_EQ(lines, (std::vector<std::string>{"SPlay_SetPlayedTimeEx dwErr=17",
                                               "SPlay_SetCurrentFrameNum dwErr=17"}));
}

// Frame 25 at 25 fps is 1 s after the recording's start, so the absolute time shows second 1. The
// JPEG must begin with the FF D8 start-of-image marker and the BMP with "BM".
TEST_F(NativeEngineFile, SnapshotsAndAbsoluteTimeOfTheShownFrame) {
    ASSERT_TRUE(m_engine.SetCurrentFrameNum(25));
    std::vector<std::uint8_t> buf(4 << 20);
    std::uint32_t written = 0;
    ASSERT_TRUE(m_engine.GetJPEG(buf.data(), static_cast<std::uint32_t>(buf.size()), &written));
    ASSERT_GT(written, 2u);
    EXPECT_EQ(buf[0], 0xFF);
    EXPECT_EQ(buf[1], 0xD8);
    ASSERT_TRUE(m_engine.GetBMP(buf.data(), static_cast<std::uint32_t>(buf.size()), &written));
    EXPECT_EQ(buf[0], 'B');
    EXPECT_EQ(buf[1], 'M');

    STREAM_TIME t{};
    EXPECT_EQ(m_engine.GetSystemTime(nullptr), 0);
    ASSERT_EQ(m_engine.GetSystemTime(&t), 1);
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.hour, 8);
    EXPECT_EQ(t.minute, 30);
    EXPECT_EQ(t.second, 1);
}

// Plays the recording into a headless surface, waits up to 5 s for 10 rendered frames, and then
// checks that pausing holds the frame and that stepping forward and back moves it by exactly one.
TEST(PlayerCoreOverLibrary, PlaysIntoAWindowPausesStepsAndCloses) {
    ASSERT_FALSE(Recording().empty());

    rt::HeadlessSurface surface;
    CWindowHandle *window = surface.handle();

    CPlayerCore core;
    PlaybackSettings settings;
    settings.hVideoWnd = window;
    core.SetSettings(settings);
    ASSERT_TRUE(core.Open(Wide(Recording())));
    // The window and the report sink are registered before StartPlayback, so the end-of-file
    // message and the index-ready state checked below reach them.
    core.Proxy()->SetFileEndMsg(window);
    core.Proxy()->SetFileRefCallBack(&core.Reports());
    ASSERT_TRUE(core.StartPlayback(Wide(Recording())));
    EXPECT_EQ(core.TotalFrames(), 100u);

    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (surface.count() < 10 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_GE(surface.count(), 10u);

    ASSERT_TRUE(core.PauseCore());
    std::this_thread::sleep_for(100ms);
    const std::uint32_t paused = core.Proxy()->GetCurrentFrameNum();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(core.Proxy()->GetCurrentFrameNum(), paused) << "a paused file stays on its frame";
    ASSERT_TRUE(core.Proxy()->OneByOne());
    EXPECT_EQ(core.Proxy()->GetCurrentFrameNum(), paused + 1);
    ASSERT_TRUE(core.Proxy()->OneByOneBack());
    EXPECT_EQ(core.Proxy()->GetCurrentFrameNum(), paused);
    EXPECT_TRUE(core.Resume());

    // Played to its end, the library tells the window.
    ASSERT_TRUE(core.Proxy()->SetPlayedTimeMs(3500));
    const auto endDeadline = std::chrono::steady_clock::now() + 5s;
    while (surface.messages(SPLAY_WM_FILE_END) == 0 && std::chrono::steady_clock::now() < endDeadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_GE(surface.messages(SPLAY_WM_FILE_END), 1);
    EXPECT_TRUE(core.Reports().IsIndexReady());
    core.Close();
    EXPECT_EQ(core.PlayState(), PLAY_STATE_CLOSED);
}

}  // namespace
