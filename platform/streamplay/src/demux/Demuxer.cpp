/*
 * Builds the demuxer that matches the recording's container, Program Stream or bare elementary
 * stream.
 */
#include "demux/Demuxer.h"

#include "demux/EsDemuxer.h"
#include "demux/PsDemuxer.h"

namespace splay {

std::unique_ptr<Demuxer> makeDemuxer(FileReader &reader, bool programStream, Codec codec, bool pesAligned) {
    // Only the Program Stream demuxer takes pesAligned.
    if (programStream) return std::make_unique<PsDemuxer>(reader, codec, pesAligned);
    return std::make_unique<EsDemuxer>(reader, codec);
}

}  // namespace splay
