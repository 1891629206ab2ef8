// korvex-cli to-avi: a recording remuxed into AVI through libFormatConvert (with
// libSingleDecode and libFileAnalyzer), the libraries the player's conversion tool loads.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CFormatConvertLibrary.h"
#include "CliCommon.h"
#include "CliInterrupt.h"
#include "korvex/RuntimeLibrary.h"

namespace korvex::cli {

int cmdToAvi(int argc, char **argv) {
    bool overwrite = false;
    // --overwrite is taken out first, so the argument counts below see only IN, OUT and the
    // optional --audio pair.
    std::vector<char *> args = takeFlag(argc, argv, "--overwrite", overwrite);
    argc = static_cast<int>(args.size());
    argv = args.data();
    // Either IN OUT, or IN OUT --audio KIND.
    if (argc != 2 && argc != 4) return usage("to-avi needs a recording and an AVI file");
    auto para = convert::DialogParameters();
    if (argc == 4) {
        const std::string audio = argv[3];
        if (std::strcmp(argv[2], "--audio") != 0) return usage();
        // none sets slot 15 of the dialog parameters to 0 and g711 sets slot 16 to 1; pcm leaves
        // the defaults.
        if (audio == "none") para[15] = 0;
        else if (audio == "g711") para[16] = 1;
        else if (audio != "pcm") return usage("--audio takes pcm, g711 or none");
    }
    // Refused before anything is read: never over the recording, never over an existing file
    // unless --overwrite says so.
    if (!outputAllowed(argv[1], WriteRules().Input(argv[0]).ReplaceExisting(overwrite))) return kExitFile;
    korvex::RuntimeLibraries libraries;
    void *module = nullptr;
    // Every library in the list has to load; the first one is the module whose entry points
    // CFormatConvertLibrary uses.
    for (const char *name : convert::kConvertLibraries) {
        void *m = libraries.Load(name);
        if (!m) {
            std::fprintf(stderr, "korvex-cli: Need %s\n", name);
            return kExitFile;
        }
        if (!module) module = m;
    }
    const convert::CFormatConvertLibrary lib(module);
    if (!lib.IsComplete()) return kExitFile;
    FMTCVT_HANDLE h = nullptr;
    if (lib.Create(&h) != FMTCVT_OK) {
        std::fprintf(stderr, "korvex-cli: the conversion libraries cannot be used\n");
        return kExitFile;
    }
    // Initial, SetPara and Start run in that order, each only after the one before returned
    // FMTCVT_OK; any failure releases the handle before exiting.
    int32_t r = lib.Initial(h, argv[0], argv[1]);
    if (r == FMTCVT_OK) r = lib.SetPara(h, para.data());
    if (r == FMTCVT_OK) r = lib.Start(h);
    if (r != FMTCVT_OK) {
        std::fprintf(stderr, "korvex-cli: %s\n",
                     r == FMTCVT_ERR_OPEN        ? "cannot read the recording"
                     : r == FMTCVT_ERR_FORMAT    ? "not a recording"
                     : r == FMTCVT_ERR_ENCRYPTED ? "encrypted recordings are not converted"
                     : r == FMTCVT_ERR_SAME_FILE ? "the AVI file would replace the recording"
                                                 : "conversion failed");
        lib.Release(h);
        return kExitFile;
    }
    InterruptWatch interrupt;
    int32_t state = FMTCVT_STATE_RUNNING;
    // Polls every 10 ms; an interrupt only asks for Stop, and the loop still waits for the state
    // to leave RUNNING.
    while (state == FMTCVT_STATE_RUNNING) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (InterruptWatch::Raised()) lib.Stop(h);
        lib.GetState(h, &state);
    }
    std::vector<FMTCVT_LEFT_OUT> leftOut;
    // The left-out list is read before Release, while the handle still exists.
    if (state == FMTCVT_STATE_DONE) leftOut = lib.LeftOut(h);
    lib.Release(h);
    if (state == FMTCVT_STATE_DONE) {
        std::printf("converted: %s\n", argv[1]);
        // Skipped damaged stretches make the result incomplete: each is listed on stdout and the
        // exit status is kExitIncomplete even though the AVI was written.
        if (leftOut.empty()) return kExitOk;
        for (const FMTCVT_LEFT_OUT &s : leftOut)
            std::printf("left out: %s %s\n", argv[0],
                        leftOutText(s.fromByte, s.toByte, s.firstFrame, s.frameCount).c_str());
        std::printf("result: incomplete\n");
        std::fprintf(stderr, "korvex-cli: the AVI leaves out %zu damaged stretch%s of the recording (listed)\n",
                     leftOut.size(), leftOut.size() == 1 ? "" : "es");
        return kExitIncomplete;
    }
    // A stop after an interrupt and any other end state both exit kExitFile.
    std::fprintf(stderr, "korvex-cli: %s\n", state == FMTCVT_STATE_STOPPED ? "conversion stopped; nothing was written"
                                                                           : "conversion failed; nothing was written");
    return kExitFile;
}

}  // namespace korvex::cli
