// The player core's engine choice, start sequence, state machine and callbacks, and the
// proxy's answers without an engine, against the recording test double of the library.
#include <gtest/gtest.h>

#include <cstring>

#include "CPlayerCore.h"
#include "CPlayerOwner.h"
#include "CTarnCtrl.h"
#include "FakeStreamPlay.h"
#include "SpeedLadder.h"

namespace {

using Names = std::vector<std::string>;

// The core's settings with one or more of them changed.
template <typename Change>
void ChangeSettings(CPlayerCore &core, Change change) {
    // Copies the settings, applies the change to the copy and sets it back, so a test alters one
    // field without restating the rest.
    PlaybackSettings settings = core.Settings();
    change(settings);
    core.SetSettings(settings);
}

class CPlayerCoreTest : public ::testing::Test {
protected:
    // The test double's record of calls, results and handlers is global, so each test starts from
    // a clean one.
    void SetUp() override { fakesplay::Reset(); }

    // A core with a native engine for an opened file, with the calls so far forgotten.
    void OpenNative() {
        // With the double's default results the library's probe succeeds, so the core picks the
        // native engine; the Reset after it leaves only the calls the test itself provokes.
        ASSERT_TRUE(m_core.Open(L"/rec/cam1.mp4"));
        ASSERT_EQ(m_core.EngineType(), ENGINE_NATIVE);
        fakesplay::Reset();
    }

    CPlayerCore m_core;
};

// An empty path is refused before any library call, and the core still holds a proxy, only without
// an engine.
TEST_F(CPlayerCoreTest, EmptyPathFailsBothProbes) {
    EXPECT_FALSE(m_core.Open(L""));
    EXPECT_EQ(m_core.EngineType(), ENGINE_NONE);
    EXPECT_TRUE(fakesplay::Calls().empty());
    // The proxy stays, with no engine.
    ASSERT_NE(m_core.Proxy(), nullptr);
    EXPECT_EQ(m_core.Proxy()->Engine(), nullptr);
}

// The .avi name does not matter, only the library's probe; the probe takes and frees a port of its
// own before the engine takes another through the proxy.
TEST_F(CPlayerCoreTest, FileTheLibraryOpensGetsTheNativeEngineWhateverItsName) {
    EXPECT_TRUE(m_core.Open(L"/rec/clip.avi"));
    EXPECT_EQ(m_core.EngineType(), ENGINE_NATIVE);
    EXPECT_NE(dynamic_cast<CTarnCtrl *>(m_core.Proxy()->Engine()), nullptr);
    // The probe's own port, then the engine's port through the proxy.
    EXPECT_EQ(fakesplay::CallNames(), (Names{"GetPort", "OpenFile", "CloseFile", "FreePort", "GetPort"}));
}

// With OpenFile failing, the probe refuses the file and no other engine takes it, so the core
// keeps no engine.
TEST_F(CPlayerCoreTest, FileNeitherEngineTakesIsRefused) {
    fakesplay::SetResult("OpenFile", 0);
    EXPECT_FALSE(m_core.Open(L"/nonexistent/file.mp4"));
    EXPECT_EQ(m_core.EngineType(), ENGINE_NONE);
    EXPECT_EQ(m_core.Proxy()->Engine(), nullptr);
}

// The defaults a new core holds before any SetSettings; the speed level is read from the core
// itself, not from PlaybackSettings.
TEST_F(CPlayerCoreTest, StartsWithTheInitialSettings) {
    const PlaybackSettings &s = m_core.Settings();
    EXPECT_EQ(s.hVideoWnd, nullptr);
    EXPECT_TRUE(s.bHighQuality);
    EXPECT_TRUE(s.bDeflash);
    EXPECT_EQ(s.nPlayOptimization, 0);
    EXPECT_EQ(s.nThrowBFrames, 0);
    EXPECT_EQ(s.nTimerType, 1);
    EXPECT_EQ(s.nDisplayType, 1);
    EXPECT_TRUE(s.bSoundOn);
    EXPECT_EQ(m_core.SpeedLevel(), 0);
    EXPECT_EQ(s.nVolume, 0x7FFF);
    EXPECT_FALSE(s.bBackPlay);
}

TEST_F(CPlayerCoreTest, StartPlaybackAppliesTheSettingsInOrder) {
    OpenNative();
    // The handlers make the double report 250 frames and a file time of 10, which the core must
    // keep as TotalFrames and FileTime.
    fakesplay::SetHandler("GetFileTotalFrames", [](const fakesplay::Call &) { return 250; });
    fakesplay::SetHandler("GetFileTime", [](const fakesplay::Call &) { return 10; });
    CWindowHandle video;
    PlaybackSettings settings;
    settings.hVideoWnd = &video;
    settings.bHighQuality = false;
    settings.bDeflash = false;
    settings.nThrowBFrames = 2;
    settings.nTimerType = 0;
    settings.nDisplayType = 3;
    settings.nVolume = 1234;
    m_core.SetSettings(settings);
    ASSERT_TRUE(m_core.StartPlayback(L"/rec/cam1.mp4"));
    // The start order: open, read time and frames, Play, refresh, sound and volume, the picture
    // settings, and the picture size last.
    EXPECT_EQ(fakesplay::CallNames(),
              (Names{"OpenFile", "GetFileTime", "GetFileTotalFrames", "Play", "RefreshPlay",
                     "PlaySound", "SetVolume", "SetTimerType", "SetDeflash", "SetDisplayType",
                     "SetPicQuality", "ThrowBFrameNum", "GetPictureSize"}));
    // Reads the second recorded argument of the first call of that name, the value each setter was
    // given.
    auto arg = [](const char *name) { return fakesplay::CallsOf(name).at(0).args.at(1); };
    // Play receives the address of the video handle's splay member, not the handle itself.
    EXPECT_EQ(arg("Play"), reinterpret_cast<std::intptr_t>(&video.splay));
    EXPECT_EQ(arg("SetVolume"), 1234);
    EXPECT_EQ(arg("SetTimerType"), 0);
    EXPECT_EQ(arg("SetDeflash"), 0);
    EXPECT_EQ(arg("SetDisplayType"), 3);
    EXPECT_EQ(arg("SetPicQuality"), 0);
    EXPECT_EQ(arg("ThrowBFrameNum"), 2);
    EXPECT_EQ(m_core.FileTime(), 10u);
    EXPECT_EQ(m_core.TotalFrames(), 250u);
    // The width comes from the double's default answer to GetPictureSize.
    EXPECT_EQ(m_core.PictureWidth(), 704);
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_PLAYING);
}

