#include "korvex/Format.h"

namespace korvex::fmt {

std::size_t nalHeaderSize(std::uint8_t videoCodec) { return videoCodec == kVideoH265 ? 2 : 1; }

int nalType(std::uint8_t videoCodec, const std::uint8_t *h) {
  return videoCodec == kVideoH265 ? (h[0] >> 1) & 0x3F : h[0] & 0x1F;
}

bool isVclNal(std::uint8_t videoCodec, const std::uint8_t *h) {
  const int t = nalType(videoCodec, h);
  return videoCodec == kVideoH265 ? t <= 31 : t >= 1 && t <= 5;
}

bool isIdrNal(std::uint8_t videoCodec, const std::uint8_t *h) {
  const int t = nalType(videoCodec, h);
  return videoCodec == kVideoH265 ? t == 19 || t == 20 : t == 5;
}

std::vector<std::uint8_t> addEmulationPrevention(const std::uint8_t *p, std::size_t n) {
  std::vector<std::uint8_t> out;
  out.reserve(n + n / 64 + 4);
  int zeros = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (zeros >= 2 && p[i] <= 0x03) {
      out.push_back(0x03);
      zeros = 0;
    }
    out.push_back(p[i]);
    zeros = p[i] == 0 ? zeros + 1 : 0;
  }
  return out;
}

bool removeEmulationPrevention(const std::uint8_t *p, std::size_t n, std::vector<std::uint8_t> &out) {
  out.clear();
  out.reserve(n);
  int zeros = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (zeros >= 2) {
      if (p[i] < 0x03) return false;
      if (p[i] == 0x03) {
        zeros = 0;
        continue;
      }
    }
    out.push_back(p[i]);
    zeros = p[i] == 0 ? zeros + 1 : 0;
  }
  return true;
}

}  // namespace korvex::fmt
