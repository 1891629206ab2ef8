/*
 * libStreamPlay's internal interface, for the project's own tools, measurements and tests
 * (korvex-cli, korvex-bench, the library's tests). Exported by libStreamPlay.so beside the
 * public API of StreamPlay.h, with the same conventions (C, never throws, any thread), but not
 * part of what players rely on: it may change with the library.
 */
#ifndef KORVEX_STREAMPLAY_INTERNAL_H
#define KORVEX_STREAMPLAY_INTERNAL_H

#include <stdint.h>

#include "StreamPlay.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { SPLAY_CODEC_H264 = 1, SPLAY_CODEC_H265 = 2 };

/* What the content check of SPlay_OpenFile finds in a file. */
typedef struct SPLAY_PROBE_INFO {
    int32_t hasHeader;     /* 1: the file starts with the 40-byte file header */
    char magic[4];         /* the header's magic word (zeros without a header) */
    int32_t programStream; /* 1: Program Stream, 0: elementary stream */
    int32_t codec;         /* SPLAY_CODEC_* */
    int32_t encrypted;
    int32_t fps;           /* from the header; 0: the time stamps tell */
    int32_t width, height; /* from the header; 0 when it gives none */
    uint64_t fileSize;
} SPLAY_PROBE_INFO;

/* The check SPlay_OpenFile makes, on its own: 0 when the file is a playable recording,
 * otherwise the SPLAY_ error the open would fail with. */
uint32_t SPlayInternal_Probe(const char *path, SPLAY_PROBE_INFO *info);

/* A frame-exact reader on the calling thread, with no port and no thread of the library: the
 * index is built when asked, then frames are located and read in display order. */
typedef struct SPLAY_READER SPLAY_READER;
/* Null when the file does not open (error, when given, tells why). decoderThreads 0: as many
 * as the decoder chooses. */
SPLAY_READER *SPlayInternal_OpenReader(const char *path, int32_t decoderThreads, uint32_t *error);
/* Scans the whole file for its key frames (what a port's index thread does). */
int SPlayInternal_BuildIndex(SPLAY_READER *reader, uint32_t *frames);
/* Decodes up to `frame` (once the index is built); the next SPlayInternal_NextFrame continues
 * after it. */
int SPlayInternal_SeekFrame(SPLAY_READER *reader, uint32_t frame);
int SPlayInternal_NextFrame(SPLAY_READER *reader, uint32_t *frame);
void SPlayInternal_CloseReader(SPLAY_READER *reader);

/* Whether a key (16 bytes) opens the encrypted recording at `path`: 1 it does, 0 it does not,
 * -1 the recording is not encrypted or not a recording. */
int SPlayInternal_KeyFits(const char *path, const char *key16);

/* The picture size the recording's first sequence parameter set gives (not encrypted in an
 * encrypted recording); 0 when there is none near the start. */
int SPlayInternal_StreamPictureSize(const char *path, int32_t *width, int32_t *height);

/* Decoding every frame of a recording in file order to find its damage. */
typedef struct SPLAY_DAMAGE_RANGE {
    uint32_t firstFrame, lastFrame; /* inclusive */
    uint64_t fromByte, toByte;      /* where in the file the damage lies */
    int32_t hasTime;                /* 1: `time` is the recorder's time of firstFrame */
    SPLAY_TIME time;
} SPLAY_DAMAGE_RANGE;
typedef struct SPLAY_VERIFY_RESULT {
    uint32_t frames;   /* frames the recording holds, damaged ones included */
    uint32_t intact;   /* of which decoded without error */
    int32_t cancelled; /* the progress callback stopped the pass */
    uint32_t rangeCount;
    SPLAY_DAMAGE_RANGE *ranges;
} SPLAY_VERIFY_RESULT;
/* Called now and then from the verifying thread; returning 0 cancels. */
typedef int (*SPLAY_VERIFY_PROGRESS)(uint64_t bytesDone, uint64_t bytesTotal, void *user);
/* 0 and *result (freed with SPlayInternal_FreeVerifyResult) when the pass was made; otherwise
 * the SPLAY_ error that kept it from being made (not a recording, the key, ...). key16 may be
 * null; decoderThreads 0: the decoder's choice. */
uint32_t SPlayInternal_Verify(const char *path, const char *key16, int32_t decoderThreads,
                              SPLAY_VERIFY_PROGRESS progress, void *user, SPLAY_VERIFY_RESULT **result);
void SPlayInternal_FreeVerifyResult(SPLAY_VERIFY_RESULT *result);

/* Shows a frame of the open file, by number (SPLAY_BY_FRAMENUM) or played time in ms
 * (SPLAY_BY_FRAMETIME), as SPlay_SetCurrentFrameNum / SPlay_SetPlayedTimeEx do; `*asked` (may be
 * null) gets the frame the value means, also on failure. A frame missing or damaged in the
 * recording fails with SPLAY_FRAME_DAMAGED, or with `nearest` non-zero the nearest intact frame
 * is shown (SPlay_GetCurrentFrameNum tells which). */
int SPlayInternal_LocateFrame(int32_t port, uint32_t kind, uint32_t value, int32_t nearest, uint32_t *asked);

/* Counters of a port's player, from its Play to its Stop. */
typedef struct SPLAY_PLAYER_STATS {
    uint64_t presented;      /* pictures shown */
    uint64_t lateDropped;    /* decoded but too late to be shown */
    uint64_t unitsSkipped;   /* left undecoded by the drop policy */
    uint64_t keyOnlyGops;    /* GOPs of which only the key frame was decoded */
    uint64_t peakHeld;       /* decoded pictures held at once, at the most */
    double decodeRate;       /* stream seconds decoded per second while decoding everything */
    uint64_t decoded;        /* pictures decoded */
} SPLAY_PLAYER_STATS;
/* Fails with SPLAY_ORDER_ERROR while the port does not play. */
int SPlayInternal_GetPlayerStats(int32_t port, SPLAY_PLAYER_STATS *stats);

/* Test hook: from now on every read of a recording, by every port, index and reader, sleeps
 * this long and reads at most 64 KiB, as a slow disk or network share would (0 turns it off). */
void SPlayInternal_SetReadDelay(uint32_t microseconds);

#ifdef __cplusplus
}
#endif

#endif
