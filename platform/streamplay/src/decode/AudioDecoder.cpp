/*
 * Decodes a recording's sound, chunk by chunk, to 16-bit mono samples through libavcodec. open()
 * sets up by kind: G.711 opens its PCM decoder at once, AAC opens a parser and its decoder, and
 * MPEG audio opens only a parser, its decoder opened by decodePacket() from the first frame header
 * it meets. decode() hands chunks straight to decodePacket(), or first through the parser, which
 * keeps a frame split across chunks until the rest arrives. Each decoded frame goes through
 * convert(), whose resampler is made on first need and kept until close(); open() calls close()
 * first, so a decoder can be reopened.
 */
#include "decode/AudioDecoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "korvex/Format.h"

namespace splay {

// Any stream type not listed here, 0 included, gives None, which open() refuses.
AudioKind audioKindOfStreamType(std::uint8_t type) {
    switch (type) {
    case korvex::fmt::kStreamTypeAlaw: return AudioKind::Alaw;
    case korvex::fmt::kStreamTypeUlaw: return AudioKind::Ulaw;
    case 0x03:  // MPEG-1 audio
    case 0x04:  // MPEG-2 audio
        return AudioKind::MpegAudio;
    case 0x0F: return AudioKind::Aac;  // ADTS
    default: return AudioKind::None;
    }
}

AudioDecoder::~AudioDecoder() { close(); }

// Each free call also nulls its pointer, so close() may run more than once, as it does on open()'s
// failure paths and then again in the destructor.
void AudioDecoder::close() {
    if (swr_) swr_free(&swr_);
    if (parser_) {
        av_parser_close(parser_);
        parser_ = nullptr;
    }
    if (parseCtx_) avcodec_free_context(&parseCtx_);
    if (frame_) av_frame_free(&frame_);
    if (pkt_) av_packet_free(&pkt_);
    if (ctx_) avcodec_free_context(&ctx_);
    kind_ = AudioKind::None;
}

bool AudioDecoder::openCodec(int codecId) {
    const AVCodec *c = avcodec_find_decoder(static_cast<AVCodecID>(codecId));
    if (!c) return false;
    ctx_ = avcodec_alloc_context3(c);
    if (!ctx_) return false;
    // G.711 carries no rate or channel count of its own, so the context is given rate_ and one
    // channel before it opens; the other codecs read theirs from the stream.
    if (kind_ == AudioKind::Alaw || kind_ == AudioKind::Ulaw) {
        ctx_->sample_rate = rate_;
        av_channel_layout_default(&ctx_->ch_layout, 1);
    }
    if (avcodec_open2(ctx_, c, nullptr) < 0) {
        avcodec_free_context(&ctx_);
        return false;
    }
    return true;
}

bool AudioDecoder::open(AudioKind kind, int sampleRate) {
    close();
    if (kind == AudioKind::None) return false;
    kind_ = kind;
    // A rate of zero or less falls back to 8000.
    rate_ = sampleRate > 0 ? sampleRate : 8000;
    pkt_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!pkt_ || !frame_) {
        close();
        return false;
    }
    bool ok = true;
    switch (kind) {
    case AudioKind::Alaw: ok = openCodec(AV_CODEC_ID_PCM_ALAW); break;
    case AudioKind::Ulaw: ok = openCodec(AV_CODEC_ID_PCM_MULAW); break;
    // The layer is known from the first frame the parser finds; the decoder is opened then.
    case AudioKind::MpegAudio: parser_ = av_parser_init(AV_CODEC_ID_MP2); ok = parser_ != nullptr; break;
    case AudioKind::Aac:
        parser_ = av_parser_init(AV_CODEC_ID_AAC);
        ok = parser_ != nullptr && openCodec(AV_CODEC_ID_AAC);
        break;
    case AudioKind::None: ok = false; break;
    }
    if (ok && parser_) {
        parseCtx_ = avcodec_alloc_context3(nullptr);
        ok = parseCtx_ != nullptr;
    }
    if (!ok) close();
    return ok;
}

