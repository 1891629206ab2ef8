// The player program as a process: closed while a file plays it ends cleanly and writes its
// values; under Xvfb its window shows moving video, and under a window manager its floating bar,
// title band and full screen work as a person uses them; the pictures of the window are made.
#include <gtest/gtest.h>

#include <QImage>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "RecordingFixture.h"
#include "TempFolder.h"
#include "korvex/SettingsStore.h"

extern char **environ;

namespace {

using namespace std::chrono_literals;

const std::string &Recording() {
    static const std::string path = korvex::test::makeRecording({"--seconds", "30", "--size", "352x288", "--loop"});
    return path;
}

// Starts argv with the current environment plus `extra` (NAME=value entries).
pid_t Spawn(const std::vector<std::string> &argv, const std::vector<std::string> &extra) {
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const auto &x : extra)
            if (entry.substr(0, entry.find('=') + 1) == x.substr(0, x.find('=') + 1)) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char *> args, envp;
    for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const auto &e : env) envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return -1;
    return pid;
}

// The exit status, or -1 when the process did not end in time (it is then killed) or died.
int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(50ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

TEST(PlayerProcess, ClosedWhileAFilePlaysItEndsCleanlyAndWritesItsValues) {
    ASSERT_FALSE(Recording().empty());
    TempFolder config;
    pid_t pid = Spawn({KORVEX_PLAYER_PATH, Recording()},
                      {"XDG_CONFIG_HOME=" + config.path().string(), "LANG=zh_CN.UTF-8", "LC_ALL=",
                       "LC_MESSAGES=", "QT_QPA_PLATFORM=offscreen"});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(2500ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    // Exit status 0: no hang, no crash, and no leak report (which would change the status).
    EXPECT_EQ(WaitExit(pid, 30s), 0);

    korvex::SettingsStore store(config.path() / "Korvex");
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.queryNumber("Korvex Language"), 1u) << "first start on zh_CN";
    EXPECT_EQ(store.queryNumber("Korvex Clear Played File"), 1u);
}

bool OnPath(const char *program) {
    return korvex::test::runProcess({"sh", "-c", std::string("command -v ") + program}).status == 0;
}

// Starts the player on `media` under Xvfb with its real outputs, waits until the screen shows
// a lit picture, takes a second screenshot a second later and closes the player; the picture
// must be lit and must move, and the player must end cleanly.
void ExpectMovingPictureUnderXvfb(const std::string &media, const char *display) {
    TempFolder tmp;
    const std::string a = (tmp.path() / "a.png").string(), b = (tmp.path() / "b.png").string();
    // Fake outputs asked for by the test environment (KORVEX_GST_FAKESINKS) would leave the
    // video area black: this test needs the real video sink in the window. The leak check's slow
    // unwinder (taken at every allocation) makes GStreamer's start-up take half a minute, long
    // enough for a short clip to end before it shows: this test is about the picture, so the
    // player runs with the fast unwinder and without the leak check (the other process test
    // keeps it), and with Mesa's usual renderer (softpipe, which the slow unwinder needs, draws
    // a frame or two a second). The start-up
    // (sanitizers, a loaded machine) has no fixed length, and the window is painted only once
    // the file is open, so the first screenshot is retaken (for at most about a minute) until
    // the screen's mean brightness passes a fifth: the menu and status bars alone stay far below.
    const std::string script =
        "unset KORVEX_GST_FAKESINKS GALLIUM_DRIVER; ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0:fast_unwind_on_malloc=1\" "
        "XDG_CONFIG_HOME='" + tmp.path().string() + "' QT_QPA_PLATFORM=xcb '"
        KORVEX_PLAYER_PATH "' '" + media + "' & pid=$!; i=0; while [ $i -lt 80 ]; do import -window root '" + a +
        "'; [ \"$(convert '" + a + "' -format '%[fx:mean>0.2]' info:)\" = 1 ] && break; i=$((i+1)); sleep 0.5; "
        "done; sleep 1; import -window root '" + b + "'; kill -TERM $pid; wait $pid";
    // The X server's number is searched from `display` up, away from where other test groups start.
    auto result = korvex::test::runProcess(
        {"xvfb-run", "-a", "-n", display, "-s", "-screen 0 1024x768x24", "sh", "-c", script});
    // Exit status 0: closed by the signal without a crash, a hang or a leak report.
    EXPECT_EQ(result.status, 0) << result.err;
    QImage first(QString::fromStdString(a)), second(QString::fromStdString(b));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    ASSERT_EQ(first.size(), second.size());
    int changed = 0, lit = 0, samples = 0;
    for (int y = 0; y < first.height(); y += 2)
        for (int x = 0; x < first.width(); x += 2) {
            ++samples;
            if (first.pixel(x, y) != second.pixel(x, y)) ++changed;
            if (qGray(first.pixel(x, y)) > 40) ++lit;
        }
    EXPECT_GT(changed, 500) << "the picture moves";
    // The window's bars are about 4 % of the screen; a picture in its video area is far more.
    EXPECT_GT(lit, samples / 5) << "the video area shows a lit picture";
}

TEST(PlayerProcess, UnderXvfbTheWindowShowsMovingVideo) {
    if (!OnPath("xvfb-run") || !OnPath("import") || !OnPath("convert"))
        GTEST_SKIP() << "xvfb-run or ImageMagick missing";
    ASSERT_FALSE(Recording().empty());
    ExpectMovingPictureUnderXvfb(Recording(), "131");
}

TEST(PlayerProcess, UnderXvfbACommonFormatFileShowsMovingVideo) {
    if (!OnPath("xvfb-run") || !OnPath("import") || !OnPath("convert"))
        GTEST_SKIP() << "xvfb-run or ImageMagick missing";
    TempFolder tmp;
    const std::string avi = (tmp.path() / "clip.avi").string();
    auto made = korvex::test::runProcess({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                          "testsrc=size=352x288:rate=25", "-f", "lavfi", "-i", "sine=f=440",
                                          "-t", "12", "-c:v", "mpeg4", "-c:a", "libmp3lame", avi});
    ASSERT_EQ(made.status, 0) << made.err;
    ExpectMovingPictureUnderXvfb(avi, "151");
}

// NAME=VALUE lines of a program's output.
std::map<std::string, std::string> Values(const std::string &output) {
    std::map<std::string, std::string> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

std::string Rect(int x, int y, int w, int h) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
}

// The real program under Xvfb and openbox, driven with xdotool (window_scenario.sh): the pointer
// over the top of the picture brings the floating bar, lower in the picture it goes; a double
// click on the title band maximizes and restores; a double click on the picture goes to full
// screen over the whole screen (the bar then at the screen's top) and back. The window carries
// the application icon.
TEST(PlayerProcess, UnderAWindowManagerTheFloatingBarTitleBandAndFullScreenWork) {
    for (const char *tool : {"xvfb-run", "xdotool", "openbox", "xprop", "import"})
        if (!OnPath(tool)) GTEST_SKIP() << tool << " missing";
    ASSERT_FALSE(Recording().empty());
    TempFolder tmp;
    const auto result = korvex::test::runProcess(
        {"xvfb-run", "-a", "-n", "181", "-s", "-screen 0 1280x800x24", "env", "QT_QPA_PLATFORM=xcb",
         "XDG_CONFIG_HOME=" + tmp.path().string(), "sh", KORVEX_WINDOW_SCENARIO, KORVEX_PLAYER_PATH, Recording(),
         tmp.path().string()});
    auto v = Values(result.out);
    ASSERT_TRUE(v.count("window")) << result.out << result.err;
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(v["window"].c_str(), "%d,%d,%d,%d", &x, &y, &w, &h), 4) << v["window"];
    // The bar lies over the top 21 pixels of the picture area: inside the 8-pixel border and
    // the 35-pixel band, one pixel in, as wide as the picture (the client less P + 3).
    EXPECT_EQ(v["bar_over_top"], Rect(x + 9, y + 36, w - 16 - 192 - 3, 21));
    EXPECT_EQ(v["bar_over_middle"], "none");
    EXPECT_EQ(v["after_title_double_click"], Rect(0, 0, 1280, 800));
    EXPECT_NE(v["state_after_title_double_click"].find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos);
    EXPECT_EQ(v["after_second_title_double_click"], v["window"]);
    EXPECT_EQ(v["after_picture_double_click"], Rect(0, 0, 1280, 800));
    EXPECT_NE(v["state_in_full_screen"].find("_NET_WM_STATE_FULLSCREEN"), std::string::npos);
    EXPECT_EQ(v["bar_in_full_screen"], Rect(0, 0, 1280, 21));
    EXPECT_EQ(v["after_second_picture_double_click"], v["window"]);
    // The application icon at every size the build drew it.
    EXPECT_EQ(v["icon_sizes"], "16 22 24 32 48 64 128 256 ");
    // Closed by the signal without a crash, a hang or a leak report.
    EXPECT_EQ(v["exit"], "0") << result.err;

    // The bar as the screen shows it: the skin's bar background behind its buttons.
    const QImage shot(QString::fromStdString((tmp.path() / "bar.png").string()));
    ASSERT_FALSE(shot.isNull());
    const QImage background = QImage(":/skin/158.png");
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(QColor(shot.pixel(x + 9 + 300, y + 36 + 10)), QColor(background.pixel(4, 10)));
}

