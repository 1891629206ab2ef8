/*
 * libFileAnalyzer: a recording taken apart into what a converter writes elsewhere: whole
 * video access units (Annex-B) with their time stamps, and the sound that travels with them,
 * in file order. Loaded at run time beside libFormatConvert.
 *
 * Conventions: C, never throws; a stream is used by one thread at a time. Paths are UTF-8.
 */
#ifndef KORVEX_FILE_ANALYZER_H
#define KORVEX_FILE_ANALYZER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FA_STREAM FA_STREAM;

enum { FA_CODEC_H264 = 1, FA_CODEC_H265 = 2 };
enum { FA_AUDIO_NONE = 0, FA_AUDIO_ALAW = 1, FA_AUDIO_ULAW = 2 };
enum { FA_OK = 0, FA_ERR_OPEN = 1, FA_ERR_FORMAT = 2, FA_ERR_ENCRYPTED = 3, FA_ERR_PARAM = 4 };

typedef struct FA_MEDIA_INFO {
    int32_t codec;      /* FA_CODEC_ */
    int32_t fps;        /* from the file header; 0 when the time stamps must tell */
    int32_t width;      /* from the file header (informational; the stream's parameter sets rule); 0 without */
    int32_t height;
    int32_t audio;      /* FA_AUDIO_ */
    int32_t audioRate;  /* samples per second, 8000 with sound */
    int32_t programStream; /* 0: a bare elementary stream, without time stamps or sound */
    uint64_t fileSize;
} FA_MEDIA_INFO;

enum { FA_UNIT_VIDEO = 1, FA_UNIT_AUDIO = 2 };
typedef struct FA_UNIT {
    int32_t type;         /* FA_UNIT_ */
    int32_t key;          /* video: a key frame */
    const uint8_t *data;  /* valid until the next FA_ReadUnit or FA_Close */
    uint32_t size;
    int64_t pts, dts;     /* 90 kHz; -1 when absent */
} FA_UNIT;

/* Opens a recording (with or without the file header, Program Stream or elementary stream).
 * Encrypted recordings are refused with FA_ERR_ENCRYPTED. */
uint32_t FA_Open(const char *path, FA_STREAM **stream, FA_MEDIA_INFO *info);
/* 1: a unit was read; 0: the end of the file; FA_READ_ERROR: the disk failed to give the rest
 * of the file (the units read so far are not the whole recording; nothing more is read). */
#define FA_READ_ERROR (-1)
int32_t FA_ReadUnit(FA_STREAM *stream, FA_UNIT *unit);
/* The index-th stretch of the file that the units read so far left out as damage (bytes where
 * no unit starts, up to the next pack header), in file order: 1 and [*fromByte, *toByte), or 0
 * beyond the last one. A stretch found later may grow the last one. */
int32_t FA_GetSkipped(FA_STREAM *stream, uint32_t index, uint64_t *fromByte, uint64_t *toByte);
/* Bytes of the file consumed so far. */
uint64_t FA_Position(FA_STREAM *stream);
void FA_Close(FA_STREAM *stream);

#ifdef __cplusplus
}
#endif

#endif
