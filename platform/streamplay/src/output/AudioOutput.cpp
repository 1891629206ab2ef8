/*
 * Keeps one SDL audio device for the process and lets one port at a time feed it. The owner calls
 * prepare with a run serial, pushes stamped samples (resampled to kRate and queued as chunks on a
 * sample timeline) and calls start to set the timeline position. The device's thread, in fill,
 * walks pos_ through the chunks, plays silence where none covers it and records where and when it
 * stopped, and clockUs turns that into the stream time heard. Wherever both locks are held,
 * deviceMutex_ is taken before mutex_.
 */
#include "output/AudioOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "StreamPlay.h"
#include "korvex/DebugOutput.h"

namespace splay {
namespace {

constexpr std::size_t kMaxRingSamples = AudioOutput::kRate * 4;  // ahead of the pictures, at most

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

AudioOutput &AudioOutput::instance() {
    static AudioOutput *a = new AudioOutput;  // lives until the process ends: the device thread may still run
    return *a;
}

// Only a change of owner clears the queue and stops the timeline; the same port acquiring again
// keeps what it has pushed.
bool AudioOutput::acquire(std::int32_t port) {
    if (port < 0 || port >= SPLAY_MAX_PORT) return false;
    std::lock_guard<std::mutex> dl(deviceMutex_);
    if (!device_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            korvex::debugOutputF("StreamPlay: no sound (%s)", SDL_GetError());
            return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 256;
        want.callback = &AudioOutput::callback;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) {
            korvex::debugOutputF("StreamPlay: no sound device (%s)", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // The device's actual buffer length; clockUs uses it as the delay between writing a sample
        // and hearing it.
        bufferSamples_ = have.samples > 0 ? have.samples : 256;
        SDL_PauseAudioDevice(device_, 0);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (owner_ != port) {
        running_ = false;
        ring_.clear();
        ringSamples_ = 0;
    }
    owner_ = port;
    return true;
}

void AudioOutput::release(std::int32_t port) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (owner_ != port) return;
    }
    releaseAny();
}

// mutex_ is let go before the device closes: closing waits for a running callback, which takes
// mutex_, so holding it there would deadlock.
void AudioOutput::releaseAny() {
    std::lock_guard<std::mutex> dl(deviceMutex_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        owner_ = -1;
        running_ = false;
        ring_.clear();
        ringSamples_ = 0;
    }
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

double AudioOutput::gain(std::int32_t port) const {
    if (port < 0 || port >= SPLAY_MAX_PORT) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    return gain_[port] / 65536.0;
}

bool AudioOutput::owns(std::int32_t port) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return owner_ == port && port >= 0;
}

void AudioOutput::setVolume(std::int32_t port, std::uint32_t volume) {
    if (port < 0 || port >= SPLAY_MAX_PORT) return;
    // The volume is a slider position on a cubic (perceived loudness) scale, as with the
    // common-format engine, so the same position sounds the same in both.
    const double v = std::min<std::uint32_t>(volume, 0xFFFF) / 65535.0;
    std::lock_guard<std::mutex> lock(mutex_);
    // Example: 0x8000 gives v of about 0.5, cubed 0.125, stored as 8192; 0xFFFF gives 65536, a
    // gain of exactly 1.
    gain_[port] = static_cast<std::int32_t>(std::lround(v * v * v * 65536.0));
}

void AudioOutput::prepare(std::int32_t port, std::uint64_t serial) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Repeating the current serial keeps the queued samples.
    if (owner_ != port || serial == serial_) return;
    ring_.clear();
    ringSamples_ = 0;
    serial_ = serial;
    running_ = false;
}

void AudioOutput::start(std::int32_t port, std::uint64_t serial, std::int64_t posUs) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (owner_ != port) return;
    if (serial != serial_) {
        ring_.clear();
        ringSamples_ = 0;
    }
    serial_ = serial;
    running_ = true;
    // samplesOf truncates: 1.5 s at 8000 Hz is sample 12000.
    pos_ = samplesOf(posUs);
    // Until the device asks for more, the samples written now are one buffer away from being
    // heard.
    cbPos_ = pos_;
    cbWallNs_ = steadyNs();
}

void AudioOutput::halt(std::int32_t port) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (owner_ != port) return;
    running_ = false;
}

