/*
 * Helpers shared by the bench measures: the registry, timing, shell commands and the recordings
 * the measures use. Register objects fill the registry during static initialization. Recordings
 * live in the data directory and are reused while a non-empty file of that name exists, so only
 * the first run makes them. A path set through fileOption replaces every recording. Commands run
 * through std::system, and one that did not exit normally reports -1.
 */
#include "Measure.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

std::vector<Measure> &registry() {
    // A function-local static, so Register objects in any file can push into it whatever order
    // static initialization takes.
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
    // A process ended by a signal gives -1 rather than a status.
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

std::string dataDir() {
    const char *d = std::getenv("KORVEX_BENCH_DIR");
    std::string dir = d ? d : std::string(KORVEX_BENCH_DEFAULT_DIR);
    // Made on each call; the error for an existing directory is ignored.
    mkdir(dir.c_str(), 0755);
    return dir;
}

std::string recording(const std::string &name, const std::string &recArgs) {
    if (!fileOption().empty()) return fileOption();
    const std::string path = dataDir() + "/" + name;
    struct stat st {};
    // An empty file counts as absent and is made again.
    if (stat(path.c_str(), &st) == 0 && st.st_size > 0) return path;
    const std::string cmd = std::string("'") + KORVEX_REC_PATH + "' " + recArgs + " '" + path + "' >/dev/null";
    if (runCommand(cmd) != 0) return {};
    return path;
}

std::string &fileOption() {
    static std::string path;
    return path;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // An even count averages the middle two: {1, 2, 3, 4} gives 2.5.
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string recording1080p() {
    if (!fileOption().empty()) return fileOption();
    return recording("rt-1080p.mp4", "--codec h264 --size 1920x1080 --fps 25 --gop 50 --seconds 90 --loop --audio none");
}

std::string recordingCamera1080p() {
    if (!fileOption().empty()) return fileOption();
    const std::string name = "camera-1080p-60s.mp4";
    const std::string path = dataDir() + "/" + name;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && st.st_size > 0) return path;
    if (!haveProgram("ffmpeg", "the camera-like recording")) return {};
    // The scene streams through a pipe: written out, 60 s of noisy 1080p would take two gigabytes.
    // ffmpeg runs a little longer than the recorder reads and ends when the pipe closes.
    const std::string fifo = dataDir() + "/camera-scene.nut";
    // ffmpeg writes into the fifo in the background while the recorder reads; s keeps the
    // recorder's status, and wait collects ffmpeg before the fifo is removed.
    const std::string cmd = "rm -f '" + fifo + "' && mkfifo '" + fifo + "' && " +
                            "{ ffmpeg -nostdin -v quiet -y -f lavfi -i "
                            "'testsrc2=size=1920x1080:rate=25,noise=alls=10:allf=t' -t 62 "
                            "-c:v rawvideo -pix_fmt yuv420p -f nut '" + fifo + "' & } ; '" + KORVEX_REC_PATH +
                            "' --input '" + fifo + "' --codec h264 --size 1920x1080 --fps 25 --gop 50 "
                            "--bitrate 4M --seconds 60 --audio none '" + path + "' >/dev/null; s=$?; wait; "
                            "rm -f '" + fifo + "'; exit $s";
    if (runCommand(cmd) != 0) {
        // A partial file would pass the size check above on the next run, so it is removed.
        std::remove(path.c_str());
        return {};
    }
    return path;
}

bool haveProgram(const std::string &program, const std::string &measure) {
    if (runCommand("command -v '" + program + "' >/dev/null 2>&1") == 0) return true;
    std::fprintf(stderr, "%s: skipped: %s is not installed\n", measure.c_str(), program.c_str());
    return false;
}

}  // namespace bench