TEST_F(CPlayerCoreTest, FailedCallsDuringStartDoNotStopIt) {
    OpenNative();
    // Failures of OpenFile, Play, PlaySound and GetPictureSize during the start are passed over:
    // StartPlayback still returns true and the state becomes playing.
    for (const char *name : {"OpenFile", "Play", "PlaySound", "GetPictureSize"})
        fakesplay::SetResult(name, 0);
    EXPECT_TRUE(m_core.StartPlayback(L"/rec/cam1.mp4"));
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_PLAYING);
}

TEST_F(CPlayerCoreTest, ReverseStartGoesToTheLastFrameThenPlaysBackwards) {
    OpenNative();
    // With bBackPlay the start seeks to frame 50, the total the double reports, and ReversePlay
    // follows right after it.
    fakesplay::SetHandler("GetFileTotalFrames", [](const fakesplay::Call &) { return 50; });
    ChangeSettings(m_core, [](PlaybackSettings &s) { s.bBackPlay = true; });
    m_core.StartPlayback(L"/rec/cam1.mp4");
    Names names = fakesplay::CallNames();
    auto at = std::find(names.begin(), names.end(), "SetCurrentFrameNum");
    ASSERT_NE(at, names.end());
    EXPECT_EQ(*(at + 1), "ReversePlay");
    EXPECT_EQ(fakesplay::CallsOf("SetCurrentFrameNum").at(0).args.at(1), 50);
}

