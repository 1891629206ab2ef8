// Runs every measure, or the ones named on the command line, printing "name: value".
#include <cstdio>
#include <cstring>
#include <string>

#include "Measure.h"

int main(int argc, char **argv) {
    auto &all = bench::registry();
    if (argc > 1 && (std::strcmp(argv[1], "--list") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        for (auto &m : all) std::printf("%s: %s\n", m.name.c_str(), m.what.c_str());
        return 0;
    }
    int status = 0;
    bool ranAny = false;
    for (auto &m : all) {
        bool wanted = argc == 1;
        for (int i = 1; i < argc; ++i) wanted = wanted || m.name == argv[i];
        if (!wanted) continue;
        ranAny = true;
        const double v = m.run();
        if (v == bench::kSkipped) {
            std::printf("%s: skipped\n", m.name.c_str());
        } else if (v < 0) {
            std::printf("%s: failed\n", m.name.c_str());
            status = 1;
        } else {
            std::printf("%s: %.3f\n", m.name.c_str(), v);
        }
        std::fflush(stdout);
    }
    if (!ranAny) {
        std::fprintf(stderr, "korvex-bench: no such measure (see --list)\n");
        return 1;
    }
    return status;
}
