// The native probe the player makes of every file it is handed (opening it, the playlist's
// playable-file check, drops of many files): open and close on a port of its own, through the
// engine layer as the player calls it.
#include <algorithm>
#include <string>
#include <vector>

#include "CTarnCtrl.h"
#include "Measure.h"

namespace {

constexpr int kProbes = 20;

double probeMs() {
    const std::string path = bench::recording1080p();
    if (path.empty()) return -1;
    const std::wstring wide(path.begin(), path.end());
    if (!CTarnCtrl::ProbeFile(wide)) return -1;  // warms the cache
    std::vector<double> ms;
    for (int i = 0; i < kProbes; ++i) {
        bool ok = false;
        ms.push_back(1000.0 * bench::secondsOf([&] { ok = CTarnCtrl::ProbeFile(wide); }));
        if (!ok) return -1;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

bench::Register r("probe_ms", "native probe (open + close) of a 1080p recording, median of 20, ms; target <= 5",
                  probeMs);

}  // namespace
