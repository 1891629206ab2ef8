#pragma once
// A strict reader of the Program Stream layout korvex-rec writes, for checking it in tests:
// every byte must belong to a pack header, a system header, a map or a PES packet.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::test {

struct PsUnit {
  std::uint8_t id = 0;             // 0xBA pack, 0xBB, 0xBC, 0xBF, 0xE0, 0xC0
  std::size_t offset = 0;          // of its start code, from the start of the file
  std::uint64_t scr = 0;           // pack headers
  std::optional<std::uint64_t> pts, dts;
  std::vector<std::uint8_t> data;  // PES payload (whole packet after the length for 0xBB/0xBC)
};

// Empty `error` when the whole file from `offset` parsed.
std::vector<PsUnit> walkProgramStream(const std::vector<std::uint8_t> &file, std::size_t offset, std::string &error);

std::vector<std::uint8_t> readFileBytes(const std::string &path);

}  // namespace korvex::test

namespace korvex::test {

// The units of one video frame as korvex-rec lays them out.
struct PsFrame {
  std::size_t packOffset = 0;        // the pack that starts the frame
  bool systemHeader = false, map = false;
  std::vector<std::uint8_t> metadata;  // the 0xBF payload before it, if any
  bool hasMetadata = false;
  std::uint64_t pts = 0, dts = 0;
  std::vector<std::uint8_t> accessUnit;  // the video PES payloads joined
  int pesCount = 0;
};
struct PsAudio {
  std::uint64_t pts = 0;
  std::vector<std::uint8_t> samples;
};
struct PsLayout {
  std::vector<PsFrame> frames;  // decode order
  std::vector<PsAudio> audio;
  std::vector<std::vector<std::uint8_t>> maps;  // whole program stream maps, start code included
  std::string error;
};
PsLayout groupProgramStream(const std::vector<std::uint8_t> &file, std::size_t offset);

// The NAL units of an Annex-B access unit (without start codes).
std::vector<std::vector<std::uint8_t>> splitNals(const std::vector<std::uint8_t> &au);

}  // namespace korvex::test
