#pragma once
// H.264 / H.265 encoding through libavcodec's libx264 / libx265 with reproducible settings:
// one thread, closed GOPs with an IDR picture every `gop` frames, exactly `bframes` B-frames
// between reference pictures, average bit rate control. Time base: one tick per frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace korvex::rec {

struct EncoderSettings {
  std::uint8_t codec = 1;  // fmt::kVideoH264 / kVideoH265
  int width = 704, height = 576, fps = 25, gop = 50, bframes = 0;
  std::int64_t bitRate = 0;  // bit/s
};

struct EncodedPacket {
  std::vector<std::uint8_t> data;  // Annex-B
  std::int64_t pts = 0, dts = 0;   // frame numbers
};

class VideoEncoder {
public:
  static std::unique_ptr<VideoEncoder> open(const EncoderSettings &settings, std::string &error);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder &) = delete;
  VideoEncoder &operator=(const VideoEncoder &) = delete;

  // A writable YUV 4:2:0 picture to fill before encode().
  AVFrame *picture();
  // Encodes the picture as frame `index` (presentation order); appends finished packets.
  bool encode(std::int64_t index, std::vector<EncodedPacket> &out, std::string &error);
  // Drains the delayed pictures at the end.
  bool finish(std::vector<EncodedPacket> &out, std::string &error);

private:
  VideoEncoder() = default;
  bool drain(std::vector<EncodedPacket> &out, std::string &error);
  EncoderSettings settings_;
  AVCodecContext *ctx_ = nullptr;
  AVFrame *frame_ = nullptr;
  AVPacket *packet_ = nullptr;
};

}  // namespace korvex::rec
