/*
 * Encodes and decodes the per-frame metadata payload. It starts with a 10-byte prefix (tag,
 * version 1, record count, big-endian frame number), followed by records made of a one-byte type,
 * a big-endian 16-bit length and the body. encodeMetadata emits the records in the order time,
 * watermark, targets, motion, then patches the count in. decodeMetadata checks every length
 * against the remaining bytes before reading, builds a local FrameMetadata and only then moves it
 * into `out`. Watermark bytes stay opaque in FrameMetadata; toBytes and fromBytes convert them
 * with little-endian fields, unlike the big-endian records.
 */
#include "korvex/Format.h"

#include <algorithm>
#include <cstring>

namespace korvex::fmt {
namespace {

constexpr std::uint8_t kTag[4] = {'K', 'V', 'M', 'D'};
constexpr std::size_t kPrefixSize = 10;  // tag, version, record count, frame number
constexpr std::size_t kTimeSize = 9;
constexpr std::size_t kWatermarkSize = 17;
constexpr std::size_t kTargetSize = 11;

void putBE16(std::vector<std::uint8_t> &v, unsigned x) {
  v.push_back(std::uint8_t(x >> 8));
  v.push_back(std::uint8_t(x));
}
std::uint16_t be16(const std::uint8_t *p) { return std::uint16_t((p[0] << 8) | p[1]); }

// Bits are packed eight to a byte, rounded up: 5x3 cells need 2 bytes, and a 255x255 grid needs
// 8129.
std::size_t motionBytes(unsigned cols, unsigned rows) { return (cols * rows + 7) / 8; }

// length counts only the record body, not these 3 bytes. Every record built here fits in 16 bits:
// targets at most 2806 bytes, motion at most 8131.
void beginRecord(std::vector<std::uint8_t> &v, std::uint8_t type, std::size_t length) {
  v.push_back(type);
  putBE16(v, unsigned(length));
}

void putLE32(std::uint8_t *p, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(x >> (8 * i));
}
std::uint32_t le32(const std::uint8_t *p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

}  // namespace

std::array<std::uint8_t, 17> Watermark::toBytes() const {
  std::array<std::uint8_t, 17> b{};
  putLE32(&b[0], globalTime);
  putLE32(&b[4], serial);
  std::copy(mac.begin(), mac.end(), &b[8]);
  b[14] = deviceType;
  b[15] = deviceInfo;
  b[16] = channel;
  return b;
}

// The caller must provide 17 readable bytes; nothing is checked here.
Watermark Watermark::fromBytes(const std::uint8_t *p) {
  Watermark w;
  w.globalTime = le32(p);
  w.serial = le32(p + 4);
  std::copy_n(p + 8, 6, w.mac.begin());
  w.deviceType = p[14];
  w.deviceInfo = p[15];
  w.channel = p[16];
  return w;
}

bool MotionCells::at(int col, int row) const {
  if (col < 0 || row < 0 || col >= cols || row >= rows) return false;
  const std::size_t bit = std::size_t(row) * cols + std::size_t(col);
  // A bits vector shorter than the grid reads as no motion instead of being read past its end.
  if (bit / 8 >= bits.size()) return false;
  return (bits[bit / 8] >> (7 - bit % 8)) & 1;
}

void MotionCells::set(int col, int row, bool motion) {
  if (col < 0 || row < 0 || col >= cols || row >= rows) return;
  // Grows bits but never shrinks them, so extra bytes are kept; new bytes start as no motion.
  bits.resize(std::max(bits.size(), motionBytes(cols, rows)), 0);
  const std::size_t bit = std::size_t(row) * cols + std::size_t(col);
  // MSB first. In a 5-column grid, cell (col 2, row 1) is bit 7, which is mask 0x01 in byte 0.
  const std::uint8_t mask = std::uint8_t(0x80u >> (bit % 8));
  if (motion)
    bits[bit / 8] |= mask;
  else
    bits[bit / 8] &= std::uint8_t(~mask);
}

std::vector<std::uint8_t> encodeMetadata(const FrameMetadata &m) {
  std::vector<std::uint8_t> v(kTag, kTag + 4);
  v.push_back(1);  // version
  // Index 5 is patched with the real count before returning.
  v.push_back(0);  // record count, filled below
  for (int i = 3; i >= 0; --i) v.push_back(std::uint8_t(m.frameNum >> (8 * i)));
  std::uint8_t records = 0;

  if (m.time) {
    const AbsTime &t = *m.time;
    beginRecord(v, kRecordTime, kTimeSize);
    putBE16(v, unsigned(t.year));
    for (int x : {t.month, t.day, t.hour, t.minute, t.second}) v.push_back(std::uint8_t(x));
    // Year and millisecond take two bytes each and the other five fields one byte each, 9 bytes in
    // all. Values are not validated and are truncated to their widths.
    putBE16(v, unsigned(t.millisecond));
    ++records;
  }
  if (m.watermark) {
    beginRecord(v, kRecordWatermark, kWatermarkSize);
    v.insert(v.end(), m.watermark->begin(), m.watermark->end());
    ++records;
  }
  // An empty list writes no record, and the decoder reads a missing record back as an empty list
  // as well.
  if (!m.targets.empty()) {
    // The count is a single byte, so only the first 255 targets are written.
    const std::size_t count = std::min(m.targets.size(), kMaxTargets);
    beginRecord(v, kRecordTargets, 1 + count * kTargetSize);
    v.push_back(std::uint8_t(count));
    for (std::size_t i = 0; i < count; ++i) {
      const Target &t = m.targets[i];
      for (unsigned x : {t.id, t.left, t.top, t.width, t.height}) putBE16(v, x);
      v.push_back(t.cls);
    }
    ++records;
  }
  if (m.motion) {
    const MotionCells &c = *m.motion;
    const std::size_t n = motionBytes(c.cols, c.rows);
    beginRecord(v, kRecordMotion, 2 + n);
    v.push_back(c.cols);
    v.push_back(c.rows);
    // A short bits vector is padded with zero bytes and extra bytes are not written, so the record
    // always holds exactly motionBytes(cols, rows) bytes of bits.
    for (std::size_t i = 0; i < n; ++i) v.push_back(i < c.bits.size() ? c.bits[i] : 0);
    ++records;
  }
  v[5] = records;
  return v;
}

bool decodeMetadata(const std::uint8_t *p, std::size_t n, FrameMetadata &out) {
  // A null pointer, fewer than 10 bytes, a wrong tag or a version other than 1 all fail before
  // anything is written to `out`.
  if (p == nullptr || n < kPrefixSize || std::memcmp(p, kTag, 4) != 0 || p[4] != 1) return false;
  FrameMetadata m;
  const unsigned records = p[5];
  m.frameNum = (std::uint32_t(p[6]) << 24) | (std::uint32_t(p[7]) << 16) | (std::uint32_t(p[8]) << 8) | p[9];
  std::size_t pos = kPrefixSize;
  for (unsigned r = 0; r < records; ++r) {
    // pos never passes n, because every advance is checked first, so n - pos cannot wrap; these
    // subtractions are the bounds checks.
    if (n - pos < 3) return false;
    const std::uint8_t type = p[pos];
    const std::size_t len = be16(p + pos + 1);
    pos += 3;
    // A length that runs past the end fails the whole decode, and `out` is left unchanged.
    if (n - pos < len) return false;
    const std::uint8_t *b = p + pos;
    // pos advances by the declared length, so unknown types and longer records from later versions
    // are stepped over whole.
    pos += len;
    // Records may grow at their end in later versions: read the known prefix.
    switch (type) {
    case kRecordTime: {
      if (len < kTimeSize) return false;
      // The byte fields go into the int members unchanged, so a record with month 15 keeps 15 and
      // fails isValidTime.
      const AbsTime t{be16(b), b[2], b[3], b[4], b[5], b[6], be16(b + 7)};
      if (isValidTime(t))
        m.time = t;
      else
        m.damaged = true;
      // A damaged time does not stop decoding; the remaining records are still read.
      break;
    }
    case kRecordWatermark: {
      if (len < kWatermarkSize) return false;
      std::array<std::uint8_t, 17> w{};
      std::copy_n(b, 17, w.begin());
      m.watermark = w;
      break;
    }
    case kRecordTargets: {
      // The count byte gives the number of 11-byte entries that follow, and a length too short for
      // them fails. A second targets record replaces the first.
      if (len < 1 || len - 1 < std::size_t(b[0]) * kTargetSize) return false;
      m.targets.clear();
      for (unsigned i = 0; i < b[0]; ++i) {
        const std::uint8_t *t = b + 1 + i * kTargetSize;
        m.targets.push_back(Target{be16(t), be16(t + 2), be16(t + 4), be16(t + 6), be16(t + 8), t[10]});
      }
      break;
    }
    case kRecordMotion: {
      // The body must hold the two dimension bytes plus the whole bit array; a grid with 0 columns
      // or 0 rows needs no bit bytes.
      if (len < 2 || len - 2 < motionBytes(b[0], b[1])) return false;
      MotionCells c;
      c.cols = b[0];
      c.rows = b[1];
      c.bits.assign(b + 2, b + 2 + motionBytes(c.cols, c.rows));
      m.motion = std::move(c);
      break;
    }
    default:
      // Unknown types were already skipped by advancing pos.
      break;
    }
  }
  out = std::move(m);
  return true;
}

}  // namespace korvex::fmt
