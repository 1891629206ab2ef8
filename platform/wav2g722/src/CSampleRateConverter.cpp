/*
 * Wraps one libswresample context: Init builds it for a given input, Convert pushes blocks of
 * interleaved samples through it, and Flush drains what it holds back. Init must come first, or
 * Run returns false.
 */
#include "CSampleRateConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace korvex::wav2g722 {

CSampleRateConverter::~CSampleRateConverter() { swr_free(&m_pSwr); }

bool CSampleRateConverter::Init(int inputRate, int inputChannels) {
    // Calling Init again frees any earlier context first, so a failed Init leaves none and later
    // calls fail.
    swr_free(&m_pSwr);
    if (inputRate <= 0 || (inputChannels != 1 && inputChannels != 2)) return false;
    AVChannelLayout inLayout, outLayout = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_default(&inLayout, inputChannels);
    if (swr_alloc_set_opts2(&m_pSwr, &outLayout, AV_SAMPLE_FMT_S16, kOutputRate, &inLayout, AV_SAMPLE_FMT_S16,
                            inputRate, 0, nullptr) < 0)
        return false;
    if (inputChannels == 2) {
        // One output row with a weight for each input channel, so a full-scale sample on both
        // sides stays full scale.
        const double mix[2] = {0.5, 0.5};
        if (swr_set_matrix(m_pSwr, mix, 2) < 0) return false;
    }
    return swr_init(m_pSwr) >= 0;
}

bool CSampleRateConverter::Run(const std::uint8_t *const *in, int frames, std::vector<std::int16_t> &out) {
    if (!m_pSwr) return false;
    // Asks for the most output this input can yield, counting samples still buffered, and grows
    // out by that much so the converter can write straight into it.
    const int room = swr_get_out_samples(m_pSwr, frames);
    if (room < 0) return false;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(room));
    std::uint8_t *dst[] = {reinterpret_cast<std::uint8_t *>(out.data() + at)};
    const int made = swr_convert(m_pSwr, dst, room, const_cast<const std::uint8_t **>(in), frames);
    // Shrinks out to what was really made; a negative result leaves out as it was.
    out.resize(at + static_cast<std::size_t>(made > 0 ? made : 0));
    return made >= 0;
}

bool CSampleRateConverter::Convert(const std::int16_t *in, int frames, std::vector<std::int16_t> &out) {
    const std::uint8_t *src[] = {reinterpret_cast<const std::uint8_t *>(in)};
    return Run(src, frames, out);
}

bool CSampleRateConverter::Flush(std::vector<std::int16_t> &out) { return Run(nullptr, 0, out); }

}  // namespace korvex::wav2g722
