// The player program as a process: closed while a file plays it ends cleanly and writes its
// values; under Xvfb its window shows moving video.
#include <gtest/gtest.h>

#include <QImage>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

TEST(PlayerProcess, UnderXvfbTheWindowShowsMovingVideo) {
    if (!OnPath("xvfb-run") || !OnPath("import")) GTEST_SKIP() << "xvfb-run or ImageMagick's import missing";
    ASSERT_FALSE(Recording().empty());
    TempFolder tmp;
    const std::string a = (tmp.path() / "a.png").string(), b = (tmp.path() / "b.png").string();
    // Two screenshots of the whole screen a second apart, then the window is closed.
    const std::string script =
        "XDG_CONFIG_HOME='" + tmp.path().string() + "' QT_QPA_PLATFORM=xcb '" KORVEX_PLAYER_PATH "' '" +
        Recording() + "' & pid=$!; sleep 4; import -window root '" + a + "'; sleep 1; import -window root '" + b +
        "'; kill -TERM $pid; wait $pid";
    // The X server's number is searched from 131 up, away from where other test groups start.
    auto result = korvex::test::runProcess(
        {"xvfb-run", "-a", "-n", "131", "-s", "-screen 0 1024x768x24", "sh", "-c", script});
    EXPECT_EQ(result.status, 0) << result.err;
    QImage first(QString::fromStdString(a)), second(QString::fromStdString(b));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    ASSERT_EQ(first.size(), second.size());
    int changed = 0, lit = 0;
    for (int y = 0; y < first.height(); y += 2)
        for (int x = 0; x < first.width(); x += 2) {
            if (first.pixel(x, y) != second.pixel(x, y)) ++changed;
            if (qGray(first.pixel(x, y)) > 40) ++lit;
        }
    EXPECT_GT(changed, 500) << "the picture moves";
    EXPECT_GT(lit, 5000) << "the screen is not black";
}

}  // namespace
