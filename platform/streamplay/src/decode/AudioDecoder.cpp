#include "decode/AudioDecoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace splay {

AudioDecoder::~AudioDecoder() { close(); }

void AudioDecoder::close() {
    if (frame_) av_frame_free(&frame_);
    if (pkt_) av_packet_free(&pkt_);
    if (ctx_) avcodec_free_context(&ctx_);
}

bool AudioDecoder::open(bool muLaw, int sampleRate) {
    close();
    const AVCodec *c = avcodec_find_decoder(muLaw ? AV_CODEC_ID_PCM_MULAW : AV_CODEC_ID_PCM_ALAW);
    if (!c) return false;
    ctx_ = avcodec_alloc_context3(c);
    if (!ctx_) return false;
    rate_ = sampleRate > 0 ? sampleRate : 8000;
    ctx_->sample_rate = rate_;
    av_channel_layout_default(&ctx_->ch_layout, 1);
    pkt_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!pkt_ || !frame_ || avcodec_open2(ctx_, c, nullptr) < 0) {
        close();
        return false;
    }
    return true;
}

bool AudioDecoder::decode(const std::uint8_t *data, std::size_t n, std::vector<std::int16_t> &out) {
    if (!ctx_ || n == 0) return false;
    if (av_new_packet(pkt_, static_cast<int>(n)) < 0) return false;
    std::memcpy(pkt_->data, data, n);
    const int r = avcodec_send_packet(ctx_, pkt_);
    av_packet_unref(pkt_);
    if (r < 0) return false;
    while (avcodec_receive_frame(ctx_, frame_) >= 0) {
        if (frame_->format == AV_SAMPLE_FMT_S16 && frame_->nb_samples > 0) {
            const auto *s = reinterpret_cast<const std::int16_t *>(frame_->data[0]);
            out.insert(out.end(), s, s + frame_->nb_samples);  // mono: one sample per frame slot
        }
        av_frame_unref(frame_);
    }
    return true;
}

}  // namespace splay
