#pragma once
// Splitting a recording into access units: the interface of the two demuxers (Program Stream,
// bare elementary stream) and the choice between them.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "demux/AccessUnit.h"

namespace splay {

class FileReader;

class Demuxer {
public:
    virtual ~Demuxer() = default;
    // Continues at a byte offset; a following next() returns the first access unit that
    // starts at or after it, or, in a stream whose packets are not cut on frame boundaries, the
    // `skipUnits`-th one that starts in the packet there (AccessUnit::unitInPes).
    virtual void seek(std::uint64_t offset, std::uint32_t skipUnits = 0) = 0;
    // The next access unit in file order; false at the end of the file.
    virtual bool next(AccessUnit &au) = 0;
    // Without payload the demuxer only classifies access units (used to index at disk speed).
    virtual void setWantPayload(bool want) = 0;
    virtual void setWantAudio(bool want) = 0;
    std::deque<AudioChunk> &audio() { return audio_; }
    // Bytes skipped as damage since the last seek (no unit starts in them: garbage up to the
    // next pack header), in file order; the caller may clear it.
    struct Skipped {
        std::uint64_t from, to;  // [from, to)
    };
    std::vector<Skipped> &skipped() { return skipped_; }
    Codec codec() const { return codec_; }
    // Bytes consumed so far (for progress and estimates).
    virtual std::uint64_t position() const = 0;

protected:
    Codec codec_ = Codec::Unknown;
    std::deque<AudioChunk> audio_;
    std::vector<Skipped> skipped_;
};

// The demuxer for a file's container, reading through `reader`. A Program Stream whose every
// frame opens its own PES packet (`pesAligned`, what the probe found) is read on the fast path;
// any other is split into access units from the elementary stream itself.
std::unique_ptr<Demuxer> makeDemuxer(FileReader &reader, bool programStream, Codec codec, bool pesAligned = false);

}  // namespace splay
