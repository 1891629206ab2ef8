/*
 * Splits an Annex-B packet into NAL units, rebuilds them into an access unit in the recording's
 * order, and writes the units back with start codes. AccessUnitBuilder keeps the last parameter
 * sets it saw across build calls, so a key frame gets sets seen in earlier packets given to the
 * same builder.
 */
#include "AccessUnit.h"

namespace korvex::rec {
namespace {

int typeOf(fmt::Codec codec, const NalUnit &nal) { return fmt::nalType(codec, nal.data()); }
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
  while (i + 2 < n) {
    // For 00 00 00 01 67 AA 00 00 01 68 BB, start codes match at 1 and 6, giving the units 67 AA
    // and 68 BB.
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
  const fmt::Codec codec{codec_};
  const std::size_t headerSize = fmt::nalHeaderSize(codec);
  AccessUnit au;
  std::vector<NalUnit> sets, rest;
  for (NalUnit &nal : all) {
    // The encoder's own delimiters are dropped, since one is put first below; units too short for
    // a header are skipped.
    if (nal.size() < headerSize || fmt::isDelimiter(codec, typeOf(codec, nal))) continue;
    au.key = au.key || fmt::isIdr(codec, typeOf(codec, nal));
    (fmt::isParameterSet(codec, typeOf(codec, nal)) ? sets : rest).push_back(std::move(nal));
  }
  // Sets in this packet replace the stored list as a whole.
  if (!sets.empty()) parameterSets_ = sets;
  au.nals.push_back(delimiter(codec_));
  // A key frame takes the stored sets, which include this packet's if it had any; any other frame
  // keeps only the sets it came with, possibly none.
  const std::vector<NalUnit> &header = au.key ? parameterSets_ : sets;
  au.nals.insert(au.nals.end(), header.begin(), header.end());
  for (NalUnit &nal : rest) au.nals.push_back(std::move(nal));
  return au;
}

void writeAccessUnit(std::vector<std::uint8_t> &out, std::uint8_t videoCodec, const std::vector<NalUnit> &nals,
                     const Encryption &encryption, std::uint64_t pts) {
  const fmt::Codec codec{videoCodec};
  const std::size_t headerSize = fmt::nalHeaderSize(codec);
  for (std::size_t i = 0; i < nals.size(); ++i) {
    const NalUnit &nal = nals[i];
    out.insert(out.end(), {0x00, 0x00, 0x00, 0x01});
    // Only VCL units are encrypted, and their header bytes stay plain. The unit's index i in the
    // access unit, delimiter included, goes into the cipher with the nonce and pts.
    if (encryption.cipher != nullptr && fmt::isVcl(codec, typeOf(codec, nal))) {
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
