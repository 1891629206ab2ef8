#pragma once
// What the G.722.1 tests and the WAV converter's tests share: test signals, coding through the
// library's C interface, decoding through FFmpeg's independent decoder, and the measures that
// compare the result with the input.
#include <cstdint>
#include <string>
#include <vector>

namespace g7221test {

using Samples = std::vector<std::int16_t>;
using Bytes = std::vector<std::uint8_t>;

constexpr int kRate = 16000;
constexpr int kFrame = 320;  // samples of a frame, also the coder's delay

// Test signals at 16 kHz; levels in dB relative to full scale (a full-scale sine is 0 dBFS).
Samples Sine(double hz, double dbfs, double seconds, int rate = kRate);
Samples Tones(const std::vector<double> &hz, double dbfsEach, double seconds);
Samples Chirp(double fromHz, double toHz, double dbfs, double seconds);

// An encoder or decoder made through the C interface as a caller makes it: working memory of
// the size and alignment asked for, then the handle. Null when a step fails.
class CoderHandle {
public:
    enum Kind { Encoder, Decoder };
    CoderHandle(Kind kind, int bitRate);
    ~CoderHandle();
    CoderHandle(const CoderHandle &) = delete;
    CoderHandle &operator=(const CoderHandle &) = delete;
    void *get() const { return m_handle; }

private:
    void *m_memory = nullptr;
    void *m_handle = nullptr;
};

struct Encoded {
    Bytes frames;            // as the files store them: 16-bit words, least significant byte first
    int frameBytes = 0;
    std::uint32_t shortFrames = 0;  // frames the coder reported as not fitting
};
// Codes `pcm` (padded with silence to whole frames) at `bitRate` through G7221_Encode, one
// two-frame block per call.
Encoded Encode(const Samples &pcm, int bitRate);
// Decodes through G7221_Decode; `bad` receives the frames reported damaged.
Samples DecodeOwn(const Bytes &frames, int bitRate, std::uint32_t *bad = nullptr);

struct Reference {
    Samples pcm;             // 320 samples per frame; a rejected frame leaves 320 zeros
    int rejected = 0;        // frames libavcodec refused
};
// Decodes with libavcodec's G.722.1 decoder (AV_CODEC_ID_SIREN). It reads 16-bit words most
// significant byte first, so each word's bytes are swapped first unless `swapWords` is false.
Reference DecodeLibavcodec(const Bytes &frames, int frameBytes, bool swapWords = true);

// Frames of the MSN Siren variant of the coder (40 bytes per 20 ms) from GStreamer's sirenenc,
// an encoder written independently of ours; empty when the pipeline fails.
Bytes SirenEncodeWithGStreamer(const Samples &pcm);

// Measures over the input and the decoded output with the coder's delay removed (output
// sample i + 320 against input sample i), over the input's length.
double SnrDb(const Samples &input, const Samples &decoded);
// Mean of the per-frame SNRs (each clamped to -10..35 dB) over the frames whose input is
// louder than -50 dBFS.
double SegmentalSnrDb(const Samples &input, const Samples &decoded);
// Output level over input level in dB.
double LevelDb(const Samples &input, const Samples &decoded);
// The frequency of a single tone, from its zero crossings (the first and last tenth of the
// sound are left out), in Hz.
double ToneHz(const Samples &pcm, int rate);

// Speech from espeak-ng at its own rate (22050 Hz), as 16-bit mono samples; empty when the
// program failed. `rate` receives the rate.
Samples Speech(const std::string &text, int &rate);
// Mono resampling with libswresample (flushed, so nothing is left behind).
Samples Resample(const Samples &pcm, int fromRate, int toRate);

// WAV files for tests: a canonical 44-byte header then the data.
Bytes WavBytes(const Samples &interleaved, int rate, int channels, int bitsPerSample = 16);
bool WriteFile(const std::string &path, const Bytes &bytes);
Bytes ReadFile(const std::string &path);

}  // namespace g7221test
