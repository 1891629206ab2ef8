#pragma once
// libavcodec H.264 / H.265 decoding with frame threads.
#include <cstdint>
#include <deque>

#include "demux/AccessUnit.h"

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
}

namespace splay {

class VideoDecoder {
public:
    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    // threads: 0 = one per core. lowRes: decode at half size where the codec allows it.
    bool open(Codec codec, int threads = 0);
    void close();
    bool isOpen() const { return ctx_ != nullptr; }
    void flush();
    // Sends one access unit; `tag` comes back with the picture it produced.
    bool send(const std::uint8_t *data, std::size_t n, std::int64_t tag);
    // Signals the end of input so that the last pictures come out.
    void sendEnd();
    // Receives the next picture in display order into `frame` (unreffed first); false when
    // the decoder needs more input or is drained. `tag` is the tag of its access unit.
    bool receive(AVFrame *frame, std::int64_t *tag);

private:
    void dropParked();

    std::deque<AVFrame *> parked_;
    AVCodecContext *ctx_ = nullptr;
    AVPacket *pkt_ = nullptr;
    Codec codec_ = Codec::Unknown;
    int threads_ = 0;
};

}  // namespace splay
