#pragma once
// libavcodec H.264 / H.265 decoding with frame threads.
#include <cstdint>
#include <deque>
#include <utility>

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

    // How far the decoder may go with damaged input.
    enum class Checks {
        Conceal,  // show damaged pictures as well as they can be (playback, snapshots)
        // Frame threads off (their reports of damage depend on timing), and every bitstream
        // check on: a damaged picture is reported or refused the same way on every run.
        Strict,
    };
    enum class SendResult {
        Taken,
        TakenWithError,  // taken, but the decoder reported damage in a picture in flight
        Refused,
    };

    // threads: 0 = one per core.
    bool open(Codec codec, int threads = 0, Checks checks = Checks::Conceal);
    void close();
    bool isOpen() const { return ctx_ != nullptr; }
    void flush();
    // Sends one access unit; `tag` comes back with the picture it produced. libavcodec reports
    // a decoding error of a picture in flight (this one, or with frame threads an earlier one)
    // from the send of a unit it has already taken: that unit still comes out.
    SendResult send(const std::uint8_t *data, std::size_t n, std::int64_t tag);
    // Decoding errors reported while receiving pictures since the last call (counted once).
    int takeReceiveErrors() { return std::exchange(receiveErrors_, 0); }
    bool frameThreads() const { return frameThreads_; }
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
    bool frameThreads_ = false;
    int receiveErrors_ = 0;
};

}  // namespace splay
