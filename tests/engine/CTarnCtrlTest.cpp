// The native engine's translation of each operation into library calls, against the recording
// test double of the library.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "CTarnCtrl.h"
#include "FakeStreamPlay.h"
#include "korvex/DebugOutput.h"

namespace {

using Args = std::vector<std::int64_t>;

// Fixture that gives each test an engine which already holds a port from the fake library, and
// collects the engine's diagnostic lines so tests can compare them in order.
class CTarnCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakesplay::Reset();
        // The lock guards m_lines because the capture callback appends while Lines() copies. The
        // lambda captures this, so TearDown must clear it before the fixture goes away.
        korvex::setDebugCapture([this](const std::string &line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        });
        ASSERT_TRUE(m_engine.GetPort());
        ASSERT_EQ(m_engine.Port(), 7);
        // Clearing again drops the GetPort call from the record, so every test sees only the calls
        // made by its own operation.
        fakesplay::Reset();  // only the calls of the operation under test count
    }
    // Removes the capture so that lines written after the test cannot reach a destroyed fixture.
    void TearDown() override { korvex::setDebugCapture({}); }

    // Returns a copy taken under the lock, so the caller can compare it while the callback may
    // still be writing.
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

    CTarnCtrl m_engine;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// One row of the table: a label printed on failure, the operation to run on the engine, and the
// exact sequence of library calls (name and integer arguments) that the operation must produce. An
// empty sequence means the operation must call nothing.
struct Translation {
    const char *what;
    std::function<void(CTarnCtrl &)> op;
    std::vector<std::pair<std::string, Args>> calls;
};

TEST_F(CTarnCtrlTest, TranslatesArgumentsOfEachOperation) {
    CWindowHandle window;
    // The expected window argument is the address of the handle's splay member, which is what the
    // engine passes to the library in place of the window object itself.
    const auto hwnd = reinterpret_cast<std::intptr_t>(&window.splay);
    const std::vector<Translation> table = {
        {"Pause(true)", [](CTarnCtrl &e) { e.Pause(true); }, {{"Pause", {7, 1}}}},
        {"Pause(false)", [](CTarnCtrl &e) { e.Pause(false); }, {{"Pause", {7, 0}}}},
        {"GotoStart", [](CTarnCtrl &e) { e.GotoStart(); }, {{"SetCurrentFrameNum", {7, 0}}}},
        {"SetPlayedTime 65 s", [](CTarnCtrl &e) { e.SetPlayedTime(65); }, {{"SetPlayedTimeEx", {7, 65000}}}},
        {"SetPlayedTime beyond 32-bit ms",
         [](CTarnCtrl &e) { e.SetPlayedTime(5000000); }, {{"SetPlayedTimeEx", {7, 0xFFFFFFFF}}}},
        {"SetPlayedTimeMs", [](CTarnCtrl &e) { e.SetPlayedTimeMs(1234); }, {{"SetPlayedTimeEx", {7, 1234}}}},
        {"SetTimerType", [](CTarnCtrl &e) { e.SetTimerType(2); }, {{"SetTimerType", {7, 2, 0}}}},
        {"SetDeflash", [](CTarnCtrl &e) { e.SetDeflash(true); }, {{"SetDeflash", {7, 1}}}},
        {"SetPicQuality", [](CTarnCtrl &e) { e.SetPicQuality(false); }, {{"SetPicQuality", {7, 0}}}},
        {"SetColor on region 0", [](CTarnCtrl &e) { e.SetColor(10, 20, 30, 40); },
         {{"SetColor", {7, 0, 10, 20, 30, 40}}}},
        {"SetDecCallBack without buffer", [](CTarnCtrl &e) { e.SetDecCallBack(); },
         {{"SetDecCallBackEx", {7, 0, 0}}}},
        {"SetFileEndMsg", [&](CTarnCtrl &e) { e.SetFileEndMsg(&window); },
         {{"SetFileEndMsg", {7, hwnd, 0x422}}}},
        {"SetEncChangeMsg", [&](CTarnCtrl &e) { e.SetEncChangeMsg(&window); },
         {{"SetEncChangeMsg", {7, hwnd, 0x464}}}},
        {"SetDisplayRegion", [&](CTarnCtrl &e) { e.SetDisplayRegion(1, {1, 2, 3, 4}, &window, 1); },
         {{"SetDisplayRegion", {7, 1, 1, 2, 3, 4, hwnd, 1}}}},
        {"EnableIVS", [](CTarnCtrl &e) { e.EnableIVS(true); }, {{"EnableIVS", {7, 1}}}},
        {"EnableMD", [](CTarnCtrl &e) { e.EnableMD(false); }, {{"EnableMD", {7, 0}}}},
        {"GetSdkVersion has no port", [](CTarnCtrl &e) { e.GetSdkVersion(); }, {{"GetSdkVersion", {}}}},
        {"SetPlayOptimization calls nothing", [](CTarnCtrl &e) { e.SetPlayOptimization(1); }, {}},
        {"reserved operations call nothing",
         [](CTarnCtrl &e) {
             // The reserved operations report success without reaching the library. Reserved25 has
             // no result to check.
             EXPECT_TRUE(e.Reserved14());
             EXPECT_TRUE(e.Reserved16(1, 2, 3, 4));
             EXPECT_TRUE(e.Reserved24(1, 2));
             e.Reserved25();
             EXPECT_TRUE(e.Reserved37(1));
             EXPECT_TRUE(e.PrepareClose());
         },
         {}},
    };
    // The fake is reset before every row so each comparison covers one operation only. Row 5 shows
    // clamping: 5000000 s is 5000000000 ms, which is above 4294967295, so the engine passes
    // 0xFFFFFFFF.
    for (const auto &row : table) {
        fakesplay::Reset();
        row.op(m_engine);
        std::vector<std::pair<std::string, Args>> got;
        for (const auto &c : fakesplay::Calls()) got.emplace_back(c.name, c.args);
        EXPECT_EQ(got, row.calls) << row.what;
    }
}

