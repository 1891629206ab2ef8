#pragma once
// The Program Stream at the level the merge works on: whole units (pack headers, system
// headers, PES packets) found by their start codes and lengths, and the time stamps inside them
// read and rewritten in place. Payloads are never copied or looked into, except the frame
// number at the start of a metadata packet.
#include <cstddef>
#include <cstdint>

namespace fileedit {

inline constexpr std::uint8_t kPackStart = 0xBA;
inline constexpr std::uint8_t kEndCode = 0xB9;
inline constexpr std::uint8_t kPsm = 0xBC;
inline constexpr std::uint64_t kTimestampMask = (1ull << 33) - 1;

enum class UnitKind { Complete, NeedMore, Damage };

// The unit starting at p (n bytes available from p): its length when it is whole in the
// buffer, NeedMore when it runs past the buffer, Damage when p holds no unit start.
UnitKind unitAt(const std::uint8_t *p, std::size_t n, std::size_t &length);

// The offset of the next pack header at or after `from`, or n when there is none (the last 3
// bytes may hold the beginning of one).
std::size_t findPackStart(const std::uint8_t *p, std::size_t n, std::size_t from);

bool isMpeg2Pack(const std::uint8_t *pack);
std::int64_t readScr(const std::uint8_t *pack);
void writeScr(std::uint8_t *pack, std::int64_t scr);

// A PES packet with an MPEG-2 header: where its PTS and DTS fields lie (nullptr when absent).
struct PesTimes {
    std::uint8_t *pts = nullptr;
    std::uint8_t *dts = nullptr;
};
PesTimes pesTimes(std::uint8_t *pes, std::size_t length);
std::int64_t readTimestamp(const std::uint8_t *field);
void writeTimestamp(std::uint8_t *field, std::int64_t ts);

}  // namespace fileedit
