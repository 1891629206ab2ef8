#pragma once
// H.264 / H.265 NAL units in Annex-B byte streams: finding start codes, telling unit types
// apart, where access units begin, and the emulation-prevention escaping that encrypted bodies
// go through. Shared by the recorder-writer (which builds access units) and the readers (which
// demux, index and decrypt them).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex::fmt {

// The video codec, with the numbers the file header gives it (kVideoH264, kVideoH265);
// Unknown only while a header-less stream has not been recognised yet.
enum class Codec : std::uint8_t { Unknown = 0, H264 = 1, H265 = 2 };

std::size_t nalHeaderSize(Codec codec);  // 1 (H.264) or 2 (H.265)
int nalType(Codec codec, const std::uint8_t *nalHeader);
bool isVcl(Codec codec, int type);
bool isIdr(Codec codec, int type);          // instantaneous decoder refresh
bool isKeyPicture(Codec codec, int type);   // any random-access point (IDR, and CRA/BLA in H.265)
bool isParameterSet(Codec codec, int type);
bool isDelimiter(Codec codec, int type);    // access unit delimiter
// True when the VCL NAL is the first slice of its picture.
bool isFirstSlice(Codec codec, const std::uint8_t *nal, std::size_t n);
// True when a NAL of this type, met after a VCL NAL, opens a new access unit.
bool startsAccessUnit(Codec codec, int type);

// Offset of the next 00 00 01 at or after `from`, or n when there is none.
std::size_t findStartCode(const std::uint8_t *p, std::size_t n, std::size_t from);

struct NalSpan {
  std::size_t start;  // first byte of the NAL header
  std::size_t end;    // one past the last byte (trailing zeros of the next start code removed)
};
// Splits an Annex-B buffer into NAL units.
std::vector<NalSpan> splitNals(const std::uint8_t *p, std::size_t n);

struct AuTraits {
  bool key = false;
  bool hasVcl = false;
};
// Looks at the NAL headers of (the beginning of) an access unit: its first slice tells the
// picture's kind.
AuTraits inspectAccessUnit(Codec codec, const std::uint8_t *p, std::size_t n);

// Recognises a bare elementary stream from its first bytes: a start code followed by a
// delimiter or parameter set of one of the two codecs.
Codec detectElementaryStream(const std::uint8_t *p, std::size_t n);

// Inserts 0x03 after every 00 00 that is followed by a byte <= 0x03.
std::vector<std::uint8_t> addEmulationPrevention(const std::uint8_t *p, std::size_t n);
// Removes the 0x03 of every 00 00 03. False when the bytes contain 00 00 00/01/02, which
// escaped data never does.
bool removeEmulationPrevention(const std::uint8_t *p, std::size_t n, std::vector<std::uint8_t> &out);

}  // namespace korvex::fmt
