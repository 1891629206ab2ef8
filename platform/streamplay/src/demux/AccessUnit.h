#pragma once
// What the demuxers hand on: whole video access units with their place in the file, and the
// audio that travels with them.
#include <cstdint>
#include <deque>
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

class Demuxer {
public:
    virtual ~Demuxer() = default;
    // Continues at a byte offset; a following next() returns the first access unit that
    // starts at or after it.
    virtual void seek(std::uint64_t offset) = 0;
    // The next access unit in file order; false at the end of the file.
    virtual bool next(AccessUnit &au) = 0;
    // Without payload the demuxer only classifies access units (used to index at disk speed).
    virtual void setWantPayload(bool want) = 0;
    virtual void setWantAudio(bool want) = 0;
    std::deque<AudioChunk> &audio() { return audio_; }
    Codec codec() const { return codec_; }
    // Bytes consumed so far (for progress and estimates).
    virtual std::uint64_t position() const = 0;

protected:
    Codec codec_ = Codec::Unknown;
    std::deque<AudioChunk> audio_;
};

}  // namespace splay
