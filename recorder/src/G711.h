#pragma once
// G.711 A-law and mu-law coding of 16-bit linear samples (segment/quantisation tables of
// ITU-T G.711).
#include <cstdint>

namespace korvex::rec {

std::uint8_t linearToAlaw(std::int16_t sample);
std::uint8_t linearToUlaw(std::int16_t sample);

}  // namespace korvex::rec