// Playback driven through the X server with keys and clicks on the skinned buttons and the
// toolbox menu (korvex-playbackscenario): after each step the status line says what happened,
// and the captured BMP and JPEG pictures are the one shown.
TEST(PlayerProcess, UnderAWindowManagerPlaybackIsDrivenWithKeysAndClicks) {
    for (const char *tool : {"xvfb-run", "xdotool", "openbox"})
        if (!OnPath(tool)) GTEST_SKIP() << tool << " missing";
    ASSERT_FALSE(Recording().empty());
    TempFolder tmp;
    const auto result = korvex::test::runProcess(
        {"xvfb-run", "-a", "-n", "211", "-s", "-screen 0 1280x800x24", "env", "QT_QPA_PLATFORM=xcb",
         "XDG_CONFIG_HOME=" + tmp.path().string(), "sh", "-c", "openbox >/dev/null 2>&1 & exec \"$0\" \"$@\"",
         KORVEX_PLAYBACKSCENARIO_PATH, Recording(), tmp.path().string()});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    auto v = Values(result.out);
    // STATE|FRAME/TIME|PICTURE TEXT|FRAME NUMBER|REVERSE
    struct Shown {
        std::string state, line, text;
        long frame = -1;
        bool reverse = false;
    };
    auto shown = [&](const char *name) {
        Shown s;
        std::istringstream in(v[name]);
        std::string frame, reverse;
        std::getline(in, s.state, '|');
        std::getline(in, s.line, '|');
        std::getline(in, s.text, '|');
        std::getline(in, frame, '|');
        std::getline(in, reverse, '|');
        s.frame = frame.empty() ? -1 : std::stol(frame);
        s.reverse = reverse == "1";
        return s;
    };
    SCOPED_TRACE(result.out);
    const std::string length = "/750  ";
    EXPECT_EQ(shown("open").state, "  Playing");
    EXPECT_NE(shown("open").line.find(length), std::string::npos);
    EXPECT_NE(shown("open").line.find("/00:00:30  2026-01-01 00:00:0"), std::string::npos);
    EXPECT_EQ(shown("pause").state, "  Pause");
    EXPECT_EQ(shown("step_forward").frame, shown("pause").frame + 1);
    EXPECT_EQ(shown("step_forward").line.substr(0, shown("step_forward").line.find('/')),
              std::to_string(shown("step_forward").frame));
    EXPECT_EQ(shown("step_backward").frame, shown("pause").frame);
    EXPECT_EQ(shown("play").state, "  Playing");
    EXPECT_EQ(shown("faster_twice").state, "  Speed * 4");
    EXPECT_EQ(shown("slower_thrice").state, "  Speed / 2");
    EXPECT_EQ(shown("faster").state, "  Playing");
    EXPECT_TRUE(shown("reverse").reverse);
    EXPECT_FALSE(shown("forward").reverse);
    EXPECT_EQ(shown("goto_start").text, "Go to Start");
    EXPECT_LT(shown("goto_start").frame, 50);
    EXPECT_EQ(shown("paused_for_capture").state, "  Pause");
    EXPECT_EQ(shown("paused_for_capture").text, "");
    // NAME|DIFFERENCE from the picture shown (0..255 a channel).
    for (const char *capture : {"capture_bmp", "capture_jpeg"}) {
        const std::string value = v[capture];
        const std::string name = value.substr(0, value.find('|'));
        EXPECT_TRUE(std::filesystem::exists(tmp.path() / name)) << capture << " " << value;
        EXPECT_LT(std::stod(value.substr(value.find('|') + 1)), 8.0) << capture << " " << value;
        const QImage picture(QString::fromStdString((tmp.path() / name).string()));
        EXPECT_EQ(picture.size(), QSize(352, 288)) << name;
    }
    EXPECT_NE(v["capture_bmp"].find("_00.bmp|"), std::string::npos);
    EXPECT_NE(v["capture_jpeg"].find("_00.jpeg|"), std::string::npos);
    EXPECT_EQ(shown("stop").state, "  Stop");
    EXPECT_EQ(shown("stop").line, "");
    EXPECT_EQ(shown("close").state, "  Ready");
}