// Each case stores a level, queues results for Fast (level above 0) or Slow (below 0) and counts
// the calls. At start the steps stop at the first refusal: level 3 with results 1, 0, 1 makes 2
// calls. On Resume from stopped all steps run whatever they return: 3 calls. Level 0 makes none.
TEST_F(CPlayerCoreTest, SpeedStepsAtStartStopAtTheFirstFailureButNotOnResumeFromStop) {
    struct Case {
        std::int32_t level;
        std::vector<std::int64_t> results;  // of Fast or Slow, in order
        std::size_t startCalls;
        std::size_t resumeCalls;
    };
    const std::vector<Case> cases = {
        {3, {1, 0, 1}, 2, 3},
        {3, {1, 1, 1}, 3, 3},
        {-2, {0, 1}, 1, 2},
        {0, {}, 0, 0},
    };
    for (const auto &c : cases) {
        // A fresh core per case, so one case's level and state do not carry into the next.
        CPlayerCore core;
        ASSERT_TRUE(core.Open(L"/rec/cam1.mp4"));
        core.ChangeSpeedTo(c.level);
        const std::string step = c.level > 0 ? "Fast" : "Slow";
        fakesplay::Reset();
        fakesplay::QueueResults(step, c.results);
        core.StartPlayback(L"/rec/cam1.mp4");
        EXPECT_EQ(fakesplay::CallsOf(step).size(), c.startCalls) << "start, level " << c.level;
        // The speed steps come after Play.
        if (c.startCalls) {
            Names names = fakesplay::CallNames();
            EXPECT_LT(std::find(names.begin(), names.end(), "Play") - names.begin(),
                      std::find(names.begin(), names.end(), step) - names.begin());
        }

        // Forced to stopped without a library call, so Resume takes its path from stopped.
        core.SetPlayState(PLAY_STATE_STOPPED);
        fakesplay::Reset();
        fakesplay::QueueResults(step, c.results);
        EXPECT_TRUE(core.Resume());
        EXPECT_EQ(fakesplay::CallsOf(step).size(), c.resumeCalls) << "resume, level " << c.level;
        // Resume from stopped repeats the speed steps but not the picture settings of the start.
        EXPECT_TRUE(fakesplay::CallsOf("SetTimerType").empty()) << "picture settings are not re-applied";
        EXPECT_EQ(core.PlayState(), PLAY_STATE_PLAYING);
    }
}

