#include "Categorize.h"

#include <algorithm>

namespace korvex::g7221 {
namespace {

int categoryAt(int offset, int powerIndex) {
    return std::clamp((offset - powerIndex) >> 1, 0, kCategories - 1);
}

int expectedBits(int offset, const int (&powerIndex)[kRegions]) {
    int bits = 0;
    for (int r = 0; r < kRegions; ++r) bits += kExpectedBits[categoryAt(offset, powerIndex[r])];
    return bits;
}

}  // namespace

Categorization Categorize(int availableBits, const int (&powerIndex)[kRegions]) {
    // Finer categories cost more per region at higher rates than the expected-bits table says;
    // the budget is scaled down above one bit per sample to make up for it.
    if (availableBits > kFrameSamples) availableBits = kFrameSamples + (((availableBits - kFrameSamples) * 5) >> 3);

    // The largest offset whose categorization still expects at least the budget less 32 bits.
    int offset = -32;
    for (int delta = 32; delta > 0; delta >>= 1) {
        if (expectedBits(offset + delta, powerIndex) >= availableBits - 32) offset += delta;
    }

    Categorization result{};
    int finer[kRegions], coarser[kRegions];
    for (int r = 0; r < kRegions; ++r) finer[r] = coarser[r] = categoryAt(offset, powerIndex[r]);
    int finerBits = expectedBits(offset, powerIndex);
    int coarserBits = finerBits;

    // Fifteen steps, each refining the finest categorization or coarsening the coarsest one,
    // whichever keeps their average nearer the budget. The refinements are collected from the
    // middle of the list downwards, the coarsenings upwards, so that the final list runs from
    // the finest categorization to the coarsest.
    int list[2 * kRateControlPossibilities];
    int finerPos = kRateControlPossibilities, coarserPos = kRateControlPossibilities;
    for (int step = 0; step < kRateControlPossibilities - 1; ++step) {
        if (finerBits + coarserBits <= 2 * availableBits) {
            // Refine the region furthest below its power's fair share, lowest frequency first.
            int best = -1, bestValue = 99;
            for (int r = 0; r < kRegions; ++r) {
                if (finer[r] == 0) continue;
                const int value = offset - powerIndex[r] - 2 * finer[r];
                if (value < bestValue) bestValue = value, best = r;
            }
            list[--finerPos] = best;
            if (best >= 0) {
                finerBits += kExpectedBits[finer[best] - 1] - kExpectedBits[finer[best]];
                --finer[best];
            }
        } else {
            // Coarsen the region furthest above its fair share, highest frequency first.
            int best = -1, bestValue = -99;
            for (int r = kRegions - 1; r >= 0; --r) {
                if (coarser[r] == kCategories - 1) continue;
                const int value = offset - powerIndex[r] - 2 * coarser[r];
                if (value > bestValue) bestValue = value, best = r;
            }
            list[coarserPos++] = best;
            if (best >= 0) {
                coarserBits += kExpectedBits[coarser[best] + 1] - kExpectedBits[coarser[best]];
                ++coarser[best];
            }
        }
    }
    std::copy(finer, finer + kRegions, result.categories);
    std::copy(list + finerPos, list + finerPos + kRateControlPossibilities - 1, result.balances);
    return result;
}

void ApplyRateControl(const Categorization &base, int rateControl, int (&categories)[kRegions]) {
    std::copy(base.categories, base.categories + kRegions, categories);
    for (int i = 0; i < rateControl && i < kRateControlPossibilities - 1; ++i) {
        // A step with no region to move (-1) cannot come out of a 7 kHz frame's budget; it
        // changes nothing.
        const int r = base.balances[i];
        if (r >= 0 && categories[r] < kCategories - 1) ++categories[r];
    }
}

}  // namespace korvex::g7221
