// The usage text, made from the subcommand table so that it lists exactly what main() runs.
#include <cstdio>

#include "CliCommon.h"
#include "Commands.h"

namespace korvex::cli {

// One line for each kCommands entry, in table order: the first starts with "usage:" and the rest
// are indented to the same width. The name is printed with %.*s because a string_view need not end
// in a null byte.
void printUsage(std::FILE *to) {
    bool first = true;
    for (const Command &c : kCommands) {
        std::fprintf(to, "%s korvex-cli %.*s %s\n", first ? "usage:" : "      ", int(c.name.size()), c.name.data(),
                     c.usage);
        first = false;
    }
    std::fprintf(to,
                 "       korvex-cli --help | --version\n"
                 "       --key KEY: the key of an encrypted recording (else the player's stream key)\n"
                 "       --key-file FILE: the key read from FILE (- for standard input), out of sight\n"
                 "           of the process list, where --key shows it\n"
                 "\n"
                 "An output is written under a temporary name beside it and takes its name only when\n"
                 "whole; it never replaces an input, and replaces an existing file only with --overwrite.\n"
                 "Exit status: 0 done; 1 damaged (verify; snapshot: the frame asked for); 2 a file\n"
                 "could not be read, written or used (an existing output without --overwrite among\n"
                 "them); 3 written, but input was left out (merge, to-avi); 64 the command line is\n"
                 "wrong.\n");
}

// The message is optional; the full usage text always follows, and the exit status is always
// kExitUsage.
int usage(const char *msg) {
    if (msg) std::fprintf(stderr, "korvex-cli: %s\n", msg);
    printUsage(stderr);
    return kExitUsage;
}

}  // namespace korvex::cli
