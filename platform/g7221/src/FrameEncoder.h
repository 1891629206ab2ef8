#pragma once
// One G.722.1 encoder: the transform, the region powers, categorization and rate control,
// scalar quantization with vector Huffman codes, and the frame's bits. It lives inside the
// caller's working memory (G7221.h), so it owns no heap memory and is trivially destructible.
#include <cstdint>

#include "G7221Tables.h"

namespace korvex::g7221 {

class FrameEncoder {
public:
    explicit FrameEncoder(int bitRate);

    int FrameBits() const { return m_nFrameBits; }
    int FrameBytes() const { return m_nFrameBits / 8; }

    // Codes the 320 samples of the next frame into FrameBytes() bytes at `frame`. False when
    // the coefficients did not all fit even at the coarsest rate-control setting (the frame is
    // still written: the regions that did not fit are left to the decoder's noise fill).
    bool EncodeFrame(const std::int16_t *pcm, std::uint8_t *frame);

    // Vectors whose quantized magnitudes have no code word and were pulled in to the nearest
    // coded vector. The code lacks only vectors whose energy exceeds what the region's
    // quantized power allows, so this stays 0 except on full-scale sound clipped at the
    // highest power index.
    std::uint32_t SubstitutedVectors() const { return m_nSubstituted; }

private:
    int m_nFrameBits;
    std::uint32_t m_nSubstituted = 0;
    std::int16_t m_history[kFrameSamples] = {};  // the previous frame's samples, zero at start
};

}  // namespace korvex::g7221
