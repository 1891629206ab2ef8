// The C entry points of libSingleDecode over libavcodec.
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "SingleDecode.h"

// Owns the codec context, a reusable packet and a reusable frame. The destructor frees all three,
// and the libavcodec free functions accept any of them left null by a failed create.
struct SD_DECODER {
    AVCodecContext *ctx = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    ~SD_DECODER() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&ctx);
    }
};

namespace {

SD_DECODER *create(AVCodecID id, void (*setup)(AVCodecContext *)) {
    const AVCodec *codec = avcodec_find_decoder(id);
    if (!codec) return nullptr;
    auto *d = new (std::nothrow) SD_DECODER;
    if (!d) return nullptr;
    d->ctx = avcodec_alloc_context3(codec);
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    if (d->ctx && d->packet && d->frame) {
        // setup runs before avcodec_open2 because the decoder takes these settings when it is
        // opened.
        setup(d->ctx);
        if (avcodec_open2(d->ctx, codec, nullptr) == 0) return d;
    }
    // Deleting frees whichever of the three were allocated.
    delete d;
    return nullptr;
}

// Sends one packet and takes the first frame that comes out: 1, 0 (none yet) or -1.
int decodeOne(SD_DECODER *d, const uint8_t *data, uint32_t size) {
    // av_new_packet allocates size bytes plus the zeroed padding that libavcodec may read past the
    // data.
    if (av_new_packet(d->packet, static_cast<int>(size)) < 0) return -1;
    std::memcpy(d->packet->data, data, size);
    const int sent = avcodec_send_packet(d->ctx, d->packet);
    // The packet is reset right after sending, so it is empty again for the next call.
    av_packet_unref(d->packet);
    // A full decoder (EAGAIN) is not an error; a waiting frame can still be taken below.
    if (sent < 0 && sent != AVERROR(EAGAIN)) return -1;
    const int got = avcodec_receive_frame(d->ctx, d->frame);
    // Only one frame is taken per call; any further frame stays in the decoder until the next
    // call.
    if (got == AVERROR(EAGAIN)) return 0;
    return got == 0 ? 1 : -1;
}

}  // namespace

extern "C" {

SD_DECODER *SD_CreateVideo(int32_t codec) {
    if (codec != SD_VIDEO_H264 && codec != SD_VIDEO_H265) return nullptr;
    return create(codec == SD_VIDEO_H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264, [](AVCodecContext *c) {
        // One thread and low delay, so a picture comes out with the unit that completes it rather
        // than several units later.
        c->thread_count = 1;
        c->flags |= AV_CODEC_FLAG_LOW_DELAY;
    });
}

int32_t SD_DecodeVideo(SD_DECODER *d, const uint8_t *data, uint32_t size, int32_t *width, int32_t *height) {
    if (!d || !data || size == 0 || d->ctx->codec_type != AVMEDIA_TYPE_VIDEO) return -1;
    const int r = decodeOne(d, data, size);
    if (r == 1) {
        if (width) *width = d->frame->width;
        if (height) *height = d->frame->height;
        // Only the size is wanted, so the picture is released at once.
        av_frame_unref(d->frame);
    }
    return r;
}

SD_DECODER *SD_CreateAudio(int32_t law) {
    if (law != SD_AUDIO_ALAW && law != SD_AUDIO_ULAW) return nullptr;
    return create(law == SD_AUDIO_ALAW ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW, [](AVCodecContext *c) {
        // G.711 data carries no header, so the rate and the mono layout are set before opening.
        c->sample_rate = 8000;
        av_channel_layout_default(&c->ch_layout, 1);
    });
}

int32_t SD_DecodeAudio(SD_DECODER *d, const uint8_t *data, uint32_t n, int16_t *out) {
    if (!d || !out || d->ctx->codec_type != AVMEDIA_TYPE_AUDIO) return -1;
    // Empty input writes nothing and leaves the decoder untouched.
    if (n == 0) return 0;
    if (decodeOne(d, data, n) != 1 || d->frame->format != AV_SAMPLE_FMT_S16) return -1;
    const int samples = d->frame->nb_samples;
    // The copy length comes from the frame, at two bytes per mono S16 sample, not from n: 160
    // input bytes that decode to 160 samples copy 320 bytes.
    std::memcpy(out, d->frame->data[0], static_cast<std::size_t>(samples) * 2);
    av_frame_unref(d->frame);
    return samples;
}

// A null decoder is accepted, since deleting null does nothing.
void SD_Destroy(SD_DECODER *d) { delete d; }

}  // extern "C"