// The key text is passed through unchanged, together with port 7, type 1 and a length of 128 bits.
TEST_F(CTarnCtrlTest, SecretKeyIsHandedOverAs128BitKeyOfType1) {
    m_engine.SetSecretKey("mv_lanterns_5821");
    auto calls = fakesplay::CallsOf("SetSecretKey");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (Args{7, 1, 128}));
    EXPECT_EQ(calls[0].text, "mv_lanterns_5821");
}

// GotoEnd tries SetCurrentFrameNum from the total downwards and stops at the first frame the
// library accepts. For total 100 with settable 97 it tries 100, 99, 98 and 97 and then returns
// true. When no frame is accepted, the walk ends at 1, not 0. A total of 0 is tried once.
TEST_F(CTarnCtrlTest, GotoEndWalksBackUntilAFrameCanBeSet) {
    struct Case {
        std::uint32_t total;
        std::int64_t settable;  // the only frame the library accepts, -1 none
        bool result;
        std::vector<std::int64_t> tried;
    };
    std::vector<std::int64_t> hundredDown;
    for (int n = 100; n >= 1; --n) hundredDown.push_back(n);
    const std::vector<Case> cases = {
        {100, 97, true, {100, 99, 98, 97}},
        {100, 100, true, {100}},
        {100, -1, false, hundredDown},
        {100, 0, false, hundredDown},  // frame 0 is never tried when walking back
        {0, 0, true, {0}},
        {0, -1, false, {0}},
    };
    for (const auto &c : cases) {
        fakesplay::Reset();
        // The handler makes the fake accept only the case's frame, so the sequence of frames that
        // were tried shows where the walk stopped.
        fakesplay::SetHandler("SetCurrentFrameNum",
                              [&](const fakesplay::Call &call) { return call.args[1] == c.settable; });
        EXPECT_EQ(m_engine.GotoEnd(c.total), c.result) << c.total << "/" << c.settable;
        std::vector<std::int64_t> tried;
        for (const auto &call : fakesplay::CallsOf("SetCurrentFrameNum")) tried.push_back(call.args[1]);
        EXPECT_EQ(tried, c.tried) << c.total << "/" << c.settable;
    }
}

