// korvex-cli verify-clip: does a clip still hold what its manifest says, and (when the source
// recording is still where the manifest names it) exactly the source's bytes?
#include <cstdio>

#include "ClipManifest.h"
#include "CliCommon.h"

namespace korvex::cli {

int cmdVerifyClip(int argc, char **argv) {
    // Exactly one argument, the clip.
    if (argc != 1) return usage();
    const char *clip = argv[0];
    const filecut::VerifyReport report = filecut::VerifyClip(clip);
    // With no manifest or with an error text the report cannot be checked, so only that text is
    // printed.
    if (!report.manifest || !report.strError.empty()) {
        std::fprintf(stderr, "korvex-cli: %s\n", report.strError.c_str());
        return kExitFile;
    }
    const filecut::ClipManifest &m = *report.manifest;
    // Every check below is printed as ok or MISMATCH.
    auto verdict = [](bool ok) { return ok ? "ok" : "MISMATCH"; };
    std::printf("clip: %s\n", clip);
    std::printf("clip_size: %s (%llu, manifest %llu)\n", verdict(report.bClipSizeOk),
                static_cast<unsigned long long>(report.nClipSize), static_cast<unsigned long long>(m.nClipSize));
    std::printf("clip_sha256: %s\n", verdict(report.bClipHashOk));
    // Without the source only the clip's own size and hash are checked; the source lines are
    // skipped.
    if (!report.bSourcePresent) {
        std::printf("source: absent (%s), not compared\n", m.strSourcePath.c_str());
    } else {
        std::printf("source: %s\n", m.strSourcePath.c_str());
        std::printf("source_size: %s\n", verdict(report.bSourceSizeOk));
        std::printf("source_sha256: %s\n", verdict(report.bSourceHashOk));
        // Gives the first differing offset in the clip and the matching offset in the source.
        if (report.firstDifference)
            std::printf("bytes: differ from offset %llu of the clip (offset %llu of the source)\n",
                        static_cast<unsigned long long>(*report.firstDifference),
                        static_cast<unsigned long long>(report.nSourceOffsetOfDifference));
        else
            std::printf("bytes: equal to the source's\n");
    }
    const bool passed = report.Passed();
    std::printf("result: %s\n", passed ? "verified" : "FAILED");
    // A failed check exits kExitFile, not kExitDamaged.
    return passed ? kExitOk : kExitFile;
}

}  // namespace korvex::cli
