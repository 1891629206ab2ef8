#include "demux/PsDemuxer.h"

#include <algorithm>
#include <cstring>

namespace splay {
namespace {

std::int64_t readTimestamp(const std::uint8_t *p) {
    return (static_cast<std::int64_t>((p[0] >> 1) & 0x07) << 30) |
           (static_cast<std::int64_t>(p[1]) << 22) | (static_cast<std::int64_t>(p[2] >> 1) << 15) |
           (static_cast<std::int64_t>(p[3]) << 7) | (p[4] >> 1);
}

bool isPesStreamId(std::uint8_t id) { return id >= 0xBB; }

// Metadata records kept for one video packet; more is damage.
constexpr std::size_t kMaxPendingMeta = 256;
// Damaged stretches kept for a caller that does not take them (playback): a bound, not a count
// any file needs between two reads.
constexpr std::size_t kMaxSkipped = 4096;

struct PesHeader {
    std::size_t payloadAt = 0;
    std::int64_t pts = -1, dts = -1;
};

// The header of an audio or video PES packet, MPEG-2 or MPEG-1 syntax; `have` bytes from its
// start code are in memory. False when it is neither or does not fit.
bool parsePesHeader(const std::uint8_t *p, std::size_t have, PesHeader &h) {
    if (have < 7) return false;
    if ((p[6] & 0xC0) == 0x80) {
        if (have < 9) return false;
        const std::size_t hdrLen = p[8];
        const int flags = p[7] >> 6;
        h.payloadAt = 9 + hdrLen;
        if ((flags & 2) && have >= 14 && hdrLen >= 5) h.pts = readTimestamp(p + 9);
        if (flags == 3 && have >= 19 && hdrLen >= 10) h.dts = readTimestamp(p + 14);
        return h.payloadAt <= have;
    }
    std::size_t i = 6;
    while (i < have && i < 6 + 16 && p[i] == 0xFF) ++i;  // stuffing
    if (i < have && (p[i] & 0xC0) == 0x40) i += 2;        // STD buffer size
    if (i >= have) return false;
    if ((p[i] & 0xF0) == 0x20) {
        if (i + 5 > have) return false;
        h.pts = readTimestamp(p + i);
        i += 5;
    } else if ((p[i] & 0xF0) == 0x30) {
        if (i + 10 > have) return false;
        h.pts = readTimestamp(p + i);
        h.dts = readTimestamp(p + i + 5);
        i += 10;
    } else if (p[i] == 0x0F) {
        i += 1;
    } else {
        return false;
    }
    h.payloadAt = i;
    return true;
}

}  // namespace

PsDemuxer::PsDemuxer(FileReader &reader, Codec hint, bool pesAligned) : reader_(reader), pesAligned_(pesAligned) {
    codec_ = hint;
    splitter_.setCodec(hint);
}

void PsDemuxer::seek(std::uint64_t offset, std::uint32_t skipUnits) {
    reader_.seek(offset);
    havePack_ = false;
    pendingMeta_.reset();
    pendingSplitMeta_.clear();
    lastVideoCut_ = false;
    inAu_ = false;
    cur_ = AccessUnit{};
    audio_.clear();
    skipped_.clear();
    splitter_.reset(skipUnits);
}

bool PsDemuxer::resync(std::uint64_t damageFrom) {
    // Look for the next pack header; everything before it is damage.
    auto note = [&] {
        const std::uint64_t to = reader_.position();
        if (to <= damageFrom) return;
        // Damage that runs on from the last stretch (one unit's header read as good) is one.
        if (!skipped_.empty() && skipped_.back().to >= damageFrom)
            skipped_.back().to = std::max(skipped_.back().to, to);
        else if (skipped_.size() < kMaxSkipped) skipped_.push_back({damageFrom, to});
    };
    for (;;) {
        std::size_t avail = 0;
        const std::uint8_t *p = reader_.peek(1 << 16, &avail);
        if (!p || avail < 4) {
            reader_.skip(avail);
            note();
            return false;
        }
        std::size_t i = 1;  // the current position is known to be bad
        while (true) {
            i = korvex::fmt::findStartCode(p, avail, i);
            if (i + 4 > avail) break;
            if (p[i + 3] == 0xBA) {
                reader_.skip(i);
                note();
                return true;
            }
            i += 1;
        }
        // Keep the last three bytes: a start code may straddle the window.
        reader_.skip(avail > 3 ? avail - 3 : avail);
    }
}

void PsDemuxer::parsePsm(const std::uint8_t *p, std::size_t n) {
    // p points at the start code; n is the whole unit.
    if (n < 16) return;
    std::size_t infoLen = (p[8] << 8) | p[9];
    std::size_t pos = 10 + infoLen;
    if (pos + 2 > n) return;
    std::size_t mapLen = (p[pos] << 8) | p[pos + 1];
    pos += 2;
    std::size_t end = std::min(n, pos + mapLen);
    while (pos + 4 <= end) {
        std::uint8_t type = p[pos], id = p[pos + 1];
        std::size_t esInfo = (p[pos + 2] << 8) | p[pos + 3];
        if (id >= 0xE0 && id <= 0xEF) {
            if (type == 0x1B) codec_ = Codec::H264;
            if (type == 0x24) codec_ = Codec::H265;
        } else if (id >= 0xC0 && id <= 0xDF) {
            audioType_ = type;
        }
        pos += 4 + esInfo;
    }
}

void PsDemuxer::appendVideo(const std::uint8_t *payload, std::size_t n) {
    if (!classified_ && codec_ != Codec::Unknown) {
        korvex::fmt::AuTraits t = inspectAccessUnit(codec_, payload, n);
        if (t.hasVcl) {
            cur_.key = t.key;
            classified_ = true;
        }
    }
    if (wantPayload_) cur_.data.insert(cur_.data.end(), payload, payload + n);
}

void PsDemuxer::finishInto(AccessUnit &au) {
    au = std::move(cur_);
    cur_ = AccessUnit{};
    inAu_ = false;
}

bool PsDemuxer::next(AccessUnit &au) { return pesAligned_ ? nextAligned(au) : nextSplit(au); }

bool PsDemuxer::nextAligned(AccessUnit &au) {
    for (;;) {
        VideoPes v;
        const Step s = step(v);
        if (s == Step::End) {
            if (!inAu_) return false;
            finishInto(au);
            return true;
        }
        if (s == Step::Other) continue;
        if (v.pts >= 0 && inAu_) {
            // A new frame begins: hand out the finished one; this PES is read again next time.
            finishInto(au);
            return true;
        }
        if (!inAu_) {
            inAu_ = true;
            classified_ = false;
            cur_.offset = havePack_ ? lastPack_ : v.unitStart;
            cur_.pts = v.pts;
            cur_.dts = v.dts >= 0 ? v.dts : v.pts;
            cur_.meta = std::move(pendingMeta_);
            pendingMeta_.reset();
            if (codec_ == Codec::Unknown) codec_ = korvex::fmt::detectElementaryStream(v.payload, v.size);
        }
        appendVideo(v.payload, v.size);
        if (v.cut) cur_.truncated = true;
        reader_.skip(v.total);
        havePack_ = havePack_ && v.id != 0xE0;  // a continuation PES gets its own pack
    }
}

bool PsDemuxer::nextSplit(AccessUnit &au) {
    for (;;) {
        if (codec_ != Codec::Unknown && splitter_.codec() == Codec::Unknown) splitter_.setCodec(codec_);
        if (splitter_.pop(au, wantPayload_, false)) break;
        VideoPes v;
        const Step s = step(v);
        if (s == Step::End) {
            if (!splitter_.pop(au, wantPayload_, true)) return false;
            // What is still held at the end lies in the last packet, or reaches into it.
            au.truncated = lastVideoCut_;
            break;
        }
        if (s == Step::Other) continue;
        AccessUnitSplitter::Packet packet;
        packet.offset = havePack_ ? lastPack_ : v.unitStart;
        packet.pts = v.pts;
        packet.dts = v.dts;
        packet.meta = std::move(pendingSplitMeta_);
        pendingSplitMeta_.clear();
        splitter_.push(v.payload, v.size, std::move(packet));
        lastVideoCut_ = v.cut;
        reader_.skip(v.total);
        havePack_ = havePack_ && v.id != 0xE0;
    }
    if (codec_ == Codec::Unknown) codec_ = splitter_.codec();
    return true;
}

PsDemuxer::Step PsDemuxer::step(VideoPes &v) {
    for (;;) {
        std::size_t avail = 0;
        const std::uint8_t *p = reader_.peek(14, &avail);
        if (!p || avail < 4) {
            reader_.skip(avail);
            return Step::End;
        }
        if (p[0] != 0 || p[1] != 0 || p[2] != 1 || (p[3] != 0xBA && p[3] != 0xB9 && !isPesStreamId(p[3]))) {
            resync(reader_.position());  // at the end of the file the branch above ends the walk
            continue;
        }
        const std::uint8_t id = p[3];
        if (id == 0xBA) {
            std::size_t len;
            if (avail >= 5 && (p[4] & 0xC0) == 0x40) {
                if (avail < 14) {
                    reader_.skip(avail);
                    continue;
                }
                len = 14 + (p[13] & 0x07);
            } else if (avail >= 5 && (p[4] & 0xF0) == 0x20) {
                len = 12;
            } else {
                reader_.skip(1);
                resync(reader_.position() - 1);
                continue;
            }
            lastPack_ = reader_.position();
            havePack_ = true;
            reader_.skip(len);
            return Step::Other;
        }
        if (id == 0xB9) {
            reader_.skip(4);
            return Step::Other;
        }
        if (avail < 6) {
            reader_.skip(avail);
            continue;
        }
        const std::size_t len = (p[4] << 8) | p[5];
        const std::size_t total = 6 + len;
        if (len == 0) {
            reader_.skip(1);
            resync(reader_.position() - 1);
            continue;
        }
        const std::uint64_t unitStart = reader_.position();
        p = reader_.peek(total, &avail);
        const std::size_t have = avail;  // fewer than total when the file is cut short
        if (id == 0xBC) {
            parsePsm(p, have);
        } else if (id == 0xBF) {
            korvex::fmt::FrameMetadata m;
            // An unreadable record still belongs to its frame: as damaged metadata.
            if (korvex::fmt::decodeMetadata(p + 6, have - 6, m)) {
                sawMetadata_ = true;
            } else {
                m = korvex::fmt::FrameMetadata{};
                m.damaged = true;
            }
            if (pesAligned_) pendingMeta_ = std::move(m);
            else if (pendingSplitMeta_.size() < kMaxPendingMeta) pendingSplitMeta_.push_back(std::move(m));
        } else if ((id & 0xF0) == 0xE0 || (id & 0xE0) == 0xC0) {
            PesHeader h;
            if (parsePesHeader(p, have, h)) {
                const std::uint8_t *payload = p + h.payloadAt;
                const std::size_t plen = have - h.payloadAt;
                if ((id & 0xF0) == 0xE0) {
                    v.payload = payload;
                    v.size = plen;
                    v.pts = h.pts;
                    v.dts = h.dts;
                    v.unitStart = unitStart;
                    v.total = total;
                    v.id = id;
                    v.cut = have < total;
                    return Step::Video;
                }
                if (wantAudio_) audio_.push_back(AudioChunk{std::vector<std::uint8_t>(payload, payload + plen), h.pts});
            }
        }
        reader_.skip(total);
        havePack_ = havePack_ && id != 0xE0;
        return Step::Other;
    }
}

}  // namespace splay
