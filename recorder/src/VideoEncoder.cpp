/*
 * Wraps one libavcodec encoding context for libx264 or libx265. open configures the context and
 * allocates the reusable picture and packet; for each frame the caller fills picture(), then
 * encode() sends it with its presentation index and drain() copies out whatever packets are ready;
 * finish() flushes the delayed pictures once at the end. With the time base at one tick per frame,
 * packet pts and dts come out as frame numbers.
 */
#include "VideoEncoder.h"

#include "AvError.h"

#include "korvex/Format.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

namespace korvex::rec {

std::unique_ptr<VideoEncoder> VideoEncoder::open(const EncoderSettings &s, std::string &error) {
  const bool hevc = s.codec == fmt::kVideoH265;
  const char *name = hevc ? "libx265" : "libx264";
  const AVCodec *codec = avcodec_find_encoder_by_name(name);
  if (codec == nullptr) {
    error = std::string("the ") + name + " encoder is not available";
    return nullptr;
  }
  std::unique_ptr<VideoEncoder> enc(new VideoEncoder);
  enc->settings_ = s;
  enc->ctx_ = avcodec_alloc_context3(codec);
  enc->frame_ = av_frame_alloc();
  enc->packet_ = av_packet_alloc();
  // Returning drops the object, and its destructor frees whichever of the three were allocated.
  if (!enc->ctx_ || !enc->frame_ || !enc->packet_) {
    error = "out of memory";
    return nullptr;
  }
  AVCodecContext *c = enc->ctx_;
  c->width = s.width;
  c->height = s.height;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->time_base = AVRational{1, s.fps};
  c->framerate = AVRational{s.fps, 1};
  c->gop_size = s.gop;
  // Equal minimum and maximum interval: key pictures fall only on GOP boundaries.
  c->keyint_min = s.gop;
  c->max_b_frames = s.bframes;
  c->bit_rate = s.bitRate;
  c->thread_count = 1;  // one thread: the same input always gives the same bytes
  c->color_range = AVCOL_RANGE_MPEG;

  // The library's own parameters repeat the GOP and B-frame counts; scenecut=0, open-gop=0 and
  // b-adapt=0 stop it from adding key pictures, opening GOPs or varying the B-frame count.
  const std::string gop = std::to_string(s.gop), bframes = std::to_string(s.bframes);
  std::string params;
  if (hevc) {
    av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    params = "keyint=" + gop + ":min-keyint=" + gop + ":scenecut=0:open-gop=0:bframes=" + bframes +
             ":b-adapt=0:frame-threads=1:pools=none:wpp=0:lookahead-slices=0:repeat-headers=1:aud=0:info=0"
             ":radl=0:log-level=error"
             // The decoded picture's MD5 in an SEI, as careful cameras write it: a reader checks
             // every picture against it.
             ":hash=1";
  } else {
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    params = "keyint=" + gop + ":min-keyint=" + gop + ":scenecut=0:open-gop=0:bframes=" + bframes +
             ":b-adapt=0:threads=1:sliced-threads=0:sync-lookahead=0:aud=0";
  }
  av_opt_set(c->priv_data, hevc ? "x265-params" : "x264-params", params.c_str(), 0);
  av_opt_set_int(c->priv_data, "forced-idr", 1, 0);

  int rc = avcodec_open2(c, codec, nullptr);
  if (rc < 0) {
    error = std::string("cannot start the ") + name + " encoder: " + avError(rc);
    return nullptr;
  }
  enc->frame_->format = AV_PIX_FMT_YUV420P;
  enc->frame_->width = s.width;
  enc->frame_->height = s.height;
  // The picture buffers are allocated with the default alignment, once, and reused for every
  // frame.
  if ((rc = av_frame_get_buffer(enc->frame_, 0)) < 0) {
    error = "out of memory: " + avError(rc);
    return nullptr;
  }
  return enc;
}

VideoEncoder::~VideoEncoder() {
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&ctx_);
}

AVFrame *VideoEncoder::picture() {
  // The encoder may still hold a reference to the previous picture.
  av_frame_make_writable(frame_);
  return frame_;
}

bool VideoEncoder::encode(std::int64_t index, std::vector<EncodedPacket> &out, std::string &error) {
  // Frame index as pts, matching the 1/fps time base.
  frame_->pts = index;
  // IDR pictures exactly at the GOP boundaries, whatever the encoder would decide itself.
  frame_->pict_type = index % settings_.gop == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  const int rc = avcodec_send_frame(ctx_, frame_);
  if (rc < 0) {
    error = "video encoding failed: " + avError(rc);
    return false;
  }
  return drain(out, error);
}

bool VideoEncoder::finish(std::vector<EncodedPacket> &out, std::string &error) {
  const int rc = avcodec_send_frame(ctx_, nullptr);
  // AVERROR_EOF means the encoder was already flushed; that is not treated as a failure.
  if (rc < 0 && rc != AVERROR_EOF) {
    error = "video encoding failed: " + avError(rc);
    return false;
  }
  return drain(out, error);
}

bool VideoEncoder::drain(std::vector<EncodedPacket> &out, std::string &error) {
  for (;;) {
    const int rc = avcodec_receive_packet(ctx_, packet_);
    // EAGAIN means the encoder needs more input and EOF that everything has been flushed; both end
    // the loop successfully.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) {
      error = "video encoding failed: " + avError(rc);
      return false;
    }
    EncodedPacket p;
    // The bytes are copied because the packet is unreferenced and reused on the next pass.
    p.data.assign(packet_->data, packet_->data + packet_->size);
    p.pts = packet_->pts;
    p.dts = packet_->dts;
    out.push_back(std::move(p));
    av_packet_unref(packet_);
  }
}

}  // namespace korvex::rec