// The window asks once; the core probes once, registers every message and callback before the
// engine opens the file, starts it with the settings of the request, then sets the overlays.
TEST_F(CPlayerCoreTest, OpenAndPlayRunsTheWholeOpenInTheOrderTheEnginesRelyOn) {
    // An owner that does nothing, there only to be registered as the drawing owner.
    struct NoDrawing final : CPlayerOwner {
        void OnVideoFrameInfo(const SPLAY_FRAME_INFO &) override {}
        void DrawOnPicture(SPLAY_DC *) override {}
    } owner;
    CWindowHandle messages, video;
    OpenRequest request;
    // A non-ASCII path: both OpenFile calls must receive it as UTF-8, ü as the bytes C3 BC.
    request.path = L"/rec/Kamera \u00fc.mp4";
    request.streamKey = "mv_lanterns_5821";
    request.messageWindow = &messages;
    request.drawOwner = &owner;
    request.settings.hVideoWnd = &video;
    request.settings.nVolume = 1234;
    request.settings.nThrowBFrames = 1;
    request.bShowIVS = true;
    // Set beforehand so the test can see OpenAndPlay clear it for the new file.
    m_core.Reports().SetIndexReady();
    fakesplay::SetNextPort(5);

    ASSERT_TRUE(m_core.OpenAndPlay(request));
    // The probe's port is freed before the engine's GetPort; the key, messages and callbacks are
    // all registered before the engine's OpenFile, then the normal start sequence runs, then
    // EnableIVS and EnableMD.
    EXPECT_EQ(fakesplay::CallNames(),
              (Names{"GetPort", "OpenFile", "CloseFile", "FreePort",  // the one probe
                     "GetPort", "SetSecretKey", "SetEncChangeMsg", "SetFileEndMsg", "SetFileRefCallBack",
                     "SetCheckWatermarkCallBack", "SetDisplayCallBack", "RegisterDrawFun", "SetDecCallBackEx",
                     "OpenFile", "GetFileTime", "GetFileTotalFrames", "Play", "RefreshPlay", "PlaySound",
                     "SetVolume", "SetTimerType", "SetDeflash", "SetDisplayType", "SetPicQuality",
                     "ThrowBFrameNum", "GetPictureSize", "EnableIVS", "EnableMD"}));
    // The probe and the engine open the same file under the same name.
    const auto opens = fakesplay::CallsOf("OpenFile");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].text, "/rec/Kamera \xC3\xBC.mp4");
    EXPECT_EQ(opens[1].text, opens[0].text);
    EXPECT_EQ(fakesplay::CallsOf("SetSecretKey").at(0).text, "mv_lanterns_5821");
    // The double keeps the windows and user pointers it was given: file-end messages go to the
    // message window's splay handle, drawing calls back to the owner, and file-reference reports
    // to the core's reports object.
    const auto reg = fakesplay::LastRegistered();
    EXPECT_EQ(reg.fileEndWindow, &messages.splay);
    EXPECT_EQ(reg.drawUser, static_cast<CPlayerOwner *>(&owner));
    EXPECT_EQ(reg.fileRefUser, &m_core.Reports());
    EXPECT_FALSE(m_core.Reports().IsIndexReady()) << "the new file's index is not ready yet";
    // The request's settings replace the core's own, so the next start uses them.
    EXPECT_EQ(m_core.Settings(), request.settings);
    EXPECT_EQ(fakesplay::CallsOf("SetVolume").at(0).args.at(1), 1234);
    // bShowIVS set gives EnableIVS 1, while EnableMD receives 0.
    EXPECT_EQ(fakesplay::CallsOf("EnableIVS").at(0).args.at(1), 1);
    EXPECT_EQ(fakesplay::CallsOf("EnableMD").at(0).args.at(1), 0);
    EXPECT_EQ(m_core.EngineType(), ENGINE_NATIVE);
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_PLAYING);

    // A file no engine takes registers nothing and starts nothing.
    m_core.CloseAndResetSpeed();
    fakesplay::Reset();
    fakesplay::SetResult("OpenFile", 0);
    request.path = L"/nonexistent/cam1.mp4";
    EXPECT_FALSE(m_core.OpenAndPlay(request));
    EXPECT_EQ(fakesplay::CallNames(), (Names{"GetPort", "OpenFile", "FreePort"}));
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_CLOSED);
}

// The window's Faster and Slower: the engine's step, the level and the B-frame rule, each from
// the core. Past either end of the ladder and while paused the engine is not asked.
TEST_F(CPlayerCoreTest, SpeedCommandsStepTheEngineAndKeepTheLevelOnTheLadder) {
    using korvex::playback::kMaxSpeedLevel;
    using korvex::playback::kMinSpeedLevel;
    // The walk starts from a playing core at level 0.
    OpenNative();
    m_core.StartPlayback(L"/rec/cam1.mp4");
    struct Step {
        bool up;
        std::int32_t level;
        Names calls;
    };
    const Names none;
    // The expected walk: up to kMaxSpeedLevel, each step a Fast plus the B-frame count; one step
    // more is refused with no call; down to 1 with Slow only; down from 1 to kMinSpeedLevel with
    // Slow plus a count of 0; one more refused; then one Fast up. The count is sent when an up
    // step ends above 0 or a down step ends at or below 0.
    std::vector<Step> steps;
    for (std::int32_t level = 1; level <= kMaxSpeedLevel; ++level)
        steps.push_back({true, level, {"Fast", "ThrowBFrameNum"}});
    steps.push_back({true, kMaxSpeedLevel, none});
    for (std::int32_t level = kMaxSpeedLevel - 1; level > 0; --level) steps.push_back({false, level, {"Slow"}});
    for (std::int32_t level = 0; level >= kMinSpeedLevel; --level)
        steps.push_back({false, level, {"Slow", "ThrowBFrameNum"}});
    steps.push_back({false, kMinSpeedLevel, none});
    steps.push_back({true, kMinSpeedLevel + 1, {"Fast"}});
    for (const Step &s : steps) {
        fakesplay::Reset();
        // The return is true exactly when the engine was asked.
        EXPECT_EQ(s.up ? m_core.SpeedUp() : m_core.SpeedDown(), !s.calls.empty());
        SCOPED_TRACE(testing::Message() << (s.up ? "up to " : "down to ") << s.level);
        EXPECT_EQ(m_core.SpeedLevel(), s.level);
        EXPECT_EQ(fakesplay::CallNames(), s.calls);
        if (s.calls.size() == 2) {
            // The count sent and stored is kFastBFrameDrop above normal speed and 0 at or below
            // it.
            const std::int64_t drop = s.level > 0 ? korvex::playback::kFastBFrameDrop : 0;
            EXPECT_EQ(fakesplay::CallsOf("ThrowBFrameNum").at(0).args.at(1), drop);
            EXPECT_EQ(m_core.Settings().nThrowBFrames, drop) << "kept for the next file";
        }
    }

    // A refused step changes nothing; paused, nothing is tried.
    fakesplay::Reset();
    // A refused Fast leaves the level at kMinSpeedLevel + 1 and sends no B-frame count.
    fakesplay::SetResult("Fast", 0);
    EXPECT_FALSE(m_core.SpeedUp());
    EXPECT_EQ(m_core.SpeedLevel(), kMinSpeedLevel + 1);
    EXPECT_TRUE(fakesplay::CallsOf("ThrowBFrameNum").empty());
    fakesplay::Reset();
    // Once paused, SpeedDown makes no library call at all and returns false.
    ASSERT_TRUE(m_core.PauseCore());
    fakesplay::Reset();
    EXPECT_FALSE(m_core.SpeedDown());
    EXPECT_TRUE(fakesplay::Calls().empty());
    EXPECT_EQ(m_core.SpeedLevel(), kMinSpeedLevel + 1);
}