bool AudioOutput::running(std::int32_t port) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return owner_ == port && running_;
}

void AudioOutput::push(std::int32_t port, std::uint64_t serial, std::int64_t ptsUs, const std::int16_t *samples,
                       std::size_t n, int rate) {
    if (n == 0 || rate <= 0) return;
    std::vector<std::int16_t> data;
    if (rate == kRate) {
        data.assign(samples, samples + n);
    } else {
        // Nearest-neighbour resampling: 160 samples at 16000 Hz become 80, with output i taking
        // source 2i; lower rates repeat source samples.
        const std::size_t m = static_cast<std::size_t>(std::uint64_t(n) * kRate / std::uint64_t(rate));
        data.resize(m);
        for (std::size_t i = 0; i < m; ++i) data[i] = samples[std::min(n - 1, std::size_t(std::uint64_t(i) * rate / kRate))];
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (owner_ != port || serial != serial_) return;
    const std::int64_t start = samplesOf(ptsUs);
    if (running_ && start + std::int64_t(data.size()) <= pos_) return;  // already too late to be heard
    ringSamples_ += data.size();
    ring_.push_back(Chunk{start, std::move(data)});
    // With more than four seconds queued, the earliest-pushed chunks are dropped first, whatever
    // their time stamps.
    while (ringSamples_ > kMaxRingSamples && !ring_.empty()) {
        ringSamples_ -= ring_.front().data.size();
        ring_.pop_front();
    }
}

std::optional<std::int64_t> AudioOutput::clockUs(std::int32_t port, std::uint64_t serial) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (owner_ != port || !running_ || serial != serial_) return std::nullopt;
    // What was written last is heard over the next buffer period: the position heard now is
    // one buffer behind the write position, moving on with the wall clock until the device
    // asks again.
    const std::int64_t buffer = bufferSamples_;
    // Example: with a 256-sample buffer, cbPos_ at 12256 and 10 ms since the last callback (80
    // samples), the heard position is 12080, or 1510000 us. The min stops the estimate from
    // passing the last written sample when a callback is late.
    const std::int64_t elapsed = (steadyNs() - cbWallNs_) * kRate / 1000000000;
    const std::int64_t heard = cbPos_ - buffer + std::min(elapsed, buffer);
    return usOf(heard);
}

AudioOutput::Stats AudioOutput::stats() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stats_;
}

void AudioOutput::callback(void *user, Uint8 *stream, int len) {
    // len is in bytes; the device was opened as 16-bit mono, so it holds len / 2 samples.
    static_cast<AudioOutput *>(user)->fill(reinterpret_cast<std::int16_t *>(stream), len / 2);
}

void AudioOutput::fill(std::int16_t *out, int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Silence here leaves pos_ and the clock fields untouched.
    if (!running_ || owner_ < 0) {
        std::memset(out, 0, static_cast<std::size_t>(n) * 2);
        return;
    }
    const std::int32_t gain = gain_[owner_];
    for (int i = 0; i < n; ++i, ++pos_) {
        // Chunks wholly behind pos_ are dropped. Only the front chunk is read, so a front chunk
        // that starts after pos_ gives silence until the timeline reaches it.
        while (!ring_.empty() && ring_.front().start + std::int64_t(ring_.front().data.size()) <= pos_) {
            ringSamples_ -= ring_.front().data.size();
            ring_.pop_front();
        }
        std::int16_t s = 0;
        if (!ring_.empty() && ring_.front().start <= pos_) {
            const Chunk &c = ring_.front();
            const std::size_t at = static_cast<std::size_t>(pos_ - c.start);
            // Gain is 16.16, so >> 16 scales back: a sample of 1000 at gain 8192 plays as 125.
            s = static_cast<std::int16_t>((std::int32_t(c.data[at]) * gain) >> 16);
            ++stats_.audibleOut;
            stats_.lastAudiblePtsUs = usOf(c.start + std::int64_t(at));
            stats_.lastAudibleAtClockUs = usOf(pos_);
        }
        out[i] = s;
    }
    stats_.samplesOut += static_cast<std::uint64_t>(n);
    // These two fields anchor the clock estimate until the next callback.
    cbPos_ = pos_;
    cbWallNs_ = steadyNs();
}

}  // namespace splay