// When Stop fails, StopSound is never called. When Stop succeeds, the result of StopSound becomes
// the result of the whole operation.
TEST_F(CTarnCtrlTest, StopSwitchesSoundOffOnlyAfterASuccessfulStop) {
    fakesplay::SetResult("Stop", 0);
    EXPECT_FALSE(m_engine.Stop());
    EXPECT_EQ(fakesplay::CallNames(), (std::vector<std::string>{"Stop"}));

    fakesplay::Reset();
    fakesplay::SetResult("StopSound", 0);
    EXPECT_FALSE(m_engine.Stop());  // the result of switching the sound off decides
    EXPECT_EQ(fakesplay::CallNames(), (std::vector<std::string>{"Stop", "StopSound"}));

    fakesplay::Reset();
    EXPECT_TRUE(m_engine.Stop());
}

// PlaySound(true) sets the volume only after PlaySound succeeds, and PlaySound(false) only
// switches the sound off. Play calls RefreshPlay only after Play succeeds, and a failing
// RefreshPlay makes Play fail.
TEST_F(CTarnCtrlTest, SoundAndPlayMakeTheirSecondCallOnlyAfterTheFirstSucceeded) {
    fakesplay::SetResult("PlaySound", 0);
    EXPECT_FALSE(m_engine.PlaySound(true, 0x7FFF));
    EXPECT_EQ(fakesplay::CallNames(), (std::vector<std::string>{"PlaySound"}));

    fakesplay::Reset();
    EXPECT_TRUE(m_engine.PlaySound(true, 0x7FFF));
    EXPECT_EQ(fakesplay::CallsOf("SetVolume").at(0).args, (Args{7, 0x7FFF}));

    fakesplay::Reset();
    EXPECT_TRUE(m_engine.PlaySound(false, 1000));
    EXPECT_EQ(fakesplay::CallNames(), (std::vector<std::string>{"StopSound"}));

    fakesplay::Reset();
    fakesplay::SetResult("Play", 0);
    EXPECT_FALSE(m_engine.Play(nullptr));
    EXPECT_EQ(fakesplay::CallNames(), (std::vector<std::string>{"Play"}));

    fakesplay::Reset();
    fakesplay::SetResult("RefreshPlay", 0);
    EXPECT_FALSE(m_engine.Play(nullptr));
    EXPECT_EQ(fakesplay::CallNames(), (std::vector<std::string>{"Play", "RefreshPlay"}));
}

// A null output pointer returns 0 before the library is called. On success the result is 1 and the
// time the fake reports is copied into t. On failure the result is 0 and one "Fail" line is
// logged.
TEST_F(CTarnCtrlTest, GetSystemTimeWithNullPointerCallsNothing) {
    EXPECT_EQ(m_engine.GetSystemTime(nullptr), 0);
    EXPECT_TRUE(fakesplay::Calls().empty());

    STREAM_TIME t{};
    EXPECT_EQ(m_engine.GetSystemTime(&t), 1);
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.hour, 8);

    fakesplay::SetResult("GetSystemTime", 0);
    EXPECT_EQ(m_engine.GetSystemTime(&t), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"SPlay_GetSystemTime Fail"}));
}