// korvex-windowshots makes every picture of docs/main-*.png from a real X server.
TEST(PlayerProcess, UnderXvfbThePicturesOfTheWindowAreMade) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run missing";
    TempFolder out;
    const auto result = korvex::test::runProcess({"xvfb-run", "-a", "-n", "191", "-s", "-screen 0 1280x800x24",
                                                  "env", "QT_QPA_PLATFORM=xcb", KORVEX_WINDOWSHOTS_PATH,
                                                  out.path().string()});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char *name : {"main-no-file", "main-playing", "main-no-playlist", "main-floating-bar", "main-zh",
                             "main-ru"}) {
        const QImage shot(QString::fromStdString((out.path() / (std::string(name) + ".png")).string()));
        ASSERT_FALSE(shot.isNull()) << name;
        // The window (907 x 697) and a margin around it.
        EXPECT_GE(shot.width(), 907) << name;
        EXPECT_GE(shot.height(), 697) << name;
    }
    const QImage full(QString::fromStdString((out.path() / "main-full-screen.png").string()));
    EXPECT_EQ(full.size(), QSize(1280, 800));
}

// The window under a Wayland compositor: weston with its headless output, and
// korvex-waylandcheck driving the window through Qt's wayland platform (shown frameless, playing,
// the floating bar as a pop-up over the picture, full screen, maximized).
TEST(PlayerProcess, UnderWaylandTheWindowPlaysShowsItsBarAndChangesViews) {
    if (!OnPath("weston")) GTEST_SKIP() << "weston missing";
    ASSERT_FALSE(Recording().empty());
    TempFolder runtime;  // the compositor's socket lives here, private to this test
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
    const std::string socket = "korvex-test-" + std::to_string(::getpid());
    pid_t weston = Spawn({"weston", "--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0",
                          "--width=1280", "--height=800"},
                         {"XDG_RUNTIME_DIR=" + runtime.path().string()});
    ASSERT_GT(weston, 0);
    for (int i = 0; i < 200 && !std::filesystem::exists(runtime.path() / socket); ++i)
        std::this_thread::sleep_for(50ms);
    const auto result = korvex::test::runProcess(
        {"env", "XDG_RUNTIME_DIR=" + runtime.path().string(), "WAYLAND_DISPLAY=" + socket, "QT_QPA_PLATFORM=wayland",
         KORVEX_WAYLANDCHECK_PATH, Recording()});
    ::kill(weston, SIGTERM);
    WaitExit(weston, 10s);
    auto v = Values(result.out);
    EXPECT_EQ(v["platform"], "wayland") << result.err;
    for (const char *step : {"shown", "frameless", "opened", "pictures", "bar_shown", "bar_placed", "bar_hidden",
                             "full_screen", "full_screen_picture", "full_screen_left", "maximized", "restored"})
        EXPECT_EQ(v[step], "yes") << step << "\n" << result.out;
    EXPECT_EQ(result.status, 0) << result.err;
}

}  // namespace
