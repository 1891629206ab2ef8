/*
 * Reads and rewrites MPEG Program Stream units at the byte level. unitAt sizes the unit at a start
 * code, findPackStart finds the next pack header again after bad bytes, and the SCR and PTS/DTS
 * helpers decode and re-encode the 33-bit clock fields in place, keeping their marker bits.
 */
#include "PsUnits.h"

#include <cstring>

namespace fileedit {

UnitKind unitAt(const std::uint8_t *p, std::size_t n, std::size_t &length) {
    if (n < 4) return UnitKind::NeedMore;
    if (p[0] != 0 || p[1] != 0 || p[2] != 1) return UnitKind::Damage;
    const std::uint8_t id = p[3];
    if (id == kPackStart) {
        if (n < 14) return UnitKind::NeedMore;
        // An MPEG-2 pack header is 14 bytes plus the stuffing count in the low three bits of byte
        // 13: with p[13] = 0xFA that is 16.
        if ((p[4] & 0xC0) == 0x40) length = 14 + (p[13] & 0x07);  // MPEG-2
        else if ((p[4] & 0xF0) == 0x20) length = 12;              // MPEG-1
        else return UnitKind::Damage;
    } else if (id == kEndCode) {
        length = 4;
    } else if (id >= 0xBB) {
        if (n < 6) return UnitKind::NeedMore;
        length = 6 + ((std::size_t(p[4]) << 8) | p[5]);
    } else {
        return UnitKind::Damage;
    }
    return length <= n ? UnitKind::Complete : UnitKind::NeedMore;
}

std::size_t findPackStart(const std::uint8_t *p, std::size_t n, std::size_t from) {
    for (std::size_t i = from; i + 4 <= n;) {
        // The scan for the 01 byte starts at i + 2, so the two bytes before it exist, and it stops
        // one short of the end, so the id after it is in range. After a miss, the next scan starts
        // just past that 01.
        const void *hit = std::memchr(p + i + 2, 1, n - i - 2 - 1);
        if (!hit) break;
        const std::size_t j = static_cast<const std::uint8_t *>(hit) - p;  // the 01 byte
        if (p[j - 1] == 0 && p[j - 2] == 0 && p[j + 1] == kPackStart) return j - 2;
        i = j - 1;
    }
    return n;
}

bool isMpeg2Pack(const std::uint8_t *pack) { return (pack[4] & 0xC0) == 0x40; }

std::int64_t readScr(const std::uint8_t *p) {
    return (std::int64_t((p[4] >> 3) & 0x07) << 30) | (std::int64_t(p[4] & 0x03) << 28) | (std::int64_t(p[5]) << 20) |
           (std::int64_t((p[6] >> 3) & 0x1F) << 15) | (std::int64_t(p[6] & 0x03) << 13) | (std::int64_t(p[7]) << 5) |
           (p[8] >> 3);
}

void writeScr(std::uint8_t *p, std::int64_t scr) {
    // Masking to 33 bits wraps out-of-range values; 0x40 and 0x04 are the pack header's fixed
    // bits.
    const std::uint64_t s = static_cast<std::uint64_t>(scr) & kTimestampMask;
    p[4] = static_cast<std::uint8_t>(0x40 | (((s >> 30) & 0x07) << 3) | 0x04 | ((s >> 28) & 0x03));
    p[5] = static_cast<std::uint8_t>(s >> 20);
    p[6] = static_cast<std::uint8_t>((((s >> 15) & 0x1F) << 3) | 0x04 | ((s >> 13) & 0x03));
    p[7] = static_cast<std::uint8_t>(s >> 5);
    p[8] = static_cast<std::uint8_t>(((s & 0x1F) << 3) | 0x04 | (p[8] & 0x03));  // extension kept
}

PesTimes pesTimes(std::uint8_t *pes, std::size_t length) {
    PesTimes t;
    const std::uint8_t id = pes[3];
    // Streams without the optional header: padding, private stream 2, and the system ones.
    if (id == 0xBE || id == 0xBF || id == 0xBC || id == 0xBB || id >= 0xF0) return t;
    // Top bits 10 in byte 6 mark an MPEG-2 header; byte 7's top bits are 10 for PTS only and 11
    // for both.
    if (length < 9 || (pes[6] & 0xC0) != 0x80) return t;
    const std::uint8_t flags = pes[7] >> 6;
    if ((flags & 0x02) && length >= 14) t.pts = pes + 9;
    if (flags == 0x03 && length >= 19) t.dts = pes + 14;
    return t;
}

std::int64_t readTimestamp(const std::uint8_t *p) {
    return (std::int64_t((p[0] >> 1) & 0x07) << 30) | (std::int64_t(p[1]) << 22) | (std::int64_t(p[2] >> 1) << 15) |
           (std::int64_t(p[3]) << 7) | (p[4] >> 1);
}

void writeTimestamp(std::uint8_t *p, std::int64_t ts) {
    const std::uint64_t t = static_cast<std::uint64_t>(ts) & kTimestampMask;
    // The prefix nibble of byte 0 is kept; bit 0 of bytes 0, 2 and 4 is the marker.
    p[0] = static_cast<std::uint8_t>((p[0] & 0xF0) | ((t >> 29) & 0x0E) | 1);
    p[1] = static_cast<std::uint8_t>(t >> 22);
    p[2] = static_cast<std::uint8_t>(((t >> 14) & 0xFE) | 1);
    p[3] = static_cast<std::uint8_t>(t >> 7);
    p[4] = static_cast<std::uint8_t>(((t << 1) & 0xFE) | 1);
}

}  // namespace fileedit
