#pragma once
// An opened recording: what it is, its key-frame index and its reading cursor. Shared by the
// port and its player; only one of them uses the cursor at a time (the player while it exists).
#include <memory>

#include "decode/FrameCursor.h"
#include "demux/FrameIndex.h"
#include "demux/MediaFile.h"

namespace splay {

struct OpenedFile {
    MediaInfo info;
    std::unique_ptr<FrameIndex> index;
    std::unique_ptr<FrameCursor> cursor;  // declared after the index: it goes first

    ~OpenedFile() {
        if (index) index->cancel();
        cursor.reset();
    }
};

}  // namespace splay
