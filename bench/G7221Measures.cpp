// Encoding speed of the G.722.1 coder as a multiple of real time on one core: a minute of
// varied sound (a chirp, tones and noise) coded at 16 kbit/s in two-frame blocks, the way the
// converter feeds it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "G7221.h"
#include "Measure.h"

namespace {

double encodeRealTime() {
    constexpr int kRate = 16000, kSeconds = 60;
    // One minute of mono 16 kHz samples: 960000 of them.
    std::vector<std::int16_t> pcm(kRate * kSeconds);
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0, 800);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A chirp whose frequency, the phase's derivative 100 + 110 t, starts at 100 Hz and rises
        // 110 Hz each second, at amplitude 6000.
        const double sweep = std::sin(2 * std::numbers::pi * (100 * t + 55 * t * t)) * 6000;
        const double tones = (std::sin(2 * std::numbers::pi * 440 * t) + std::sin(2 * std::numbers::pi * 2500 * t)) * 3000;
        // Each 10 s alternates 5 s of sweep with 5 s of the two tones, both with noise; lrint
        // rounds to the nearest sample.
        pcm[i] = static_cast<std::int16_t>(std::lrint(std::fmod(t, 10) < 5 ? sweep + noise(random) : tones + noise(random)));
    }
    const G7221_PARAM param{kRate, 1, 16000};
    G7221_MEM mem{};
    if (G7221_EncGetMemSize(&param, &mem) != G7221_OK) return -1;
    // aligned_alloc takes a size that is a multiple of the alignment, so nSize is rounded up: 1000
    // bytes at alignment 64 becomes 1024.
    void *memory = std::aligned_alloc(mem.nAlignment, (mem.nSize + mem.nAlignment - 1) / mem.nAlignment * mem.nAlignment);
    mem.pBase = memory;
    double best = 1e9;
    // Best of three runs, each with a fresh encoder built in the same memory.
    for (int run = 0; run < 3; ++run) {
        void *encoder = nullptr;
        if (G7221_EncCreate(&param, &mem, &encoder) != G7221_OK) {
            std::free(memory);
            return -1;
        }
        // Room for two 40-byte frames: 16 kbit/s over 20 ms is 320 bits.
        std::uint8_t out[80];
        best = std::min(best, bench::secondsOf([&] {
            // Steps of 640 samples, two 320-sample frames; 960000 divides evenly, so no tail is
            // left.
            for (std::size_t at = 0; at + 640 <= pcm.size(); at += 640) {
                G7221_ENC_PROC proc{reinterpret_cast<const std::uint8_t *>(&pcm[at]), G7221_BLOCK_PCM_BYTES, out,
                                    sizeof out, 0, 0};
                G7221_Encode(encoder, &proc);
            }
        }));
    }
    std::free(memory);
    // Seconds of sound per second of work: 60 s coded in 0.2 s gives 300.
    return kSeconds / best;
}

bench::Register r("g7221_encode", "seconds of 16 kHz sound coded at 16 kbit/s per second of one core; target >= 200",
                  encodeRealTime);

}  // namespace
