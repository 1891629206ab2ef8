#pragma once
// G.711 (A-law or mu-law) to 16-bit samples, through libavcodec.
#include <cstdint>
#include <vector>

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
}

namespace splay {

class AudioDecoder {
public:
    AudioDecoder() = default;
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    // muLaw false: A-law. Mono.
    bool open(bool muLaw, int sampleRate);
    bool isOpen() const { return ctx_ != nullptr; }
    int sampleRate() const { return rate_; }
    // Appends the samples of one chunk to `out`.
    bool decode(const std::uint8_t *data, std::size_t n, std::vector<std::int16_t> &out);

private:
    void close();
    AVCodecContext *ctx_ = nullptr;
    AVPacket *pkt_ = nullptr;
    AVFrame *frame_ = nullptr;
    int rate_ = 8000;
};

}  // namespace splay
