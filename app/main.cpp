/*
 * Entry point of the player. A lone --help, -h or --version argument is answered on standard
 * output before any Qt object exists. Every other command line, Qt options included, goes to
 * CKorvexApp, whose InitInstance runs the program.
 */
#include <cstdio>
#include <cstring>

#include "CKorvexApp.h"
#include "korvex/Version.h"

namespace {

// Answered before the application object exists, so they work without a display.
constexpr char kHelp[] =
    "usage: korvex-player [FILE...]\n"
    "Plays surveillance recordings (the recorders' own format, usually named .mp4 or .264) and\n"
    "common video files (avi, wmv, asf, rm, rmvb, mp4, mkv).\n"
    "\n"
    "  FILE...      recordings or video files to open at start: they fill the playlist in\n"
    "               their order and the first one plays\n"
    "  -h, --help   this text\n"
    "  --version    the version\n"
    "\n"
    "Qt's own options (such as -platform xcb or -platform wayland) are accepted too.\n"
    "Settings: $XDG_CONFIG_HOME/Korvex/Korvex.conf. See korvex-player(1).\n";

}  // namespace

int main(int argc, char **argv) {
    // Only a single exact argument counts: "korvex-player -h file" goes to the application with
    // both arguments.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("korvex-player %s\n", korvex::kVersion);
        return 0;
    }
    CKorvexApp app(argc, argv);
    app.InitInstance();
    // The exit status is 0 once InitInstance returns.
    return 0;
}
