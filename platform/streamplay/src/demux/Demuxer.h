#pragma once
// Splitting a recording into access units: the interface of the two demuxers (Program Stream,
// bare elementary stream) and the choice between them.
#include <cstdint>
#include <deque>
#include <memory>

#include "demux/AccessUnit.h"

namespace splay {

class FileReader;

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

// The demuxer for a file's container, reading through `reader`.
std::unique_ptr<Demuxer> makeDemuxer(FileReader &reader, bool programStream, Codec codec);

}  // namespace splay
