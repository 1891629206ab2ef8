#pragma once
// The command line of korvex-rec.
#include "korvex/Format.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::rec {

struct RecorderOptions {
  std::uint8_t codec = fmt::kVideoH264;
  int width = 704, height = 576;
  int fps = 25, gop = 50, bframes = 0;
  std::int64_t frames = 250;  // fps x seconds
  std::uint8_t audio = fmt::kAudioAlaw;
  fmt::AbsTime start{2026, 1, 1, 0, 0, 0, 0};
  std::optional<fmt::Watermark> watermark;  // its global time is set per key frame
  bool ivs = false, md = false;
  std::optional<std::array<std::uint8_t, 16>> key;
  std::optional<std::array<std::uint8_t, 8>> nonce;  // random when not given
  std::array<char, 4> magic = fmt::kMagicCurrent;
  bool elementary = false;  // --container es
  bool header = true;
  std::string input;
  bool loop = false;
  std::int64_t bitRate = 0;  // 0: chosen from the picture size and rate
  // Video PES payloads of at most this many bytes (0: as large as a packet allows).
  std::size_t pesSize = 0;
  // Video packed as a general-purpose muxer does: packets of pesSize bytes cut anywhere in the
  // stream, a time stamp only on the packet where a frame starts.
  bool unaligned = false;
  std::optional<std::uint64_t> ptsStart;
  // Written after the recording already at the output, which keeps its header: a recording
  // joined from two, whose time stamps start again where the second begins.
  bool append = false;  // 90 kHz PTS of frame 0 (near 2^33 to cross the wrap)
  std::string output;
};

struct ParsedArguments {
  bool ok = false;
  bool help = false;
  std::string error;  // one line, for usage errors
  RecorderOptions options;
};

ParsedArguments parseArguments(const std::vector<std::string> &args);
std::string usageText();
// The nominal video bit rate used when none is given.
std::int64_t defaultBitRate(int width, int height, int fps);

}  // namespace korvex::rec
