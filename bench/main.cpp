// Runs every measure, or the ones named on the command line, printing "name: value".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Measure.h"

// Lists the registered measures with --list or -h; otherwise runs them in registry order,
// restricted to those named on the command line when any are, printing one line each, and exits 1
// when a measure fails or no name matches.
int main(int argc, char **argv) {
    auto &all = bench::registry();
    if (argc > 1 && (std::strcmp(argv[1], "--list") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        for (auto &m : all) std::printf("%s: %s\n", m.name.c_str(), m.what.c_str());
        return 0;
    }
    // --file PATH: the measures run on that recording.
    std::vector<std::string> names;
    // --file and its argument are taken wherever they stand; every other argument is a measure
    // name, and a name matching no measure is ignored unless none matches at all.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--file") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "korvex-bench: --file needs a recording\n");
                return 1;
            }
            bench::fileOption() = argv[++i];
        } else {
            names.push_back(argv[i]);
        }
    }
    int status = 0;
    bool ranAny = false;
    for (auto &m : all) {
        bool wanted = names.empty();
        for (const std::string &n : names) wanted = wanted || m.name == n;
        if (!wanted) continue;
        ranAny = true;
        // bench::kSkipped prints "skipped" without failing; any other negative value counts as
        // failure, such as a zoom ratio of -1 when no port could be had.
        const double v = m.run();
        if (v == bench::kSkipped) {
            std::printf("%s: skipped\n", m.name.c_str());
        } else if (v < 0) {
            std::printf("%s: failed\n", m.name.c_str());
            status = 1;
        } else {
            std::printf("%s: %.3f\n", m.name.c_str(), v);
        }
        // Flushed after each measure so earlier results show even while a later one is still
        // running.
        std::fflush(stdout);
    }
    if (!ranAny) {
        std::fprintf(stderr, "korvex-bench: no such measure (see --list)\n");
        return 1;
    }
    return status;
}
