#include "decode/FrameCursor.h"

#include <cmath>

#include "StreamPlay.h"
#include "demux/PsDemuxer.h"

namespace splay {
namespace {
// How many access units an estimated position may be read for before giving up on finding
// a key frame there.
constexpr int kEstimateScanUnits = 600;
constexpr int kEstimateTries = 8;
// Access units a picture can come out after its own (B-frame reordering and frame threads).
constexpr std::int64_t kReorderWindow = 64;

bool reportedDamaged(const AVFrame *f) {
    return f->decode_error_flags != 0 || (f->flags & AV_FRAME_FLAG_CORRUPT);
}
}  // namespace

FrameCursor::FrameCursor(const MediaInfo &info, FrameIndex &index) : info_(info), index_(index) {}

FrameCursor::~FrameCursor() = default;

bool FrameCursor::open(int decoderThreads, VideoDecoder::Checks checks) {
    if (!reader_.open(info_.path)) {
        error_ = SPLAY_OPEN_FILE_ERROR;
        return false;
    }
    demux_ = makeDemuxer(reader_, info_.programStream, info_.codec, info_.pesAligned);
    demux_->setWantPayload(true);
    demux_->setWantAudio(true);
    if (!decoder_.open(info_.codec, decoderThreads, checks)) {
        error_ = SPLAY_CREATE_OBJ_ERROR;
        return false;
    }
    decoderThreads_ = decoderThreads;
    checks_ = checks;
    scratch_ = makeFrame();
    keyOk_ = !info_.encrypted;
    return true;
}

bool FrameCursor::setKey(const std::uint8_t *key16) {
    if (!info_.encrypted) return true;
    cipher_.reset();
    keyOk_ = false;
    if (!key16) return false;
    auto c = std::make_unique<korvex::fmt::NalCipher>(key16);
    if (c->keyCheck(info_.header.nonce) != info_.header.keyCheck) return false;
    cipher_ = std::move(c);
    keyOk_ = true;
    return true;
}

bool FrameCursor::keyUsable() const { return keyOk_; }

bool FrameCursor::useChecks(VideoDecoder::Checks checks) {
    if (checks == checks_ || !demux_) return true;
    checks_ = checks;
    pending_.clear();
    replay_.clear();
    lastNumber_.reset();  // the next seek restarts at a key frame
    if (!decoder_.open(info_.codec, decoderThreads_, checks)) {
        error_ = SPLAY_CREATE_OBJ_ERROR;
        return false;
    }
    return true;
}

std::int64_t FrameCursor::frameDuration() const {
    if (info_.fps > 0) return 90000 / info_.fps;
    std::int64_t d = index_.frameDuration();
    return d > 0 ? d : 3600;
}

std::uint32_t FrameCursor::timeOf(std::uint32_t frame, std::int64_t pts) const {
    IndexSnapshot s = index_.snapshot();
    if (pts >= 0 && s.firstPts >= 0 && s.discontinuities == 0 && ptsDelta(s.firstPts, pts) >= 0)
        return static_cast<std::uint32_t>(ptsDelta(s.firstPts, pts) / 90);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(frame) * frameDuration() / 90);
}

bool FrameCursor::decryptInPlace(AccessUnit &au) {
    if (!info_.encrypted) return true;
    if (!keyOk_ || !cipher_ || au.pts < 0) return false;
    const std::size_t hdr = info_.codec == Codec::H265 ? 2 : 1;
    std::vector<korvex::fmt::NalSpan> nals = korvex::fmt::splitNals(au.data.data(), au.data.size());
    std::vector<std::uint8_t> out;
    out.reserve(au.data.size());
    std::vector<std::uint8_t> body;
    for (std::size_t i = 0; i < nals.size(); ++i) {
        const std::uint8_t *nal = au.data.data() + nals[i].start;
        const std::size_t n = nals[i].end - nals[i].start;
        static const std::uint8_t sc[4] = {0, 0, 0, 1};
        out.insert(out.end(), sc, sc + 4);
        if (n > hdr && isVcl(info_.codec, nalType(info_.codec, nal))) {
            if (!cipher_->decryptBody(info_.header.nonce, static_cast<std::uint64_t>(au.pts),
                                      static_cast<std::uint8_t>(i), nal + hdr, n - hdr, body))
                return false;
            out.insert(out.end(), nal, nal + hdr);
            out.insert(out.end(), body.begin(), body.end());
        } else {
            out.insert(out.end(), nal, nal + n);
        }
    }
    au.data.swap(out);
    return true;
}

