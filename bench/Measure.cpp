#include "Measure.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>

namespace bench {

std::vector<Measure> &registry() {
    static std::vector<Measure> r;
    return r;
}

double secondsOf(const std::function<void()> &fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int runCommand(const std::string &cmd) {
    int r = std::system(cmd.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

std::string dataDir() {
    const char *d = std::getenv("KORVEX_BENCH_DIR");
    std::string dir = d ? d : std::string(KORVEX_BENCH_DEFAULT_DIR);
    mkdir(dir.c_str(), 0755);
    return dir;
}

std::string recording(const std::string &name, const std::string &recArgs) {
    const std::string path = dataDir() + "/" + name;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && st.st_size > 0) return path;
    const std::string cmd = std::string("'") + KORVEX_REC_PATH + "' " + recArgs + " '" + path + "' >/dev/null";
    if (runCommand(cmd) != 0) return {};
    return path;
}

std::string recording1080p() {
    return recording("rt-1080p.mp4", "--codec h264 --size 1920x1080 --fps 25 --gop 50 --seconds 90 --loop --audio none");
}

}  // namespace bench