// The settings dialog's choice: kept for the next start without a file, stepped to with one,
// stopping where the engine refused; the close undoes whatever was reached.
TEST_F(CPlayerCoreTest, ChosenSpeedWaitsForTheNextStartAndCloseUndoesTheLevelReached) {
    // With no engine yet, ChangeSpeedTo only stores the level, kept within the ladder, so 9
    // becomes kMaxSpeedLevel.
    EXPECT_TRUE(m_core.ChangeSpeedTo(2));
    EXPECT_EQ(m_core.SpeedLevel(), 2);
    EXPECT_TRUE(fakesplay::Calls().empty());
    EXPECT_TRUE(m_core.ChangeSpeedTo(9));
    EXPECT_EQ(m_core.SpeedLevel(), korvex::playback::kMaxSpeedLevel) << "kept to the ladder";
    EXPECT_TRUE(m_core.ChangeSpeedTo(2));

    OpenNative();
    m_core.StartPlayback(L"/rec/cam1.mp4");
    // The stored level 2 is applied at start as two Fast calls.
    EXPECT_EQ(fakesplay::CallsOf("Fast").size(), 2u);

    fakesplay::Reset();
    // From 2 to -3 needs five Slow steps; the fourth is refused, so four calls are made and the
    // level stops at -1 after three successes. ChangeSpeedTo then returns false and, unlike
    // SpeedDown, sends no B-frame count.
    fakesplay::QueueResults("Slow", {1, 1, 1, 0});
    EXPECT_FALSE(m_core.ChangeSpeedTo(-3));
    EXPECT_EQ(fakesplay::CallsOf("Slow").size(), 4u);
    EXPECT_EQ(m_core.SpeedLevel(), -1) << "where the engine got to";
    EXPECT_TRUE(fakesplay::CallsOf("ThrowBFrameNum").empty()) << "the dialog's steps leave the drop count";

    // Below normal speed the close steps up with Fast, playing again on success; the level ends
    // at 0 even when the engine refuses.
    fakesplay::Reset();
    // At level -1 the close makes one Fast; though refused, the level is still reset to 0, and
    // since the core was paused, Stop and StopSound come before CloseFile.
    fakesplay::SetResult("Fast", 0);
    m_core.SetPlayState(PLAY_STATE_PAUSED);
    m_core.CloseAndResetSpeed();
    EXPECT_EQ(fakesplay::CallNames(), (Names{"Fast", "Stop", "StopSound", "CloseFile", "Stop", "FreePort"}));
    EXPECT_EQ(m_core.SpeedLevel(), 0);
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_CLOSED);

    // Above normal speed it steps down with Slow.
    ASSERT_TRUE(m_core.ChangeSpeedTo(2));
    OpenNative();
    m_core.StartPlayback(L"/rec/cam1.mp4");
    fakesplay::Reset();
    // Stopped at level 2, the close makes two Slow calls to bring the level back and skips Stop
    // and StopSound because playback has already stopped.
    m_core.SetPlayState(PLAY_STATE_STOPPED);
    m_core.CloseAndResetSpeed();
    EXPECT_EQ(fakesplay::CallNames(), (Names{"Slow", "Slow", "CloseFile", "Stop", "FreePort"}));
    EXPECT_EQ(m_core.SpeedLevel(), 0);
}

