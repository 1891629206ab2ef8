/*
 * Computes the MPEG-2 CRC-32 one byte at a time, using a 256-entry table that is built at compile
 * time.
 */
#include "korvex/Format.h"

namespace korvex::fmt {
namespace {

struct Table {
  std::uint32_t v[256];
  constexpr Table() : v{} {
    for (std::uint32_t i = 0; i < 256; ++i) {
      // Each entry is the register value after byte i has been shifted through eight MSB-first
      // polynomial steps.
      std::uint32_t c = i << 24;
      for (int b = 0; b < 8; ++b) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
      v[i] = c;
    }
  }
};
constexpr Table kTable;

}  // namespace

std::uint32_t mpegCrc32(const std::uint8_t *p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) crc = (crc << 8) ^ kTable.v[((crc >> 24) ^ p[i]) & 0xFF];
  return crc;
}

}  // namespace korvex::fmt
