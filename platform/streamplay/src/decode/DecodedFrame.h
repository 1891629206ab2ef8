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

    DecodedFrame clone() const {
        DecodedFrame c;
        if (picture) c.picture.reset(av_frame_clone(picture.get()));
        c.number = number;
        c.pts = pts;
        c.timeMs = timeMs;
        c.key = key;
        c.meta = meta;
        c.offset = offset;
        return c;
    }
};

}  // namespace splay
