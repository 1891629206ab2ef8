// korvex-cli wav2g722: a 16-bit PCM WAV file to G.722.1 frames.
#include <cstdio>
#include <cstring>

#include "CliCommon.h"
#include "WavToG722.h"

namespace korvex::cli {

// A 16-bit PCM WAV file to G.722.1 frames, as the converter dialog makes them.
int cmdWav2G722(int argc, char **argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--rate") == 0)) return usage();
    korvex::wav2g722::ConversionRequest request;
    request.strSource = argv[0];
    request.strTarget = argv[1];
    uint32_t rate = 16000;
    if (argc == 4 && (!parseNumber(argv[3], rate) || (rate != 16000 && rate != 24000 && rate != 32000)))
        return usage("--rate takes 16000, 24000 or 32000");
    request.nBitRate = static_cast<int>(rate);
    const auto report = korvex::wav2g722::ConvertWavToG722(request, nullptr);
    using korvex::wav2g722::ConversionStatus;
    if (report.status == ConversionStatus::Succeeded) return kExitOk;
    std::fprintf(stderr, "korvex-cli: %s\n",
                 report.status == ConversionStatus::NotSixteenBit ? "only 16-bit PCM WAV files can be converted"
                 : !report.strError.empty()                       ? report.strError.c_str()
                                                                    : "conversion failed");
    return kExitFile;
}

}  // namespace korvex::cli
