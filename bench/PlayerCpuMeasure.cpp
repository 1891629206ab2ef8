// The player program's processor time and resident memory while it plays the camera-like 1080p25
// recording under Xvfb, against mpv showing the same file through X11 in a window of the same
// size, in the same run: two rounds of each, alternating, so that a change in the machine's load
// falls on both. One run serves both measures.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Measure.h"

extern char **environ;

namespace {

using namespace std::chrono_literals;

constexpr auto kWarmUp = 4s;
constexpr auto kMeasured = 12s;
constexpr int kRounds = 2;
constexpr const char *kName = "player_cpu_vs_mpv";

// A child process with the current environment plus `extra`, its output discarded, ended
// (and waited for) with the object. `fdOut`, when given, becomes the child's descriptor 3.
class Child {
public:
    Child(const std::vector<std::string> &argv, const std::vector<std::string> &extra, int fdOut = -1) {
        std::vector<std::string> env(extra);
        for (char **e = environ; *e; ++e) env.emplace_back(*e);  // the first of a name wins
        std::vector<char *> args, envp;
        for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        for (const auto &e : env) envp.push_back(const_cast<char *>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (fdOut >= 0) posix_spawn_file_actions_adddup2(&actions, fdOut, 3);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(50ms);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

// User and system time of a process and all its threads, in seconds.
double cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    std::istringstream fields(line.substr(line.rfind(')') + 2));  // the name may hold spaces
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) {
            stime = std::stoull(f);
            break;
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Resident memory of a process in MiB.
double rssMiBOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

struct Usage {
    double cpu = -1;  // share of one core over the measured span
    double rssMiB = 0;
};

// `warm`, when given, runs once the program has started playing.
Usage measure(const std::vector<std::string> &argv, const std::vector<std::string> &env,
              const std::function<void()> &warm = {}) {
    Child c(argv, env);
    std::this_thread::sleep_for(kWarmUp);
    if (!c.running()) return {};
    if (warm) warm();
    const double before = cpuSecondsOf(c.pid());
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kMeasured);
    const double after = cpuSecondsOf(c.pid());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!c.running() || before < 0 || after < 0) return {};
    return {(after - before) / wall, rssMiBOf(c.pid())};
}

// The size of the player's largest top-level window, as X knows it ("800x600" when it cannot
// be asked).
std::string playerWindowSize(const std::string &display) {
    std::string size = "800x600";
    const std::string cmd = "DISPLAY=" + display + " xwininfo -root -children 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return size;
    long best = 0;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        int w = 0, h = 0, x = 0, y = 0;
        const char *geometry = std::strstr(line, ")  ");
        if (geometry && std::sscanf(geometry + 3, "%dx%d+%d+%d", &w, &h, &x, &y) == 4 && long(w) * h > best) {
            best = long(w) * h;
            size = std::to_string(w) + "x" + std::to_string(h);
        }
    }
    pclose(p);
    return size;
}

struct Comparison {
    double cpuRatio = -1;
    double rssRatio = -1;
};

Comparison comparePlayerWithMpv() {
#ifndef KORVEX_PLAYER_PATH
    std::fprintf(stderr, "%s: skipped: the player program is not built (KORVEX_GUI off)\n", kName);
    return {bench::kSkipped, bench::kSkipped};
#else
    if (!bench::haveProgram("mpv", kName) || !bench::haveProgram("Xvfb", kName))
        return {bench::kSkipped, bench::kSkipped};
    const std::string path = bench::recordingCamera1080p();
    if (path.empty()) return {};

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    Child xvfb({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, {}, pipeFds[1]);
    ::close(pipeFds[1]);
    char number[16] = {};
    const ssize_t got = ::read(pipeFds[0], number, sizeof number - 1);
    ::close(pipeFds[0]);
    if (got <= 0) return {};
    const std::string display = ":" + std::to_string(std::atoi(number));

    char configDir[] = "/tmp/korvex-bench-config-XXXXXX";
    if (!::mkdtemp(configDir)) return {};
    const std::vector<std::string> env = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                                          std::string("XDG_CONFIG_HOME=") + configDir};
    const std::vector<std::string> player = {KORVEX_PLAYER_PATH, path};
    std::string size = "800x600";
    double ours = 0, theirs = 0, oursRss = 0, theirsRss = 0;
    Usage last[2];
    for (int round = 0; round < kRounds; ++round) {
        last[0] = measure(player, env, [&] {
            if (round == 0) size = playerWindowSize(display);  // mpv's window gets the player's size
        });
        last[1] = measure({"mpv", "--no-config", "--vo=x11", "--no-audio", "--loop-file=inf", "--geometry=" + size,
                           "--demuxer-lavf-o=skip_initial_bytes=40", path},
                          env);
        if (last[0].cpu < 0 || last[1].cpu <= 0) break;
        ours += last[0].cpu;
        theirs += last[1].cpu;
        oursRss += last[0].rssMiB;
        theirsRss += last[1].rssMiB;
    }
    bench::runCommand(std::string("rm -rf '") + configDir + "'");
    if (last[0].cpu < 0 || last[1].cpu <= 0 || theirsRss <= 0) return {};
    std::fprintf(stderr, "%s: player %.0f %% of a core, %.0f MiB; mpv %.0f %%, %.0f MiB (window %s)\n", kName,
                 100 * ours / kRounds, oursRss / kRounds, 100 * theirs / kRounds, theirsRss / kRounds, size.c_str());
    return {ours / theirs, oursRss / theirsRss};
#endif
}

const Comparison &comparison() {
    static const Comparison result = comparePlayerWithMpv();
    return result;
}

bench::Register cpu(kName,
                    "processor time of the player playing a 1080p25 4 Mbit/s camera recording under Xvfb / of mpv "
                    "--vo=x11 on the same file; target <= 1.0",
                    [] { return comparison().cpuRatio; });
bench::Register rss("player_rss_vs_mpv",
                    "resident memory of the player in the same run as player_cpu_vs_mpv / of mpv's; target <= 1.0",
                    [] { return comparison().rssRatio; });

}  // namespace
