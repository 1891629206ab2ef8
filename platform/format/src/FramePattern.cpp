/*
 * Draws a frame number as a row of 28 black/white cells above a complementary row, and reads it
 * back. Positions are taken in 64ths of the picture, so a scaled copy is sampled at the same
 * relative places. stampFrameNumber paints a grey surround, then draws each cell white over black
 * or black over white, as cellsOf gives it. readCells samples the middle of each cell in both rows
 * and requires a clear brightness difference. It accepts a number only when re-encoding it
 * reproduces every cell, markers and parity included. The two public readers differ only in how
 * they average an area into a brightness.
 */
#include "korvex/FramePattern.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace korvex::pattern {
namespace {

constexpr int kCells = 2 + kFrameBits + 2;  // markers, data, two parity bits
// Geometry in 64ths of the picture, so that any scaled copy is read at the same places.
constexpr int kBandLeft = 2, kBandRight = 62;
// The upper cells span 3/64..7/64 of the height and the lower cells 7/64..11/64. At height 720
// these are pixel rows 33..78 and 78..123.
constexpr int kTopRow = 3, kMidRow = 7, kBottomRow = 11;
constexpr int kFrameLeft = 1, kFrameRight = 63, kFrameTop = 2, kFrameBottom = 12;  // grey surround
constexpr std::uint8_t kWhite = 235, kBlack = 16, kGrey = 128;
// Minimum brightness difference between a cell and its complement (0..255 scale).
constexpr int kMinContrast = 60;
// At the minimum width of 56, the band spans pixels 1..54, which is under two pixels per cell;
// inner() still keeps one sample column for each cell.
constexpr int kMinWidth = 2 * kCells, kMinHeight = 32;

struct Span {
  int begin, end;
};
Span cellSpan(int width, int cell) {
  const int x0 = width * kBandLeft / 64, x1 = width * kBandRight / 64;
  // Integer division spreads the rounding across the cells, so neighbouring cells share their
  // edges with no gaps. At width 1920 the band is 60..1860, and cell 0 covers 60..124.
  return {x0 + (x1 - x0) * cell / kCells, x0 + (x1 - x0) * (cell + 1) / kCells};
}
Span rowSpan(int height, int from, int to) { return {height * from / 64, height * to / 64}; }
// The middle half of a span, never empty.
Span inner(Span s) {
  const int len = s.end - s.begin;
  const int b = s.begin + len / 4;
  // Trims a quarter from each end, to stay away from edges blurred by coding or scaling; for
  // 60..124 it gives 76..108. The max keeps one pixel when the span is 0 or 1 wide.
  return {b, std::max(b + 1, s.end - len / 4)};
}

// Marker cells, data bits (most significant first), then the two parity bits.
std::array<bool, kCells> cellsOf(std::uint32_t frame) {
  std::array<bool, kCells> c{};
  c[0] = true;
  c[1] = false;
  bool parity[2] = {false, false};
  for (int i = 0; i < kFrameBits; ++i) {
    const bool bit = (frame >> (kFrameBits - 1 - i)) & 1;
    c[2 + i] = bit;
    // parity[0] collects the data bits at even positions, counted from the most significant, and
    // parity[1] collects the odd ones. Each parity cell holds the XOR of its set, which makes the
    // set plus its cell even.
    parity[i & 1] ^= bit;
  }
  c[2 + kFrameBits] = parity[0];
  c[3 + kFrameBits] = parity[1];
  return c;
}

void fill(std::uint8_t *plane, int stride, Span xs, Span ys, std::uint8_t v) {
  for (int y = ys.begin; y < ys.end; ++y) std::fill(plane + std::ptrdiff_t(y) * stride + xs.begin,
                                                    plane + std::ptrdiff_t(y) * stride + xs.end, v);
}

// Reads the cells with `mean(xs, ys)` giving the brightness of an area on a 0..255 scale.
template <class Mean>
int readCells(int width, int height, Mean mean) {
  // A picture that is too small reads as -1 rather than sampling degenerate cells.
  if (width < kMinWidth || height < kMinHeight) return -1;
  const Span top = inner(rowSpan(height, kTopRow, kMidRow)), bottom = inner(rowSpan(height, kMidRow, kBottomRow));
  std::array<bool, kCells> c{};
  for (int i = 0; i < kCells; ++i) {
    const Span xs = inner(cellSpan(width, i));
    // Top minus bottom: a white-over-black cell gives a positive difference and is read as 1.
    const int diff = mean(xs, top) - mean(xs, bottom);
    // A single low-contrast cell rejects the whole read; no cell is guessed.
    if (std::abs(diff) < kMinContrast) return -1;
    c[i] = diff > 0;
  }
  std::uint32_t frame = 0;
  for (int i = 0; i < kFrameBits; ++i) frame = (frame << 1) | (c[2 + i] ? 1u : 0u);
  // Rebuilding the cells from the decoded bits checks both markers and both parity cells in one
  // comparison. The number is below 2^24, so it fits in an int.
  return cellsOf(frame) == c ? int(frame) : -1;
}

}  // namespace

