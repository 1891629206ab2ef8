// Measures of the library's file side: indexing against reading the file, and decoding
// against the ffmpeg command on the same payload with the same thread count.
#include <algorithm>
#include <thread>

#include "Measure.h"
#include "StreamPlayInternal.h"

namespace {

double indexVsCat() {
    // About 1 GiB: one GOP of 1080p, repeated for 20 minutes.
    const std::string path = bench::recording(
        "index-1g.mp4", "--codec h264 --size 1920x1080 --fps 25 --gop 50 --seconds 1200 --loop");
    if (path.empty()) return -1;
    const std::string cat = "cat '" + path + "' > /dev/null";
    bench::runCommand(cat);  // warm the cache
    double catTime = 1e9, indexTime = 1e9;
    for (int i = 0; i < 3; ++i) {
        catTime = std::min(catTime, bench::secondsOf([&] { bench::runCommand(cat); }));
        SPLAY_READER *reader = SPlayInternal_OpenReader(path.c_str(), 0, nullptr);
        if (!reader) return -1;
        bool built = false;
        indexTime = std::min(indexTime, bench::secondsOf([&] { built = SPlayInternal_BuildIndex(reader, nullptr); }));
        SPlayInternal_CloseReader(reader);
        if (!built) return -1;
    }
    return indexTime / catTime;
}

double decodeVsFfmpeg() {
    const std::string path =
        bench::recording("decode-1080p.mp4", "--codec h264 --size 1920x1080 --fps 25 --gop 50 --seconds 12");
    if (path.empty()) return -1;
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::size_t frames = 0;
    const double ours = bench::secondsOf([&] {
        SPLAY_READER *reader = SPlayInternal_OpenReader(path.c_str(), threads, nullptr);
        if (!reader) return;
        if (SPlayInternal_BuildIndex(reader, nullptr) && SPlayInternal_SeekFrame(reader, 0)) {
            frames = 1;
            while (SPlayInternal_NextFrame(reader, nullptr)) ++frames;
        }
        SPlayInternal_CloseReader(reader);
    });
    if (frames == 0) return -1;
    const std::string cmd = "ffmpeg -nostdin -v error -threads " + std::to_string(threads) +
                            " -skip_initial_bytes 40 -i '" + path + "' -map 0:v -f null - 2>/dev/null";
    const double theirs = bench::secondsOf([&] { bench::runCommand(cmd); });
    // Throughput ratio: frames per second of ours over ffmpeg's on the same frames.
    return theirs / ours;
}

bench::Register r1("index_vs_cat", "index build time of a 1 GiB recording / cat of it (warm cache); target <= 2.0",
                   indexVsCat);
bench::Register r2("decode_vs_ffmpeg",
                   "sequential decode throughput of a 1080p recording / ffmpeg to the null muxer; target >= 0.9",
                   decodeVsFfmpeg);

}  // namespace
