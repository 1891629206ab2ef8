// korvex-cli wav2g722: a 16-bit PCM WAV file to G.722.1 frames.
#include <cstdio>
#include <string>

#include "CliCommon.h"
#include "WavToG722.h"

namespace korvex::cli {

// A 16-bit PCM WAV file to G.722.1 frames, as the converter dialog makes them.
int cmdWav2G722(int argc, char **argv) {
    // IN.wav and OUT.g722 come first; options follow them.
    if (argc < 2) return usage();
    korvex::wav2g722::ConversionRequest request;
    request.strSource = argv[0];
    request.strTarget = argv[1];
    // An existing target is refused unless --overwrite is given.
    request.bReplaceExisting = false;
    uint32_t rate = 16000;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rate") {
            // Only 16000, 24000 or 32000; the default is 16000.
            if (i + 1 >= argc || !parseNumber(argv[i + 1], rate) || (rate != 16000 && rate != 24000 && rate != 32000))
                return usage("--rate takes 16000, 24000 or 32000");
            ++i;
        } else if (a == "--overwrite") {
            request.bReplaceExisting = true;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    request.nBitRate = static_cast<int>(rate);
    const auto report = korvex::wav2g722::ConvertWavToG722(request, nullptr);
    using korvex::wav2g722::ConversionStatus;
    if (report.status == ConversionStatus::Succeeded) return kExitOk;
    // Write failures go through reportWriteError; otherwise the message follows the status, then
    // the library's own text, then a generic one.
    if (report.targetError != WriteError::None) {
        reportWriteError(request.strTarget, report.targetError);
    } else {
        std::fprintf(stderr, "korvex-cli: %s\n",
                     report.status == ConversionStatus::NotSixteenBit ? "only 16-bit PCM WAV files can be converted"
                     : !report.strError.empty()                       ? report.strError.c_str()
                                                                      : "conversion failed");
    }
    return kExitFile;
}

}  // namespace korvex::cli
