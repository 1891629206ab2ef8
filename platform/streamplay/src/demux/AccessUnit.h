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
};

struct AudioChunk {
    std::vector<std::uint8_t> data;
    std::int64_t pts = -1;
};

}  // namespace splay
