#pragma once
// One recording of a merge list: what it is (container, codec, picture size, frame rate,
// sound), found from its header and its first megabytes, and whether it can join the others.
#include <cstdint>
#include <string>

#include "korvex/Format.h"

namespace fileedit {

struct MergeSource {
    std::string path;
    std::uint64_t size = 0;
    bool hasHeader = false;
    korvex::fmt::FileHeader header;  // the file's own, or one made from what the stream tells
    bool programStream = true;
    int width = 0, height = 0;       // from the first sequence parameter set
    int fps = 0;                     // the header's; 0 when it gives none
    std::int64_t frameDuration = 0;  // 90 kHz ticks of one frame
    std::uint8_t audioType = 0;      // the stream type of the sound (0x90, 0x91), 0 without
};

// Reads the file's header and first megabytes into `out`; returns 0 or a FILE_EDIT_ERR_.
std::int32_t inspectSource(const std::string &path, MergeSource &out);

// 0 when `next` can follow `first` in one file, else FILE_EDIT_ERR_MISMATCH.
std::int32_t compatible(const MergeSource &first, const MergeSource &next);

// How much of a file the inspection reads (the first picture must start within it).
inline constexpr std::size_t kInspectBytes = 1 << 20;

}  // namespace fileedit
