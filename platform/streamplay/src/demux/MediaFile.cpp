#include "demux/MediaFile.h"

#include <algorithm>
#include <memory>

#include "StreamPlay.h"
#include "demux/Demuxer.h"
#include "demux/FileReader.h"
#include "demux/PsDemuxer.h"

namespace splay {
namespace {

// How far into the payload the first access unit must turn up.
constexpr std::uint64_t kProbeBytes = 8u << 20;
constexpr int kProbeUnits = 8;
// How much of the end of the file is looked at too: a recording joined from two may be laid
// out otherwise in its second part.
constexpr std::uint64_t kTailBytes = 1u << 20;

// Whether the frames of the last megabyte (or of all after the start looked at) also open their
// packets; the first one found after the jump may be a tail and is not judged.
bool tailAligned(FileReader &reader, const MediaInfo &info, std::uint64_t headEnd) {
    const std::uint64_t from = std::max(headEnd, info.fileSize > kTailBytes ? info.fileSize - kTailBytes : 0);
    if (from >= info.fileSize) return true;
    std::unique_ptr<Demuxer> d = makeDemuxer(reader, true, info.codec, false);
    d->setWantPayload(false);
    d->seek(from);
    AccessUnit au;
    for (int units = 0; d->next(au); ++units)
        if (units > 0 && !au.pesAligned) return false;
    return true;
}

bool isPackHeader(const std::uint8_t *p, std::size_t n) {
    if (n < 14 || p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] != 0xBA) return false;
    if ((p[4] & 0xC4) != 0x44 || (p[6] & 0x04) == 0 || (p[8] & 0x04) == 0 || (p[9] & 0x01) == 0) return false;
    const std::size_t len = 14 + (p[13] & 7);
    if (n < len + 4) return true;
    return p[len] == 0 && p[len + 1] == 0 && p[len + 2] == 1 && p[len + 3] >= 0xB9;
}

// Demuxes the start of the payload: the codec of a header-less Program Stream comes from its
// map or its first NAL units, and a file with no access unit near its start is not playable.
// A Program Stream is split from its elementary stream here, which tells whether its packets
// follow the frames (the fast path can read it) or not.
bool findFirstAccessUnit(FileReader &reader, MediaInfo &info) {
    reader.seek(info.payloadOffset);
    std::unique_ptr<Demuxer> d = makeDemuxer(reader, info.programStream, info.codec, false);
    d->setWantPayload(true);
    d->setWantAudio(info.programStream);
    d->seek(info.payloadOffset);
    AccessUnit au;
    int units = 0;
    bool aligned = true;
    bool sawAudio = false;
    while (d->position() < info.payloadOffset + kProbeBytes && units < kProbeUnits && d->next(au)) {
        sawAudio = sawAudio || !d->audio().empty();
        d->audio().clear();
        aligned = aligned && au.pesAligned;
        if (d->codec() != Codec::Unknown) info.codec = d->codec();
        ++units;
    }
    if (units == 0 || info.codec == Codec::Unknown) return false;
    if (!info.programStream) return true;
    info.pesAligned = aligned && tailAligned(reader, info, d->position());
    const std::uint8_t mapped = static_cast<PsDemuxer &>(*d).audioStreamType();
    namespace fmt = korvex::fmt;
    if (mapped) info.audio = audioKindOfStreamType(mapped);
    else if (info.hasHeader && info.header.audio != fmt::kAudioNone)
        info.audio = info.header.audio == fmt::kAudioUlaw ? AudioKind::Ulaw : AudioKind::Alaw;
    else if (sawAudio) info.audio = AudioKind::MpegAudio;  // what stream ids 0xC0-0xDF carry
    // Without the file header, a Program Stream cut anywhere is a general-purpose file (the
    // common-format engine plays it) unless it carries this format's metadata records.
    return aligned || info.hasHeader || static_cast<PsDemuxer &>(*d).sawMetadata();
}

}  // namespace

std::uint32_t probeMediaFile(const std::string &path, MediaInfo &info) {
    info = MediaInfo{};
    info.path = path;
    FileReader reader;
    if (path.empty() || !reader.open(path)) return SPLAY_OPEN_FILE_ERROR;
    info.fileSize = reader.size();
    std::size_t avail = 0;
    const std::uint8_t *p = reader.peek(64 * 1024, &avail);
    if (!p || avail < 8) return SPLAY_FILE_FORMAT_ERROR;

    namespace fmt = korvex::fmt;
    switch (fmt::parseFileHeader(p, avail, info.header)) {
    case fmt::HeaderResult::Invalid:
        return SPLAY_FILE_FORMAT_ERROR;
    case fmt::HeaderResult::Ok: {
        info.hasHeader = true;
        info.payloadOffset = fmt::kFileHeaderSize;
        info.programStream = info.header.system == fmt::kSysPS;
        info.codec = info.header.video == fmt::kVideoH265 ? Codec::H265 : Codec::H264;
        info.fps = info.header.fps;
        info.encrypted = info.header.encryption != 0;
        if (info.encrypted && !info.programStream) return SPLAY_FILE_FORMAT_ERROR;
        break;
    }
    case fmt::HeaderResult::NoMagic:
        if (isPackHeader(p, avail)) {
            info.programStream = true;
        } else {
            info.codec = korvex::fmt::detectElementaryStream(p, avail);
            if (info.codec == Codec::Unknown) return SPLAY_FILE_FORMAT_ERROR;
            info.programStream = false;
        }
        break;
    }
    if (!findFirstAccessUnit(reader, info)) return SPLAY_FILE_FORMAT_ERROR;
    return SPLAY_NOERROR;
}

}  // namespace splay
