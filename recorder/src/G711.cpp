#include "G711.h"

namespace korvex::rec {
namespace {

// Index of the first segment whose end is at least `value`, 8 when beyond the last.
int segment(int value, const int (&ends)[8]) {
  for (int i = 0; i < 8; ++i)
    if (value <= ends[i]) return i;
  return 8;
}

}  // namespace

std::uint8_t linearToAlaw(std::int16_t sample) {
  static const int kEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
  int value = sample >> 3;  // 13-bit magnitude range
  int mask = 0xD5;          // even bits inverted; sign bit set for positive values
  if (value < 0) {
    mask = 0x55;
    value = -value - 1;
  }
  const int seg = segment(value, kEnds);
  if (seg >= 8) return std::uint8_t(0x7F ^ mask);
  int code = seg << 4;
  code |= seg < 2 ? (value >> 1) & 0x0F : (value >> seg) & 0x0F;
  return std::uint8_t(code ^ mask);
}

std::uint8_t linearToUlaw(std::int16_t sample) {
  static const int kEnds[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
  constexpr int kBias = 0x84 >> 2, kClip = 8159;
  int value = sample >> 2;  // 14-bit magnitude range
  int mask = 0xFF;
  if (value < 0) {
    value = -value;
    mask = 0x7F;
  }
  if (value > kClip) value = kClip;
  value += kBias;
  const int seg = segment(value, kEnds);
  if (seg >= 8) return std::uint8_t(0x7F ^ mask);
  const int code = (seg << 4) | ((value >> (seg + 1)) & 0x0F);
  return std::uint8_t(code ^ mask);
}

}  // namespace korvex::rec
