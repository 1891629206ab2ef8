#pragma once
#include <cstdint>
#include <optional>

#include "demux/AccessUnitSplitter.h"
#include "demux/Demuxer.h"
#include "demux/FileReader.h"

namespace splay {

// MPEG-2 (and MPEG-1) Program Stream reader. Anything that is not a valid start code is skipped
// until the next pack header, so damaged stretches cost only what they damage.
//
// Two ways to find frames. A recorder's layout (`pesAligned`): every frame starts a video PES
// that carries its PTS, and the pack before it is where the frame starts in the file; frames
// are found from the packet headers alone, without looking at the payload. Any other layout
// (a general-purpose muxer's): the payload goes through an AccessUnitSplitter.
class PsDemuxer final : public Demuxer {
public:
    PsDemuxer(FileReader &reader, Codec hint, bool pesAligned = true);
    void seek(std::uint64_t offset, std::uint32_t skipUnits = 0) override;
    bool next(AccessUnit &au) override;
    void setWantPayload(bool want) override { wantPayload_ = want; }
    void setWantAudio(bool want) override { wantAudio_ = want; }
    std::uint64_t position() const override { return reader_.position(); }
    std::uint8_t audioStreamType() const { return audioType_; }
    // Metadata records of the recording format seen so far.
    bool sawMetadata() const { return sawMetadata_; }

private:
    struct VideoPes {
        const std::uint8_t *payload = nullptr;
        std::size_t size = 0;
        std::int64_t pts = -1, dts = -1;
        std::uint64_t unitStart = 0;
        std::size_t total = 0;  // the whole packet, header included
        std::uint8_t id = 0;
        bool cut = false;  // the file ends inside the packet
    };
    enum class Step { End, Video, Other };
    // Reads the unit at the position. Everything but video is consumed here; a video PES is
    // described in `v` and left for the caller to consume (reader_.skip(v.total)).
    Step step(VideoPes &v);
    bool nextAligned(AccessUnit &au);
    bool nextSplit(AccessUnit &au);
    // Skips to the next pack header; the bytes from `damageFrom` to it are damage.
    bool resync(std::uint64_t damageFrom);
    void parsePsm(const std::uint8_t *p, std::size_t n);
    void appendVideo(const std::uint8_t *payload, std::size_t n);
    void finishInto(AccessUnit &au);

    FileReader &reader_;
    const bool pesAligned_;
    bool wantPayload_ = true;
    bool wantAudio_ = false;
    std::uint8_t audioType_ = 0;
    std::uint64_t lastPack_ = 0;
    bool havePack_ = false;
    bool sawMetadata_ = false;
    bool lastVideoCut_ = false;  // the last video packet read was cut short by the file's end
    std::optional<korvex::fmt::FrameMetadata> pendingMeta_;       // the next frame's
    std::vector<korvex::fmt::FrameMetadata> pendingSplitMeta_;    // the next packet's frames'
    bool inAu_ = false;
    bool classified_ = false;
    AccessUnit cur_;
    AccessUnitSplitter splitter_;
};

}  // namespace splay