TEST_F(CPlayerCoreTest, PauseAndResumeFollowThePlayState) {
    // Closed: nothing is possible.
    EXPECT_FALSE(m_core.PauseCore());
    EXPECT_FALSE(m_core.Resume());
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_CLOSED);

    OpenNative();
    m_core.StartPlayback(L"/rec/cam1.mp4");
    EXPECT_TRUE(m_core.PauseCore());
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_PAUSED);
    EXPECT_FALSE(m_core.PauseCore()) << "pause only from playing";
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_PAUSED);

    // Paused and reverse: a refused ReversePlay keeps the pause.
    ChangeSettings(m_core, [](PlaybackSettings &s) { s.bBackPlay = true; });
    fakesplay::SetResult("ReversePlay", 0);
    EXPECT_FALSE(m_core.Resume());
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_PAUSED);
    ChangeSettings(m_core, [](PlaybackSettings &s) { s.bBackPlay = false; });
    EXPECT_TRUE(m_core.Resume());
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_PLAYING);

    m_core.SetPlayState(PLAY_STATE_STOPPED);
    EXPECT_FALSE(m_core.PauseCore());
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_STOPPED);
}

// Faster, Slower and ReverseStart turn a paused core to playing only when the library call
// succeeds; the refused Fast leaves it paused.
TEST_F(CPlayerCoreTest, SpeedAndReverseSetPlayingOnlyOnSuccess) {
    OpenNative();
    m_core.SetPlayState(PLAY_STATE_PAUSED);
    fakesplay::SetResult("Fast", 0);
    EXPECT_FALSE(m_core.Faster());
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_PAUSED);
    EXPECT_TRUE(m_core.Slower());
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_PLAYING);
    m_core.SetPlayState(PLAY_STATE_PAUSED);
    EXPECT_TRUE(m_core.ReverseStart());
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_PLAYING);
}

// Close while playing: Stop and StopSound, CloseFile, then the engine's release; afterwards
// Proxy() is null, the state is closed and the index flag is cleared.
TEST_F(CPlayerCoreTest, CloseStopsClosesAndDestroysTheEngine) {
    OpenNative();
    m_core.StartPlayback(L"/rec/cam1.mp4");
    m_core.Reports().SetIndexReady();
    fakesplay::Reset();
    m_core.Close();
    EXPECT_EQ(fakesplay::CallNames(), (Names{"Stop", "StopSound", "CloseFile", "Stop", "FreePort"}));
    EXPECT_EQ(m_core.Proxy(), nullptr);
    EXPECT_EQ(m_core.PlayState(), PLAY_STATE_CLOSED);
    EXPECT_FALSE(m_core.Reports().IsIndexReady());

    // Without a proxy only the index-ready flag is cleared.
    m_core.Reports().SetIndexReady();
    fakesplay::Reset();
    m_core.Close();
    EXPECT_TRUE(fakesplay::Calls().empty());
    EXPECT_FALSE(m_core.Reports().IsIndexReady());

    // Operations without a proxy fail; the next Open creates a new one.
    EXPECT_FALSE(m_core.GotoLastFrame());
    EXPECT_FALSE(m_core.StartPlayback(L"/rec/cam1.mp4"));
    EXPECT_TRUE(m_core.Open(L"/rec/cam1.mp4"));
    EXPECT_NE(m_core.Proxy(), nullptr);
}

