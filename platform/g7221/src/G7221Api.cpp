// The coder's C interface over FrameEncoder and FrameDecoder, which live in the caller's
// working memory.
#include <cstring>
#include <new>
#include <type_traits>

#include "FrameDecoder.h"
#include "FrameEncoder.h"
#include "G7221.h"

using korvex::g7221::FrameDecoder;
using korvex::g7221::FrameEncoder;

namespace {

// create() builds each coder inside the caller's block by placement new, so every coder must fit
// G7221_MEM_SIZE and G7221_MEM_ALIGN; these checks fail the build if one grows.
static_assert(sizeof(FrameEncoder) <= G7221_MEM_SIZE && alignof(FrameEncoder) <= G7221_MEM_ALIGN);
static_assert(sizeof(FrameDecoder) <= G7221_MEM_SIZE && alignof(FrameDecoder) <= G7221_MEM_ALIGN);
// No destructor is ever called on a handle; the caller just frees or reuses the block, so neither
// coder may need one.
static_assert(std::is_trivially_destructible_v<FrameEncoder> && std::is_trivially_destructible_v<FrameDecoder>);

// Accepts only mono at G7221_SAMPLE_RATE and 16000, 24000 or 32000 bit/s; the first failing check
// decides the error code.
int32_t checkParam(const G7221_PARAM *param) {
    if (!param) return G7221_ERR_NULL_ARG;
    if (param->nChannels != 1) return G7221_ERR_CHANNELS;
    if (param->nSampleRate != G7221_SAMPLE_RATE) return G7221_ERR_SAMPLE_RATE;
    if (param->nBitRate != 16000 && param->nBitRate != 24000 && param->nBitRate != 32000) return G7221_ERR_BIT_RATE;
    return G7221_OK;
}

// The size and alignment are the same for every valid parameter set and for both coders; the
// parameters are still checked so a bad set fails before any memory is set aside.
int32_t getMemSize(const G7221_PARAM *param, G7221_MEM *mem) {
    if (!mem) return G7221_ERR_NULL_ARG;
    if (const int32_t r = checkParam(param); r != G7221_OK) return r;
    mem->nSize = G7221_MEM_SIZE;
    mem->nAlignment = G7221_MEM_ALIGN;
    return G7221_OK;
}

template <typename Coder>
int32_t create(const G7221_PARAM *param, const G7221_MEM *mem, void **handle) {
    if (!mem || !mem->pBase || !handle) return G7221_ERR_NULL_ARG;
    if (const int32_t r = checkParam(param); r != G7221_OK) return r;
    // A block that is too small or whose address is not a multiple of G7221_MEM_ALIGN is refused
    // before anything is written to it.
    if (mem->nSize < G7221_MEM_SIZE || reinterpret_cast<std::uintptr_t>(mem->pBase) % G7221_MEM_ALIGN != 0)
        return G7221_ERR_MEMORY;
    // The whole block is zeroed first, so any member the constructor leaves unset starts at zero;
    // the handle is the block's own address.
    std::memset(mem->pBase, 0, G7221_MEM_SIZE);
    *handle = new (mem->pBase) Coder(param->nBitRate);
    return G7221_OK;
}

// Frames in a call: one or two of `unit` bytes.
int frameCount(std::uint32_t bytes, int unit) {
    // Any other count, including 0 or a partial frame, gives 0, which both callers turn into
    // G7221_ERR_INPUT_SIZE.
    if (bytes == static_cast<std::uint32_t>(unit)) return 1;
    if (bytes == 2u * static_cast<std::uint32_t>(unit)) return 2;
    return 0;
}

}  // namespace

