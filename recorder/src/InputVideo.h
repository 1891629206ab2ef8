#pragma once
// Video taken from any file FFmpeg can decode, scaled to the recording's size. Pictures are
// picked by time, so the input's frame rate is converted to the recording's; at the end of the
// input it starts over from the beginning.
#include <cstdint>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace korvex::rec {

class InputVideo {
public:
  static std::unique_ptr<InputVideo> open(const std::string &path, int width, int height, std::string &error);
  ~InputVideo();
  InputVideo(const InputVideo &) = delete;
  InputVideo &operator=(const InputVideo &) = delete;

  // Writes the picture shown at `seconds` into `dst` (YUV 4:2:0 of the recording's size).
  bool pictureAt(double seconds, AVFrame *dst, std::string &error);

private:
  InputVideo() = default;
  bool decodeNext(std::string &error);  // into decoded_, with its time in decodedTime_
  bool rewind(std::string &error);

  AVFormatContext *format_ = nullptr;
  AVCodecContext *decoder_ = nullptr;
  AVFrame *decoded_ = nullptr;
  AVPacket *packet_ = nullptr;
  SwsContext *scaler_ = nullptr;
  int stream_ = -1;
  int width_ = 0, height_ = 0;
  double frameDuration_ = 0.04;
  double decodedTime_ = 0, lastTime_ = -1, passOffset_ = 0;
  double firstTime_ = 0;
  bool haveFirstTime_ = false;
  bool pending_ = false, draining_ = false;
  bool haveCurrent_ = false;
  std::int64_t framesThisPass_ = 0;
};

}  // namespace korvex::rec
