#pragma once
// The sound of a recording to 16-bit mono samples, through libavcodec: G.711 (A-law or
// mu-law) as recorders write it, and MPEG audio (layers 1-3) or AAC (ADTS) as other muxers do,
// whose frames may be cut anywhere by the packets and are mixed down to mono.
#include <cstdint>
#include <vector>

extern "C" {
struct AVCodecContext;
struct AVCodecParserContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
}

namespace splay {

enum class AudioKind : std::uint8_t { None, Alaw, Ulaw, MpegAudio, Aac };

// What the stream type of a program stream map names (0 when there is none); None for a type
// that is not sound this library plays.
AudioKind audioKindOfStreamType(std::uint8_t streamType);

class AudioDecoder {
public:
    AudioDecoder() = default;
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    // `sampleRate` is G.711's (MPEG audio and AAC carry theirs).
    bool open(AudioKind kind, int sampleRate);
    bool isOpen() const { return kind_ != AudioKind::None; }
    // Samples per second of what decode() gives (known for MPEG audio and AAC once a frame was
    // decoded).
    int sampleRate() const { return rate_; }
    // Appends the samples of one chunk to `out`; false when nothing in it could be decoded.
    bool decode(const std::uint8_t *data, std::size_t n, std::vector<std::int16_t> &out);

private:
    void close();
    bool openCodec(int codecId);
    bool decodePacket(const std::uint8_t *data, std::size_t n, std::vector<std::int16_t> &out);
    void convert(std::vector<std::int16_t> &out);

    AudioKind kind_ = AudioKind::None;
    AVCodecContext *ctx_ = nullptr;
    AVCodecParserContext *parser_ = nullptr;  // MPEG audio and AAC: frames out of the chunks
    std::vector<std::uint8_t> padded_;        // the chunk the parser reads, with libavcodec's padding
    AVCodecContext *parseCtx_ = nullptr;      // what the parser learns about the stream
    AVPacket *pkt_ = nullptr;
    AVFrame *frame_ = nullptr;
    SwrContext *swr_ = nullptr;               // to mono 16-bit, when the decoder gives other
    int rate_ = 8000;
};

}  // namespace splay
