// The transform and the code tables, against their definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "Categorize.h"
#include "CodecCheck.h"
#include "FrameEncoder.h"
#include "G7221Tables.h"
#include "Mlt.h"

using namespace korvex::g7221;

// Compares Dct4 with the orthonormal type-IV DCT sum evaluated directly, then applies Dct4 to its
// own output and expects the input back, because that orthonormal transform is its own inverse.
TEST(Transform, Dct4IsTheOrthonormalTypeFourDct) {
    // The fixed seed makes the random input, and any failure, the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1000, 1000);
    std::vector<float> in(kFrameSamples), out(kFrameSamples), back(kFrameSamples);
    for (float &v : in) v = value(random);
    Dct4(in.data(), out.data());
    // Checking every seventh bin covers the whole band and keeps the direct O(N²) reference sum
    // cheap.
    for (int k = 0; k < kFrameSamples; k += 7) {
        double sum = 0;
        for (int n = 0; n < kFrameSamples; ++n)
            sum += in[n] * std::cos(std::numbers::pi / kFrameSamples * (n + 0.5) * (k + 0.5));
        // The sqrt(2/N) factor makes the direct sum orthonormal. A tolerance of 0.05 on inputs of
        // up to ±1000 leaves room for float rounding in the fast transform.
        EXPECT_NEAR(out[k], sum * std::sqrt(2.0 / kFrameSamples), 0.05) << k;
    }
    // Feeding the coefficients through Dct4 a second time must undo the first pass, to within 0.02
    // per sample.
    Dct4(out.data(), back.data());
    for (int n = 0; n < kFrameSamples; ++n) EXPECT_NEAR(back[n], in[n], 0.02) << n;
}

// Analysis then synthesis, with no quantization between, gives the input back one frame late.
TEST(Transform, LappedTransformReconstructsOneFrameLate) {
    // A swept test signal from the shared helpers, so every band of the transform carries energy
    // somewhere in the run.
    const g7221test::Samples input = g7221test::Chirp(50, 7900, -3, 0.2);
    // The previous frame starts as silence, so the first analysis window sees zeros as its
    // history.
    std::vector<std::int16_t> previous(kFrameSamples, 0);
    // The overlap buffer of half a frame is handed to every SynthesizeFrame call, so it has to
    // persist across the loop and start zeroed.
    std::vector<float> overlap(kFrameSamples / 2, 0.0f), coefs(kFrameSamples), out(kFrameSamples);
    double worst = 0;
    // Only whole frames are processed; a partial frame at the end of the input is dropped.
    for (std::size_t f = 0; (f + 1) * kFrameSamples <= input.size(); ++f) {
        const std::int16_t *current = &input[f * kFrameSamples];
        // Analysis reads two frames at once: the previous frame and the current one.
        AnalyzeFrame(previous.data(), current, coefs.data());
        SynthesizeFrame(coefs.data(), overlap.data(), out.data());
        // Output of call f is checked against input frame f-1. Frame 0 has no earlier input to
        // match, so its output is skipped.
        if (f > 0)
            for (int i = 0; i < kFrameSamples; ++i)
                worst = std::max(worst, static_cast<double>(std::fabs(out[i] - input[(f - 1) * kFrameSamples + i])));
        // The current frame becomes the history only after it has been analysed, so the next call
        // sees it as the previous frame.
        previous.assign(current, current + kFrameSamples);
    }
    // The error bound is 0.1 on a 16-bit sample scale, which is well under one quantization step.
    EXPECT_LT(worst, 0.1);
}

namespace {

// Passes when the coded symbols form a complete prefix code: the lengths fill the code space
// exactly (the Kraft sum is 1) and no word is a prefix of another. A length of 0 means the symbol
// has no code, and it is left out of both checks.
void expectCompletePrefixCode(const HuffCode *codes, int count, const char *what) {
    SCOPED_TRACE(what);
    double kraft = 0;
    std::vector<std::pair<std::uint32_t, int>> words;
    for (int s = 0; s < count; ++s) {
        if (!codes[s].len) continue;
        // Each word adds 2^-len. For example, lengths 1, 2 and 2 give 0.5 + 0.25 + 0.25 = 1, so
        // the code is complete.
        kraft += std::ldexp(1.0, -codes[s].len);
        words.emplace_back(codes[s].code, codes[s].len);
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0);
    for (std::size_t a = 0; a < words.size(); ++a)
        for (std::size_t b = 0; b < words.size(); ++b) {
            // Word a is only compared against words b that are at least as long. Shifting b right
            // by the difference in length leaves its leading bits. For example, a = 10 (len 2) and
            // b = 1011 (len 4) gives 1011 >> 2 = 10, so a is a prefix of b. With equal lengths the
            // shift is 0, which catches duplicate words.
            if (a == b || words[a].second > words[b].second) continue;
            ASSERT_NE(words[b].first >> (words[b].second - words[a].second), words[a].first) << "prefix " << a << " " << b;
        }
}

}  // namespace

