#pragma once
// What the ffmpeg / ffprobe programs see in a file: a check independent of the project's own
// reading code.
#include <cstdint>
#include <string>
#include <vector>

namespace korvex::test {

struct FfprobeVideo {
  bool ok = false;
  std::string codec;  // "h264", "hevc"
  int width = 0, height = 0;
  long frames = -1;   // decoded frames
};
// `skipBytes` is the length of the file header to pass over (40, or 0 for header-less files).
FfprobeVideo ffprobeVideo(const std::string &path, int skipBytes);

// Decodes the video with ffmpeg and reads the frame-number pattern of every picture, in
// presentation order (-1 for pictures without a readable pattern). `errors` receives what
// ffmpeg reported at error level.
std::vector<int> ffmpegFrameNumbers(const std::string &path, int skipBytes, std::string *errors = nullptr);

}  // namespace korvex::test
