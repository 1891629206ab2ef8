/*
 * Tests the frame-number pattern. stampFrameNumber draws a number into an 8-bit luma plane, and
 * readFrameNumberLuma and readFrameNumberRgb32 must read it back after colour conversion, bilinear
 * rescaling and noise. Blank, unstamped, damaged, too small or null pictures must give -1. The
 * local helpers build these pictures: scene makes a noisy background in limited luma range,
 * scaleBilinear and addNoise degrade it, and toBgrx turns it into a padded 32-bit image.
 */
#include "korvex/FramePattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace korvex::pattern;

namespace {

// A tightly packed plane: the stride equals width, and at indexes row y, column x without bounds
// checks.
struct Plane {
  int width, height;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// A busy scene behind the pattern: a diagonal gradient with noise.
Plane scene(int width, int height, unsigned seed) {
  Plane p{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels[std::size_t(y) * width + x] = std::uint8_t(16 + (x + 2 * y + int(rng() % 40)) % 220);
  return p;
}

Plane scaleBilinear(const Plane &src, int width, int height) {
  Plane d{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Maps the destination pixel centre onto source coordinates, clamped to the edges: from 704
      // to 320 wide, x = 0 gives 0.5 * 2.2 - 0.5 = 0.6.
      const double sx = std::clamp((x + 0.5) * src.width / width - 0.5, 0.0, src.width - 1.0);
      const double sy = std::clamp((y + 0.5) * src.height / height - 0.5, 0.0, src.height - 1.0);
      // Clamping x1 and y1 makes the last column and row blend with themselves, not read past the
      // plane.
      const int x0 = int(sx), y0 = int(sy), x1 = std::min(x0 + 1, src.width - 1), y1 = std::min(y0 + 1, src.height - 1);
      const double fx = sx - x0, fy = sy - y0;
      const double v = (src.at(x0, y0) * (1 - fx) + src.at(x1, y0) * fx) * (1 - fy) +
                       (src.at(x0, y1) * (1 - fx) + src.at(x1, y1) * fx) * fy;
      d.pixels[std::size_t(y) * width + x] = std::uint8_t(std::lround(v));
    }
  return d;
}

// Limited-range luma with neutral chroma to BGRX, as a player's colour conversion does.
std::vector<std::uint8_t> toBgrx(const Plane &p, int stride) {
  // Bytes past width * 4 in each row are filled with 0xEE, so the reader must honour stride rather
  // than assume width * 4.
  std::vector<std::uint8_t> out(std::size_t(stride) * p.height, 0xEE);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // Expands 16..235 to 0..255: 16 gives 0, 235 gives 255, and 126 gives 110 * 255 / 219 = 128.
      const int v = std::clamp((p.at(x, y) - 16) * 255 / 219, 0, 255);
      std::uint8_t *q = &out[std::size_t(y) * stride + std::size_t(x) * 4];
      q[0] = q[1] = q[2] = std::uint8_t(v);
      q[3] = 0xFF;
    }
  return out;
}

void addNoise(Plane &p, int amplitude, unsigned seed) {
  std::mt19937 rng(seed);
  // Adds a uniform offset in -amplitude..+amplitude, clamped to 0..255.
  for (auto &v : p.pixels) v = std::uint8_t(std::clamp(int(v) + int(rng() % (2 * amplitude + 1)) - amplitude, 0, 255));
}

}  // namespace

TEST(FramePattern, ReadsBackAtTheStampedSizeInLumaAndColour) {
  // Covers 0, small numbers, a large number and the largest, kFrameModulo - 1, each on its own
  // scene; the BGRX copy adds 32 bytes of padding per row.
  for (std::uint32_t frame : {0u, 1u, 2u, 249u, 123456u, kFrameModulo - 1}) {
    Plane p = scene(704, 576, frame);
    stampFrameNumber(p.pixels.data(), p.width, p.width, p.height, frame);
    EXPECT_EQ(readFrameNumberLuma(p.pixels.data(), p.width, p.width, p.height), int(frame));
    const int stride = p.width * 4 + 32;
    const auto rgb = toBgrx(p, stride);
    EXPECT_EQ(readFrameNumberRgb32(rgb.data(), stride, p.width, p.height), int(frame));
  }
  Plane wrap = scene(352, 288, 5);
  // A number at or above kFrameModulo is stamped modulo it: kFrameModulo + 7 reads back as 7.
  stampFrameNumber(wrap.pixels.data(), wrap.width, wrap.width, wrap.height, kFrameModulo + 7);
  EXPECT_EQ(readFrameNumberLuma(wrap.pixels.data(), wrap.width, wrap.width, wrap.height), 7);
}

TEST(FramePattern, SurvivesScalingAndNoise) {
  struct Size {
    int w, h;
  };
  for (Size from : {Size{704, 576}, Size{1920, 1080}, Size{176, 144}}) {
    Plane p = scene(from.w, from.h, 3);
    stampFrameNumber(p.pixels.data(), p.width, p.width, p.height, 54321);
    // Each source is read back at its own size and at four others, including the non-proportional
    // 999x333 and the small 160x90, with noise of plus or minus 25 seeded by the target width.
    for (Size to : {Size{from.w, from.h}, Size{1280, 720}, Size{320, 240}, Size{160, 90}, Size{999, 333}}) {
      Plane s = scaleBilinear(p, to.w, to.h);
      addNoise(s, 25, unsigned(to.w));
      EXPECT_EQ(readFrameNumberLuma(s.pixels.data(), s.width, s.width, s.height), 54321)
          << from.w << "x" << from.h << " -> " << to.w << "x" << to.h;
    }
  }
}

TEST(FramePattern, UnreadablePicturesGiveMinusOne) {
  // A flat grey picture and unstamped scenes must not be read as a number.
  Plane grey{320, 240, std::vector<std::uint8_t>(320 * 240, 128)};
  EXPECT_EQ(readFrameNumberLuma(grey.pixels.data(), 320, 320, 240), -1);
  for (unsigned seed = 0; seed < 20; ++seed) {
    Plane s = scene(320, 240, seed);
    EXPECT_EQ(readFrameNumberLuma(s.pixels.data(), 320, 320, 240), -1);
  }
  // One damaged cell is caught by the complement row or the parity, never read as another number.
  Plane p = scene(704, 576, 1);
  stampFrameNumber(p.pixels.data(), p.width, p.width, p.height, 1000);
  for (int cell = 0; cell < 28; ++cell) {
    Plane d = p;
    // Cell 0 covers columns 28..37 (704 * 2 / 64 = 22, plus 6), with later cells offset by 660 *
    // cell / 28; the rows run from 576 * 3 / 64 = 27 up to 576 * 7 / 64 = 63.
    const int x0 = 704 * 2 / 64 + (704 * 60 / 64) * cell / 28 + 6, y0 = 576 * 3 / 64;
    // Flip the upper half-cell only: a bit that no longer matches its complement.
    for (int y = y0; y < 576 * 7 / 64; ++y)
      for (int x = x0; x < x0 + 10; ++x) d.pixels[std::size_t(y) * 704 + x] ^= 0xFF;
    // A damaged picture may be refused or read correctly, but never read as another number.
    const int r = readFrameNumberLuma(d.pixels.data(), 704, 704, 576);
    EXPECT_TRUE(r == -1 || r == 1000) << cell << " read " << r;
  }
  // The same pixels with a declared size of 40x20, too small to hold the pattern.
  EXPECT_EQ(readFrameNumberLuma(p.pixels.data(), 704, 40, 20), -1);
  EXPECT_EQ(readFrameNumberLuma(nullptr, 704, 704, 576), -1);
  EXPECT_EQ(readFrameNumberRgb32(nullptr, 704, 704, 576), -1);
}
