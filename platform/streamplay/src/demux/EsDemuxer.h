#pragma once
#include "demux/Demuxer.h"
#include "demux/FileReader.h"

namespace splay {

// Bare Annex-B elementary stream: access units are cut at delimiters, parameter sets and SEI
// that follow a picture, and at the first slice of a new picture.
class EsDemuxer final : public Demuxer {
public:
    EsDemuxer(FileReader &reader, Codec codec);
    void seek(std::uint64_t offset, std::uint32_t skipUnits = 0) override;
    bool next(AccessUnit &au) override;
    void setWantPayload(bool want) override { wantPayload_ = want; }
    void setWantAudio(bool) override {}
    std::uint64_t position() const override { return reader_.position(); }

private:
    FileReader &reader_;
    bool wantPayload_ = true;
};

}  // namespace splay