TEST(Tables, EveryCodeIsACompletePrefixCode) {
    // Every region-power table must also give a code to every symbol. The vector tables may leave
    // symbols without a code.
    for (int r = 0; r < kRegions - 1; ++r) {
        expectCompletePrefixCode(kRegionPowerCodes[r], kRegionPowerSymbols, "region power");
        for (int s = 0; s < kRegionPowerSymbols; ++s) EXPECT_GT(kRegionPowerCodes[r][s].len, 0);
    }
    for (int c = 0; c < kCodedCategories; ++c) {
        expectCompletePrefixCode(kVectorCodes[c], kVectorCodeCount[c], "vectors");
        // Symbol 0, the all-zero vector, must always be encodable.
        EXPECT_EQ(kVectorCodes[c][0].len > 0, true) << "the zero vector has a code";
    }
}

// Vectors without a code word carry more energy than a region's quantized power allows; the
// quantizer never reaches them on sound below full scale.
TEST(Tables, QuantizerNeverNeedsAMissingCode) {
    // The fixed seed makes the noise identical on every run.
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 6000);
    g7221test::Samples white(32000);
    // Values are clamped before the cast so that rare peaks beyond the int16 range saturate
    // instead of overflowing.
    for (auto &s : white) s = static_cast<std::int16_t>(std::clamp(noise(random), -32768.0, 32767.0));
    const g7221test::Samples signals[] = {g7221test::Sine(1000, -1, 1), g7221test::Chirp(100, 7000, -1, 2),
                                          g7221test::Tones({200, 2000, 6000}, -12, 1), white};
    // Both bit rates quantize differently, so each one is run over every signal.
    for (int rate : {16000, 32000}) {
        FrameEncoder encoder(rate);
        // Eighty bytes must be enough for one encoded frame at either rate.
        std::uint8_t frame[80];
        for (const auto &signal : signals)
            for (std::size_t at = 0; at + kFrameSamples <= signal.size(); at += kFrameSamples)
                encoder.EncodeFrame(&signal[at], frame);
        // The count of vectors replaced for lack of a code word must still be zero after all four
        // signals.
        EXPECT_EQ(encoder.SubstitutedVectors(), 0u) << rate;
    }
}

// Each rate-control step coarsens exactly one region by one category, and never past 7.
TEST(Categorization, RateControlStepsCoarsenOneRegionEach) {
    std::mt19937 random(11);
    // Random quantized power indices from -15 to 24, one per region.
    std::uniform_int_distribution<int> index(-15, 24);
    for (int trial = 0; trial < 200; ++trial) {
        int powers[kRegions];
        for (int &p : powers) p = index(random);
        // The bit budget grows from 120 to 518 over the 200 trials, which covers categorizations
        // from tight to loose.
        const int available = 120 + trial * 2;
        const Categorization base = Categorize(available, powers);
        int before[kRegions], after[kRegions];
        // Setting 0 is the starting point for the chain of settings.
        ApplyRateControl(base, 0, before);
        // Each setting is compared with the one before it, so the settings must form a chain that
        // coarsens step by step.
        for (int rc = 1; rc < kRateControlPossibilities; ++rc) {
            ApplyRateControl(base, rc, after);
            int raised = 0;
            for (int r = 0; r < kRegions; ++r) {
                // No region may move to a finer category.
                ASSERT_GE(after[r], before[r]);
                // No category may go past the coarsest one, kCategories - 1.
                ASSERT_LE(after[r], kCategories - 1);
                raised += after[r] - before[r];
            }
            // Over all regions the categories must rise by exactly 1 in total.
            ASSERT_EQ(raised, 1) << "trial " << trial << " setting " << rc;
            // This step's result becomes the baseline for the next setting.
            std::copy(after, after + kRegions, before);
        }
    }
}
