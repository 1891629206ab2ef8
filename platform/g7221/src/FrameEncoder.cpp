#include "FrameEncoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "BitStream.h"
#include "Categorize.h"
#include "Mlt.h"

namespace korvex::g7221 {
namespace {

constexpr int kPowerTableNegatives = 24;  // power index i is a mean square near 2^i
constexpr int kPowerTableSize = 64;

// Decision levels between neighbouring power indices: 2^(i + 1/2), for i from -24.
const std::array<float, kPowerTableSize - 1> &powerBoundaries() {
    static const auto table = [] {
        std::array<float, kPowerTableSize - 1> t{};
        for (int i = 0; i < kPowerTableSize - 1; ++i)
            t[i] = static_cast<float>(std::exp2(i - kPowerTableNegatives + 0.5));
        return t;
    }();
    return table;
}

int powerIndexOf(float meanSquare) {
    const auto &b = powerBoundaries();
    return static_cast<int>(std::upper_bound(b.begin(), b.end(), meanSquare) - b.begin()) - kPowerTableNegatives;
}

// A region's coded vectors: each word is the vector's code followed by its sign bits.
struct RegionCode {
    int bits = 0;
    int count = 0;
    std::uint32_t word[10] = {};
    std::uint8_t length[10] = {};
};

struct Envelope {
    int index[kRegions];        // quantized power index of each region
    HuffCode code[kRegions];    // region 0: its 5 bits; the others: their difference codes
    int bits = 0;
};

// Region powers with the Recommendation's limits: valleys raised so that every rise to the
// next region stays codable, indices clamped to what the 5-bit start and the difference codes
// reach, differences below -12 raised.
Envelope computeEnvelope(const float *coefs) {
    Envelope e{};
    for (int r = 0; r < kRegions; ++r) {
        float sum = 0;
        for (int j = 0; j < kRegionSize; ++j) sum += coefs[r * kRegionSize + j] * coefs[r * kRegionSize + j];
        e.index[r] = powerIndexOf(sum / kRegionSize);
    }
    for (int r = kRegions - 2; r >= 0; --r) e.index[r] = std::max(e.index[r], e.index[r + 1] - kDiffMax);
    e.index[0] = std::clamp(e.index[0], kFirstIndexMin, kIndexMax);
    for (int r = 1; r < kRegions; ++r) e.index[r] = std::clamp(e.index[r], kIndexMin, kIndexMax);

    e.code[0] = {static_cast<std::uint16_t>(e.index[0] + kEsfAdjustment), kFirstRegionPowerBits};
    e.bits = kFirstRegionPowerBits;
    for (int r = 1; r < kRegions; ++r) {
        const int diff = std::clamp(e.index[r] - e.index[r - 1], kDiffMin, kDiffMax);
        e.index[r] = e.index[r - 1] + diff;
        e.code[r] = kRegionPowerCodes[r - 1][diff - kDiffMin];
        e.bits += e.code[r].len;
    }
    return e;
}

// The code of the magnitudes k[0..dim); vectors without a code word are pulled in, largest
// magnitude first, until one has a code (the zero vector always has).
HuffCode vectorCode(int category, int *k, std::uint32_t &substituted) {
    const int dim = kVectorDim[category], base = kMaxBin[category] + 1;
    for (;;) {
        int index = 0;
        for (int j = 0; j < dim; ++j) index = index * base + k[j];
        const HuffCode code = kVectorCodes[category][index];
        if (code.len) return code;
        ++substituted;
        *std::max_element(k, k + dim) -= 1;
    }
}

RegionCode quantizeRegion(const float *coefs, int category, int powerIndex, std::uint32_t &substituted) {
    RegionCode rc;
    if (category >= kCodedCategories) return rc;
    const int dim = kVectorDim[category];
    const float scale = 1.0f / (kStepSize[category] * std::exp2(0.5f * static_cast<float>(powerIndex)));
    for (int v = 0; v < kVectorsPerRegion[category]; ++v, coefs += dim) {
        int k[kMaxVectorDim];
        for (int j = 0; j < dim; ++j)
            k[j] = std::min(static_cast<int>(std::fabs(coefs[j]) * scale + kDeadZone[category]), kMaxBin[category]);
        const HuffCode code = vectorCode(category, k, substituted);
        std::uint32_t word = code.code;
        int length = code.len;
        for (int j = 0; j < dim; ++j) {
            if (k[j] == 0) continue;
            word = word << 1 | (coefs[j] > 0 ? 1u : 0u);
            ++length;
        }
        rc.word[rc.count] = word;
        rc.length[rc.count++] = static_cast<std::uint8_t>(length);
        rc.bits += length;
    }
    return rc;
}

}  // namespace

FrameEncoder::FrameEncoder(int bitRate) : m_nFrameBits(bitRate / 50) {}

bool FrameEncoder::EncodeFrame(const std::int16_t *pcm, std::uint8_t *frame) {
    float coefs[kFrameSamples];
    AnalyzeFrame(m_history, pcm, coefs);
    std::memcpy(m_history, pcm, sizeof m_history);

    const Envelope envelope = computeEnvelope(coefs);
    const int available = m_nFrameBits - envelope.bits - kRateControlBits;
    const Categorization base = Categorize(available, envelope.index);

    // Region codes by category, made when rate control first asks for them.
    RegionCode codes[kRegions][kCategories];
    bool made[kRegions][kCategories] = {};
    auto regionCode = [&](int r, int category) -> const RegionCode & {
        if (!made[r][category]) {
            codes[r][category] = quantizeRegion(coefs + r * kRegionSize, category, envelope.index[r], m_nSubstituted);
            made[r][category] = true;
        }
        return codes[r][category];
    };
    int categories[kRegions];
    auto totalBits = [&](int rateControl) {
        ApplyRateControl(base, rateControl, categories);
        int bits = 0;
        for (int r = 0; r < kRegions; ++r) bits += regionCode(r, categories[r]).bits;
        return bits;
    };

    // Rate control starts in the middle, refines while bits are left over, then coarsens
    // until the coefficients fit.
    int rateControl = kRateControlPossibilities / 2 - 1;
    int bits = totalBits(rateControl);
    while (bits < available && rateControl > 0) bits = totalBits(--rateControl);
    while (bits > available && rateControl < kRateControlPossibilities - 1) bits = totalBits(++rateControl);
    ApplyRateControl(base, rateControl, categories);

    BitWriter out(frame, m_nFrameBits);
    for (int r = 0; r < kRegions; ++r) out.Put(envelope.code[r].code, envelope.code[r].len);
    out.Put(static_cast<std::uint32_t>(rateControl), kRateControlBits);
    bool fits = true;
    for (int r = 0; r < kRegions && fits; ++r) {
        const RegionCode &rc = regionCode(r, categories[r]);
        for (int v = 0; v < rc.count && fits; ++v) fits = out.Put(rc.word[v], rc.length[v]);
    }
    return fits && bits <= available;
}

}  // namespace korvex::g7221
