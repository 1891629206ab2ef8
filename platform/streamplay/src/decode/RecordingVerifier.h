#pragma once
// Decoding every frame of a recording once, in file order, to find what is damaged: frames
// that are missing (their time stamps are skipped, or the decoder refused them), frames the
// decoder could only conceal, and a last frame cut short. This is what an investigator runs
// before handing a recording over.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "korvex/Format.h"

namespace splay {

struct DamageRange {
    std::uint32_t firstFrame = 0, lastFrame = 0;  // inclusive
    std::uint64_t fromByte = 0, toByte = 0;       // the stretch of the file the damage lies in
    std::optional<korvex::fmt::AbsTime> time;     // the recorder's time of firstFrame, when known
};

struct VerifyReport {
    std::uint32_t error = 0;    // an SPLAY_ error when the recording could not be read at all
    std::uint32_t frames = 0;   // frames the recording holds, damaged ones included
    std::uint32_t intact = 0;   // of which decoded without error
    std::vector<DamageRange> damage;
    bool cancelled = false;
};

// `progress` is called now and then with bytes read and the file size; false cancels.
using VerifyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// `key16`: the AES key of an encrypted recording (nullptr: none). decoderThreads 0: the
// decoder's choice.
VerifyReport verifyRecording(const std::string &path, const std::uint8_t *key16, int decoderThreads,
                             const VerifyProgress &progress);

}  // namespace splay
