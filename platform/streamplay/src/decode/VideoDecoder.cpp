#include "decode/VideoDecoder.h"

#include <cstdlib>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace splay {

VideoDecoder::~VideoDecoder() { close(); }

bool VideoDecoder::open(Codec codec, int threads, Checks checks) {
    close();
    // Damaged recordings make the decoders talk a lot; their words go to the debug channel
    // only when it is asked for, never to the user's terminal.
    static const bool quiet = [] {
        if (!std::getenv("KORVEX_DEBUG")) av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    const AVCodec *dec = avcodec_find_decoder(codec == Codec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    if (!dec) return false;
    ctx_ = avcodec_alloc_context3(dec);
    if (!ctx_) return false;
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    ctx_->thread_count = threads;
    if (checks == Checks::Strict) {
        ctx_->thread_type = FF_THREAD_SLICE;
        ctx_->err_recognition = AV_EF_CRCCHECK | AV_EF_BITSTREAM | AV_EF_BUFFER | AV_EF_EXPLODE;
        ctx_->flags2 |= AV_CODEC_FLAG2_SHOW_ALL;  // a picture after damage comes out, flagged
        frameThreads_ = false;
    } else {
        ctx_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        // Damaged recordings are shown as well as they can be, not refused frame by frame.
        ctx_->err_recognition = 0;
        frameThreads_ = threads > 1;
    }
    if (avcodec_open2(ctx_, dec, nullptr) < 0) {
        avcodec_free_context(&ctx_);
        return false;
    }
    pkt_ = av_packet_alloc();
    codec_ = codec;
    threads_ = threads;
    return pkt_ != nullptr;
}

void VideoDecoder::dropParked() {
    for (AVFrame *f : parked_) av_frame_free(&f);
    parked_.clear();
}

void VideoDecoder::close() {
    dropParked();
    if (pkt_) av_packet_free(&pkt_);
    if (ctx_) avcodec_free_context(&ctx_);
}

void VideoDecoder::flush() {
    dropParked();
    if (ctx_) avcodec_flush_buffers(ctx_);
}

VideoDecoder::SendResult VideoDecoder::send(const std::uint8_t *data, std::size_t n, std::int64_t tag) {
    if (!ctx_ || n == 0) return SendResult::Refused;
    if (av_new_packet(pkt_, static_cast<int>(n)) < 0) return SendResult::Refused;
    std::copy(data, data + n, pkt_->data);
    pkt_->pts = tag;
    pkt_->dts = AV_NOPTS_VALUE;
    int r;
    while ((r = avcodec_send_packet(ctx_, pkt_)) == AVERROR(EAGAIN)) {
        // The decoder holds finished pictures: park them so the packet can go in.
        AVFrame *f = av_frame_alloc();
        if (!f || avcodec_receive_frame(ctx_, f) < 0) {
            av_frame_free(&f);
            break;
        }
        parked_.push_back(f);
    }
    av_packet_unref(pkt_);
    if (r >= 0) return SendResult::Taken;
    // Refusals of the packet itself; anything else is a picture's decoding error, reported
    // after the packet went in.
    if (r == AVERROR(EINVAL) || r == AVERROR(ENOMEM) || r == AVERROR(EAGAIN) || r == AVERROR_EOF)
        return SendResult::Refused;
    return SendResult::TakenWithError;
}

void VideoDecoder::sendEnd() {
    if (ctx_) avcodec_send_packet(ctx_, nullptr);
}

bool VideoDecoder::receive(AVFrame *frame, std::int64_t *tag) {
    if (!ctx_) return false;
    av_frame_unref(frame);
    if (!parked_.empty()) {
        av_frame_move_ref(frame, parked_.front());
        av_frame_free(&parked_.front());
        parked_.pop_front();
        *tag = frame->pts;
        return true;
    }
    int r = avcodec_receive_frame(ctx_, frame);
    if (r < 0) {
        if (r != AVERROR(EAGAIN) && r != AVERROR_EOF) ++receiveErrors_;
        return false;
    }
    *tag = frame->pts;
    return true;
}

}  // namespace splay
