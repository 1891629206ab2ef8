// Decoding a whole recording as whole processes: `korvex-cli verify` (every frame decoded and
// checked) against `ffmpeg -f null` on the same file with as many threads, pairs run in turn so
// that both see the same machine. The camera-like recording (or --file); and, when named, a
// recording of 1 GiB.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Measure.h"

namespace {

std::string quote(const std::string &s) { return "'" + s + "'"; }

bool hasFileHeader(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char magic[4] = {};
    const bool ok = std::fread(magic, 1, 4, f) == 4;
    std::fclose(f);
    return ok && (std::string(magic, 4) == "4ZRZ" || std::string(magic, 4) == "IMZR");
}

// FFmpeg's decode time over ours: 1 when as fast, above 1 when faster. Median of `pairs`.
double decodeRatio(const std::string &path, int pairs) {
    if (path.empty() || !bench::haveProgram("ffmpeg", "decode_vs_ffmpeg")) return path.empty() ? -1 : bench::kSkipped;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const std::string t = std::to_string(threads);
    const std::string ours = quote(KORVEX_CLI_PATH) + " verify " + quote(path) + " --threads " + t + " >/dev/null";
    const std::string theirs = "ffmpeg -nostdin -v error -threads " + t +
                               (hasFileHeader(path) ? " -skip_initial_bytes 40" : "") + " -i " + quote(path) +
                               " -an -f null - >/dev/null";
    std::vector<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        int oursStatus = 0, theirsStatus = 0;
        const double a = bench::secondsOf([&] { oursStatus = bench::runCommand(ours); });
        const double b = bench::secondsOf([&] { theirsStatus = bench::runCommand(theirs); });
        // verify exits 1 for a damaged recording, which is still a whole decode.
        if ((oursStatus != 0 && oursStatus != 1) || theirsStatus != 0) return -1;
        ratios.push_back(b / a);
    }
    return bench::median(ratios);
}

// About 1.1 GB of 1080p25 at 8 Mbit/s: one camera-like GOP coded once and repeated.
std::string recording1GiB() {
    if (!bench::fileOption().empty()) return bench::fileOption();
    const std::string path = bench::dataDir() + "/camera-1080p-1gib.mp4";
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && st.st_size > 0) return path;
    if (!bench::haveProgram("ffmpeg", "verify_1gib_vs_ffmpeg")) return {};
    const std::string cmd = "ffmpeg -nostdin -v quiet -y -f lavfi -i "
                            "'testsrc2=size=1920x1080:rate=25,noise=alls=10:allf=t' -t 2 -c:v rawvideo "
                            "-pix_fmt yuv420p -f nut " + quote(bench::dataDir() + "/gop-scene.nut") + " && " +
                            quote(KORVEX_REC_PATH) + " --input " + quote(bench::dataDir() + "/gop-scene.nut") +
                            " --loop --codec h264 --size 1920x1080 --fps 25 --gop 50 --bitrate 8M --seconds 1100"
                            " --audio none " + quote(path) + " >/dev/null; s=$?; rm -f " +
                            quote(bench::dataDir() + "/gop-scene.nut") + "; exit $s";
    if (bench::runCommand(cmd) != 0) {
        std::remove(path.c_str());
        return {};
    }
    return path;
}

bench::Register r1("decode_vs_ffmpeg",
                   "ffmpeg -f null time / korvex-cli verify time, same threads, camera-like 1080p25 60 s, median "
                   "of 5 pairs; target >= 0.9",
                   [] { return decodeRatio(bench::recordingCamera1080p(), 5); });
bench::Register r2("verify_1gib_vs_ffmpeg",
                   "korvex-cli verify time / ffmpeg -f null time on a 1 GiB recording, median of 3 pairs; "
                   "target <= 1.1",
                   [] {
                       const double r = decodeRatio(recording1GiB(), 3);
                       return r > 0 ? 1.0 / r : r;
                   });

}  // namespace