extern "C" {

int32_t G7221_EncGetMemSize(const G7221_PARAM *pParam, G7221_MEM *pMem) { return getMemSize(pParam, pMem); }
int32_t G7221_DecGetMemSize(const G7221_PARAM *pParam, G7221_MEM *pMem) { return getMemSize(pParam, pMem); }

int32_t G7221_EncCreate(const G7221_PARAM *pParam, const G7221_MEM *pMem, void **phEncoder) {
    return create<FrameEncoder>(pParam, pMem, phEncoder);
}

int32_t G7221_DecCreate(const G7221_PARAM *pParam, const G7221_MEM *pMem, void **phDecoder) {
    return create<FrameDecoder>(pParam, pMem, phDecoder);
}

int32_t G7221_Encode(void *hEncoder, G7221_ENC_PROC *pProc) {
    if (!hEncoder || !pProc || !pProc->pInput || !pProc->pOutput) return G7221_ERR_NULL_ARG;
    auto *encoder = static_cast<FrameEncoder *>(hEncoder);
    // The counters are reset before validation, so after an error return the caller sees 0 bytes
    // and 0 short frames.
    pProc->nOutputBytes = 0;
    pProc->nShortFrames = 0;
    const int frames = frameCount(pProc->nInputBytes, G7221_FRAME_PCM_BYTES);
    if (!frames) return G7221_ERR_INPUT_SIZE;
    // Capacity is checked for all frames up front, so nothing is written unless every frame fits.
    if (pProc->nOutputCapacity < static_cast<std::uint32_t>(frames * encoder->FrameBytes()))
        return G7221_ERR_OUTPUT_SIZE;
    for (int f = 0; f < frames; ++f) {
        std::int16_t pcm[G7221_FRAME_SAMPLES];
        const std::uint8_t *in = pProc->pInput + f * G7221_FRAME_PCM_BYTES;
        for (int i = 0; i < G7221_FRAME_SAMPLES; ++i)
            pcm[i] = static_cast<std::int16_t>(in[2 * i] | in[2 * i + 1] << 8);
        // A frame that did not fully fit is still written and takes its full FrameBytes(); the
        // call still returns G7221_OK.
        if (!encoder->EncodeFrame(pcm, pProc->pOutput + pProc->nOutputBytes)) ++pProc->nShortFrames;
        pProc->nOutputBytes += static_cast<std::uint32_t>(encoder->FrameBytes());
    }
    return G7221_OK;
}

int32_t G7221_Decode(void *hDecoder, G7221_DEC_PROC *pProc) {
    if (!hDecoder || !pProc || !pProc->pInput || !pProc->pOutput) return G7221_ERR_NULL_ARG;
    auto *decoder = static_cast<FrameDecoder *>(hDecoder);
    pProc->nOutputBytes = 0;
    pProc->nBadFrames = 0;
    // Decoder input comes in units of FrameBytes(), which depend on the bit rate, while its output
    // is always G7221_FRAME_PCM_BYTES per frame.
    const int frames = frameCount(pProc->nInputBytes, decoder->FrameBytes());
    if (!frames) return G7221_ERR_INPUT_SIZE;
    if (pProc->nOutputCapacity < static_cast<std::uint32_t>(frames * G7221_FRAME_PCM_BYTES))
        return G7221_ERR_OUTPUT_SIZE;
    for (int f = 0; f < frames; ++f) {
        std::int16_t pcm[G7221_FRAME_SAMPLES];
        // A bad frame is counted, and its samples are still written out, so the output keeps one
        // frame of PCM per input frame.
        if (!decoder->DecodeFrame(pProc->pInput + f * decoder->FrameBytes(), pcm)) ++pProc->nBadFrames;
        std::uint8_t *out = pProc->pOutput + pProc->nOutputBytes;
        for (int i = 0; i < G7221_FRAME_SAMPLES; ++i) {
            // Casting to unsigned first keeps the two's-complement bits: -2 (0xFFFE) is written as
            // 0xFE, 0xFF, the inverse of the encoder's input assembly.
            const auto u = static_cast<std::uint16_t>(pcm[i]);
            out[2 * i] = static_cast<std::uint8_t>(u & 0xFF);
            out[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
        }
        pProc->nOutputBytes += G7221_FRAME_PCM_BYTES;
    }
    return G7221_OK;
}

}  // extern "C"
