/*
 * Lets separate programs judge a recording without the project's own reading code. ffprobe reports
 * the codec, the size and a decoded frame count. ffmpeg decodes every picture to raw 8-bit grey,
 * and each picture's frame-number pattern is read from that. ffmpegFrameNumbers needs
 * ffprobeVideo's width and height to cut the raw stream into pictures. Both pass the header length
 * to -skip_initial_bytes.
 */
#include "FfmpegTools.h"

#include "Process.h"
#include "korvex/FramePattern.h"

#include <sstream>

namespace korvex::test {

FfprobeVideo ffprobeVideo(const std::string &path, int skipBytes) {
  FfprobeVideo v;
  // -count_frames makes ffprobe decode the stream to fill nb_read_frames, and default=nw=1 prints
  // bare key=value lines without section markers.
  const ProcessResult r = runProcess({"ffprobe", "-v", "error", "-skip_initial_bytes", std::to_string(skipBytes),
                                      "-select_streams", "v:0", "-count_frames", "-show_entries",
                                      "stream=codec_name,width,height,nb_read_frames", "-of", "default=nw=1", path});
  // When ffprobe fails, the defaults stand and ok stays false.
  if (r.status != 0) return v;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "codec_name") v.codec = value;
    else if (key == "width") v.width = std::atoi(value.c_str());
    else if (key == "height") v.height = std::atoi(value.c_str());
    else if (key == "nb_read_frames") v.frames = value == "N/A" ? -1 : std::atol(value.c_str());
  }
  // ok depends on codec_name alone, so width or height may still be 0; ffmpegFrameNumbers checks
  // them.
  v.ok = !v.codec.empty();
  return v;
}

std::vector<int> ffmpegFrameNumbers(const std::string &path, int skipBytes, std::string *errors) {
  const FfprobeVideo info = ffprobeVideo(path, skipBytes);
  std::vector<int> numbers;
  if (!info.ok || info.width <= 0 || info.height <= 0) return numbers;
  // -fps_mode passthrough: every decoded picture once, none duplicated or dropped.
  const ProcessResult r = runProcess({"ffmpeg", "-nostdin", "-v", "error", "-skip_initial_bytes",
                                      std::to_string(skipBytes), "-i", path, "-map", "0:v:0", "-fps_mode", "passthrough",
                                      "-f", "rawvideo", "-pix_fmt", "gray", "pipe:1"});
  if (errors) {
    // FFmpeg's Program Stream reader does not know the G.711 stream types and takes the audio
    // for MPEG audio while probing; what it says about that is no fault of the video.
    std::istringstream lines(r.err);
    std::string line, kept;
    while (std::getline(lines, line))
      if (line.rfind("[mp2 @", 0) != 0) kept += line + "\n";
    *errors = r.status == 0 ? kept : "ffmpeg failed: " + r.err;
  }
  // Gray output is one byte per pixel, so 320x240 makes pictures of 76'800 bytes. Bytes left over
  // after the last whole picture are ignored.
  const std::size_t frameSize = std::size_t(info.width) * info.height;
  for (std::size_t at = 0; at + frameSize <= r.out.size(); at += frameSize)
    numbers.push_back(pattern::readFrameNumberLuma(reinterpret_cast<const std::uint8_t *>(r.out.data()) + at,
                                                   info.width, info.width, info.height));
  return numbers;
}

}  // namespace korvex::test
