#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "korvex/Format.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace splay {

struct AVFrameDeleter {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, AVFrameDeleter>;

inline FramePtr makeFrame() { return FramePtr(av_frame_alloc()); }

// A picture in display order with everything the player reports about it.
struct DecodedFrame {
    FramePtr picture;
    std::uint32_t number = 0;   // frame number from 0
    std::int64_t pts = -1;      // 90 kHz, -1 when unknown
    std::uint32_t timeMs = 0;   // from the start of the recording
    bool key = false;
    std::optional<korvex::fmt::FrameMetadata> meta;
    std::uint64_t offset = 0;   // where its access unit starts in the file
    // The picture is not known to be right: the decoder reported it damaged, a picture it may
    // refer to (one decoded before it since its key frame) is missing or damaged, or its number
    // could not be told after a loss. As far as known when it came out: a reference decoded
    // before it but shown after it may still turn out damaged (FrameCursor::damagedSince).
    bool damaged = false;
    std::uint64_t group = 0;     // key-frame group in decoding order (FrameCursor's count)
    std::int64_t decodeTag = -1; // place in decoding order

    DecodedFrame clone() const {
        DecodedFrame c;
        if (picture) c.picture.reset(av_frame_clone(picture.get()));
        c.number = number;
        c.pts = pts;
        c.timeMs = timeMs;
        c.key = key;
        c.meta = meta;
        c.offset = offset;
        c.damaged = damaged;
        c.group = group;
        c.decodeTag = decodeTag;
        return c;
    }
};

}  // namespace splay
