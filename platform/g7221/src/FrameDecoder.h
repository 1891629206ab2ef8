#pragma once
// One G.722.1 decoder: reads a frame's region powers, rate control and coefficient codes,
// fills uncoded coefficients with noise, and runs the inverse transform. A damaged frame (bits
// that do not parse, power indices out of range, stray padding) is concealed with the previous
// frame's spectrum, and with silence when the previous frame was damaged too. Lives inside the
// caller's working memory like the encoder.
#include <cstdint>

#include "G7221Tables.h"

namespace korvex::g7221 {

// Where a frame's fields sit and how its indices scale. G.722.1 frames use the defaults. The
// MSN Siren variant of the same coder (kMsnSirenLayout) differs only here; reading it lets the
// tests hold our transform and scales against an independent implementation of that variant.
struct FrameLayout {
    int leadingBits = 0;                   // skipped before the first region's power
    int trailingBits = 0;                  // a check field after the coefficients, not parsed
    int esfAdjustment = kEsfAdjustment;    // first region's index = its 5 bits - this
    int indexMin = kIndexMin;              // valid power indices
    int indexMax = kIndexMax;
    float coefScale = 1.0f;                // decoded coefficients are multiplied by this
};
// Two sample-rate bits first, a 4-bit checksum last, indices 9 steps up (2^4.5) and
// coefficients without the factor kRmltScale.
inline constexpr FrameLayout kMsnSirenLayout{2, 4, -2, kIndexMin + 9, kIndexMax + 9, 1.0f / kRmltScale};

class FrameDecoder {
public:
    explicit FrameDecoder(int bitRate, const FrameLayout &layout = {});

    int FrameBits() const { return m_nFrameBits; }
    int FrameBytes() const { return m_nFrameBits / 8; }

    // Decodes FrameBytes() bytes at `frame` into 320 samples; false when the frame was damaged
    // (the samples are then the concealment).
    bool DecodeFrame(const std::uint8_t *frame, std::int16_t *pcm);

private:
    bool ParseFrame(const std::uint8_t *frame, float *coefs);
    int NextRandom();

    int m_nFrameBits;
    FrameLayout m_layout;
    float m_lastGood[kCodedCoefs] = {};        // spectrum to repeat when a frame is damaged
    float m_overlap[kFrameSamples / 2] = {};   // second half of the previous inverse transform
    int m_random[4] = {1, 1, 1, 1};            // the noise fill's sign generator
};

}  // namespace korvex::g7221
