/*
 * Decodes frames into 16-bit PCM. Code tables are turned once into binary trees, shared by every
 * decoder. ParseFrame reads the region powers and rate control, reruns the encoder's
 * categorization on the bits left, and reads each region's vector codes and sign bits,
 * noise-filling what is not coded. DecodeFrame swaps in the last good spectrum when parsing fails
 * and runs the inverse transform. The last good spectrum, the overlap and the noise generator
 * carry state from frame to frame, so frames must be decoded in stream order.
 */
#include "FrameDecoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "BitStream.h"
#include "Categorize.h"
#include "Mlt.h"

namespace korvex::g7221 {
namespace {

// A binary decoding tree built from a code table: node n's children are child[n][bit];
// a negative child -1 - s is the leaf of symbol s.
class PrefixCode {
public:
    PrefixCode(const HuffCode *codes, int count) {
        m_child.push_back({0, 0});
        for (int s = 0; s < count; ++s) {
            // A zero-length entry has no code word and gets no leaf.
            if (!codes[s].len) continue;
            int node = 0;
            for (int i = codes[s].len - 1; i >= 0; --i) {
                const int bit = codes[s].code >> i & 1;
                if (i == 0) {
                    // A leaf is stored as -1 - s, so symbol 0 is -1 and symbol 3 is -4.
                    m_child[node][bit] = -1 - s;
                } else {
                    // 0 can mean "no child" because node 0 is the root and is never anyone's
                    // child.
                    if (m_child[node][bit] <= 0) {
                        m_child[node][bit] = static_cast<int>(m_child.size());
                        m_child.push_back({0, 0});
                    }
                    node = m_child[node][bit];
                }
            }
        }
    }
    // The next symbol, or -1 when the frame ends first.
    int Read(BitReader &in) const {
        int node = 0;
        for (;;) {
            // Get does not check bounds, so every bit is guarded; a code cut off by the frame's
            // end yields -1.
            if (in.Left() <= 0) return -1;
            const int next = m_child[node][in.Get()];
            if (next < 0) return -1 - next;
            node = next;
        }
    }

private:
    std::vector<std::array<int, 2>> m_child;
};

struct Codebooks {
    std::vector<PrefixCode> regionPower;
    std::vector<PrefixCode> vectors;
    Codebooks() {
        // There is one power tree per region after the first, because region 0's power is a
        // fixed-width field.
        for (int r = 1; r < kRegions; ++r) regionPower.emplace_back(kRegionPowerCodes[r - 1], kRegionPowerSymbols);
        for (int c = 0; c < kCodedCategories; ++c) vectors.emplace_back(kVectorCodes[c], kVectorCodeCount[c]);
    }
};

const Codebooks &codebooks() {
    // A function-local static is built once, on first use, even when several threads decode at
    // once.
    static const Codebooks books;
    return books;
}

}  // namespace

// The bit count of a 20 ms frame: 24000 / 50 gives 480 bits, which is 60 bytes.
FrameDecoder::FrameDecoder(int bitRate, const FrameLayout &layout) : m_nFrameBits(bitRate / 50), m_layout(layout) {}

int FrameDecoder::NextRandom() {
    // Each output is the sum of the newest and oldest of the last four, kept to 16 bits, with 1
    // added when the top bit is set. From {1,1,1,1} it gives 2 and leaves {2,1,1,1}, then 3.
    int word = (m_random[0] + m_random[3]) & 0xFFFF;
    if (word & 0x8000) word = (word + 1) & 0xFFFF;
    m_random[3] = m_random[2];
    m_random[2] = m_random[1];
    m_random[1] = m_random[0];
    m_random[0] = word;
    return word;
}

bool FrameDecoder::ParseFrame(const std::uint8_t *frame, float *coefs) {
    const Codebooks &books = codebooks();
    // The trailing check field is cut off, so it is neither parsed nor checked as padding.
    BitReader in(frame, m_nFrameBits - m_layout.trailingBits);
    in.Get(m_layout.leadingBits);

    int index[kRegions];
    index[0] = in.Get(kFirstRegionPowerBits) - m_layout.esfAdjustment;
    for (int r = 1; r < kRegions; ++r) {
        const int symbol = books.regionPower[r - 1].Read(in);
        if (symbol < 0) return false;
        // Each symbol is a difference from the previous index, offset by kDiffMin.
        index[r] = index[r - 1] + symbol + kDiffMin;
    }
    // Rate control is 4 raw bits, not a prefix code, so the bits left are checked explicitly
    // first.
    if (in.Left() < kRateControlBits) return false;
    const int rateControl = in.Get(kRateControlBits);
    for (int r = 0; r < kRegions; ++r)
        if (index[r] < m_layout.indexMin || index[r] > m_layout.indexMax) return false;

    int categories[kRegions];
    // in.Left() here equals the encoder's budget (frame bits less envelope and rate-control bits),
    // so both sides derive the same categories.
    ApplyRateControl(Categorize(in.Left(), index), rateControl, categories);

    bool ranOut = false;
    for (int r = 0; r < kRegions; ++r) {
        float *region = coefs + r * kRegionSize;
        // With index 4, the deviation is 2^2 = 4 times coefScale.
        const float deviation = std::exp2(0.5f * static_cast<float>(index[r])) * m_layout.coefScale;
        int category = categories[r];
        std::fill(region, region + kRegionSize, 0.0f);
        if (category < kCodedCategories) {
            const int dim = kVectorDim[category], base = kMaxBin[category] + 1;
            float *out = region;
            for (int v = 0; v < kVectorsPerRegion[category] && !ranOut; ++v) {
                int symbol = books.vectors[category].Read(in);
                if (symbol < 0) {
                    ranOut = true;
                    break;
                }
                int k[kMaxVectorDim];
                // The symbol is a number in base kMaxBin + 1 with the first magnitude most
                // significant. With base 3 and dim 2, symbol 7 gives k = {2, 1}.
                for (int j = dim - 1; j >= 0; --j, symbol /= base) k[j] = symbol % base;
                // A sign bit follows only for each nonzero magnitude, in order; 1 means positive,
                // as the encoder writes.
                for (int j = 0; j < dim; ++j, ++out) {
                    if (k[j] == 0) continue;
                    if (in.Left() <= 0) {
                        ranOut = true;
                        break;
                    }
                    const float value = kCentroids[category][k[j]] * deviation;
                    *out = in.Get() ? value : -value;
                }
            }
            // Out of bits: this region and all after it are noise filled.
            if (ranOut) {
                // A region cut off midway is discarded whole rather than kept partly decoded.
                std::fill(region, region + kRegionSize, 0.0f);
                // Later regions are marked uncoded, so they skip reading and get category-7 noise.
                for (int q = r; q < kRegions; ++q) categories[q] = kCategories - 1;
                category = kCategories - 1;
            }
        }
        float noise = 0;
        if (category == 5 || category == 6) {
            // The number of coded coefficients selects the noise level in the category's table.
            const auto coded = std::count_if(region, region + kRegionSize, [](float c) { return c != 0.0f; });
            noise = deviation * (category == 5 ? kNoiseCategory5 : kNoiseCategory6)[coded];
        } else if (category == kCategories - 1) {
            noise = deviation * kNoiseCategory7;
        }
        if (noise > 0) {
            // Each half draws a fresh random word and spends one bit, low bit first, per zero
            // coefficient as its sign.
            for (int half = 0; half < 2; ++half) {
                int random = NextRandom();
                for (int j = half * kRegionSize / 2; j < (half + 1) * kRegionSize / 2; ++j) {
                    if (region[j] != 0.0f) continue;
                    region[j] = random & 1 ? noise : -noise;
                    random >>= 1;
                }
            }
        }
    }
    // A frame that ran out of bits before the coarsest setting was not made by an encoder;
    // the bits an encoder leaves over are all ones.
    if (ranOut && rateControl < kRateControlPossibilities - 1) return false;
    // Every leftover bit must be 1; a single 0 marks the frame as damaged.
    while (in.Left() > 0)
        if (!in.Get()) return false;
    return true;
}

bool FrameDecoder::DecodeFrame(const std::uint8_t *frame, std::int16_t *pcm) {
    float coefs[kFrameSamples] = {};
    const bool good = ParseFrame(frame, coefs);
    if (good) {
        // Only the coded coefficients are kept for concealment, which is the size of m_lastGood.
        std::memcpy(m_lastGood, coefs, sizeof m_lastGood);
    } else {
        std::memcpy(coefs, m_lastGood, sizeof m_lastGood);
        // Clearing the saved spectrum makes a second damaged frame in a row repeat zeros, which is
        // silence.
        std::fill(std::begin(m_lastGood), std::end(m_lastGood), 0.0f);
    }
    // Above 7 kHz nothing is coded.
    std::fill(coefs + kCodedCoefs, coefs + kFrameSamples, 0.0f);
    float out[kFrameSamples];
    // The concealed spectrum also goes through the transform, so the overlap with the next frame
    // stays continuous.
    SynthesizeFrame(coefs, m_overlap, out);
    for (int i = 0; i < kFrameSamples; ++i)
        pcm[i] = static_cast<std::int16_t>(std::lrint(std::clamp(out[i], -32768.0f, 32767.0f)));
    // Even on false, pcm already holds the concealment samples.
    return good;
}

}  // namespace korvex::g7221
