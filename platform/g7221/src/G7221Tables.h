#pragma once
// The constants and tables of G.722.1 at 7 kHz bandwidth. The code tables and centroids live in
// G7221Tables.cpp (derived by derive_tables.py); the scalars below are the Recommendation's.
#include <cstdint>

namespace korvex::g7221 {

inline constexpr int kFrameSamples = 320;        // also the transform length
inline constexpr int kRegionSize = 20;           // coefficients per region
inline constexpr int kRegions = 14;              // coded regions: 0 to 7 kHz
inline constexpr int kCodedCoefs = kRegions * kRegionSize;
inline constexpr int kCategories = 8;            // 7 is "not coded, noise filled"
inline constexpr int kCodedCategories = kCategories - 1;
inline constexpr int kRateControlBits = 4;
inline constexpr int kRateControlPossibilities = 1 << kRateControlBits;
inline constexpr int kRegionPowerSymbols = 24;   // differences -12 .. 11
inline constexpr int kDiffMin = -12;
inline constexpr int kDiffMax = 11;
inline constexpr int kFirstRegionPowerBits = 5;
// The first region's power index travels as index + kEsfAdjustment in 5 bits (1 .. 31).
inline constexpr int kEsfAdjustment = 7;
inline constexpr int kFirstIndexMin = 1 - kEsfAdjustment;
inline constexpr int kIndexMin = -8 - kEsfAdjustment;
inline constexpr int kIndexMax = 31 - kEsfAdjustment;
// The transform runs this much hotter than the coded coefficients (the reference coders'
// fixed-point interoperability factor).
inline constexpr float kRmltScale = 22.0f;
inline constexpr int kMaxBinCount = 14;          // kmax + 1 of category 0
inline constexpr int kMaxVectorDim = 5;

inline constexpr int kVectorDim[kCodedCategories] = {2, 2, 2, 4, 4, 5, 5};
inline constexpr int kVectorsPerRegion[kCodedCategories] = {10, 10, 10, 5, 5, 4, 4};
inline constexpr int kMaxBin[kCodedCategories] = {13, 9, 6, 4, 3, 2, 1};
inline constexpr float kStepSize[kCodedCategories] = {0.3536f, 0.5f, 0.7071f, 1.0f, 1.4142f, 2.0f, 2.8284f};
inline constexpr float kDeadZone[kCodedCategories] = {0.3f, 0.33f, 0.36f, 0.39f, 0.42f, 0.45f, 0.5f};
inline constexpr int kExpectedBits[kCategories] = {52, 47, 43, 37, 29, 22, 16, 0};

// Noise levels (times the region's standard deviation) for the coefficients a region leaves at
// zero: categories 5 and 6 by how many of its 20 coefficients were coded non-zero, category 7
// for the whole region.
inline constexpr float kNoiseCategory5[kRegionSize + 1] = {
    0.70711f, 0.6179f, 0.5005f, 0.3220f, 0.17678f, 0.17678f, 0.17678f, 0.17678f, 0.17678f, 0.17678f, 0.17678f,
    0.17678f, 0.17678f, 0.17678f, 0.17678f, 0.17678f, 0.17678f, 0.17678f, 0.17678f, 0.17678f, 0.17678f};
inline constexpr float kNoiseCategory6[kRegionSize + 1] = {
    0.70711f, 0.5686f, 0.3563f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f,
    0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
inline constexpr float kNoiseCategory7 = 0.70711f;

// A code word: `len` bits, most significant first; len 0 means the symbol has no code.
struct HuffCode {
    std::uint16_t code;
    std::uint8_t len;
};

// Region r (1 .. 13) codes its power index difference d from region r-1 with
// kRegionPowerCodes[r - 1][d - kDiffMin].
extern const HuffCode kRegionPowerCodes[kRegions - 1][kRegionPowerSymbols];
// Vector codes of categories 0 .. 6, indexed by the quantized magnitudes in base kMaxBin + 1,
// first coefficient most significant.
extern const HuffCode kVectorCodes0[196];
extern const HuffCode kVectorCodes1[100];
extern const HuffCode kVectorCodes2[49];
extern const HuffCode kVectorCodes3[625];
extern const HuffCode kVectorCodes4[256];
extern const HuffCode kVectorCodes5[243];
extern const HuffCode kVectorCodes6[32];
inline const HuffCode *const kVectorCodes[kCodedCategories] = {kVectorCodes0, kVectorCodes1, kVectorCodes2,
                                                               kVectorCodes3, kVectorCodes4, kVectorCodes5,
                                                               kVectorCodes6};
inline constexpr int kVectorCodeCount[kCodedCategories] = {196, 100, 49, 625, 256, 243, 32};

// Reconstruction value of magnitude k in category c, in units of the region's deviation.
extern const float kCentroids[kCodedCategories][kMaxBinCount];

}  // namespace korvex::g7221
