// korvex-cli merge: recordings joined into one through libFileEdit, the library the player's
// merge tool loads.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CFileEditLibrary.h"
#include "CliCommon.h"
#include "CliInterrupt.h"
#include "korvex/RuntimeLibrary.h"

namespace korvex::cli {
namespace {

// The text follows the input's name in the message; unknown codes fall back to a general text.
const char *mergeErrorText(int32_t e) {
    switch (e) {
    case FILE_EDIT_ERR_OPEN: return "cannot be read";
    case FILE_EDIT_ERR_FORMAT: return "is not a recording";
    case FILE_EDIT_ERR_MISMATCH: return "differs from the first file (codec, picture size, frame rate or sound)";
    case FILE_EDIT_ERR_ENCRYPTED: return "is encrypted; encrypted recordings are not merged";
    case FILE_EDIT_ERR_LIST: return "is one file too many (at most 1000)";
    default: return "can not be merged";
    }
}

}  // namespace

int cmdMerge(int argc, char **argv) {
    bool overwrite = false;
    // --overwrite is dropped wherever it stands; argv points into args for the rest of the
    // function.
    std::vector<char *> args = takeFlag(argc, argv, "--overwrite", overwrite);
    argc = static_cast<int>(args.size());
    argv = args.data();
    if (argc < 3) return usage("merge needs an output and at least two recordings");
    const std::string out = argv[0];
    // Refused before anything is read: never over a recording being merged, never over an
    // existing file unless --overwrite says so.
    WriteRules rules = WriteRules().ReplaceExisting(overwrite);
    // Every input is registered so that the output can be none of them.
    for (int i = 1; i < argc; ++i) rules.Input(argv[i]);
    if (!outputAllowed(out, rules)) return kExitFile;
    korvex::RuntimeLibraries libraries;
    // The library is loaded at run time; when it is missing, that counts as a file error.
    void *module = libraries.Load(merge::kFileEditLibrary);
    if (!module) {
        std::fprintf(stderr, "korvex-cli: Need %s\n", merge::kFileEditLibrary);
        return kExitFile;
    }
    const merge::CFileEditLibrary lib(module);
    if (!lib.IsComplete()) {
        std::fprintf(stderr, "korvex-cli: %s is incomplete\n", merge::kFileEditLibrary);
        return kExitFile;
    }
    // From here on, every path destroys the handle, the refusal loop below included.
    FILE_EDIT_HANDLE h = lib.CreateHandle();
    if (!h) return kExitFile;
    for (int i = 1; i < argc; ++i) {
        // A nonzero result refuses that file, and the command stops before anything is merged.
        if (const int32_t e = lib.AddToMergeList(h, argv[i], 0)) {
            std::fprintf(stderr, "korvex-cli: %s %s\n", argv[i], mergeErrorText(e));
            lib.DestroyHandle(h);
            return kExitFile;
        }
    }
    // The handlers are replaced only from here, and restored when interrupt goes out of scope at
    // return.
    InterruptWatch interrupt;
    std::atomic<bool> done{false};
    // The signal handler only sets a flag; this thread polls it every 20 ms and asks the library
    // to cancel, again on each poll while the merge runs, since the flag stays set.
    std::thread watch([&] {
        while (!done.load()) {
            if (InterruptWatch::Raised()) lib.CancelMerge(h);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const int32_t result = lib.MergeFileInList(h, out.c_str());
    // Setting done after the merge returns lets the watch thread leave within about 20 ms; it is
    // joined before the handle is read or destroyed.
    done.store(true);
    watch.join();
    // What was left out is read from the handle, so it has to come before DestroyHandle.
    const std::vector<FILE_EDIT_LEFT_OUT> leftOut = lib.LeftOut(h);
    lib.DestroyHandle(h);
    if (result == FILE_EDIT_OK) {
        std::printf("merged: %d files into %s\n", argc - 1, out.c_str());
        if (leftOut.empty()) return kExitOk;
        for (const FILE_EDIT_LEFT_OUT &s : leftOut) {
            // fileIndex counts from 0 over the inputs, which start at argv[1]; with three inputs,
            // index 0 names argv[1], and an index beyond them prints "?".
            const char *file = s.fileIndex + 1 < static_cast<uint32_t>(argc) ? argv[s.fileIndex + 1] : "?";
            std::printf("left out: %s %s\n", file,
                        leftOutText(s.fromByte, s.toByte, s.firstFrame, s.frameCount).c_str());
        }
        std::printf("result: incomplete\n");
        std::fprintf(stderr, "korvex-cli: the merge left out %zu damaged stretch%s of its recordings (listed)\n",
                     leftOut.size(), leftOut.size() == 1 ? "" : "es");
        // A merge that completed but skipped damaged stretches exits with kExitIncomplete, not
        // success.
        return kExitIncomplete;
    }
    // Every other result, cancellation included, ends in kExitFile.
    std::fprintf(stderr, "korvex-cli: %s\n",
                 result == FILE_EDIT_ERR_CANCELLED   ? "merge cancelled; nothing was written"
                 : result == FILE_EDIT_ERR_SAME_FILE ? "the output would replace one of the recordings"
                 : result == FILE_EDIT_ERR_WRITE   ? "the output cannot be written"
                                                   : "merge failed; nothing was written");
    return kExitFile;
}

}  // namespace korvex::cli
