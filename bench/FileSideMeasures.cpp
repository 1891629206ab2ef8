// Measures of the library's file side: indexing against reading the file (decoding against
// ffmpeg is DecodeMeasure.cpp).
#include <algorithm>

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


bench::Register r1("index_vs_cat", "index build time of a 1 GiB recording / cat of it (warm cache); target <= 2.0",
                   indexVsCat);
}  // namespace
