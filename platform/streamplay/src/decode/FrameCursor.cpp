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
}  // namespace

FrameCursor::FrameCursor(const MediaInfo &info, FrameIndex &index) : info_(info), index_(index) {}

FrameCursor::~FrameCursor() = default;

bool FrameCursor::open(int decoderThreads) {
    if (!reader_.open(info_.path)) {
        error_ = SPLAY_OPEN_FILE_ERROR;
        return false;
    }
    demux_ = makeDemuxer(reader_, info_.programStream, info_.codec, info_.pesAligned);
    demux_->setWantPayload(true);
    demux_->setWantAudio(true);
    if (!decoder_.open(info_.codec, decoderThreads)) {
        error_ = SPLAY_CREATE_OBJ_ERROR;
        return false;
    }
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
        if (!decryptInPlace(au)) {
            error_ = SPLAY_KEY_ERROR;
            continue;  // without the key the picture cannot be shown; keep reading metadata
        }
        if (const UnitDrop drop = skipUnit ? skipUnit(au) : UnitDrop::Keep; drop != UnitDrop::Keep) {
            if (drop == UnitDrop::WithReferences) referenceMissing_ = true;
            continue;
        }
        if (au.key) referenceMissing_ = false;
        const std::int64_t tag = nextTag_++;
        pending_[tag] = Pending{au.pts, au.key, std::move(au.meta), au.offset};
        ++unitsFed_;
        if (!decoder_.send(au.data.data(), au.data.size(), tag)) {
            pending_.erase(tag);
            ++unitsRefused_;
        }
        // Tags of pictures that never came out (damaged units) must not pile up.
        while (pending_.size() > 256) pending_.erase(pending_.begin());
        return true;
    }
    inputDone_ = true;
    decoder_.sendEnd();
    return false;
}

void FrameCursor::emit(std::int64_t tag, DecodedFrame &out) {
    Pending info;
    auto it = pending_.find(tag);
    if (it != pending_.end()) {
        info = std::move(it->second);
        pending_.erase(it);
    }
    // Pictures come out in display order, so a reference picture decoded before the B pictures
    // it is shown after is still pending here; only units far behind never will come out.
    pending_.erase(pending_.begin(), pending_.lower_bound(tag - kReorderWindow));
    std::uint32_t number;
    const std::int64_t dur = frameDuration();
    // Measured from the key frame, across a wrap of the time stamps; a stamp further on than
    // the units read since the key frame can reach (a join of two recordings inside the group)
    // is not used.
    const std::int64_t since = info.pts >= 0 && anchorPts_ >= 0 ? ptsDelta(anchorPts_, info.pts) : -1;
    if (since >= 0 && since <= (std::int64_t(unitsRead_) + kReorderWindow) * dur)
        number = anchorFrame_ + static_cast<std::uint32_t>(std::llround(double(since) / double(dur)));
    else
        number = anchorFrame_ + outCount_;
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
}

bool FrameCursor::next(DecodedFrame &out) {
    if (!demux_) return false;
    std::int64_t tag = 0;
    for (;;) {
        if (decoder_.receive(scratch_.get(), &tag)) {
            emit(tag, out);
            return true;
        }
        if (drained_) return false;
        if (!feed()) {
            if (decoder_.receive(scratch_.get(), &tag)) {
                emit(tag, out);
                return true;
            }
            drained_ = true;
            return false;
        }
    }
}

bool FrameCursor::restartAt(const KeyEntry &key) {
    if (!demux_) return false;
    decoder_.flush();
    pending_.clear();
    demux_->seek(key.offset, key.unitInPes);
    inputDone_ = false;
    drained_ = false;
    anchorFrame_ = key.frame;
    anchorPts_ = key.pts;
    outCount_ = 0;
    unitsFed_ = unitsRefused_ = unitsRead_ = 0;
    referenceMissing_ = false;
    lastNumber_.reset();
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

bool FrameCursor::seekTo(std::uint32_t target, DecodedFrame &out) {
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
    bool any = false;
    while (next(f)) {
        any = true;
        if (f.number >= target) {
            out = std::move(f);
            return true;
        }
        if (stopping()) {
            error_ = SPLAY_ORDER_ERROR;
            return false;
        }
    }
    if (any) {
        // The stream ended before the number. A number past the end (which a locate made
        // before the scan got there cannot know) is refused; a picture lost to damage is
        // answered with the nearest one there is.
        if (!index_.waitComplete(stopRequested, indexWait)) {
            error_ = SPLAY_ORDER_ERROR;
            return false;
        }
        if (target >= index_.snapshot().scannedFrames) {
            error_ = SPLAY_SEEK_ERROR;
            return false;
        }
        out = std::move(f);
        return out.picture != nullptr;
    }
    if (!error_) error_ = SPLAY_DEC_VIDEO_ERROR;
    return false;
}

}  // namespace splay
