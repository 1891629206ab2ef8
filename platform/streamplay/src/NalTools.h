#pragma once
// Annex-B helpers shared by the demuxers, the index and the decryption path.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace splay {

enum class Codec : std::uint8_t { Unknown = 0, H264 = 1, H265 = 2 };

// Offset of the next 00 00 01 at or after `from`, or n when there is none.
std::size_t findStartCode(const std::uint8_t *p, std::size_t n, std::size_t from);

struct NalSpan {
    std::size_t start;  // first byte of the NAL header
    std::size_t end;    // one past the last byte (trailing zeros of the next start code removed)
};
// Splits an Annex-B buffer into NAL units.
std::vector<NalSpan> splitNals(const std::uint8_t *p, std::size_t n);

int nalType(Codec codec, const std::uint8_t *nal);
bool isVcl(Codec codec, int type);
bool isKeyPicture(Codec codec, int type);  // IDR / IRAP
bool isParameterSet(Codec codec, int type);
// True when the VCL NAL is the first slice of its picture.
bool isFirstSlice(Codec codec, const std::uint8_t *nal, std::size_t n);
// True when a NAL of this type, met after a VCL NAL, opens a new access unit.
bool startsAccessUnit(Codec codec, int type);

struct AuTraits {
    bool key = false;
    bool hasVcl = false;
};
// Looks at the NAL headers of (the beginning of) an access unit.
AuTraits inspectAccessUnit(Codec codec, const std::uint8_t *p, std::size_t n);

// Recognises a bare elementary stream from its first bytes: a start code followed by a
// delimiter or parameter set of one of the two codecs.
Codec detectElementaryStream(const std::uint8_t *p, std::size_t n);

}  // namespace splay
