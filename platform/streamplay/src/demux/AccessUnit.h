#pragma once
// What the demuxers hand on: whole video access units with their place in the file, and the
// audio that travels with them.
#include <cstdint>
#include <optional>
#include <vector>

#include "korvex/Format.h"
#include "korvex/Nal.h"

namespace splay {

using korvex::fmt::Codec;

struct AccessUnit {
    std::vector<std::uint8_t> data;  // Annex-B; empty when the demuxer runs without payload
    std::uint64_t offset = 0;        // pack (PS) or first start code (ES) that starts it
    std::int64_t pts = -1;           // 90 kHz; -1 when the stream has none
    std::int64_t dts = -1;
    bool key = false;
    std::optional<korvex::fmt::FrameMetadata> meta;
    // Access units that started earlier in the same PES packet (general-purpose layouts only):
    // with `offset` it finds the unit again after a seek.
    std::uint32_t unitInPes = 0;
    // The unit opens a PES packet that has its time stamp, and no other time stamp falls inside
    // it: the layout a recorder writes.
    bool pesAligned = true;
    // The file ends inside the unit's packets: the unit is cut short.
    bool truncated = false;
};

// An access unit the player leaves out of decoding, and what leaving it out costs.
enum class UnitDrop {
    Keep,
    Unreferenced,   // no other picture predicts from it: what follows decodes as before
    WithReferences  // others may: the pictures after it up to the next key frame are not right
};

// 90 kHz time stamps are 33-bit and wrap after 26.5 hours: the distance from `from` to `to`
// the short way round, negative when `to` is earlier.
inline std::int64_t ptsDelta(std::int64_t from, std::int64_t to) {
    constexpr std::int64_t kRange = std::int64_t(1) << 33;
    const std::int64_t d = (to - from) & (kRange - 1);
    return d >= kRange / 2 ? d - kRange : d;
}

struct AudioChunk {
    std::vector<std::uint8_t> data;
    std::int64_t pts = -1;
};

}  // namespace splay
