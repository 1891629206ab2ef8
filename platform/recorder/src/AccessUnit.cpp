/*
 * Turns one Annex B video packet into an access unit and back into bytes. splitAnnexB cuts the
 * packet into NAL units. build drops delimiters and remembers the latest parameter sets, then puts
 * a fresh delimiter first and the sets next. writeAccessUnit writes the units out again behind
 * 4-byte start codes, encrypting VCL bodies when a cipher is set. Parameter sets persist in the
 * builder across packets, so a key unit carries them even when its own packet did not.
 */
#include "AccessUnit.h"

namespace korvex::rec {
namespace {

bool isParameterSet(std::uint8_t codec, const NalUnit &nal) {
  const int t = fmt::nalType(codec, nal.data());
  // H.265 types 32 to 34 are VPS, SPS and PPS; H.264 types 7 and 8 are SPS and PPS.
  return codec == fmt::kVideoH265 ? t >= 32 && t <= 34 : t == 7 || t == 8;
}
bool isDelimiter(std::uint8_t codec, const NalUnit &nal) {
  return fmt::nalType(codec, nal.data()) == (codec == fmt::kVideoH265 ? 35 : 9);
}
// The H.265 header bytes 0x46, 0x01 give type 35 with layer 0 and temporal id 0.
NalUnit delimiter(std::uint8_t codec) {
  // Any picture type may follow; then the RBSP stop bit.
  if (codec == fmt::kVideoH265) return {0x46, 0x01, 0x50};
  return {0x09, 0xF0};
}

}  // namespace

std::vector<NalUnit> splitAnnexB(const std::uint8_t *p, std::size_t n) {
  std::vector<NalUnit> nals;
  std::size_t i = 0, begin = SIZE_MAX;
  auto finish = [&](std::size_t end) {
    if (begin == SIZE_MAX) return;
    while (end > begin && p[end - 1] == 0) --end;
    if (end > begin) nals.emplace_back(p + begin, p + end);
  };
  // Bytes before the first start code are ignored, since begin stays SIZE_MAX until one is found.
  while (i + 2 < n) {
    if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) {
      finish(i);
      i += 3;
      begin = i;
    } else {
      ++i;
    }
  }
  finish(n);
  return nals;
}

AccessUnit AccessUnitBuilder::build(const std::uint8_t *packet, std::size_t n) {
  std::vector<NalUnit> all = splitAnnexB(packet, n);
  const std::size_t headerSize = fmt::nalHeaderSize(codec_);
  AccessUnit au;
  std::vector<NalUnit> sets, rest;
  for (NalUnit &nal : all) {
    // Units shorter than the NAL header cannot be classified and are dropped, as are delimiters,
    // which the fresh one below replaces.
    if (nal.size() < headerSize || isDelimiter(codec_, nal)) continue;
    au.key = au.key || fmt::isIdrNal(codec_, nal.data());
    (isParameterSet(codec_, nal) ? sets : rest).push_back(std::move(nal));
  }
  // A packet's sets replace the remembered ones as a whole, even when it carries only some of
  // them.
  if (!sets.empty()) parameterSets_ = sets;
  au.nals.push_back(delimiter(codec_));
  // A key unit gets the remembered sets (this packet's own when it had any); a non-key unit keeps
  // only the sets it arrived with.
  const std::vector<NalUnit> &header = au.key ? parameterSets_ : sets;
  au.nals.insert(au.nals.end(), header.begin(), header.end());
  for (NalUnit &nal : rest) au.nals.push_back(std::move(nal));
  return au;
}

void writeAccessUnit(std::vector<std::uint8_t> &out, std::uint8_t videoCodec, const std::vector<NalUnit> &nals,
                     const Encryption &encryption, std::uint64_t pts) {
  const std::size_t headerSize = fmt::nalHeaderSize(videoCodec);
  for (std::size_t i = 0; i < nals.size(); ++i) {
    const NalUnit &nal = nals[i];
    out.insert(out.end(), {0x00, 0x00, 0x00, 0x01});
    // Only VCL units are encrypted, and their header bytes stay in the clear; the unit's index
    // goes to encryptBody truncated to 8 bits.
    if (encryption.cipher != nullptr && fmt::isVclNal(videoCodec, nal.data())) {
      out.insert(out.end(), nal.begin(), nal.begin() + std::ptrdiff_t(headerSize));
      const auto stored = encryption.cipher->encryptBody(encryption.nonce, pts, std::uint8_t(i),
                                                         nal.data() + headerSize, nal.size() - headerSize);
      out.insert(out.end(), stored.begin(), stored.end());
    } else {
      out.insert(out.end(), nal.begin(), nal.end());
    }
  }
}

}  // namespace korvex::rec