// Already stopped, Close goes straight to CloseFile.
TEST_F(CPlayerCoreTest, CloseAfterStopDoesNotStopTwice) {
    OpenNative();
    m_core.SetPlayState(PLAY_STATE_STOPPED);
    m_core.Close();
    EXPECT_EQ(fakesplay::CallNames(), (Names{"CloseFile", "Stop", "FreePort"}));
}

// The second recorded argument is 0 for the main region and 1 for the zoom region; each call
// carries its own window's splay handle, the main one from the settings' video window.
TEST_F(CPlayerCoreTest, RegionsGoToTheirWindows) {
    OpenNative();
    CWindowHandle video, zoom;
    ChangeSettings(m_core, [&](PlaybackSettings &s) { s.hVideoWnd = &video; });
    m_core.ShowMainRegion({0, 0, 352, 288});
    m_core.ShowZoomRegion(&zoom, {10, 10, 20, 20});
    auto regions = fakesplay::CallsOf("SetDisplayRegion");
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].args, (std::vector<std::int64_t>{7, 0, 0, 0, 352, 288,
                                                          reinterpret_cast<std::intptr_t>(&video.splay), 1}));
    EXPECT_EQ(regions[1].args.at(1), 1);
    EXPECT_EQ(regions[1].args.at(6), reinterpret_cast<std::intptr_t>(&zoom.splay));
    EXPECT_EQ(fakesplay::CallsOf("RefreshPlayEx").at(1).args.at(1), 1);
}

TEST_F(CPlayerCoreTest, LibraryCallbacksFillTheCoresReports) {
    OpenNative();
    CLibraryReports &reports = m_core.Reports();
    m_core.Proxy()->SetFileRefCallBack(&reports);
    m_core.Proxy()->SetCheckWatermarkCallBack(&reports);
    auto reg = fakesplay::LastRegistered();
    ASSERT_NE(reg.fileRef, nullptr);
    ASSERT_NE(reg.watermark, nullptr);

    // The file-reference callback marks the index ready only when called with the user pointer
    // registered for it; a call with null is ignored.
    reg.fileRef(7, nullptr);
    EXPECT_FALSE(reports.IsIndexReady());
    reg.fileRef(7, reg.fileRefUser);
    EXPECT_TRUE(reports.IsIndexReady());

    // Bytes 1 to 40; the watermark record keeps only the first 17 and leaves every later byte
    // zero.
    std::uint8_t data[40];
    for (int i = 0; i < 40; ++i) data[i] = static_cast<std::uint8_t>(i + 1);
    SPLAY_WATERMARK_INFO info{data, sizeof data, 0};
    reg.watermark(7, &info, reg.watermarkUser);
    auto record = reports.Watermark();
    EXPECT_EQ(std::memcmp(record.data(), data, 17), 0);
    for (std::size_t i = 17; i < record.size(); ++i) EXPECT_EQ(record[i], 0) << i;

    // A short report fills only what it has; nothing is read past its end.
    SPLAY_WATERMARK_INFO shortInfo{data + 20, 4, 0};
    // A 4-byte report starting at value 21 fills record[0..3] with 21 to 24, and record[4] is 0
    // although it held 5 before, so a new report replaces the old record.
    reg.watermark(7, &shortInfo, reg.watermarkUser);
    record = reports.Watermark();
    EXPECT_EQ(record[0], 21);
    EXPECT_EQ(record[4], 0);

    reports.ClearWatermark();
    // ClearWatermark returns the record to the value-initialized WatermarkRecord, all zeros.
    EXPECT_EQ(reports.Watermark(), CLibraryReports::WatermarkRecord{});
}

// Keeps the frame type of every OnVideoFrameInfo call and counts DrawOnPicture calls.
struct RecordingOwner final : CPlayerOwner {
    std::vector<std::int32_t> frameTypes;
    int draws = 0;
    void OnVideoFrameInfo(const SPLAY_FRAME_INFO &info) override { frameTypes.push_back(info.nType); }
    void DrawOnPicture(SPLAY_DC *) override { ++draws; }
};

