/*
 * Parses an MPEG program stream from a byte offset into units, groups those units into video
 * frames and audio packets, and splits access units into NAL units. walkProgramStream does the
 * byte-level parsing and stops at the first malformed unit, returning what it has read plus an
 * error text. groupProgramStream builds its layout from those units, and splitNals works on one
 * frame's access unit.
 */
#include "PsWalker.h"

#include <fstream>
#include <iterator>

namespace korvex::test {
namespace {

// Assembles the 33-bit PES time stamp from five bytes, skipping the marker bits. It takes three
// bits from p[0], fifteen from p[1] and p[2], and fifteen from p[3] and p[4].
std::uint64_t readStamp(const std::uint8_t *p) {
  return (std::uint64_t(p[0] & 0x0E) << 29) | (std::uint64_t(p[1]) << 22) | (std::uint64_t(p[2] & 0xFE) << 14) |
         (std::uint64_t(p[3]) << 7) | (p[4] >> 1);
}

}  // namespace

std::vector<std::uint8_t> readFileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<PsUnit> walkProgramStream(const std::vector<std::uint8_t> &f, std::size_t pos, std::string &error) {
  std::vector<PsUnit> units;
  error.clear();
  while (pos < f.size()) {
    if (f.size() - pos < 6 || f[pos] != 0 || f[pos + 1] != 0 || f[pos + 2] != 1) {
      error = "no start code at " + std::to_string(pos);
      return units;
    }
    PsUnit u;
    u.id = f[pos + 3];
    u.offset = pos;
    if (u.id == 0xBA) {
      // Requires the full 14-byte pack header, and a first flag byte showing the '01' pattern and
      // its marker bit.
      if (f.size() - pos < 14 || (f[pos + 4] & 0xC4) != 0x44) {
        error = "bad pack header at " + std::to_string(pos);
        return units;
      }
      const std::uint8_t *p = &f[pos + 4];
      // Reads the 33-bit clock reference base from around its marker bits; the extension bits are
      // not read.
      u.scr = (std::uint64_t(p[0] & 0x38) << 27) | (std::uint64_t(p[0] & 0x03) << 28) | (std::uint64_t(p[1]) << 20) |
              (std::uint64_t(p[2] & 0xF8) << 12) | (std::uint64_t(p[2] & 0x03) << 13) | (std::uint64_t(p[3]) << 5) |
              (p[4] >> 3);
      // The low three bits of byte 13 give the number of stuffing bytes after the header.
      pos += 14 + (f[pos + 13] & 0x07);
      units.push_back(std::move(u));
      continue;
    }
    const std::size_t len = (std::size_t(f[pos + 4]) << 8) | f[pos + 5];
    // This subtraction cannot underflow, because the start-code check guarantees at least 6 bytes
    // from pos.
    if (f.size() - pos - 6 < len) {
      error = "truncated packet at " + std::to_string(pos);
      return units;
    }
    const std::uint8_t *p = &f[pos + 6];
    if (u.id == 0xE0 || u.id == 0xC0) {
      // The header flags must begin with '10', and the header data length in p[2] must fit inside
      // the packet.
      if (len < 3 || (p[0] & 0xC0) != 0x80 || 3u + p[2] > len) {
        error = "bad PES header at " + std::to_string(pos);
        return units;
      }
      // A value of 2 means PTS only and 3 means both stamps; when both are present, the DTS
      // follows the PTS's five bytes at p + 8.
      const std::uint8_t flags = p[1] >> 6;
      if (flags & 2) u.pts = readStamp(p + 3);
      if (flags == 3) u.dts = readStamp(p + 8);
      // The payload starts after the three fixed bytes and the header data.
      u.data.assign(p + 3 + p[2], p + len);
    } else {
      u.data.assign(p, p + len);
    }
    pos += 6 + len;
    units.push_back(std::move(u));
  }
  return units;
}

}  // namespace korvex::test

namespace korvex::test {

// The walker's error goes into layout.error first, and any later grouping problem overwrites it.
PsLayout groupProgramStream(const std::vector<std::uint8_t> &file, std::size_t offset) {
  PsLayout layout;
  const auto units = walkProgramStream(file, offset, layout.error);
  PsFrame next;
  std::size_t lastPack = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const PsUnit &u = units[i];
    switch (u.id) {
    case 0xBA:
      lastPack = u.offset;
      // A pack sets the next frame's offset only until a system header or metadata arrives for
      // that frame, so the frame starts at the pack that carried them.
      if (!next.systemHeader && !next.hasMetadata) next.packOffset = u.offset;
      break;
    case 0xBB:
      next.systemHeader = true;
      // The system header belongs to the pack seen just before it.
      next.packOffset = lastPack;
      break;
    case 0xBC:
      next.map = true;
      // The map is copied whole, including its 6-byte start code and length.
      layout.maps.emplace_back(file.begin() + std::ptrdiff_t(u.offset),
                               file.begin() + std::ptrdiff_t(u.offset + 6 + u.data.size()));
      break;
    case 0xBF:
      next.metadata = u.data;
      next.hasMetadata = true;
      break;
    case 0xE0:
      // A video PES with a PTS completes a frame, taking along the pending header, map and
      // metadata. DTS defaults to the PTS.
      if (u.pts) {
        next.pts = *u.pts;
        next.dts = u.dts.value_or(*u.pts);
        next.accessUnit = u.data;
        next.pesCount = 1;
        layout.frames.push_back(std::move(next));
        next = PsFrame{};
      } else if (!layout.frames.empty()) {
        // A continuation must sit alone in its own pack.
        if (i == 0 || units[i - 1].id != 0xBA) layout.error = "continuation PES not in its own pack";
        // A PES without a PTS extends the last frame; one that arrives before any frame is
        // dropped.
        layout.frames.back().accessUnit.insert(layout.frames.back().accessUnit.end(), u.data.begin(), u.data.end());
        ++layout.frames.back().pesCount;
      }
      break;
    case 0xC0:
      // An audio packet without a PTS gets 0.
      layout.audio.push_back({u.pts.value_or(0), u.data});
      break;
    default:
      // The id is recorded and walking goes on.
      layout.error = "unexpected stream id " + std::to_string(u.id);
    }
  }
  return layout;
}

// Splits on 00 00 01 start codes. Bytes before the first start code are dropped, and trailing
// zeros are trimmed, which also removes the extra zero of a four-byte start code. For 00 00 00 01
// 41 42 00 00 01 43 the result is {41 42} and {43}.
std::vector<std::vector<std::uint8_t>> splitNals(const std::vector<std::uint8_t> &au) {
  std::vector<std::vector<std::uint8_t>> nals;
  std::size_t begin = SIZE_MAX;
  auto finish = [&](std::size_t end) {
    if (begin == SIZE_MAX) return;
    while (end > begin && au[end - 1] == 0) --end;
    nals.emplace_back(au.begin() + std::ptrdiff_t(begin), au.begin() + std::ptrdiff_t(end));
  };
  for (std::size_t i = 0; i + 2 < au.size(); ++i)
    if (au[i] == 0 && au[i + 1] == 0 && au[i + 2] == 1) {
      finish(i);
      begin = i + 3;
      // Moves past the start code so its bytes are not scanned again.
      i += 2;
    }
  finish(au.size());
  return nals;
}

}  // namespace korvex::test
