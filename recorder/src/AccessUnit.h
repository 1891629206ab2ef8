#pragma once
// Turns an encoder packet into an access unit of the recording format: a delimiter first, the
// parameter sets on key frames (taken from the last ones seen when the encoder left them out),
// then the encoder's other NAL units in their order. Writing applies the NAL cipher to the VCL
// units when the recording is encrypted.
#include "korvex/Format.h"

#include <cstdint>
#include <vector>

namespace korvex::rec {

using NalUnit = std::vector<std::uint8_t>;  // without start code

// The NAL units of an Annex-B byte stream, without start codes or trailing zero bytes.
std::vector<NalUnit> splitAnnexB(const std::uint8_t *p, std::size_t n);

struct AccessUnit {
  std::vector<NalUnit> nals;
  bool key = false;  // holds an IDR picture
};

class AccessUnitBuilder {
public:
  explicit AccessUnitBuilder(std::uint8_t videoCodec) : codec_(videoCodec) {}
  AccessUnit build(const std::uint8_t *packet, std::size_t n);

private:
  std::uint8_t codec_;
  std::vector<NalUnit> parameterSets_;
};

struct Encryption {
  const fmt::NalCipher *cipher = nullptr;
  std::array<std::uint8_t, 8> nonce{};
};

// Appends the access unit with 4-byte start codes; `pts` is the 90 kHz PTS the cipher's IV uses.
void writeAccessUnit(std::vector<std::uint8_t> &out, std::uint8_t videoCodec, const std::vector<NalUnit> &nals,
                     const Encryption &encryption, std::uint64_t pts);

}  // namespace korvex::rec
