// Fuzzes the WAV reader of the G.722 converter and the G.722.1 decoder's frame parser. The
// first byte picks the bit rate; the input is then read as a WAV file to its end, and decoded
// as a run of frames.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "CWavReader.h"
#include "G7221.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static int fd = memfd_create("korvex-fuzz-wav", 0);
    if (fd < 0 || size < 1) return 0;
    if (ftruncate(fd, 0) != 0) return 0;
    if (pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;

    korvex::wav2g722::CWavReader reader;
    if (reader.Open("/proc/self/fd/" + std::to_string(fd)) == korvex::wav2g722::CWavReader::OpenResult::Ok) {
        std::uint8_t block[1280];
        while (reader.Read(block, sizeof block) > 0) {
        }
    }

    static const std::int32_t kRates[] = {16000, 24000, 32000};
    const G7221_PARAM param{16000, 1, kRates[data[0] % 3]};
    alignas(G7221_MEM_ALIGN) static std::uint8_t memory[G7221_MEM_SIZE + G7221_MEM_ALIGN];
    const G7221_MEM mem{G7221_MEM_SIZE, G7221_MEM_ALIGN, memory};
    void *decoder = nullptr;
    if (G7221_DecCreate(&param, &mem, &decoder) != G7221_OK) std::abort();
    const std::size_t frameBytes = static_cast<std::size_t>(param.nBitRate / 400);
    for (std::size_t at = 1; at + frameBytes <= size; at += frameBytes) {
        std::uint8_t pcm[G7221_FRAME_PCM_BYTES];
        G7221_DEC_PROC proc{data + at, static_cast<std::uint32_t>(frameBytes), pcm, sizeof pcm, 0, 0};
        if (G7221_Decode(decoder, &proc) != G7221_OK) std::abort();
    }
    return 0;
}
