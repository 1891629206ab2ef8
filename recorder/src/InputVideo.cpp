/*
 * Decodes the video stream of an input file and hands out pictures by recording time. open() sets
 * up the demuxer and decoder. pictureAt() pulls frames through decodeNext(), which feeds packets
 * to the decoder and maps each frame's time stamp onto a clock that starts at zero and never goes
 * backwards. At the end of the input, decodeNext() calls rewind() to seek back and carry the clock
 * on past the last picture. Each picture taken is scaled to YUV 4:2:0 at the recording's size
 * straight into the caller's frame; a decoded picture that is too late is held in decoded_ until a
 * later call reaches its time.
 */
#include "InputVideo.h"

#include "AvError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace korvex::rec {

std::unique_ptr<InputVideo> InputVideo::open(const std::string &path, int width, int height, std::string &error) {
  // Every early return below drops `in`, whose destructor frees whatever was allocated so far.
  std::unique_ptr<InputVideo> in(new InputVideo);
  in->width_ = width;
  in->height_ = height;
  int rc = avformat_open_input(&in->format_, path.c_str(), nullptr, nullptr);
  if (rc < 0) {
    error = "cannot open the input " + path + ": " + avError(rc);
    return nullptr;
  }
  if ((rc = avformat_find_stream_info(in->format_, nullptr)) < 0) {
    error = "cannot read the input " + path + ": " + avError(rc);
    return nullptr;
  }
  const AVCodec *codec = nullptr;
  in->stream_ = av_find_best_stream(in->format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (in->stream_ < 0 || codec == nullptr) {
    error = "the input has no video FFmpeg can decode: " + path;
    return nullptr;
  }
  AVStream *st = in->format_->streams[in->stream_];
  in->decoder_ = avcodec_alloc_context3(codec);
  in->decoded_ = av_frame_alloc();
  in->packet_ = av_packet_alloc();
  if (!in->decoder_ || !in->decoded_ || !in->packet_) {
    error = "out of memory";
    return nullptr;
  }
  avcodec_parameters_to_context(in->decoder_, st->codecpar);
  if ((rc = avcodec_open2(in->decoder_, codec, nullptr)) < 0) {
    error = "cannot decode the input " + path + ": " + avError(rc);
    return nullptr;
  }
  // Without a usable rate guess, frameDuration_ keeps its default; it spaces one pass from the
  // next on rewind and stands in for missing time stamps.
  const AVRational rate = av_guess_frame_rate(in->format_, st, nullptr);
  if (rate.num > 0 && rate.den > 0) in->frameDuration_ = av_q2d(av_inv_q(rate));
  return in;
}

InputVideo::~InputVideo() {
  sws_freeContext(scaler_);
  av_packet_free(&packet_);
  av_frame_free(&decoded_);
  avcodec_free_context(&decoder_);
  avformat_close_input(&format_);
}

bool InputVideo::rewind(std::string &error) {
  // An input that reached its end without yielding a picture would otherwise rewind and hit the
  // end again forever.
  if (framesThisPass_ == 0) {
    error = "the input has no decodable video frames";
    return false;
  }
  // The next pass continues one frame after the last picture: at 25 frames/s with a last picture
  // at 9.96 s, the first picture of the new pass lands at 10.00 s.
  passOffset_ = lastTime_ + frameDuration_;
  framesThisPass_ = 0;
  draining_ = false;
  // Seeks to the earliest position of the stream; if that fails, a seek over all streams to time 0
  // is tried.
  const int rc = av_seek_frame(format_, stream_, INT64_MIN, AVSEEK_FLAG_BACKWARD);
  if (rc < 0 && avformat_seek_file(format_, -1, INT64_MIN, 0, 0, 0) < 0) {
    error = "cannot start the input over: " + avError(rc);
    return false;
  }
  // Drops frames and state the decoder still holds from the pass before.
  avcodec_flush_buffers(decoder_);
  return true;
}

bool InputVideo::decodeNext(std::string &error) {
  for (;;) {
    int rc = avcodec_receive_frame(decoder_, decoded_);
    if (rc == 0) {
      const AVRational tb = format_->streams[stream_]->time_base;
      const std::int64_t ts = decoded_->best_effort_timestamp;
      // Without a time stamp, the picture is placed one frame duration after the previous picture
      // of this pass.
      double t = ts == AV_NOPTS_VALUE ? (lastTime_ - passOffset_) + frameDuration_ : ts * av_q2d(tb);
      if (!haveFirstTime_) {
        firstTime_ = t;
        haveFirstTime_ = true;
      }
      // firstTime_ is kept across passes, so the input's own starting time is removed once and
      // each pass is shifted by passOffset_.
      t = t - firstTime_ + passOffset_;
      if (t <= lastTime_) t = lastTime_ + 1e-6;  // never backwards
      decodedTime_ = lastTime_ = t;
      ++framesThisPass_;
      return true;
    }
    if (rc == AVERROR_EOF) {
      if (!rewind(error)) return false;
      continue;
    }
    if (rc != AVERROR(EAGAIN)) {
      error = "cannot decode the input: " + avError(rc);
      return false;
    }
    // After the flush packet only frames or end of stream can come, so a request for more input
    // means decoding cannot go on.
    if (draining_) {
      error = "cannot decode the input";
      return false;
    }
    rc = av_read_frame(format_, packet_);
    if (rc == AVERROR_EOF) {
      draining_ = true;
      // A null packet makes the decoder give up its buffered frames and then report AVERROR_EOF,
      // which leads to a rewind.
      avcodec_send_packet(decoder_, nullptr);
      continue;
    }
    if (rc < 0) {
      error = "cannot read the input: " + avError(rc);
      return false;
    }
    // Packets of other streams are dropped; every packet is unreferenced so packet_ can be reused.
    if (packet_->stream_index == stream_) {
      rc = avcodec_send_packet(decoder_, packet_);
      // A damaged packet costs a picture, not the recording.
      (void)rc;
    }
    av_packet_unref(packet_);
  }
}

bool InputVideo::pictureAt(double seconds, AVFrame *dst, std::string &error) {
  for (;;) {
    if (!pending_) {
      if (!decodeNext(error)) return false;
      pending_ = true;
    }
    // Take decoded pictures until the next one belongs to a later time.
    if (haveCurrent_ && decodedTime_ > seconds + 1e-9) break;
    // The cached context is rebuilt only when the input's size or pixel format changes.
    scaler_ = sws_getCachedContext(scaler_, decoded_->width, decoded_->height, AVPixelFormat(decoded_->format),
                                   width_, height_, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
      error = "cannot scale the input's pictures";
      return false;
    }
    sws_scale(scaler_, decoded_->data, decoded_->linesize, 0, decoded_->height, dst->data, dst->linesize);
    haveCurrent_ = true;
    pending_ = false;
    av_frame_unref(decoded_);
  }
  return true;
}

}  // namespace korvex::rec
