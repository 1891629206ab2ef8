#pragma once
// An opened recording: what it is, and from the first call that needs them its key-frame index
// and its reading cursor. Shared by the port and its player; only one of them uses the cursor
// at a time (the player while it exists).
#include <memory>

#include "decode/FrameCursor.h"
#include "demux/FrameIndex.h"
#include "demux/MediaFile.h"

namespace splay {

struct OpenedFile {
    MediaInfo info;
    bool started = false;           // index and cursor were made (cursor null: that failed)
    std::uint32_t startError = 0;   // why, when it failed
    std::unique_ptr<FrameIndex> index;
    std::unique_ptr<FrameCursor> cursor;  // declared after the index: it goes first

    ~OpenedFile() {
        if (index) index->cancel();
        cursor.reset();
    }
};

}  // namespace splay
