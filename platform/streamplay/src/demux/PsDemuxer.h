#pragma once
#include <cstdint>
#include <optional>

#include "demux/Demuxer.h"
#include "demux/FileReader.h"

namespace splay {

// MPEG-2 Program Stream reader. Frames start at a video PES that carries a PTS; the pack
// before it is where the frame starts in the file. Anything that is not a valid start code
// is skipped until the next pack header, so damaged stretches cost only what they damage.
class PsDemuxer final : public Demuxer {
public:
    PsDemuxer(FileReader &reader, Codec hint);
    void seek(std::uint64_t offset) override;
    bool next(AccessUnit &au) override;
    void setWantPayload(bool want) override { wantPayload_ = want; }
    void setWantAudio(bool want) override { wantAudio_ = want; }
    std::uint64_t position() const override { return reader_.position(); }
    std::uint8_t audioStreamType() const { return audioType_; }

private:
    bool resync();
    void parsePsm(const std::uint8_t *p, std::size_t n);
    void appendVideo(const std::uint8_t *payload, std::size_t n);
    void finishInto(AccessUnit &au);

    FileReader &reader_;
    bool wantPayload_ = true;
    bool wantAudio_ = false;
    std::uint8_t audioType_ = 0;
    std::uint64_t lastPack_ = 0;
    bool havePack_ = false;
    std::optional<korvex::fmt::FrameMetadata> pendingMeta_;
    bool inAu_ = false;
    bool classified_ = false;
    AccessUnit cur_;
};

}  // namespace splay
