#pragma once
// The sound device (SDL2), shared by the process: one port has the sound at a time. The port
// that plays lays its samples on a timeline by their time stamps; the device plays the timeline
// at its own pace, and that pace is the player's clock at normal speed, so pictures follow the
// sound. A gap in the samples plays as silence and late samples are dropped, so the sound never
// drifts from the pictures.
#include <SDL2/SDL.h>

#include "StreamPlay.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace splay {

class AudioOutput {
public:
    static AudioOutput &instance();

    // Gives the sound to `port`, opening the device if needed; false when no device opens.
    bool acquire(std::int32_t port);
    void release(std::int32_t port);
    void releaseAny();
    bool owns(std::int32_t port) const;
    void setVolume(std::int32_t port, std::uint32_t volume);  // 0..0xFFFF, kept for the port
    double gain(std::int32_t port) const;                       // what that volume multiplies by

    // A new run of `serial` begins: samples of other runs go.
    void prepare(std::int32_t port, std::uint64_t serial);
    // The owner's timeline: from `posUs` of the stream, for pictures of `serial`.
    void start(std::int32_t port, std::uint64_t serial, std::int64_t posUs);
    void halt(std::int32_t port);
    void push(std::int32_t port, std::uint64_t serial, std::int64_t ptsUs, const std::int16_t *samples, std::size_t n,
              int rate);
    // Stream time being heard now, while the timeline of `serial` runs.
    std::optional<std::int64_t> clockUs(std::int32_t port, std::uint64_t serial) const;
    bool running(std::int32_t port) const;

    struct Stats {
        std::uint64_t samplesOut = 0;   // since the device opened
        std::uint64_t audibleOut = 0;   // of them, taken from the recording (not gap silence)
        std::int64_t lastAudiblePtsUs = -1;
        std::int64_t lastAudibleAtClockUs = -1;  // the timeline position it was played at
    };
    Stats stats() const;

    static constexpr int kRate = 8000;

private:
    AudioOutput() = default;
    static void callback(void *user, Uint8 *stream, int len);
    void fill(std::int16_t *out, int n);
    std::int64_t usOf(std::int64_t samples) const { return samples * 1000000 / kRate; }
    std::int64_t samplesOf(std::int64_t us) const { return us * kRate / 1000000; }

    struct Chunk {
        std::int64_t start;  // timeline sample of data[0]
        std::vector<std::int16_t> data;
    };

    std::mutex deviceMutex_;  // opening and closing the device
    SDL_AudioDeviceID device_ = 0;
    int bufferSamples_ = 0;

    mutable std::mutex mutex_;  // everything below; taken by the device's thread in callback()
    std::int32_t owner_ = -1;
    std::int32_t gain_[SPLAY_MAX_PORT] = {};  // by port, 16.16
    bool running_ = false;
    std::uint64_t serial_ = 0;
    std::int64_t pos_ = 0;         // next timeline sample to write
    std::int64_t cbPos_ = 0;       // pos_ after the last callback
    std::int64_t cbWallNs_ = 0;    // when it ran
    std::deque<Chunk> ring_;
    std::size_t ringSamples_ = 0;
    Stats stats_;
};

}  // namespace splay
