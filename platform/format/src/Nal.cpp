/*
 * Byte-level helpers for Annex-B H.264 and H.265 streams. The type tests take the number that
 * nalType gives: bits 1..6 of the first header byte for H.265, the low five bits for H.264. Every
 * codec other than H.265, Unknown included, is treated as H.264. findStartCode is the scanner
 * beneath splitNals and inspectAccessUnit. The two emulation-prevention functions invert each
 * other on data that addEmulationPrevention produced.
 */
#include "korvex/Nal.h"

#include <cstring>

namespace korvex::fmt {

std::size_t nalHeaderSize(Codec codec) { return codec == Codec::H265 ? 2 : 1; }

int nalType(Codec codec, const std::uint8_t *h) {
  if (codec == Codec::H265) return (h[0] >> 1) & 0x3F;
  return h[0] & 0x1F;
}

bool isVcl(Codec codec, int type) {
  if (codec == Codec::H265) return type >= 0 && type <= 31;
  // H.264 VCL types are 1..5; for H.265 the whole range 0..31, reserved types included, counts as
  // VCL.
  return type >= 1 && type <= 5;
}

bool isIdr(Codec codec, int type) {
  if (codec == Codec::H265) return type == 19 || type == 20;
  return type == 5;
}

bool isKeyPicture(Codec codec, int type) {
  // In H.265, types 16..21 cover BLA, IDR and CRA pictures.
  if (codec == Codec::H265) return type >= 16 && type <= 21;
  return type == 5;
}

bool isParameterSet(Codec codec, int type) {
  if (codec == Codec::H265) return type >= 32 && type <= 34;
  return type == 7 || type == 8;
}

bool isDelimiter(Codec codec, int type) { return type == (codec == Codec::H265 ? 35 : 9); }

bool isFirstSlice(Codec codec, const std::uint8_t *nal, std::size_t n) {
  // first_mb_in_slice == 0 is ue(v) '1'; first_slice_segment_in_pic_flag is a plain bit.
  const std::size_t hdr = nalHeaderSize(codec);
  if (n <= hdr) return false;
  // Only the top bit of the first byte after the header matters. A NAL that ends at its header is
  // never a first slice.
  return (nal[hdr] & 0x80) != 0;
}

bool startsAccessUnit(Codec codec, int type) {
  if (codec == Codec::H265) return (type >= 32 && type <= 35) || type == 39 || (type >= 41 && type <= 44);
  // H.264: SEI, SPS, PPS, delimiter and 14..18. H.265: VPS, SPS, PPS, delimiter (32..35), prefix
  // SEI 39 and 41..44.
  return type == 6 || type == 7 || type == 8 || type == 9 || (type >= 14 && type <= 18);
}

std::size_t findStartCode(const std::uint8_t *p, std::size_t n, std::size_t from) {
  std::size_t i = from;
  // i + 3 <= n keeps the memchr window at least one byte long and puts any hit k at i + 2 or
  // later, so k - 1 and k - 2 are in range.
  while (i + 3 <= n) {
    // Jump to the next 0x01 and look behind it: far fewer comparisons than a byte walk.
    const void *hit = std::memchr(p + i + 2, 0x01, n - i - 2);
    if (!hit) return n;
    const std::size_t k = static_cast<std::size_t>(static_cast<const std::uint8_t *>(hit) - p);
    if (p[k - 1] == 0 && p[k - 2] == 0) return k - 2;
    // No start code can begin at k - 1 or k, since p[k] is 01; the next window starts at i + 2 = k
    // + 1.
    i = k - 1;
  }
  return n;
}

std::vector<NalSpan> splitNals(const std::uint8_t *p, std::size_t n) {
  std::vector<NalSpan> out;
  std::size_t sc = findStartCode(p, n, 0);
  while (sc < n) {
    const std::size_t start = sc + 3;
    const std::size_t next = findStartCode(p, n, start);
    std::size_t end = next;
    while (end > start && p[end - 1] == 0 && next < n) --end;  // zero_byte of a 4-byte start code
    // Empty units, such as two start codes back to back, are dropped.
    if (end > start) out.push_back({start, end});
    sc = next;
  }
  return out;
}

AuTraits inspectAccessUnit(Codec codec, const std::uint8_t *p, std::size_t n) {
  AuTraits t;
  std::size_t sc = findStartCode(p, n, 0);
  // sc + 3 < n guarantees one header byte after the start code, which is all that nalType reads.
  while (sc < n && sc + 3 < n) {
    const int type = nalType(codec, p + sc + 3);
    if (isVcl(codec, type)) {
      t.hasVcl = true;
      // Only the first VCL NAL decides; later slices are not examined.
      t.key = isKeyPicture(codec, type);
      break;
    }
    sc = findStartCode(p, n, sc + 3);
  }
  return t;
}

Codec detectElementaryStream(const std::uint8_t *p, std::size_t n) {
  std::size_t i = 0;
  while (i < n && i < 4 && p[i] == 0) ++i;
  // Requires the 01 and two bytes after it. For example, 00 00 00 01 40 01 gives i = 3 and header
  // bytes 0x40 0x01.
  if (i < 2 || i >= n || p[i] != 0x01 || i + 3 > n) return Codec::Unknown;
  const std::uint8_t b0 = p[i + 1];
  const std::uint8_t b1 = p[i + 2];
  // H.265: forbidden bit 0, layer id 0, temporal id plus one = 1.
  const int t5 = (b0 >> 1) & 0x3F;
  // Masking with 0x81 tests the forbidden bit and the top bit of the layer id together. 0x40 0x01
  // gives t5 = 32 and is recognised as H.265.
  if ((b0 & 0x81) == 0 && b1 == 0x01 && (t5 == 32 || t5 == 33 || t5 == 34 || t5 == 35 || t5 == 39))
    return Codec::H265;
  // H.264: forbidden bit 0; a delimiter, SEI (nal_ref_idc 0), or parameter set (nal_ref_idc > 0).
  if ((b0 & 0x80) == 0) {
    const int t4 = b0 & 0x1F;
    const int ref = (b0 >> 5) & 3;
    // For example, 0x09 (delimiter, nal_ref_idc 0) and 0x67 (SPS, nal_ref_idc 3) both match. The
    // H.265 test runs first, so 0x40 0x01 is never tried here.
    if ((t4 == 9 || t4 == 6) && ref == 0) return Codec::H264;
    if ((t4 == 7 || t4 == 8) && ref != 0) return Codec::H264;
  }
  return Codec::Unknown;
}

std::vector<std::uint8_t> addEmulationPrevention(const std::uint8_t *p, std::size_t n) {
  std::vector<std::uint8_t> out;
  // Reserves room for about one insertion per 64 bytes; further insertions simply grow the vector.
  out.reserve(n + n / 64 + 4);
  int zeros = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (zeros >= 2 && p[i] <= 0x03) {
      out.push_back(0x03);
      // The inserted 03 is non-zero, so the zero run restarts: 00 00 00 00 becomes 00 00 03 00 00.
      zeros = 0;
    }
    out.push_back(p[i]);
    zeros = p[i] == 0 ? zeros + 1 : 0;
  }
  return out;
}

bool removeEmulationPrevention(const std::uint8_t *p, std::size_t n, std::vector<std::uint8_t> &out) {
  out.clear();
  out.reserve(n);
  int zeros = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (zeros >= 2) {
      // 00 00 followed by 00, 01 or 02 never appears in escaped data, so it fails; any byte above
      // 03 is kept.
      if (p[i] < 0x03) return false;
      if (p[i] == 0x03) {
        // The escape byte is dropped and resets the zero run, so 00 00 03 00 00 yields 00 00 00
        // 00.
        zeros = 0;
        continue;
      }
    }
    out.push_back(p[i]);
    zeros = p[i] == 0 ? zeros + 1 : 0;
  }
  // A trailing 00 00 is kept as data. On a false return, `out` holds the bytes decoded up to that
  // point.
  return true;
}

}  // namespace korvex::fmt
