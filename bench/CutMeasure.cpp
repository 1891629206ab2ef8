// The clip copier against dd on the same bytes of a recording.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "ClipCopier.h"
#include "Measure.h"
#include "StreamPlay.h"

namespace {

double cutVsDd() {
    // About 1 GiB: one GOP of 1080p, repeated for 20 minutes (the index measure's recording).
    const std::string path = bench::recording(
        "index-1g.mp4", "--codec h264 --size 1920x1080 --fps 25 --gop 50 --seconds 1200 --loop");
    if (path.empty()) return -1;
    korvex::filecut::CClipSource source;
    if (!source.Open(path)) return -1;
    constexpr std::uint64_t kBytes = 1ull << 30;
    const std::uint64_t start = SPLAY_FILE_HEAD_LENGTH;
    if (source.Size() < start + kBytes) return -1;
    const std::string out = bench::dataDir() + "/cut-out.mp4";
    korvex::filecut::CutRequest request;
    request.range = {start, start + kBytes};
    request.nHeaderLength = SPLAY_FILE_HEAD_LENGTH;
    request.strOutput = out;
    // The same bytes by dd, a megabyte a read; flushed to the disk at the end as the clip is.
    const std::string dd = "dd if='" + path + "' of='" + out + "' bs=1M iflag=skip_bytes,count_bytes skip=" +
                           std::to_string(start) + " count=" + std::to_string(kBytes) +
                           " conv=fdatasync status=none";
    bench::runCommand("cat '" + path + "' > /dev/null");  // warm the cache
    double cutTime = 1e9, ddTime = 1e9;
    for (int i = 0; i < 3; ++i) {
        ::unlink(out.c_str());
        ddTime = std::min(ddTime, bench::secondsOf([&] { bench::runCommand(dd); }));
        ::unlink(out.c_str());
        bool ok = false;
        cutTime = std::min(cutTime, bench::secondsOf([&] {
                               ok = korvex::filecut::CopyClip(source, request, nullptr).status ==
                                    korvex::filecut::CutStatus::Succeeded;
                           }));
        if (!ok) return -1;
    }
    ::unlink(out.c_str());
    std::fprintf(stderr, "cut_vs_dd: cut %.3f s, dd %.3f s for 1 GiB\n", cutTime, ddTime);
    // Throughput ratio: ours over dd's.
    return ddTime / cutTime;
}

bench::Register r("cut_vs_dd", "clip copy throughput of 1 GiB / dd bs=1M conv=fdatasync of the same bytes (warm cache); target >= 0.8",
                  cutVsDd);

}  // namespace
