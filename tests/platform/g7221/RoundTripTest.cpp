// Round trips of the coder on real signals. Three checks, each independent of the others:
// - our encoder through our decoder, against the quality a correct coder reaches;
// - frames of an independent encoder (GStreamer's sirenenc, the MSN Siren variant of the same
//   coder) through our decoder, which pins down the transform and the scales;
// - every frame we write through FFmpeg's decoder, which pins down the bit stream.
#include <gtest/gtest.h>

#include <cstdio>

#include "CodecCheck.h"
#include "FrameDecoder.h"

using namespace g7221test;

namespace {

struct Signal {
    const char *name;
    Samples (*make)();
    double minSnr16k;  // at 16 kbit/s; speech is measured as segmental SNR
    bool speech;
};

Samples speech16k() {
    int rate = 0;
    const Samples speech = Speech("The quick brown fox jumps over the lazy dog. Call me at seven thirty.", rate);
    return speech.empty() ? speech : Resample(speech, rate, kRate);
}

const Signal kSignals[] = {
    {"1 kHz sine at -10 dBFS", [] { return Sine(1000, -10, 2); }, 28, false},
    {"three tones", [] { return Tones({300, 1250, 3400}, -16, 2); }, 26, false},
    {"chirp 100 Hz to 7 kHz", [] { return Chirp(100, 7000, -10, 3); }, 20, false},
    {"speech", speech16k, 13, true},
};

double quality(const Signal &s, const Samples &input, const Samples &decoded) {
    return s.speech ? SegmentalSnrDb(input, decoded) : SnrDb(input, decoded);
}

}  // namespace

// What a correct coder reaches at 16 kbit/s, and better at 24 and 32 kbit/s; the level holds.
TEST(RoundTrip, QualityAtEachRate) {
    for (const Signal &s : kSignals) {
        SCOPED_TRACE(s.name);
        const Samples input = s.make();
        ASSERT_GT(input.size(), static_cast<std::size_t>(kRate)) << "no signal (is espeak-ng installed?)";
        double previous = -100, first = 0;
        for (int rate : {16000, 24000, 32000}) {
            SCOPED_TRACE(rate);
            const Encoded coded = Encode(input, rate);
            ASSERT_EQ(coded.frameBytes, rate / 400);
            std::uint32_t bad = 0;
            const Samples decoded = DecodeOwn(coded.frames, rate, &bad);
            const double q = quality(s, input, decoded);
            const double level = LevelDb(input, decoded);
            std::printf("%-24s %5d bit/s  %s %6.2f dB  level %+5.2f dB  short frames %u\n", s.name, rate,
                        s.speech ? "segSNR" : "SNR   ", q, level, coded.shortFrames);
            // A frame that did not fit is still a valid frame (an onset at 24 and 32 kbit/s, where
            // the categorization aims finer, can be one).
            EXPECT_EQ(bad, 0u);
            EXPECT_LE(coded.shortFrames, 1u);
            if (rate == 16000) EXPECT_GE(q, s.minSnr16k);
            // Tones already get the finest quantizer at 16 kbit/s; speech gains from more bits.
            EXPECT_GE(q, previous - 0.2);
            if (s.speech && rate == 32000) EXPECT_GE(q, first + 2);
            if (rate == 16000) first = q;
            EXPECT_NEAR(level, 0.0, 0.5);
            previous = q;
        }
    }
}

// GStreamer's sirenenc codes the MSN Siren variant of G.722.1: the same transform, quantizers
// and codes in another frame layout. Our decoder, reading that layout, must give back the
// signal it was given: our synthesis (and so the analysis it inverts) and our scales are the
// coder's, not merely consistent with each other.
TEST(RoundTrip, IndependentEncoderThroughOurDecoder) {
    const Samples input = Chirp(100, 7000, -10, 3);
    const Bytes siren = SirenEncodeWithGStreamer(input);
    ASSERT_EQ(siren.size(), input.size() / kFrame * 40) << "GStreamer's sirenenc did not run";
    korvex::g7221::FrameDecoder decoder(16000, korvex::g7221::kMsnSirenLayout);
    Samples decoded;
    int bad = 0;
    for (std::size_t at = 0; at + 40 <= siren.size(); at += 40) {
        // sirenenc stores each 16-bit word most significant byte first.
        std::uint8_t frame[40];
        for (int i = 0; i < 40; ++i) frame[i] = siren[at + (i ^ 1)];
        std::int16_t pcm[kFrame];
        if (!decoder.DecodeFrame(frame, pcm)) ++bad;
        decoded.insert(decoded.end(), pcm, pcm + kFrame);
    }
    const double snr = SnrDb(input, decoded), level = LevelDb(input, decoded);
    std::printf("sirenenc -> our decoder: SNR %.2f dB, level %+.2f dB, damaged %d\n", snr, level, bad);
    EXPECT_EQ(bad, 0);
    EXPECT_GE(snr, 20.0);
    EXPECT_NEAR(level, 0.0, 0.5);
}

// FFmpeg's decoder (AV_CODEC_ID_SIREN) reads every frame we write: the envelope codes, the
// categorization and rate control, the vector codes and the padding all agree with an
// implementation written apart from ours. Its synthesis in FFmpeg 5.1 (Debian 12) runs each
// window backwards in time and 4.8 dB low (it does the same with sirenenc's frames, see
// docs/g7221.md), so the comparison with the input is made on what survives that: which frames
// parse, and the pitch of a tone.
TEST(RoundTrip, FfmpegReadsEveryFrame) {
    for (const Signal &s : kSignals) {
        SCOPED_TRACE(s.name);
        const Samples input = s.make();
        ASSERT_FALSE(input.empty());
        const Encoded coded = Encode(input, 16000);
        const Reference ref = DecodeLibavcodec(coded.frames, coded.frameBytes);
        EXPECT_EQ(static_cast<std::uint32_t>(ref.rejected), coded.shortFrames);
        EXPECT_EQ(ref.pcm.size(), coded.frames.size() / 40 * kFrame);
    }
    const Samples tone = Sine(1000, -10, 2);
    const Reference ref = DecodeLibavcodec(Encode(tone, 16000).frames, 40);
    EXPECT_NEAR(ToneHz(ref.pcm, kRate), 1000.0, 2.0);
}

// The files store each word least significant byte first; handed over unswapped, FFmpeg (which
// reads words most significant byte first) refuses or garbles them.
TEST(RoundTrip, FfmpegRefusesUnswappedWords) {
    const Samples input = speech16k();
    ASSERT_FALSE(input.empty());
    const Encoded coded = Encode(input, 16000);
    const Reference swapped = DecodeLibavcodec(coded.frames, coded.frameBytes, true);
    const Reference unswapped = DecodeLibavcodec(coded.frames, coded.frameBytes, false);
    const int frames = static_cast<int>(coded.frames.size() / 40);
    EXPECT_EQ(swapped.rejected, 0);
    EXPECT_GT(unswapped.rejected, frames / 2);
}
