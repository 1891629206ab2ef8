#pragma once
// The modulated lapped transform of G.722.1 in its "reversed" form: 640 samples (the previous
// frame and the current one) are folded through a sine window into 320 values, and a type IV
// DCT turns them into 320 coefficients. The inverse runs the same DCT (it is its own inverse)
// and overlaps the halves with the previous frame's. Scales are the Recommendation's: the
// analysis divides by kRmltScale, the synthesis multiplies by it back.
#include <cstdint>

#include "G7221Tables.h"

namespace korvex::g7221 {

// Orthonormal DCT-IV of length kFrameSamples (computed through a 160-point complex FFT).
// `in` and `out` may not overlap.
void Dct4(const float *in, float *out);

// Coefficients of the frame `current`, with `previous` the frame before it.
void AnalyzeFrame(const std::int16_t *previous, const std::int16_t *current, float *coefs);

// 320 output samples from `coefs`; `overlap` (kFrameSamples / 2 values, zero at start) carries
// the second half of the previous inverse transform and is updated.
void SynthesizeFrame(const float *coefs, float *overlap, float *out);

}  // namespace korvex::g7221
