#pragma once
// The AVI file being written: libavformat's AVI muxer (idx1, and OpenDML parts past 1 GiB)
// over a temporary file beside the target, written through one large buffer. Renamed to the
// target by commit(); removed when destroyed uncommitted.
#include <cstdint>
#include <memory>
#include <string>

#include "korvex/TemporaryFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace fmtcvt {

struct VideoFormat {
    AVCodecID codec = AV_CODEC_ID_H264;
    int width = 0, height = 0, fps = 25;
};
struct AudioFormat {
    AVCodecID codec = AV_CODEC_ID_NONE;  // none: no sound track
    int bitRate = 64000;
};

class AviOutput {
public:
    AviOutput() = default;
    ~AviOutput();
    AviOutput(const AviOutput &) = delete;
    AviOutput &operator=(const AviOutput &) = delete;

    bool open(const std::string &target, const VideoFormat &video, const AudioFormat &audio, std::size_t bufferBytes);
    // Times in the stream's own units (frames; samples).
    bool writeVideo(const std::uint8_t *data, std::size_t size, std::int64_t pts, std::int64_t dts, bool key);
    bool writeAudio(const std::uint8_t *data, std::size_t size, std::int64_t samplePts, int samples);
    // Finishes the indexes and headers and writes out what is buffered.
    bool finish();
    // Flushes the finished file to the disk and renames it to the target.
    bool commit();

private:
    static int writeBytes(void *opaque, std::uint8_t *buf, int size);
    static std::int64_t seekTo(void *opaque, std::int64_t offset, int whence);

    std::unique_ptr<korvex::CTemporaryFile> file_;
    int fd_ = -1;  // file_'s, for the I/O callbacks
    bool ioFailed_ = false;
    AVFormatContext *oc_ = nullptr;
    AVIOContext *pb_ = nullptr;
    AVPacket *packet_ = nullptr;
    int videoIndex_ = -1, audioIndex_ = -1;
};

}  // namespace fmtcvt
