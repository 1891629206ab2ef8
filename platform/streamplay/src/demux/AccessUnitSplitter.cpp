#include "demux/AccessUnitSplitter.h"

#include <algorithm>

namespace splay {
namespace {
// Beyond this an access unit is damage without start codes; it is dropped rather than read whole.
constexpr std::size_t kMaxAccessUnit = 32u << 20;
// Bytes needed after a start code to tell a first slice (NAL header and one bit).
constexpr std::size_t kNalLookahead = 3 + 3;
}  // namespace

void AccessUnitSplitter::reset(std::uint32_t skipUnits) {
    buf_.clear();
    marks_.clear();
    scan_ = 0;
    synced_ = false;
    auStart_ = 0;
    seenVcl_ = false;
    key_ = false;
    skipUnits_ = skipUnits;
}

void AccessUnitSplitter::push(const std::uint8_t *payload, std::size_t n, Packet packet) {
    if (n == 0 && packet.pts < 0 && packet.meta.empty()) return;
    Mark m;
    m.pos = static_cast<std::int64_t>(buf_.size());
    m.packet = std::move(packet);
    // A packet without payload still carries its time stamp to the next one that has bytes.
    if (!marks_.empty() && marks_.back().pos == m.pos && marks_.back().starts == 0) {
        Mark &prev = marks_.back();
        if (prev.packet.pts < 0) {
            prev.packet.pts = m.packet.pts;
            prev.packet.dts = m.packet.dts;
        }
        for (auto &meta : m.packet.meta) prev.packet.meta.push_back(std::move(meta));
    } else {
        marks_.push_back(std::move(m));
    }
    buf_.insert(buf_.end(), payload, payload + n);
}

std::size_t AccessUnitSplitter::markAt(std::size_t pos) const {
    auto it = std::upper_bound(marks_.begin(), marks_.end(), static_cast<std::int64_t>(pos),
                               [](std::int64_t p, const Mark &m) { return p < m.pos; });
    return it == marks_.begin() ? 0 : static_cast<std::size_t>(it - marks_.begin() - 1);
}

void AccessUnitSplitter::trim(std::size_t upTo) {
    if (upTo == 0 || marks_.empty()) return;
    const std::size_t keep = markAt(upTo);
    marks_.erase(marks_.begin(), marks_.begin() + static_cast<std::ptrdiff_t>(keep));
    for (Mark &m : marks_) m.pos -= static_cast<std::int64_t>(upTo);
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(upTo));
    scan_ -= std::min(scan_, upTo);
    auStart_ -= std::min(auStart_, upTo);
}

void AccessUnitSplitter::emit(std::size_t end, AccessUnit &au, bool wantPayload) {
    au = AccessUnit{};
    const std::size_t mi = markAt(auStart_);
    Mark &m = marks_[mi];
    au.offset = m.packet.offset;
    au.unitInPes = m.starts;
    if (m.starts < m.packet.meta.size()) au.meta = std::move(m.packet.meta[m.starts]);
    if (m.starts++ == 0) {
        au.pts = m.packet.pts;
        au.dts = m.packet.dts >= 0 ? m.packet.dts : m.packet.pts;
    }
    // Laid out as a recorder writes: the unit opens its packet, which has the time stamp, and no
    // other time stamp falls inside it.
    bool aligned = m.pos == static_cast<std::int64_t>(auStart_) && m.packet.pts >= 0;
    for (std::size_t i = mi + 1; aligned && i < marks_.size() && marks_[i].pos < static_cast<std::int64_t>(end); ++i)
        if (marks_[i].packet.pts >= 0) aligned = false;
    au.pesAligned = aligned;
    au.key = key_;
    if (wantPayload) au.data.assign(buf_.begin() + static_cast<std::ptrdiff_t>(auStart_),
                                    buf_.begin() + static_cast<std::ptrdiff_t>(end));
}

bool AccessUnitSplitter::pop(AccessUnit &au, bool wantPayload, bool atEnd) {
    for (;;) {
        const std::uint8_t *p = buf_.data();
        const std::size_t size = buf_.size();
        const std::size_t sc = korvex::fmt::findStartCode(p, size, scan_);
        if (sc >= size || (sc + kNalLookahead > size && !atEnd)) {
            if (!atEnd) {
                // Keep the tail where a start code may continue in the next packet.
                scan_ = sc < size ? sc : (size > 2 ? size - 2 : 0);
                if (!synced_) trim(scan_);
                else if (size - auStart_ > kMaxAccessUnit) {
                    synced_ = false;
                    trim(scan_);
                }
                return false;
            }
            const bool last = synced_ && seenVcl_ && skipUnits_ == 0;
            if (last) emit(size, au, wantPayload);
            reset();
            return last;
        }
        scan_ = sc + 3;
        const std::uint8_t *nal = p + sc + 3;
        const std::size_t nalAvail = size - sc - 3;
        if (codec_ == Codec::Unknown) codec_ = korvex::fmt::detectElementaryStream(p + sc, size - sc);
        if (codec_ == Codec::Unknown || nalAvail < korvex::fmt::nalHeaderSize(codec_)) continue;
        if (nal[0] & 0x80) continue;  // forbidden bit: not a NAL unit header
        const int type = nalType(codec_, nal);
        const bool vcl = isVcl(codec_, type);
        const bool opens = startsAccessUnit(codec_, type) || (vcl && isFirstSlice(codec_, nal, nalAvail));
        const std::size_t at = sc > 0 && p[sc - 1] == 0 ? sc - 1 : sc;
        bool emitted = false;
        if (!synced_) {
            if (!opens) continue;
            synced_ = true;
            auStart_ = at;
            seenVcl_ = false;
        } else if (seenVcl_ && opens) {
            if (skipUnits_ > 0 && marks_[markAt(auStart_)].starts < skipUnits_) {
                ++marks_[markAt(auStart_)].starts;  // passed over on the way to the wanted unit
            } else {
                skipUnits_ = 0;
                emit(at, au, wantPayload);
                emitted = true;
            }
            auStart_ = at;
            seenVcl_ = false;
        }
        if (vcl && !seenVcl_) {
            seenVcl_ = true;
            key_ = isKeyPicture(codec_, type);
        }
        if (emitted) {
            trim(auStart_);
            return true;
        }
    }
}

}  // namespace splay
