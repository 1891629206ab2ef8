/*
 * Serializes MPEG-2 Program Stream headers and PES packets into the caller's byte vector, using
 * the codecs and mux rate fixed at construction. The system header and the stream map list the
 * video stream and, unless audio is none, one audio stream. The map ends in an MPEG CRC-32 over
 * its own bytes. Video access units are split into PES packets small enough for the 16-bit length
 * field, each continuation in a pack of its own, and time stamps are cut to 33 bits.
 */
#include "ProgramStream.h"

#include "korvex/Format.h"

#include <algorithm>
#include <stdexcept>

namespace korvex::rec {
namespace {

// Writes the low 16 bits of v, high byte first.
void put16(std::vector<std::uint8_t> &out, std::size_t v) {
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

void startCode(std::vector<std::uint8_t> &out, std::uint8_t id) { out.insert(out.end(), {0x00, 0x00, 0x01, id}); }

// The 5-byte PTS/DTS field with its 4-bit prefix and marker bits.
void timeStamp(std::vector<std::uint8_t> &out, std::uint8_t prefix, std::uint64_t t) {
  // Bits 32..30, 29..15 and 14..0 are each followed by a marker bit. Example: PTS 90000 with
  // prefix 2 is written as 21 00 05 BF 21.
  t &= 0x1FFFFFFFFull;
  out.push_back(std::uint8_t((prefix << 4) | ((t >> 29) & 0x0E) | 1));
  out.push_back(std::uint8_t(t >> 22));
  out.push_back(std::uint8_t(((t >> 14) & 0xFE) | 1));
  out.push_back(std::uint8_t(t >> 7));
  out.push_back(std::uint8_t(((t << 1) & 0xFE) | 1));
}

}  // namespace

// Rounded up to whole units of 50 bytes/s and clamped to the 22-bit field: 200001 bytes/s gives
// 4001, and 0 gives 1.
ProgramStream::ProgramStream(std::uint8_t videoCodec, std::uint8_t audioCodec, std::uint64_t muxRateBytesPerSecond)
    : videoCodec_(videoCodec), audioCodec_(audioCodec),
      muxRate_(std::uint32_t(std::clamp<std::uint64_t>((muxRateBytesPerSecond + 49) / 50, 1, (1u << 22) - 1))) {}

void ProgramStream::packHeader(std::vector<std::uint8_t> &out, std::uint64_t scr) const {
  scr &= 0x1FFFFFFFFull;
  startCode(out, 0xBA);
  // '01', SCR base with markers, 9-bit extension 0, marker.
  out.push_back(std::uint8_t(0x44 | ((scr >> 27) & 0x38) | ((scr >> 28) & 0x03)));
  out.push_back(std::uint8_t(scr >> 20));
  out.push_back(std::uint8_t(((scr >> 12) & 0xF8) | 0x04 | ((scr >> 13) & 0x03)));
  out.push_back(std::uint8_t(scr >> 5));
  out.push_back(std::uint8_t(((scr << 3) & 0xF8) | 0x04));  // extension bits 8..7 are 0
  out.push_back(0x01);                                      // extension bits 6..0 = 0, marker
  // The 22-bit mux rate, followed by two marker bits.
  out.push_back(std::uint8_t(muxRate_ >> 14));
  out.push_back(std::uint8_t(muxRate_ >> 6));
  out.push_back(std::uint8_t(((muxRate_ << 2) & 0xFC) | 0x03));
  out.push_back(0xF8);  // reserved, no stuffing
}

void ProgramStream::systemHeader(std::vector<std::uint8_t> &out) const {
  const bool audio = audioCodec_ != fmt::kAudioNone;
  startCode(out, 0xBB);
  // Header length: six fixed bytes plus three per stream, 12 with audio.
  put16(out, 6 + 3 * (audio ? 2 : 1));
  out.push_back(std::uint8_t(0x80 | (muxRate_ >> 15)));  // marker, rate bound
  out.push_back(std::uint8_t(muxRate_ >> 7));
  out.push_back(std::uint8_t((muxRate_ << 1) | 1));
  out.push_back(std::uint8_t((audio ? 1 : 0) << 2));  // audio bound, not fixed, not CSPS
  out.push_back(0xE1);                                // audio and video locked, marker, video bound 1
  out.push_back(0x7F);                                // no packet rate restriction, reserved
  // P-STD buffers: video 1024 x 1024 bytes, audio 32 x 128 bytes.
  out.insert(out.end(), {fmt::kStreamIdVideo, 0xE0 | 0x20 | (1024 >> 8), 1024 & 0xFF});
  if (audio) out.insert(out.end(), {fmt::kStreamIdAudio, 0xC0, 32});
}

void ProgramStream::programStreamMap(std::vector<std::uint8_t> &out) const {
  const bool audio = audioCodec_ != fmt::kAudioNone;
  const std::size_t begin = out.size();
  startCode(out, 0xBC);
  // Each entry is four bytes: stream type, stream id and a zero info length.
  const std::size_t esMapLength = 4 * (audio ? 2 : 1);
  // Counts the bytes after this field: the flags, the info length, the map length, the entries and
  // the CRC, which comes to 18 with audio.
  put16(out, 2 + 2 + 2 + esMapLength + 4);
  out.push_back(0xE0);  // current, reserved, version 0
  out.push_back(0xFF);  // reserved, marker
  put16(out, 0);        // no program descriptors
  put16(out, esMapLength);
  out.push_back(videoCodec_ == fmt::kVideoH265 ? fmt::kStreamTypeH265 : fmt::kStreamTypeH264);
  out.push_back(fmt::kStreamIdVideo);
  put16(out, 0);
  if (audio) {
    out.push_back(audioCodec_ == fmt::kAudioUlaw ? fmt::kStreamTypeUlaw : fmt::kStreamTypeAlaw);
    out.push_back(fmt::kStreamIdAudio);
    put16(out, 0);
  }
  // The CRC covers everything from the start code through the last entry and is written high byte
  // first.
  const std::uint32_t crc = fmt::mpegCrc32(out.data() + begin, out.size() - begin);
  for (int i = 3; i >= 0; --i) out.push_back(std::uint8_t(crc >> (8 * i)));
}

void ProgramStream::metadataPes(std::vector<std::uint8_t> &out, const std::vector<std::uint8_t> &payload) const {
  // The 16-bit length field bounds the payload, which follows the length directly with no PES
  // header fields.
  if (payload.size() > 65535) throw std::length_error("metadata record too large");
  startCode(out, fmt::kStreamIdMetadata);
  put16(out, payload.size());
  out.insert(out.end(), payload.begin(), payload.end());
}

void ProgramStream::pesHeader(std::vector<std::uint8_t> &out, std::uint8_t streamId, std::size_t payload, bool first,
                              const std::uint64_t *pts, const std::uint64_t *dts) const {
  // Callers pass a DTS only together with a PTS.
  const std::size_t stamps = pts ? (dts ? 10 : 5) : 0;
  startCode(out, streamId);
  // The length counts the two flag bytes, the header-length byte, the stamps and the payload;
  // callers keep the payload small enough for 16 bits.
  put16(out, 3 + stamps + payload);
  out.push_back(first ? 0x84 : 0x80);  // '10', data alignment on the first packet of a unit
  out.push_back(pts ? (dts ? 0xC0 : 0x80) : 0x00);
  out.push_back(std::uint8_t(stamps));
  if (pts) timeStamp(out, dts ? 0x3 : 0x2, *pts);
  if (dts) timeStamp(out, 0x1, *dts);
}

void ProgramStream::videoAccessUnit(std::vector<std::uint8_t> &out, std::uint64_t scr, std::uint64_t pts,
                                    std::uint64_t dts, const std::uint8_t *au, std::size_t n, std::size_t maxPayload) const {
  // A maxPayload above kMaxVideoPayload is cut down to it.
  const std::size_t limit = maxPayload ? std::min(maxPayload, kMaxVideoPayload) : kMaxVideoPayload;
  std::size_t pos = 0;
  bool first = true;
  // The do-while gives even an empty access unit one PES with its time stamps. Example: 150000
  // bytes at the largest payload go out as 65522, 65522 and 18956 bytes, the last two each after a
  // pack header with the same SCR.
  do {
    if (!first) packHeader(out, scr);
    const std::size_t chunk = std::min(n - pos, limit);
    pesHeader(out, fmt::kStreamIdVideo, chunk, first, first ? &pts : nullptr,
              first && dts != pts ? &dts : nullptr);
    out.insert(out.end(), au + pos, au + pos + chunk);
    pos += chunk;
    first = false;
  } while (pos < n);
}

void ProgramStream::videoPes(std::vector<std::uint8_t> &out, const std::uint64_t *pts, const std::uint64_t *dts,
                             const std::uint8_t *p, std::size_t n) const {
  // Never sets the data-alignment flag; a DTS is written only with a PTS and only when it differs
  // from it.
  pesHeader(out, fmt::kStreamIdVideo, n, false, pts, pts && dts && *dts != *pts ? dts : nullptr);
  out.insert(out.end(), p, p + n);
}

void ProgramStream::audioPes(std::vector<std::uint8_t> &out, std::uint64_t pts, const std::uint8_t *samples,
                             std::size_t n) const {
  // Each audio PES carries one PTS and the data-alignment flag.
  pesHeader(out, fmt::kStreamIdAudio, n, true, &pts, nullptr);
  out.insert(out.end(), samples, samples + n);
}

}  // namespace korvex::rec
