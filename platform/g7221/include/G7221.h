#pragma once
/* ITU-T G.722.1 speech and audio coder: 16 kHz mono, 20 ms frames of 320 samples, at 16000,
 * 24000 or 32000 bit/s. A frame is bit rate / 50 bits, stored as 16-bit words with the least
 * significant byte first (the first bit of the frame is the most significant bit of its first
 * word); bits a frame leaves unused at its end are 1.
 *
 * Use: ask for the working memory with *_GetMemSize, allocate it with the size and alignment
 * given, hand it to *_Create and keep it until the last call. The coder keeps its history
 * between frames in that memory (zero at creation); it allocates nothing itself, so freeing the
 * memory ends it. One handle belongs to one thread at a time; separate handles are independent.
 *
 * PCM is 16-bit signed, least significant byte first. A call codes one frame (640 bytes of PCM,
 * 40/60/80 bytes coded) or two (1280 bytes of PCM).
 */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes: 1 for success, negative (high bit set) for errors. */
#define G7221_OK 1
#define G7221_ERR_NULL_ARG ((int32_t)0x80000000u)      /* a required argument is missing */
#define G7221_ERR_INPUT_SIZE ((int32_t)0x80000001u)    /* input is not one or two whole frames */
#define G7221_ERR_OUTPUT_SIZE ((int32_t)0x80000002u)   /* output buffer too small */
#define G7221_ERR_CHANNELS ((int32_t)0x80000003u)      /* channels not 1 */
#define G7221_ERR_SAMPLE_RATE ((int32_t)0x80000004u)   /* sample rate not 16000 */
#define G7221_ERR_MEMORY ((int32_t)0x80000005u)        /* working memory too small or misaligned */
#define G7221_ERR_BIT_RATE ((int32_t)0x80000007u)      /* bit rate not 16000, 24000 or 32000 */

#define G7221_SAMPLE_RATE 16000
#define G7221_FRAME_SAMPLES 320
#define G7221_FRAME_PCM_BYTES (G7221_FRAME_SAMPLES * 2)
#define G7221_BLOCK_PCM_BYTES (2 * G7221_FRAME_PCM_BYTES) /* the two-frame input block */
#define G7221_MEM_SIZE 4544
#define G7221_MEM_ALIGN 128

typedef struct G7221_PARAM {
    int32_t nSampleRate; /* 16000 */
    int32_t nChannels;   /* 1 */
    int32_t nBitRate;    /* 16000, 24000 or 32000 */
} G7221_PARAM;

typedef struct G7221_MEM {
    uint32_t nSize;      /* filled by *_GetMemSize */
    uint32_t nAlignment; /* filled by *_GetMemSize */
    void *pBase;         /* the caller's memory, for *_Create */
} G7221_MEM;

typedef struct G7221_ENC_PROC {
    const uint8_t *pInput;     /* PCM */
    uint32_t nInputBytes;      /* 640 or 1280 */
    uint8_t *pOutput;          /* coded frames */
    uint32_t nOutputCapacity;  /* bytes available at pOutput */
    uint32_t nOutputBytes;     /* out: bytes written */
    /* out: frames of this call whose coefficients did not all fit even at the coarsest
     * rate-control setting. Such a frame is still a valid frame (its last regions are left to
     * the decoder's noise fill); some decoders reject it. */
    uint32_t nShortFrames;
} G7221_ENC_PROC;

typedef struct G7221_DEC_PROC {
    const uint8_t *pInput;     /* coded frames */
    uint32_t nInputBytes;      /* one or two frames */
    uint8_t *pOutput;          /* PCM */
    uint32_t nOutputCapacity;  /* bytes available at pOutput */
    uint32_t nOutputBytes;     /* out: bytes written */
    /* out: frames of this call found damaged; each was concealed with the previous frame's
     * spectrum (silence after two damaged frames in a row). */
    uint32_t nBadFrames;
} G7221_DEC_PROC;

int32_t G7221_EncGetMemSize(const G7221_PARAM *pParam, G7221_MEM *pMem);
int32_t G7221_EncCreate(const G7221_PARAM *pParam, const G7221_MEM *pMem, void **phEncoder);
int32_t G7221_Encode(void *hEncoder, G7221_ENC_PROC *pProc);

int32_t G7221_DecGetMemSize(const G7221_PARAM *pParam, G7221_MEM *pMem);
int32_t G7221_DecCreate(const G7221_PARAM *pParam, const G7221_MEM *pMem, void **phDecoder);
int32_t G7221_Decode(void *hDecoder, G7221_DEC_PROC *pProc);

#ifdef __cplusplus
}
#endif