TEST_F(CPlayerCoreTest, DecodedVideoFramesAndDrawingReachTheMainWindow) {
    RecordingOwner owner;
    // SetMain makes this owner the one that decoded-frame reports from the registered decode
    // callback reach.
    CPlayerOwner::SetMain(&owner);
    OpenNative();
    m_core.Proxy()->SetDecCallBack();
    m_core.Proxy()->RegisterDrawFun(static_cast<CPlayerOwner *>(&owner));
    auto reg = fakesplay::LastRegistered();
    // Of types 1, 2, 3, 7 and 5 only 1, 3 and 7 are passed on to the owner.
    for (std::int32_t type : {1, 2, 3, 7, 5}) {
        SPLAY_FRAME_INFO info{};
        info.nType = type;
        reg.dec(7, nullptr, 0, &info, nullptr, 0);
    }
    EXPECT_EQ(owner.frameTypes, (std::vector<std::int32_t>{1, 3, 7}));
    SPLAY_DC dc{};
    // Drawing reaches the owner only with the registered user pointer; the call with null is
    // dropped, so draws ends at 1.
    reg.draw(7, &dc, reg.drawUser);
    reg.draw(7, &dc, nullptr);
    EXPECT_EQ(owner.draws, 1);
    CPlayerOwner::SetMain(nullptr);
    SPLAY_FRAME_INFO info{};
    info.nType = 1;
    reg.dec(7, nullptr, 0, &info, nullptr, 0);  // no main window any more: ignored
    EXPECT_EQ(owner.frameTypes.size(), 3u);
}

// A proxy with no engine answers false, 0 or nothing, leaves output parameters untouched (w stays
// -1, written 99) and makes no library call.
TEST(CPlayCtrlProxyTest, WithoutEngineAnswersFalseZeroOrNothing) {
    fakesplay::Reset();
    CPlayCtrlProxy proxy;
    std::int32_t w = -1, h = -1;
    std::uint32_t written = 99;
    std::uint8_t buf[4];
    KEYFRAME_POS pos{};
    STREAM_TIME t{};
    EXPECT_FALSE(proxy.GetPort());
    EXPECT_FALSE(proxy.OpenFile(L"/rec/a.mp4"));
    EXPECT_FALSE(proxy.Play(nullptr));
    EXPECT_FALSE(proxy.Reserved14());
    EXPECT_FALSE(proxy.PrepareClose());
    EXPECT_FALSE(proxy.GetBMP(buf, 4, &written));
    EXPECT_FALSE(proxy.GetPictureSize(&w, &h));
    EXPECT_FALSE(proxy.GetKeyFramePos(0, 2, &pos));
    EXPECT_EQ(proxy.GetPlayedTime(), 0u);
    EXPECT_EQ(proxy.GetSdkVersion(), 0u);
    EXPECT_EQ(proxy.GetSystemTime(&t), 0);
    proxy.SetSecretKey("k");
    proxy.RefreshPlay();
    EXPECT_EQ(w, -1);
    EXPECT_EQ(written, 99u);
    EXPECT_TRUE(fakesplay::Calls().empty());
}

// With a CTarnCtrl engine set, GetJPEG writes two bytes, 0xFF then 0xD8; GetSystemTime with a null
// time returns 0 without calling the library, and GetSdkVersion passes the library's value through
// unchanged.
TEST(CPlayCtrlProxyTest, ForwardsToTheEngineAndKeepsNullTimeAway) {
    fakesplay::Reset();
    CPlayCtrlProxy proxy;
    proxy.SetEngine(std::make_unique<CTarnCtrl>());
    std::uint8_t buf[16];
    std::uint32_t written = 0;
    EXPECT_TRUE(proxy.GetJPEG(buf, sizeof buf, &written));
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(buf[0], 0xFF);
    EXPECT_EQ(buf[1], 0xD8) << "a JPEG snapshot holds JPEG data";
    EXPECT_EQ(proxy.GetSystemTime(nullptr), 0);
    EXPECT_TRUE(fakesplay::CallsOf("GetSystemTime").empty());
    fakesplay::SetResult("GetSdkVersion", 0x01020304);
    EXPECT_EQ(proxy.GetSdkVersion(), 0x01020304u);
}

}  // namespace
