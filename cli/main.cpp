// korvex-cli: recording information, key frames, snapshots, verification, clips and their
// checks, for scripts and evidence export. The subcommands are listed in Commands.h.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Commands.h"
#include "korvex/Version.h"

using namespace korvex::cli;

int main(int argc, char **argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage(stdout);
        return kExitOk;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("korvex-cli %s\n", korvex::kVersion);
        return kExitOk;
    }
    if (argc < 2) return usage();
    korvex::RemoveTemporaryFilesOnSignals();
    // --key KEY or --key-file FILE may stand anywhere after the subcommand; it is taken out
    // before the subcommand reads its arguments.
    std::vector<char *> args;
    bool keyGiven = false;
    for (int i = 2; i < argc; ++i) {
        const bool key = std::strcmp(argv[i], "--key") == 0, keyFile = std::strcmp(argv[i], "--key-file") == 0;
        if (key || keyFile) {
            if (keyGiven) return usage("--key and --key-file give one key, once");
            keyGiven = true;
            if (i + 1 >= argc)
                return usage(key ? "--key needs a key of exactly 16 characters" : "--key-file needs a FILE or -");
            if (key && !setKeyOption(argv[i + 1])) return usage("--key needs a key of exactly 16 characters");
            if (keyFile)
                if (const int e = setKeyFileOption(argv[i + 1])) return e == kExitUsage ? usage() : e;
            ++i;
        } else {
            args.push_back(argv[i]);
        }
    }
    for (const Command &c : kCommands)
        if (c.name == argv[1]) return c.run(static_cast<int>(args.size()), args.data());
    return usage();
}
