#pragma once
// One conversion, run on the handle's thread: the recording's units, read in file order by
// libFileAnalyzer, written into the AVI; the first pictures decoded by libSingleDecode for the
// size the header states; G.711 decoded into PCM when asked.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "FileAnalyzer.h"
#include "FormatConvert.h"
#include "Siblings.h"

namespace fmtcvt {

using Parameters = std::array<std::int32_t, FMTCVT_PARA_COUNT>;

// The record the player's dialog sets: a picture of 704 x 576 at 25 frames/s when the stream
// tells nothing, a 1 MB write buffer, the sound kept as 16-bit PCM.
Parameters defaultParameters();
// False when a field is out of its range.
bool validParameters(const Parameters &p);

// A stretch of the recording the AVI does not hold: damage the analyzer skipped, and the frames
// whose start lay in it (numbered from 0 by presentation time).
struct LeftOut {
    std::uint64_t fromByte = 0, toByte = 0;  // [fromByte, toByte)
    std::uint32_t firstFrame = 0, frameCount = 0;
};

class AviConverter {
public:
    AviConverter(const Siblings &lib, FA_STREAM *stream, const FA_MEDIA_INFO &info, std::string target,
                 const Parameters &para)
        : lib_(lib), stream_(stream), info_(info), target_(std::move(target)), para_(para) {}

    // FMTCVT_STATE_DONE, _FAILED or _STOPPED. `percent` runs 0..99 and is 100 only when done;
    // `leftOut` is what the AVI does not hold, in file order, filled before percent is 100.
    std::int32_t run(const std::atomic<bool> &stop, std::atomic<std::int32_t> &percent, std::vector<LeftOut> &leftOut);

private:
    const Siblings &lib_;
    FA_STREAM *stream_;
    FA_MEDIA_INFO info_;
    std::string target_;
    Parameters para_;
};

}  // namespace fmtcvt
