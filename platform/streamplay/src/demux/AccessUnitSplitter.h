#pragma once
// Cutting access units out of a video elementary stream that arrives in PES packets cut
// anywhere: a frame spread over many packets, one packet holding the end of one frame and the
// start of the next, packets without time stamps. Boundaries come from the stream itself
// (delimiters, parameter sets and SEI after a picture, the first slice of a new picture); time
// stamps and metadata come from the packet that holds an access unit's first byte, and only
// for the first access unit that starts in it, as MPEG systems define them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "demux/AccessUnit.h"

namespace splay {

class AccessUnitSplitter {
public:
    // What is known about a video PES packet.
    struct Packet {
        std::uint64_t offset = 0;  // its pack (or the packet itself without one)
        std::int64_t pts = -1;
        std::int64_t dts = -1;
        // Metadata records met since the last video packet, one for each access unit that
        // starts in this packet, in order.
        std::vector<korvex::fmt::FrameMetadata> meta;
    };

    // Forgets everything buffered (after a seek). The next access unit is the `skipUnits`-th
    // one (from 0) that starts in the first packet pushed; bytes before the first place where
    // an access unit can start are dropped.
    void reset(std::uint32_t skipUnits = 0);
    void setCodec(Codec codec) { codec_ = codec; }
    Codec codec() const { return codec_; }

    void push(const std::uint8_t *payload, std::size_t n, Packet packet);
    // The next whole access unit; false when more input is needed. With `atEnd` (no more
    // input will come) what remains after the last boundary is handed out as the last unit,
    // however short: a recording cut while it was written ends in half a frame.
    bool pop(AccessUnit &au, bool wantPayload, bool atEnd);

private:
    struct Mark {
        std::int64_t pos = 0;  // where the packet's payload starts in buf_ (negative once trimmed)
        Packet packet;
        std::uint32_t starts = 0;  // access units that began in it so far
    };
    void emit(std::size_t end, AccessUnit &au, bool wantPayload);
    void trim(std::size_t upTo);
    std::size_t markAt(std::size_t pos) const;

    Codec codec_ = Codec::Unknown;
    std::vector<std::uint8_t> buf_;
    std::vector<Mark> marks_;
    std::size_t scan_ = 0;      // start codes before this have been looked at
    bool synced_ = false;       // auStart_ is the start of an access unit
    std::size_t auStart_ = 0;
    bool seenVcl_ = false;      // the unit from auStart_ holds a picture's slice
    bool key_ = false;
    std::uint32_t skipUnits_ = 0;
};

}  // namespace splay
