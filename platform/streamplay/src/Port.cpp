/*
 * Opens a recording on a port and answers position, size, time and snapshot queries from it.
 * openFile probes the file, creates the FrameIndex, then the FrameCursor that reads against that
 * index, and decodes frame 0 into current_. Every query reads current_, and every seek replaces it
 * through cursor_ but only on success. Each public method records its outcome in lastError_. key_
 * persists across closeFile and is applied to every later open.
 */
#include "Port.h"

#include <cstring>

namespace splay {

Port::~Port() { closeFile(); }

bool Port::openFile(const char *path) {
    if (!path) {
        lastError_ = SPLAY_PARA_OVER;
        return false;
    }
    // Runs even when nothing is open; the SPLAY_ORDER_ERROR it then records is overwritten by the
    // steps below.
    closeFile();
    MediaInfo info;
    const std::uint32_t err = probeMediaFile(path, info);
    if (err) {
        lastError_ = err;
        return false;
    }
    info_ = info;
    // The index is created before the cursor because the cursor holds a reference to *index_. For
    // that reason closeFile resets cursor_ before index_.
    index_ = std::make_unique<FrameIndex>();
    auto cursor = std::make_unique<FrameCursor>(info_, *index_);
    if (!cursor->open()) {
        lastError_ = cursor->error();
        index_.reset();
        return false;
    }
    // A key set before the open is applied here. Its result is ignored, so a wrong key does not
    // fail the open.
    if (key_) cursor->setKey(key_->data());
    cursor->onMetadata = [this](const korvex::fmt::FrameMetadata &m) { deliverMetadata(m); };
    cursor_ = std::move(cursor);

    FrameIndex::Source src{info_.path, info_.payloadOffset, info_.programStream, info_.codec, info_.fps};
    const SPLAY_FILEREF_CB cb = callbacks.fileRef;
    void *user = callbacks.fileRefUser;
    const std::int32_t port = id_;
    // The lambda copies cb, user and the id instead of capturing this. It never reads callbacks
    // again, so a file-reference callback registered after this open does not reach this index.
    index_->start(src, [cb, user, port] {
        if (cb) cb(port, user);
    });
    // The first picture is decoded right away so that size and snapshots are there before
    // playing. A recording whose key is missing still opens: it shows nothing until the key
    // is right, which the caller learns from the picture calls.
    DecodedFrame first;
    if (cursor_->seekTo(0, first)) current_ = std::move(first);
    lastError_ = SPLAY_NOERROR;
    return true;
}

bool Port::closeFile() {
    if (!cursor_ && !index_) {
        lastError_ = SPLAY_ORDER_ERROR;
        return false;
    }
    // The scan is cancelled before the objects are destroyed. cursor_ goes first because it refers
    // to *index_.
    if (index_) index_->cancel();
    cursor_.reset();
    index_.reset();
    current_ = DecodedFrame{};
    info_ = MediaInfo{};
    lastError_ = SPLAY_NOERROR;
    return true;
}

bool Port::setSecretKey(std::int32_t type, const char *key, std::uint32_t bits) {
    // Accepts only type 1 with 128 bits and at least 16 characters; exactly the first 16 bytes are
    // copied.
    if (type != 1 || !key || bits != 128 || std::strlen(key) < 16) {
        lastError_ = SPLAY_PARA_OVER;
        return false;
    }
    std::array<std::uint8_t, 16> k{};
    std::memcpy(k.data(), key, 16);
    // The key is kept even when the open cursor rejects it below, and it is applied to files
    // opened later.
    key_ = k;
    if (cursor_) {
        if (!cursor_->setKey(k.data())) {
            lastError_ = SPLAY_KEY_ERROR;
            return false;
        }
        // If the open decoded nothing because the key was missing, frame 0 is decoded again now
        // that a key is in place.
        if (!current_.picture) {
            DecodedFrame first;
            if (cursor_->seekTo(0, first)) current_ = std::move(first);
        }
    }
    lastError_ = SPLAY_NOERROR;
    return true;
}

void Port::deliverMetadata(const korvex::fmt::FrameMetadata &m) {
    if (m.watermark && callbacks.watermark) {
        // wi points into m's watermark bytes, so it is valid only for the duration of the
        // callback.
        SPLAY_WATERMARK_INFO wi{m.watermark->data(), static_cast<std::uint32_t>(m.watermark->size()), m.frameNum};
        callbacks.watermark(id_, &wi, callbacks.watermarkUser);
    }
}

std::uint32_t Port::totalFrames() {
    if (!index_) return 0;
    IndexSnapshot s = index_->snapshot();
    // While scanning, the count is extrapolated. Example: payloadOffset 40, fileSize 10,000,040,
    // scannedBytes 2,000,040 and 500 frames give 500 × 10,000,000 / 2,000,000 = 2500.
    if (s.complete || s.scannedFrames == 0) return s.scannedFrames;
    // Still scanning: extrapolate from the byte rate of the part already seen.
    const double seen = double(s.scannedBytes - info_.payloadOffset);
    const double all = double(info_.fileSize - info_.payloadOffset);
    if (seen <= 0) return s.scannedFrames;
    return static_cast<std::uint32_t>(double(s.scannedFrames) * all / seen);
}

std::uint32_t Port::fileTimeMs() {
    if (!cursor_) return 0;
    // frameDuration is in 90 kHz ticks (90 per ms). Example: 2500 frames × 3600 / 90 = 100,000 ms.
    return static_cast<std::uint32_t>(std::uint64_t(totalFrames()) * cursor_->frameDuration() / 90);
}

// 0 serves both for "no picture" and for a picture at time 0.
std::uint32_t Port::playedTimeMs() { return current_.picture ? current_.timeMs : 0; }

std::uint32_t Port::currentFrame() { return current_.picture ? current_.number : 0; }

std::uint32_t Port::frameForTime(std::uint32_t ms) {
    const std::int64_t dur = cursor_ ? cursor_->frameDuration() : 3600;
    // Example: 2000 ms with a duration of 3600 gives 2000 × 90 / 3600 = frame 50. Without a
    // cursor, 3600 ticks (40 ms) is assumed.
    return static_cast<std::uint32_t>(std::uint64_t(ms) * 90 / std::uint64_t(dur));
}

bool Port::setCurrentFrame(std::uint32_t frame) {
    if (!cursor_) {
        lastError_ = SPLAY_ORDER_ERROR;
        return false;
    }
    DecodedFrame f;
    // On failure current_ keeps the picture shown before.
    if (!cursor_->seekTo(frame, f)) {
        lastError_ = cursor_->error();
        return false;
    }
    current_ = std::move(f);
    lastError_ = SPLAY_NOERROR;
    return true;
}

bool Port::setPlayedTimeMs(std::uint32_t ms) {
    if (!cursor_) {
        lastError_ = SPLAY_ORDER_ERROR;
        return false;
    }
    return setCurrentFrame(frameForTime(ms));
}

bool Port::keyFramePos(std::uint32_t value, std::uint32_t kind, bool next, SPLAY_FRAME_POS *pos) {
    if (!cursor_ || !index_) {
        lastError_ = SPLAY_ORDER_ERROR;
        return false;
    }
    if (!pos || (kind != SPLAY_BY_FRAMENUM && kind != SPLAY_BY_FRAMETIME)) {
        lastError_ = SPLAY_PARA_OVER;
        return false;
    }
    const std::uint32_t frame = kind == SPLAY_BY_FRAMETIME ? frameForTime(value) : value;
    // A key frame after the scanned part is only known once the scan gets there.
    index_->waitFor(next ? frame + 1 : frame);
    std::optional<KeyEntry> k = next ? index_->keyAfter(frame) : index_->keyAtOrBefore(frame);
    if (!k) {
        lastError_ = SPLAY_SEEK_ERROR;
        return false;
    }
    std::optional<KeyEntry> after = index_->keyAfter(k->frame);
    // The 64-bit offset is split into a low and a high 32-bit word.
    pos->nFilePos = static_cast<std::int32_t>(k->offset & 0xFFFFFFFFu);
    pos->nFrameNum = k->frame;
    pos->nFrameTime = cursor_->timeOf(k->frame, k->pts);
    pos->nFilePosHigh = static_cast<std::uint32_t>(k->offset >> 32);
    // Distance to the following key frame. Example: keys at 250 and 300 give 50; 0 when no later
    // key is known.
    pos->nGopFrames = after ? after->frame - k->frame : 0;
    pos->nGlobalTime = k->globalTime;
    pos->nGlobalMs = k->globalMs;
    lastError_ = SPLAY_NOERROR;
    return true;
}

bool Port::pictureSize(std::int32_t *w, std::int32_t *h) {
    if (!w || !h) {
        lastError_ = SPLAY_PARA_OVER;
        return false;
    }
    if (!current_.picture) {
        lastError_ = cursor_ ? SPLAY_NO_PICTURE : SPLAY_ORDER_ERROR;
        return false;
    }
    *w = current_.picture->width;
    *h = current_.picture->height;
    return true;
}

bool Port::systemTime(SPLAY_TIME *t) {
    if (!t) {
        lastError_ = SPLAY_PARA_OVER;
        return false;
    }
    if (!current_.picture || !current_.meta || !current_.meta->time) {
        lastError_ = cursor_ ? SPLAY_NO_PICTURE : SPLAY_ORDER_ERROR;
        return false;
    }
    const auto &a = *current_.meta->time;
    *t = SPLAY_TIME{a.year, a.month, a.day, a.hour, a.minute, a.second, a.millisecond};
    return true;
}

bool Port::snapshot(bool jpeg, std::uint8_t *buf, std::uint32_t size, std::uint32_t *written) {
    if (!buf || !written) {
        lastError_ = SPLAY_PARA_OVER;
        return false;
    }
    if (!current_.picture) {
        // No file gives ORDER_ERROR; an open file whose key cannot decrypt gives KEY_ERROR;
        // otherwise NO_PICTURE.
        lastError_ = !cursor_ ? SPLAY_ORDER_ERROR : (cursor_->keyUsable() ? SPLAY_NO_PICTURE : SPLAY_KEY_ERROR);
        return false;
    }
    std::vector<std::uint8_t> packed;
    if (!converter_.toPacked24(current_.picture.get(), packed, !jpeg)) {
        lastError_ = SPLAY_DEC_VIDEO_ERROR;
        return false;
    }
    const int w = current_.picture->width, h = current_.picture->height;
    std::vector<std::uint8_t> file = jpeg ? encodeJpeg(packed.data(), w, h) : encodeBmp(packed.data(), w, h);
    // When the buffer is too small, nothing is copied and *written reports the required size, so
    // the caller can retry.
    if (file.size() > size) {
        *written = static_cast<std::uint32_t>(file.size());  // tells the caller what is needed
        lastError_ = SPLAY_BUF_OVER;
        return false;
    }
    std::memcpy(buf, file.data(), file.size());
    *written = static_cast<std::uint32_t>(file.size());
    lastError_ = SPLAY_NOERROR;
    return true;
}

}  // namespace splay