// Frame and time seeks log the library's last error code on failure. Both SetPlayedTime and
// SetPlayedTimeMs use SetPlayedTimeEx, so its line appears twice. Frame stepping logs "Succ" or
// "Fail" whatever the result.
TEST_F(CTarnCtrlTest, FailuresWriteTheirDiagnosticLines) {
    fakesplay::SetResult("GetLastError", 17);
    fakesplay::SetResult("SetCurrentFrameNum", 0);
    fakesplay::SetResult("SetPlayedTimeEx", 0);
    EXPECT_FALSE(m_engine.SetCurrentFrameNum(5));
    EXPECT_FALSE(m_engine.SetPlayedTime(3));
    EXPECT_FALSE(m_engine.SetPlayedTimeMs(3));
    EXPECT_TRUE(m_engine.OneByOne());
    fakesplay::SetResult("OneByOne", 0);
    fakesplay::SetResult("OneByOneBack", 0);
    EXPECT_FALSE(m_engine.OneByOne());
    EXPECT_FALSE(m_engine.OneByOneBack());
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "SPlay_SetCurrentFrameNum dwErr=17", "SPlay_SetPlayedTimeEx dwErr=17",
                           "SPlay_SetPlayedTimeEx dwErr=17", "SPlay_OneByOne Succ",
                           "SPlay_OneByOne Fail", "SPlay_OneByOneBack Fail"}));
    // The error code is requested for the engine's own port.
    EXPECT_EQ(fakesplay::CallsOf("GetLastError").at(0).args, (Args{7}));
}

// The destructor calls Stop and then FreePort even when no port was obtained, passing -1 as the
// port.
TEST(CTarnCtrlLifetime, DestroyingAnEngineWithoutPortStillStopsAndFreesPortMinusOne) {
    fakesplay::Reset();
    { CTarnCtrl engine; }
    auto calls = fakesplay::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "Stop");
    EXPECT_EQ(calls[0].args, (Args{-1}));
    EXPECT_EQ(calls[1].name, "FreePort");
    EXPECT_EQ(calls[1].args, (Args{-1}));
}

// ProbeFile takes a port of its own and returns it on every path after GetPort succeeds. An empty
// name makes no calls, and a failed GetPort is the only call when it fails. A failed OpenFile is
// followed by FreePort on the same port (3). A successful open is closed before the port is freed.
TEST(CTarnCtrlProbe, OpensInAPortOfItsOwnAndAlwaysGivesItBack) {
    fakesplay::Reset();
    EXPECT_FALSE(CTarnCtrl::ProbeFile(L""));
    EXPECT_TRUE(fakesplay::Calls().empty());

    fakesplay::SetResult("GetPort", 0);
    EXPECT_FALSE(CTarnCtrl::ProbeFile(L"/tmp/a.mp4"));
    EXPECT_EQ(fakesplay::CallNames(), (std::vector<std::string>{"GetPort"}));

    fakesplay::Reset();
    fakesplay::SetNextPort(3);
    fakesplay::SetResult("OpenFile", 0);
    EXPECT_FALSE(CTarnCtrl::ProbeFile(L"/tmp/a.avi"));
    EXPECT_EQ(fakesplay::CallNames(), (std::vector<std::string>{"GetPort", "OpenFile", "FreePort"}));
    EXPECT_EQ(fakesplay::CallsOf("FreePort").at(0).args, (Args{3}));

    fakesplay::Reset();
    fakesplay::SetNextPort(3);
    // The wide name is converted to UTF-8 before it reaches the library, including characters
    // outside the Basic Multilingual Plane.
    EXPECT_TRUE(CTarnCtrl::ProbeFile(L"/tmp/Kamera \u00fc\u4e2d/\U0001F4F9.mp4"));
    EXPECT_EQ(fakesplay::CallNames(),
              (std::vector<std::string>{"GetPort", "OpenFile", "CloseFile", "FreePort"}));
    EXPECT_EQ(fakesplay::CallsOf("OpenFile").at(0).text,
              "/tmp/Kamera \xC3\xBC\xE4\xB8\xAD/\xF0\x9F\x93\xB9.mp4");

    // A name that cannot exist on disk is not shortened into another file's name.
    fakesplay::Reset();
    // A lone high surrogate cannot be converted, so the probe fails before OpenFile is called.
    EXPECT_FALSE(CTarnCtrl::ProbeFile(std::wstring(L"/tmp/a") + wchar_t(0xD800) + L".mp4"));
    EXPECT_TRUE(fakesplay::CallsOf("OpenFile").empty());
}

}  // namespace