bool FrameCursor::feed() {
    if (inputDone_) return false;
    AccessUnit au;
    while (demux_->next(au)) {
        if (onAudio) {
            for (auto &a : demux_->audio()) onAudio(std::move(a));
        }
        demux_->audio().clear();
        ++unitsRead_;
        if (au.meta && onMetadata) onMetadata(*au.meta);
        if (au.key) ++group_;
        if (!decryptInPlace(au)) {
            error_ = SPLAY_KEY_ERROR;
            // Without the key (or with a damaged unit) the picture cannot be shown, nor those
            // that refer to it; keep reading metadata.
            markDamaged(group_, nextTag_);
            lossSinceLast_ = true;
            ++unitsUnusable_;
            continue;
        }
        if (const UnitDrop drop = skipUnit ? skipUnit(au) : UnitDrop::Keep; drop != UnitDrop::Keep) {
            if (drop == UnitDrop::WithReferences) {
                referenceMissing_ = true;
                markDamaged(group_, nextTag_);
            }
            continue;
        }
        if (au.key) referenceMissing_ = false;
        const std::int64_t tag = nextTag_++;
        // A restart at an unknown stamp (the start of a pass through the file) takes its key
        // frame's own.
        if (tag == restartTag_ && anchorPts_ < 0 && au.pts >= 0) anchorPts_ = au.pts;
        pending_[tag] = Pending{au.pts, au.key, std::move(au.meta), au.offset, group_};
        ++unitsFed_;
        if (au.truncated) markDamaged(group_, tag);
        switch (decoder_.send(au.data.data(), au.data.size(), tag)) {
        case VideoDecoder::SendResult::Taken:
            break;
        case VideoDecoder::SendResult::TakenWithError:
            // Without frame threads the error is this unit's; with them, one in flight.
            if (decoder_.frameThreads())
                markInFlightDamaged();
            else
                markDamaged(group_, tag);
            break;
        case VideoDecoder::SendResult::Refused:
            pending_.erase(tag);
            ++unitsRefused_;
            markDamaged(group_, tag);
            lossSinceLast_ = true;
            break;
        }
        // Tags of pictures that never came out (damaged units) must not pile up.
        while (pending_.size() > 256) pending_.erase(pending_.begin());
        return true;
    }
    inputDone_ = true;
    decoder_.sendEnd();
    return false;
}

void FrameCursor::markDamaged(std::uint64_t group, std::int64_t tag) {
    auto [it, added] = damaged_.try_emplace(group, tag);
    if (!added) it->second = std::min(it->second, tag);
    while (damaged_.size() > kGroupsKept) damaged_.erase(damaged_.begin());
}

void FrameCursor::markInFlightDamaged() {
    for (const auto &[tag, p] : pending_) markDamaged(p.group, tag);
}

// Without frame threads an error comes from decoding the unit last sent; with them it may be
// any unit in flight.
void FrameCursor::receiveErrorSeen() {
    if (decoder_.frameThreads() || nextTag_ == 0) {
        markInFlightDamaged();
        return;
    }
    auto it = pending_.find(nextTag_ - 1);
    markDamaged(it != pending_.end() ? it->second.group : group_, nextTag_ - 1);
}

