/*
 * libFormatConvert: a recording remuxed into an AVI file (no re-encoding): H.264 / H.265
 * video as it is, G.711 sound kept (A-law / mu-law format tags) or decoded to 16-bit PCM, an
 * idx1 index, and the OpenDML extension (several RIFF parts with their own indexes) for files
 * over 1 GiB. It uses libFileAnalyzer (taking the recording apart) and libSingleDecode
 * (decoding), which it loads from its own folder. The AVI is written under a temporary name in
 * the target's folder and renamed to the target when whole: a stopped or failed conversion
 * leaves nothing.
 *
 * Conventions: C, never throws; FMTCVT_OK (100) for success, an FMTCVT_ERR_ number otherwise.
 * A handle is used by one thread at a time; the conversion runs on a thread of its own between
 * FMTCVT_Start and its end (or FMTCVT_Stop). A read error ends it as failed
 * (FMTCVT_STATE_FAILED), never as a shorter AVI. Paths are UTF-8.
 */
#ifndef KORVEX_FORMAT_CONVERT_H
#define KORVEX_FORMAT_CONVERT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FMTCVT_CONTEXT *FMTCVT_HANDLE;

#define FMTCVT_OK 100
enum {
    FMTCVT_ERR_PARAM = 1,     /* unknown handle, missing path, a parameter out of range */
    FMTCVT_ERR_LIBRARY = 2,   /* libFileAnalyzer or libSingleDecode missing beside this library */
    FMTCVT_ERR_OPEN = 3,      /* the source cannot be read */
    FMTCVT_ERR_FORMAT = 4,    /* the source is not a recording */
    FMTCVT_ERR_ENCRYPTED = 5, /* encrypted recordings are not converted */
    FMTCVT_ERR_STATE = 6,     /* not initialised, or a conversion is running */
    FMTCVT_ERR_SAME_FILE = 7  /* the target is the source */
};

/* The parameter record: 26 32-bit fields (1-based below); fields not named are 0.
 *  1, 2  picture width and height written to the AVI header when no picture of the stream
 *        decodes (the stream's own size otherwise)                          e.g. 704, 576
 *  3     frames per second when neither the file header nor the time stamps tell       25
 *  4     bytes written to the disk at once (64 KiB .. 64 MiB)                        1000000
 *  9     bit rate of the G.711 sound, bit/s                                         64000
 * 15     video: 0 = copied as it is (the only way)                                      0
 * 16     sound: 0 = left out, 1 = kept                                                  1
 * 17     form of the sound: 1 = G.711 as it is (A-law / mu-law tag), 2 = 16-bit PCM    2
 * 18     reserved                                                                       0 */
#define FMTCVT_PARA_COUNT 26

enum { FMTCVT_STATE_IDLE = 0, FMTCVT_STATE_RUNNING = 1, FMTCVT_STATE_DONE = 2, FMTCVT_STATE_FAILED = 3,
       FMTCVT_STATE_STOPPED = 4 };

int32_t FMTCVT_Create(FMTCVT_HANDLE *handle);
/* Opens the source and checks it; the target is created only by FMTCVT_Start. */
int32_t FMTCVT_Initial(FMTCVT_HANDLE handle, const char *source, const char *target);
int32_t FMTCVT_SetPara(FMTCVT_HANDLE handle, const int32_t *para);
/* Starts the conversion on its own thread. */
int32_t FMTCVT_Start(FMTCVT_HANDLE handle);
/* 0..100; 100 once the AVI is complete under the target's name. */
int32_t FMTCVT_GetConvertPerc(FMTCVT_HANDLE handle, int32_t *percent);
/* Stops a running conversion and waits for it, at most 1000 ms from the first stop asked for:
 * the partial target is removed. A conversion held up longer (a read or write of a disk that
 * does not answer) ends as soon as that returns and removes its partial target then;
 * FMTCVT_GetState says FMTCVT_STATE_RUNNING until it has. */
int32_t FMTCVT_Stop(FMTCVT_HANDLE handle);
/* Stops as FMTCVT_Stop does and frees the handle (a conversion held up ends on its own). */
int32_t FMTCVT_Release(FMTCVT_HANDLE handle);
/* What a finished conversion left out of the AVI: stretches of the recording skipped as damage
 * (bytes where no unit starts, up to the next pack header), in file order, with the frames
 * whose start lay in them, numbered from 0 by presentation time (frameCount 0: no whole frame).
 * The conversion still succeeds; these calls say that the AVI is not the whole recording.
 * FMTCVT_ERR_STATE until the percentage is 100. */
typedef struct FMTCVT_LEFT_OUT {
    uint32_t firstFrame, frameCount;
    uint64_t fromByte, toByte; /* [fromByte, toByte) of the source */
} FMTCVT_LEFT_OUT;
int32_t FMTCVT_GetLeftOutCount(FMTCVT_HANDLE handle, uint32_t *count);
int32_t FMTCVT_GetLeftOut(FMTCVT_HANDLE handle, uint32_t index, FMTCVT_LEFT_OUT *stretch);

/* FMTCVT_STATE_: how the last conversion stands (a failure after the start shows here). */
int32_t FMTCVT_GetState(FMTCVT_HANDLE handle, int32_t *state);

#ifdef __cplusplus
}
#endif

#endif
