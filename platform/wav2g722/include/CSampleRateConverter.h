#pragma once
// Converts 16-bit PCM of one or two channels at any rate to 16 kHz mono with libswresample.
// Two channels are mixed, each at half weight, so a sound on one side is kept and the mix never
// clips. Whatever the resampler holds back is given out by Flush() at the end.
#include <cstdint>
#include <vector>

struct SwrContext;

namespace korvex::wav2g722 {

class CSampleRateConverter {
public:
    static constexpr int kOutputRate = 16000;

    CSampleRateConverter() = default;
    ~CSampleRateConverter();
    CSampleRateConverter(const CSampleRateConverter &) = delete;
    CSampleRateConverter &operator=(const CSampleRateConverter &) = delete;

    // False when libswresample refuses the set-up (channels other than 1 or 2 included).
    bool Init(int inputRate, int inputChannels);

    // Converts `frames` interleaved sample frames; the output is appended to `out`. False on a
    // resampler error.
    bool Convert(const std::int16_t *in, int frames, std::vector<std::int16_t> &out);
    bool Flush(std::vector<std::int16_t> &out);

private:
    bool Run(const std::uint8_t *const *in, int frames, std::vector<std::int16_t> &out);
    SwrContext *m_pSwr = nullptr;
};

}  // namespace korvex::wav2g722
