#pragma once
// Deciding from its content whether a file is a recording, and what kind.
#include <cstdint>
#include <string>

#include "decode/AudioDecoder.h"
#include "demux/AccessUnit.h"
#include "korvex/Format.h"

namespace splay {

struct MediaInfo {
    std::string path;
    bool hasHeader = false;
    korvex::fmt::FileHeader header;
    std::uint64_t payloadOffset = 0;
    bool programStream = true;
    // Every frame opens a PES packet with its time stamp (the recorders' layout, read on the
    // fast path); false for Program Streams packed like a general-purpose muxer's.
    bool pesAligned = true;
    Codec codec = Codec::Unknown;
    int fps = 0;  // 0 = unknown, take it from the time stamps
    bool encrypted = false;
    // The sound: G.711 as the header or the stream map says, MPEG audio or AAC as the map says
    // (MPEG audio for audio packets without a map), or none.
    AudioKind audio = AudioKind::None;
    std::uint64_t fileSize = 0;
};

// Returns 0 and fills `info` when the file is a recording this library plays; otherwise an
// SPLAY_ error number (open error for missing files and folders, format error for the rest).
std::uint32_t probeMediaFile(const std::string &path, MediaInfo &info);

}  // namespace splay
