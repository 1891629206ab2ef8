#pragma once
// The synthetic scene's machine-readable frame number: two rows of large blocks near the top
// of the picture, the lower row the complement of the upper one, so that a picture can be
// identified after lossy coding and after scaling to any other size (the blocks are found by
// their position relative to the picture, not in pixels).
//
// Cells, left to right: a white and a black marker, 24 bits of the frame number (most
// significant first; numbers wrap at 2^24) and two parity bits (even parity over the even and
// over the odd data bits).
#include <cstdint>

namespace korvex::pattern {

inline constexpr int kFrameBits = 24;
inline constexpr std::uint32_t kFrameModulo = 1u << kFrameBits;

// Stamps into a YUV 4:2:0 luma plane (limited range: 16 black, 235 white). The chroma of the
// band should be neutral for the colour pictures to read back; stampFrameNumberChroma does it.
void stampFrameNumber(std::uint8_t *luma, int stride, int width, int height, std::uint32_t frame);
// Sets the band's chroma (4:2:0 planes of a width x height picture) to neutral grey.
void stampFrameNumberChroma(std::uint8_t *cb, std::uint8_t *cr, int chromaStride, int width, int height);
// -1 when no pattern can be read with confidence.
int readFrameNumberRgb32(const std::uint8_t *bgrx, int stride, int width, int height);
int readFrameNumberLuma(const std::uint8_t *luma, int stride, int width, int height);

}  // namespace korvex::pattern
