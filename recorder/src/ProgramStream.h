#pragma once
// Writes the MPEG-2 Program Stream structures of the recording format: pack headers, the
// system header, the program stream map and the PES packets of video, audio and metadata.
// Everything is appended to a byte vector; time stamps are 90 kHz.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex::rec {

class ProgramStream {
public:
  // muxRate in bytes per second (stored in units of 50 bytes/s).
  ProgramStream(std::uint8_t videoCodec, std::uint8_t audioCodec, std::uint64_t muxRateBytesPerSecond);

  static constexpr std::size_t kPackHeaderSize = 14;
  // Largest PES payload of a video PES carrying PTS and DTS (and of continuation packets).
  static constexpr std::size_t kMaxVideoPayload = 65535 - 3 - 10;

  void packHeader(std::vector<std::uint8_t> &out, std::uint64_t scr) const;
  void systemHeader(std::vector<std::uint8_t> &out) const;
  void programStreamMap(std::vector<std::uint8_t> &out) const;
  void metadataPes(std::vector<std::uint8_t> &out, const std::vector<std::uint8_t> &payload) const;
  // One access unit: the first PES (with PTS, and DTS when it differs) follows what the caller
  // has already written into the current pack; each continuation PES gets its own pack.
  // `maxPayload` (0: kMaxVideoPayload) limits each packet's payload.
  void videoAccessUnit(std::vector<std::uint8_t> &out, std::uint64_t scr, std::uint64_t pts, std::uint64_t dts,
                       const std::uint8_t *au, std::size_t n, std::size_t maxPayload = 0) const;
  // One video PES packet of a stream cut anywhere; time stamps when given.
  void videoPes(std::vector<std::uint8_t> &out, const std::uint64_t *pts, const std::uint64_t *dts,
                const std::uint8_t *p, std::size_t n) const;
  void audioPes(std::vector<std::uint8_t> &out, std::uint64_t pts, const std::uint8_t *samples, std::size_t n) const;

private:
  void pesHeader(std::vector<std::uint8_t> &out, std::uint8_t streamId, std::size_t payload, bool first,
                 const std::uint64_t *pts, const std::uint64_t *dts) const;
  std::uint8_t videoCodec_;
  std::uint8_t audioCodec_;
  std::uint32_t muxRate_;  // units of 50 bytes/s, 22 bits
};

}  // namespace korvex::rec
