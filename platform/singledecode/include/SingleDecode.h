/*
 * libSingleDecode: decoding for the AVI converter, by libavcodec: one picture of a video
 * stream (what its parameter sets really describe: the size written into the AVI header) and
 * G.711 sound into 16-bit PCM. Loaded at run time beside libFormatConvert.
 *
 * Conventions: C, never throws; a decoder is used by one thread at a time.
 */
#ifndef KORVEX_SINGLE_DECODE_H
#define KORVEX_SINGLE_DECODE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SD_DECODER SD_DECODER;

enum { SD_VIDEO_H264 = 1, SD_VIDEO_H265 = 2 };
enum { SD_AUDIO_ALAW = 1, SD_AUDIO_ULAW = 2 };

/* A video decoder (one thread, pictures handed out as soon as they are whole). */
SD_DECODER *SD_CreateVideo(int32_t codec);
/* Feeds one access unit (Annex-B). 1 when a picture came out, with its size; 0 when the
 * decoder needs more units; -1 when the unit cannot be decoded. */
int32_t SD_DecodeVideo(SD_DECODER *decoder, const uint8_t *data, uint32_t size, int32_t *width, int32_t *height);

/* A G.711 decoder (8 kHz mono). */
SD_DECODER *SD_CreateAudio(int32_t law);
/* Decodes n G.711 bytes into n 16-bit samples at out; the samples written, -1 on failure. */
int32_t SD_DecodeAudio(SD_DECODER *decoder, const uint8_t *data, uint32_t n, int16_t *out);

void SD_Destroy(SD_DECODER *decoder);

#ifdef __cplusplus
}
#endif

#endif
