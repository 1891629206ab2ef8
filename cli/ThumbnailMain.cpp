// korvex-thumbnail: the thumbnailer file managers run for recordings (korvex-player.thumbnailer):
//   korvex-thumbnail -s SIZE RECORDING OUTPUT.png
// Exit status: 0 written, 64 wrong command line, 2 the recording or the PNG failed.
#include <cstdio>
#include <cstring>
#include <string>

#include "CliCommon.h"
#include "Thumbnail.h"
#include "korvex/Version.h"

using namespace korvex::cli;

namespace {

// The box size when no -s is given.
constexpr int kDefaultSize = 256;
constexpr std::uint32_t kLargestSize = 4096;

void printHelp(std::FILE *to) {
    std::fprintf(to,
                 "usage: korvex-thumbnail [-s SIZE] RECORDING OUTPUT.png\n"
                 "       korvex-thumbnail --help | --version\n"
                 "Writes the recording's first picture, fitted into SIZE x SIZE pixels (%d) with its\n"
                 "shape kept and never enlarged, as a PNG file.\n",
                 kDefaultSize);
}

int wrong(const char *msg) {
    std::fprintf(stderr, "korvex-thumbnail: %s\n", msg);
    printHelp(stderr);
    return kExitUsage;
}

}  // namespace

int main(int argc, char **argv) {
    // --help, -h and --version are recognised only as the sole argument.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printHelp(stdout);
        return kExitOk;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("korvex-thumbnail %s\n", korvex::kVersion);
        return kExitOk;
    }
    std::uint32_t size = kDefaultSize;
    const char *in = nullptr, *out = nullptr;
    for (int i = 1; i < argc; ++i) {
        // -s may stand anywhere; the first two other arguments are the recording and the output.
        if (std::strcmp(argv[i], "-s") == 0) {
            if (i + 1 >= argc || !parseNumber(argv[i + 1], size) || size < 1 || size > kLargestSize)
                return wrong("-s needs a size of 1 to 4096 pixels");
            ++i;
        } else if (!in) {
            in = argv[i];
        } else if (!out) {
            out = argv[i];
        } else {
            return wrong("too many arguments");
        }
    }
    if (!in || !out) return wrong("a recording and an output file are needed");
    korvex::RemoveTemporaryFilesOnSignals();
    // Checked before the recording is read: the thumbnail never takes the recording's place.
    if (!outputAllowed(out, WriteRules().Input(in))) return kExitFile;
    RgbPicture picture;
    // ReadThumbnail's nonzero exit status, with its reason already on stderr, is passed straight
    // through.
    if (int r = ReadThumbnail(in, static_cast<int>(size), picture)) return r;
    // WritePng prints its own reason, so only the exit status is set here.
    if (!WritePng(picture, in, out)) return kExitFile;
    return kExitOk;
}
