/*
 * Reads and writes the 40-byte file header: the magic first, then little-endian fields at fixed
 * offsets. parseFileHeader copies every field into a local FileHeader and assigns `out` only after
 * all checks pass, so a failed parse leaves the caller's header untouched. serializeFileHeader
 * writes the same layout back and leaves bytes 38..39 zero.
 */
#include "korvex/Format.h"

#include <algorithm>
#include <cstring>

namespace korvex::fmt {
namespace {

// Little-endian, like every multi-byte field of the header.
std::uint16_t le16(const std::uint8_t *p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t *p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}
void put16(std::uint8_t *p, std::uint16_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t *p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

bool hasMagic(const std::uint8_t *data, std::size_t size) {
  // A null pointer counts as having no magic, so parseFileHeader reports NoMagic for it.
  if (data == nullptr || size < 4) return false;
  return std::memcmp(data, kMagicCurrent.data(), 4) == 0 || std::memcmp(data, kMagicOlder.data(), 4) == 0;
}

HeaderResult parseFileHeader(const std::uint8_t *data, std::size_t size, FileHeader &out) {
  if (!hasMagic(data, size)) return HeaderResult::NoMagic;
  // Magic is checked before size, so a 4..39-byte buffer that starts with either magic is Invalid
  // rather than NoMagic.
  if (size < kFileHeaderSize) return HeaderResult::Invalid;
  // Parsing into a local object keeps `out` unchanged on every failure path.
  FileHeader h;
  std::copy_n(data, 4, h.magic.begin());
  h.version = le16(data + 4);
  h.system = data[6];
  h.video = data[7];
  h.audio = data[8];
  h.channels = data[9];
  h.bitsPerSample = le16(data + 10);
  h.sampleRate = le32(data + 12);
  h.bitRate = le32(data + 16);
  h.encryption = data[20];
  h.fps = data[21];
  h.width = le16(data + 22);
  h.height = le16(data + 24);
  std::copy_n(data + 26, 8, h.nonce.begin());
  std::copy_n(data + 34, 4, h.keyCheck.begin());

  // Checks run only after every field is read. Channels, bits per sample, rates, fps and
  // dimensions are taken as stored, without any range check.
  if (h.version != 1) return HeaderResult::Invalid;
  if (h.system != kSysPS && h.system != kSysES) return HeaderResult::Invalid;
  if (h.video != kVideoH264 && h.video != kVideoH265) return HeaderResult::Invalid;
  // Accepts audio values 0..2: none, A-law and µ-law.
  if (h.audio > kAudioUlaw) return HeaderResult::Invalid;
  if (h.encryption > kEncryptionAes128) return HeaderResult::Invalid;
  // An elementary stream has no time stamps to tie the IV to.
  if (h.encryption != kEncryptionNone && h.system == kSysES) return HeaderResult::Invalid;
  out = h;
  return HeaderResult::Ok;
}

std::array<std::uint8_t, 40> serializeFileHeader(const FileHeader &h) {
  // Value-initialised, so the bytes not written below stay zero.
  std::array<std::uint8_t, 40> b{};
  std::copy_n(h.magic.begin(), 4, b.begin());
  put16(&b[4], h.version);
  b[6] = h.system;
  b[7] = h.video;
  b[8] = h.audio;
  b[9] = h.channels;
  put16(&b[10], h.bitsPerSample);
  put32(&b[12], h.sampleRate);
  put32(&b[16], h.bitRate);
  b[20] = h.encryption;
  b[21] = h.fps;
  put16(&b[22], h.width);
  put16(&b[24], h.height);
  std::copy_n(h.nonce.begin(), 8, &b[26]);
  std::copy_n(h.keyCheck.begin(), 4, &b[34]);
  return b;
}

}  // namespace korvex::fmt
