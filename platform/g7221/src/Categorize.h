#pragma once
// Categorization: from the quantized region powers and the bits left for the coefficients, the
// category of every region (0 finest .. 7 not coded) at the finest setting of the rate control,
// and the order in which the 15 further settings coarsen one region each. Encoder and decoder
// run it on the same inputs, so the frame carries only the 4-bit setting.
#include "G7221Tables.h"

namespace korvex::g7221 {

struct Categorization {
    int categories[kRegions];                       // at rate-control setting 0
    int balances[kRateControlPossibilities - 1];    // region that setting i + 1 coarsens
};

Categorization Categorize(int availableBits, const int (&powerIndex)[kRegions]);

// The categories at rate-control setting `rateControl` (0 .. 15).
void ApplyRateControl(const Categorization &base, int rateControl, int (&categories)[kRegions]);

}  // namespace korvex::g7221