void AudioDecoder::convert(std::vector<std::int16_t> &out) {
    const int n = frame_->nb_samples;
    if (n <= 0) return;
    // Already mono 16-bit: the samples are copied as they are, with no resampler.
    if (frame_->format == AV_SAMPLE_FMT_S16 && frame_->ch_layout.nb_channels == 1) {
        const auto *s = reinterpret_cast<const std::int16_t *>(frame_->data[0]);
        out.insert(out.end(), s, s + n);
        return;
    }
    if (!swr_) {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        if (swr_alloc_set_opts2(&swr_, &mono, AV_SAMPLE_FMT_S16, frame_->sample_rate, &frame_->ch_layout,
                                static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr_) < 0) {
            if (swr_) swr_free(&swr_);
            return;
        }
    }
    const std::size_t at = out.size();
    // The vector is grown by 32 samples more than the frame holds, then cut back to the count
    // swr_convert reports, or to its old size when it reports an error.
    out.resize(at + static_cast<std::size_t>(n) + 32);
    auto *dst = reinterpret_cast<std::uint8_t *>(out.data() + at);
    const int got = swr_convert(swr_, &dst, n + 32, const_cast<const std::uint8_t **>(frame_->extended_data), n);
    out.resize(at + static_cast<std::size_t>(got > 0 ? got : 0));
}

bool AudioDecoder::decodePacket(const std::uint8_t *data, std::size_t n, std::vector<std::int16_t> &out) {
    // Example: data[1] = 0xFD gives (0xFD >> 1) & 3 = 2, so MP2 is opened; layer bits 00 fail, and
    // so does the packet, until a frame with a valid header opens the decoder.
    if (!ctx_ && kind_ == AudioKind::MpegAudio) {
        // The frame header's layer bits: 11 layer 1, 10 layer 2, 01 layer 3.
        if (n < 4 || data[0] != 0xFF || (data[1] & 0xE0) != 0xE0) return false;
        const int layer = (data[1] >> 1) & 3;
        const int id = layer == 3 ? AV_CODEC_ID_MP1 : layer == 2 ? AV_CODEC_ID_MP2 : AV_CODEC_ID_MP3;
        if (layer == 0 || !openCodec(id)) return false;
    }
    if (!ctx_ || av_new_packet(pkt_, static_cast<int>(n)) < 0) return false;
    std::memcpy(pkt_->data, data, n);
    const int r = avcodec_send_packet(ctx_, pkt_);
    av_packet_unref(pkt_);
    if (r < 0) return false;
    bool any = false;
    // Drains every frame the packet yields; the result is true when at least one came out.
    while (avcodec_receive_frame(ctx_, frame_) >= 0) {
        if (frame_->sample_rate > 0) rate_ = frame_->sample_rate;
        convert(out);
        any = true;
        av_frame_unref(frame_);
    }
    return any;
}

bool AudioDecoder::decode(const std::uint8_t *data, std::size_t n, std::vector<std::int16_t> &out) {
    if (kind_ == AudioKind::None || n == 0) return false;
    if (!parser_) return decodePacket(data, n, out);
    // The parsers read past the end of what they are given by up to libavcodec's padding: the
    // chunk goes to them from a copy that has it, zeroed.
    padded_.assign(data, data + n);
    padded_.resize(n + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    data = padded_.data();
    bool any = false;
    // n counts only the chunk, not the padding. The loop ends when the chunk is used up, when the
    // parser fails, or when a call neither consumes bytes nor yields a frame.
    while (n > 0) {
        std::uint8_t *frame = nullptr;
        int frameSize = 0;
        const int used = av_parser_parse2(parser_, parseCtx_, &frame, &frameSize, data, static_cast<int>(n),
                                          AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0) return any;
        data += used;
        n -= static_cast<std::size_t>(used);
        if (frameSize > 0) any = decodePacket(frame, static_cast<std::size_t>(frameSize), out) || any;
        if (used == 0 && frameSize == 0) break;
    }
    return any;
}

}  // namespace splay
