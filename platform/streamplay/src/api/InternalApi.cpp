// The internal entry points of StreamPlayInternal.h: the content probe, a reader on the calling
// thread, player statistics and the slow-reading test hook.
#include <cstring>
#include <memory>
#include <new>

#include "StreamPlayInternal.h"
#include "api/Port.h"
#include "api/PortTable.h"
#include "decode/FrameCursor.h"
#include "decode/RecordingVerifier.h"
#include "demux/Demuxer.h"
#include "demux/SequenceHeader.h"
#include "demux/FileReader.h"
#include "demux/FrameIndex.h"
#include "demux/MediaFile.h"

// Holds what the probe found, this reader's own frame index and a cursor built over both; the
// cursor is declared last, so it is destroyed before the index and info it was constructed from.
struct SPLAY_READER {
    splay::MediaInfo info;
    splay::FrameIndex index;
    std::unique_ptr<splay::FrameCursor> cursor;
};

namespace {

// Turns a success flag into the 1 or 0 that the C entry points return.
int result(bool ok) { return ok ? 1 : 0; }

}  // namespace

extern "C" {

uint32_t SPlayInternal_Probe(const char *path, SPLAY_PROBE_INFO *out) {
    // A nonzero error from the probe is passed back unchanged, and any exception below is reported
    // as an allocation failure.
    if (!path || !out) return SPLAY_PARA_OVER;
    try {
        splay::MediaInfo info;
        if (const std::uint32_t e = splay::probeMediaFile(path, info)) return e;
        *out = SPLAY_PROBE_INFO{};
        out->hasHeader = info.hasHeader ? 1 : 0;
        // The magic is copied only when there is a header; otherwise it keeps the zeroes from the
        // value-initialisation above, as width and height do.
        if (info.hasHeader) std::memcpy(out->magic, info.header.magic.data(), sizeof out->magic);
        out->programStream = info.programStream ? 1 : 0;
        // Every codec other than H265 is reported as H264.
        out->codec = info.codec == splay::Codec::H265 ? SPLAY_CODEC_H265 : SPLAY_CODEC_H264;
        out->encrypted = info.encrypted ? 1 : 0;
        out->fps = info.fps;
        out->width = info.hasHeader ? info.header.width : 0;
        out->height = info.hasHeader ? info.header.height : 0;
        out->fileSize = info.fileSize;
        return SPLAY_NOERROR;
    } catch (...) {
        return SPLAY_ALLOC_MEMORY_ERROR;
    }
}

SPLAY_READER *SPlayInternal_OpenReader(const char *path, int32_t decoderThreads, uint32_t *error) {
    // Starts as the parameter error, so a null path falls straight through to report it.
    std::uint32_t e = SPLAY_PARA_OVER;
    try {
        if (path) {
            // The reader stays owned here until the cursor opens; on any failure it is destroyed
            // on return and the caller gets null plus the error.
            auto r = std::make_unique<SPLAY_READER>();
            e = splay::probeMediaFile(path, r->info);
            if (!e) {
                r->cursor = std::make_unique<splay::FrameCursor>(r->info, r->index);
                if (r->cursor->open(decoderThreads)) {
                    // The error slot is written on success too, so callers can always read it
                    // after the call.
                    if (error) *error = SPLAY_NOERROR;
                    return r.release();
                }
                // A cursor that failed without recording a reason is reported as a creation error.
                e = r->cursor->error() ? r->cursor->error() : SPLAY_CREATE_OBJ_ERROR;
            }
        }
    } catch (...) {
        e = SPLAY_ALLOC_MEMORY_ERROR;
    }
    if (error) *error = e;
    return nullptr;
}

int SPlayInternal_BuildIndex(SPLAY_READER *r, uint32_t *frames) {
    if (!r) return 0;
    try {
        const splay::MediaInfo &i = r->info;
        // The index is built from the probed source description, then the frame count is read from
        // its snapshot; a null reader or an exception gives 0.
        r->index.buildNow({i.path, i.payloadOffset, i.programStream, i.codec, i.fps});
        if (frames) *frames = r->index.snapshot().scannedFrames;
        return 1;
    } catch (...) {
        return 0;
    }
}

int SPlayInternal_SeekFrame(SPLAY_READER *r, uint32_t frame) {
    // Seeking is refused until the index snapshot says the scan is complete; the decoded frame is
    // discarded, only success counts.
    if (!r || !r->index.snapshot().complete) return 0;
    try {
        splay::DecodedFrame f;
        return result(r->cursor->seekTo(frame, f));
    } catch (...) {
        return 0;
    }
}

int SPlayInternal_NextFrame(SPLAY_READER *r, uint32_t *frame) {
    if (!r) return 0;
    try {
        splay::DecodedFrame f;
        if (!r->cursor->next(f)) return 0;
        if (frame) *frame = f.number;
        return 1;
    } catch (...) {
        return 0;
    }
}

// Deleting the reader destroys the cursor first, then the index and info it uses.
void SPlayInternal_CloseReader(SPLAY_READER *r) { delete r; }

// Returns -1 for no path, a failed probe, an unencrypted file or an exception; 0 when no key is
// given; otherwise 1 or 0 by comparing the key check computed from the header's nonce with the one
// stored in the header.
int SPlayInternal_KeyFits(const char *path, const char *key16) {
    if (!path) return -1;
    try {
        splay::MediaInfo info;
        if (splay::probeMediaFile(path, info) || !info.encrypted) return -1;
        if (!key16) return 0;
        korvex::fmt::NalCipher cipher(reinterpret_cast<const std::uint8_t *>(key16));
        return cipher.keyCheck(info.header.nonce) == info.header.keyCheck ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

int SPlayInternal_StreamPictureSize(const char *path, int32_t *width, int32_t *height) {
    if (!path || !width || !height) return 0;
    try {
        splay::MediaInfo info;
        if (splay::probeMediaFile(path, info)) return 0;
        splay::FileReader reader;
        // Uses its own file reader and demuxer, started at the payload offset, independent of any
        // port.
        if (!reader.open(path)) return 0;
        auto demux = splay::makeDemuxer(reader, info.programStream, info.codec, info.pesAligned);
        demux->seek(info.payloadOffset);
        splay::AccessUnit au;
        // At most 64 access units are examined; a stream with no picture size in them gives 0.
        for (int i = 0; i < 64 && demux->next(au); ++i) {
            if (auto size = splay::pictureSizeInAccessUnit(demux->codec(), au.data.data(), au.data.size())) {
                *width = size->width;
                *height = size->height;
                return 1;
            }
        }
        return 0;
    } catch (...) {
        return 0;
    }
}

uint32_t SPlayInternal_Verify(const char *path, const char *key16, int32_t decoderThreads,
                              SPLAY_VERIFY_PROGRESS progress, void *user, SPLAY_VERIFY_RESULT **result) {
    if (!path || !result) return SPLAY_PARA_OVER;
    *result = nullptr;
    try {
        splay::VerifyProgress onProgress;
        // Adapts the caller's C callback and its user pointer; its nonzero or zero result is
        // turned into a bool for the verifier.
        if (progress) onProgress = [&](std::uint64_t done, std::uint64_t total) { return progress(done, total, user) != 0; };
        const splay::VerifyReport report = splay::verifyRecording(
            path, reinterpret_cast<const std::uint8_t *>(key16), decoderThreads, onProgress);
        if (report.error) return report.error;
        auto out = std::make_unique<SPLAY_VERIFY_RESULT>();
        *out = SPLAY_VERIFY_RESULT{};
        out->frames = report.frames;
        out->intact = report.intact;
        out->cancelled = report.cancelled ? 1 : 0;
        out->rangeCount = static_cast<uint32_t>(report.damage.size());
        // One extra value-initialised element keeps the array non-empty even with no damage;
        // hasTime stays 0 for ranges without a time.
        out->ranges = new SPLAY_DAMAGE_RANGE[report.damage.size() + 1]();
        for (std::size_t i = 0; i < report.damage.size(); ++i) {
            const splay::DamageRange &d = report.damage[i];
            SPLAY_DAMAGE_RANGE &r = out->ranges[i];
            r.firstFrame = d.firstFrame;
            r.lastFrame = d.lastFrame;
            r.fromByte = d.fromByte;
            r.toByte = d.toByte;
            if (d.time) {
                r.hasTime = 1;
                r.time = SPLAY_TIME{d.time->year, d.time->month, d.time->day, d.time->hour,
                                    d.time->minute, d.time->second, d.time->millisecond};
            }
        }
        *result = out.release();
        return SPLAY_NOERROR;
    } catch (...) {
        return SPLAY_ALLOC_MEMORY_ERROR;
    }
}

// Pairs the delete[] and delete with the allocations made in Verify; a null result does nothing.
void SPlayInternal_FreeVerifyResult(SPLAY_VERIFY_RESULT *r) {
    if (!r) return;
    delete[] r->ranges;
    delete r;
}

int SPlayInternal_GetPlayerStats(int32_t port, SPLAY_PLAYER_STATS *out) {
    std::shared_ptr<splay::Port> p = splay::portForTesting(port);
    if (!p || !out) return 0;
    // No player means no statistics; the port then records an order error.
    const std::optional<splay::PlayerStats> s = p->playerStats();
    if (!s) {
        p->setError(SPLAY_ORDER_ERROR);
        return 0;
    }
    *out = SPLAY_PLAYER_STATS{s->presented, s->lateDropped, s->unitsSkipped, s->keyOnlyGops, s->peakHeld,
                              s->decodeRate, s->decoded};
    return 1;
}

// Forwards to a static setting of FileReader, not tied to any port or reader.
void SPlayInternal_SetReadDelay(uint32_t microseconds) { splay::FileReader::setReadDelay(microseconds); }

}  // extern "C"