std::optional<std::int64_t> FrameCursor::damagedSince(std::uint64_t group) const {
    auto it = damaged_.find(group);
    if (it == damaged_.end()) return std::nullopt;
    return it->second;
}

// Units decoded before `tag` that have not come out although they are shown before it
// (pictures come out in display order), or that lie too far behind to come out at all, were
// lost to damage.
void FrameCursor::dropLost(std::int64_t tag, std::int64_t pts) {
    for (auto it = pending_.begin(); it != pending_.end() && it->first < tag;) {
        const bool shownBefore = pts >= 0 && it->second.pts >= 0 && ptsDelta(it->second.pts, pts) > 0;
        if (shownBefore || it->first < tag - kReorderWindow) {
            markDamaged(it->second.group, it->first);
            lossSinceLast_ = true;
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

void FrameCursor::emit(std::int64_t tag, DecodedFrame &out) {
    Pending info;
    auto it = pending_.find(tag);
    const bool known = it != pending_.end();
    if (known) {
        info = std::move(it->second);
        pending_.erase(it);
    }
    dropLost(tag, info.pts);
    if (!known || reportedDamaged(scratch_.get())) markDamaged(info.group, tag);
    std::uint32_t number;
    const std::int64_t dur = frameDuration();
    // Measured from the key frame, across a wrap of the time stamps; a stamp further on than
    // the units read since the key frame can reach (a join of two recordings inside the group)
    // is not used.
    const std::int64_t since = info.pts >= 0 && anchorPts_ >= 0 ? ptsDelta(anchorPts_, info.pts) : -1;
    bool numberFromStamp = false;
    if (since >= 0 && since <= (std::int64_t(unitsRead_) + kReorderWindow) * dur) {
        number = anchorFrame_ + static_cast<std::uint32_t>(std::llround(double(since) / double(dur)));
        numberFromStamp = true;
    } else {
        number = anchorFrame_ + outCount_;
    }
    if (lastNumber_ && number <= *lastNumber_) number = *lastNumber_ + 1;
    ++outCount_;
    ++picturesDecoded_;
    lastNumber_ = number;
    out.picture = makeFrame();
    av_frame_move_ref(out.picture.get(), scratch_.get());
    out.number = number;
    out.pts = info.pts;
    out.key = info.key;
    out.meta = std::move(info.meta);
    out.offset = info.offset;
    out.timeMs = timeOf(number, info.pts);
    out.group = info.group;
    out.decodeTag = tag;
    const std::optional<std::int64_t> since0 = damagedSince(info.group);
    const bool sure = numberFromStamp || (lastNumberSure_ && !lossSinceLast_);
    lastNumberSure_ = sure;
    lossSinceLast_ = false;
    out.damaged = !known || !sure || (since0 && *since0 <= tag);
}

bool FrameCursor::next(DecodedFrame &out) {
    if (!replay_.empty()) {
        out = std::move(replay_.front());
        replay_.pop_front();
        return true;
    }
    return decodeNext(out);
}

bool FrameCursor::decodeNext(DecodedFrame &out) {
    if (!demux_) return false;
    std::int64_t tag = 0;
    for (;;) {
        if (decoder_.receive(scratch_.get(), &tag)) {
            emit(tag, out);
            return true;
        }
        if (decoder_.takeReceiveErrors() > 0) receiveErrorSeen();
        if (drained_) return false;
        if (!feed()) {
            if (decoder_.receive(scratch_.get(), &tag)) {
                emit(tag, out);
                return true;
            }
            if (decoder_.takeReceiveErrors() > 0) receiveErrorSeen();
            // What never came out by the end was lost.
            for (const auto &[t, p] : pending_) markDamaged(p.group, t);
            if (!pending_.empty()) lossSinceLast_ = true;
            pending_.clear();
            drained_ = true;
            return false;
        }
    }
}

bool FrameCursor::restartAt(const KeyEntry &key) {
    if (!demux_) return false;
    decoder_.flush();
    pending_.clear();
    replay_.clear();
    demux_->seek(key.offset, key.unitInPes);
    inputDone_ = false;
    drained_ = false;
    anchorFrame_ = key.frame;
    anchorPts_ = key.pts;
    outCount_ = 0;
    unitsFed_ = unitsRefused_ = unitsRead_ = unitsUnusable_ = 0;
    referenceMissing_ = false;
    lastNumber_.reset();
    damaged_.clear();
    restartTag_ = nextTag_;
    lossSinceLast_ = false;
    lastNumberSure_ = true;
    return true;
}

bool FrameCursor::estimateKeyFor(std::uint32_t target, KeyEntry &key) {
    // The index has not reached the target yet: guess the byte position from the scanned
    // part's byte rate, find a key frame there and read its number from its time stamp.
    IndexSnapshot s = index_.snapshot();
    if (!info_.programStream || s.scannedFrames == 0 || s.firstPts < 0 || s.discontinuities) return false;
    const double bytesPerFrame = double(s.scannedBytes - info_.payloadOffset) / s.scannedFrames;
    const std::int64_t dur = frameDuration();
    double guess = double(info_.payloadOffset) + bytesPerFrame * target;
    FileReader reader;
    if (!reader.open(info_.path)) return false;
    PsDemuxer d(reader, info_.codec, info_.pesAligned);
    d.setWantPayload(false);
    for (int attempt = 0; attempt < kEstimateTries; ++attempt) {
        const std::uint64_t at = static_cast<std::uint64_t>(std::max(guess, double(info_.payloadOffset)));
        if (at >= reader.size()) {
            guess = double(reader.size()) - bytesPerFrame * 2 * kEstimateScanUnits / 4;
            continue;
        }
        d.seek(at);
        AccessUnit au;
        int scanned = 0;
        std::optional<KeyEntry> found;
        while (scanned++ < kEstimateScanUnits && !stopping() && d.next(au)) {
            if (au.key && au.pts >= 0) {
                KeyEntry k;
                k.offset = au.offset;
                k.pts = au.pts;
                k.unitInPes = au.unitInPes;
                const std::int64_t since = ptsDelta(s.firstPts, au.pts);
                if (since < 0) continue;
                k.frame = static_cast<std::uint32_t>(std::llround(double(since) / double(dur)));
                found = k;
                break;
            }
        }
        if (!found) {
            guess -= bytesPerFrame * kEstimateScanUnits;
            continue;
        }
        if (found->frame <= target) {
            key = *found;
            return true;
        }
        guess -= bytesPerFrame * (double(found->frame - target) + kEstimateScanUnits / 4.0);
    }
    return false;
}

bool FrameCursor::findKeyFor(std::uint32_t target, KeyEntry &key) {
    IndexSnapshot s = index_.snapshot();
    if (!s.complete && target >= s.scannedFrames) {
        if (estimateKeyFor(target, key)) return true;
        if (!index_.waitFor(target, stopRequested, indexWait)) {
            // Past the end, or not known yet.
            error_ = index_.snapshot().complete ? SPLAY_SEEK_ERROR : SPLAY_ORDER_ERROR;
            return false;
        }
    }
    auto k = index_.keyAtOrBefore(target);
    if (!k) {
        error_ = SPLAY_SEEK_ERROR;
        return false;
    }
    key = *k;
    return true;
}

bool FrameCursor::settle(DecodedFrame &f) {
    // A reference decoded before `f` but shown after it comes out later: decode on until none
    // is left, so that its damage counts for `f` too. The pictures passed on the way are kept
    // for next(), which hands them out before decoding further.
    auto unresolved = [&] {
        for (const auto &[tag, p] : pending_) {
            if (tag >= f.decodeTag) break;
            if (p.group == f.group) return true;
        }
        return false;
    };
    DecodedFrame g;
    bool passed = false;
    while (unresolved() && !stopping() && decodeNext(g)) {
        replay_.push_back(std::move(g));
        passed = true;
    }
    const std::optional<std::int64_t> since = damagedSince(f.group);
    if (since && *since <= f.decodeTag) f.damaged = true;
    return passed;
}

bool FrameCursor::seekTo(std::uint32_t target, DecodedFrame &out, SeekMatch match) {
    error_ = 0;
    if (!demux_) {
        error_ = SPLAY_ORDER_ERROR;
        return false;
    }
    if (!keyOk_) {
        error_ = SPLAY_KEY_ERROR;
        return false;
    }
    IndexSnapshot s = index_.snapshot();
    if (s.complete && target >= s.scannedFrames) {
        error_ = SPLAY_SEEK_ERROR;
        return false;
    }
    KeyEntry key;
    if (!findKeyFor(target, key)) return false;
    // Continue forward when the target lies ahead and decoding on reaches it no later than a
    // restart at its key frame would (the cursor is in the target's GOP, or just before its key
    // frame); this is what makes single steps cheap. Not while a picture others refer to is
    // missing (a GOP decoded key frame only).
    const bool goOn = lastNumber_ && *lastNumber_ < target && anchorFrame_ <= key.frame &&
                      *lastNumber_ + 1 >= key.frame && !referenceMissing_;
    if (!goOn) restartAt(key);
    DecodedFrame f;
    DecodedFrame before;  // the last intact picture before the target
    bool any = false, reached = false;
    while (next(f)) {
        any = true;
        if (f.number >= target) {
            reached = true;
            break;
        }
        if (!f.damaged) before = std::move(f);
        if (stopping()) {
            error_ = SPLAY_ORDER_ERROR;
            return false;
        }
    }
    if (!any) {
        if (!error_) error_ = SPLAY_DEC_VIDEO_ERROR;
        return false;
    }
    if (!reached) {
        // The stream ended before the number. A number past the end (which a locate made
        // before the scan got there cannot know) is refused; a picture lost at the end is
        // damage.
        if (!index_.waitComplete(stopRequested, indexWait)) {
            error_ = SPLAY_ORDER_ERROR;
            return false;
        }
        if (target >= index_.snapshot().scannedFrames) {
            error_ = SPLAY_SEEK_ERROR;
            return false;
        }
        f = DecodedFrame{};
    }
    if (reached && f.number == target && !f.damaged) {
        settle(f);
        if (!f.damaged) {
            out = std::move(f);
            return true;
        }
    }
    if (match == SeekMatch::Exact) {
        error_ = SPLAY_FRAME_DAMAGED;
        return false;
    }
    if (before.picture) {
        const std::optional<std::int64_t> since = damagedSince(before.group);
        if (since && *since <= before.decodeTag) before = DecodedFrame{};
    }
    // The nearest intact picture: the one before, or the first after that is no further away.
    const std::uint32_t reach = before.picture ? target - before.number : kNearestReach;
    DecodedFrame after;
    if (reached && !f.damaged && f.number > target) after = std::move(f);
    while (!after.picture && reached && next(f) && f.number - target <= reach && !stopping())
            if (!f.damaged) after = std::move(f);
    if (after.picture && after.number - target > reach) after = DecodedFrame{};
    if (after.picture && (!before.picture || after.number - target < target - before.number)) {
        // Decoded on from the damage, the decoder's state may not be what a clean start makes of
        // it (frame threads do not tie every error to its picture): the picture is taken again
        // from its own key frame.
        const std::uint32_t n = after.number;
        DecodedFrame clean;
        if (seekTo(n, clean, SeekMatch::Exact)) {
            out = std::move(clean);
            return true;
        }
        error_ = 0;
    }
    if (before.picture) {
        out = std::move(before);
        return true;
    }
    error_ = SPLAY_FRAME_DAMAGED;
    return false;
}

}  // namespace splay