void stampFrameNumber(std::uint8_t *luma, int stride, int width, int height, std::uint32_t frame) {
  if (luma == nullptr || width < kMinWidth || height < kMinHeight) return;
  // The grey surround (1/64..63/64 across, 2/64..12/64 down) is wider and taller than the cell
  // rows, so the cells sit on neutral grey.
  fill(luma, stride, {width * kFrameLeft / 64, width * kFrameRight / 64}, rowSpan(height, kFrameTop, kFrameBottom),
       kGrey);
  // Numbers wrap: frame 2^24 + 5 is stamped as 5.
  const auto cells = cellsOf(frame % kFrameModulo);
  // Stamping fills the full spans, while the readers sample only their inner halves.
  const Span top = rowSpan(height, kTopRow, kMidRow), bottom = rowSpan(height, kMidRow, kBottomRow);
  for (int i = 0; i < kCells; ++i) {
    const Span xs = cellSpan(width, i);
    fill(luma, stride, xs, top, cells[i] ? kWhite : kBlack);
    fill(luma, stride, xs, bottom, cells[i] ? kBlack : kWhite);
  }
}

void stampFrameNumberChroma(std::uint8_t *cb, std::uint8_t *cr, int chromaStride, int width, int height) {
  if (cb == nullptr || cr == nullptr || width < kMinWidth || height < kMinHeight) return;
  // Chroma has half the resolution, so starts are halved rounding down and ends rounding up; the
  // chroma area therefore covers every luma pixel of the surround. For example, luma 30..1890 at
  // width 1920 becomes chroma 15..945.
  const Span xs{width * kFrameLeft / 64 / 2, (width * kFrameRight / 64 + 1) / 2};
  const Span ys{height * kFrameTop / 64 / 2, (height * kFrameBottom / 64 + 1) / 2};
  fill(cb, chromaStride, xs, ys, 128);
  fill(cr, chromaStride, xs, ys, 128);
}

int readFrameNumberLuma(const std::uint8_t *luma, int stride, int width, int height) {
  if (luma == nullptr) return -1;
  return readCells(width, height, [&](Span xs, Span ys) {
    long sum = 0;
    for (int y = ys.begin; y < ys.end; ++y)
      for (int x = xs.begin; x < xs.end; ++x) sum += luma[std::ptrdiff_t(y) * stride + x];
    // Limited-range luma to the 0..255 scale of the colour reader.
    return int(sum / (long(xs.end - xs.begin) * (ys.end - ys.begin))) * 255 / 219;
  });
}

int readFrameNumberRgb32(const std::uint8_t *bgrx, int stride, int width, int height) {
  if (bgrx == nullptr) return -1;
  return readCells(width, height, [&](Span xs, Span ys) {
    long sum = 0;
    for (int y = ys.begin; y < ys.end; ++y)
      for (int x = xs.begin; x < xs.end; ++x) {
        const std::uint8_t *p = bgrx + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * 4;
        // Integer weights for B, G and R (p[0], p[1], p[2]) that sum to 256, so white (255, 255,
        // 255) gives 255.
        sum += (29 * p[0] + 150 * p[1] + 77 * p[2]) >> 8;
      }
    return int(sum / (long(xs.end - xs.begin) * (ys.end - ys.begin)));
  });
}

}  // namespace korvex::pattern
