#pragma once
// The subcommands of korvex-cli: one table feeds the dispatch in main() and the usage text.
#include <string_view>

#include "CliCommon.h"

namespace korvex::cli {

struct Command {
    std::string_view name;
    const char *usage;  // the arguments after the name; continuation lines are indented
    int (*run)(int argc, char **argv);  // the arguments after the name
};

inline constexpr Command kCommands[] = {
    {"info", "FILE", cmdInfo},
    {"keyframes", "FILE", cmdKeyframes},
    {"snapshot", "FILE (--frame N | --time MS | --at \"YYYY-MM-DD HH:MM:SS[.mmm]\") --format bmp|jpeg -o OUT\n"
                 "           [--nearest] [--overwrite]   --at: the frame shown at that recorder time; a\n"
                 "           damaged frame exits 1, or with --nearest the nearest intact frame is taken",
     cmdSnapshot},
    {"verify", "FILE [--threads N]\n"
               "           decodes every frame; exit 0 whole, 1 damaged, 2 not a recording",
     cmdVerify},
    {"wav2g722", "IN.wav OUT.g722 [--rate 16000|24000|32000] [--overwrite]", cmdWav2G722},
    {"cut", "FILE --from T --to T -o OUT [--manifest] [--overwrite]\n"
            "           T: seconds into the file (12, 12.5) or the recorder's time\n"
            "           \"YYYY-MM-DD HH:MM:SS\"; --manifest writes OUT.manifest.json",
     cmdCut},
    {"verify-clip", "CLIP", cmdVerifyClip},
    {"merge", "OUT IN1 IN2 [IN...] [--overwrite]   (up to 1000 recordings of one kind)", cmdMerge},
    {"to-avi", "IN OUT.avi [--audio pcm|g711|none] [--overwrite]", cmdToAvi},
};

}  // namespace korvex::cli
