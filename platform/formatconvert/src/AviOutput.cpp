/*
 * Writes an AVI through libavformat's muxer into a temporary file. A custom I/O context sends the
 * muxer's writes and seeks to that file. open must succeed before the write calls, finish writes
 * the trailer and flushes, and only commit gives the file its target name. A write error seen by a
 * callback is latched in ioFailed_ and checked after each step.
 */
#include "AviOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace fmtcvt {

AviOutput::~AviOutput() {
    if (oc_) {
        // The I/O context is freed below together with its buffer, so the format context must not
        // keep it.
        oc_->pb = nullptr;
        avformat_free_context(oc_);
    }
    if (pb_) {
        // avio_context_free leaves the buffer alone, and libavio may have replaced it, so
        // pb_->buffer is freed rather than the pointer allocated in open.
        av_freep(&pb_->buffer);
        avio_context_free(&pb_);
    }
    av_packet_free(&packet_);
}

int AviOutput::writeBytes(void *opaque, std::uint8_t *buf, int size) {
    auto *self = static_cast<AviOutput *>(opaque);
    if (!self->file_->Write(buf, static_cast<std::size_t>(size))) {
        self->ioFailed_ = true;
        // The flag keeps the failure visible even where libavformat drops the error code.
        return AVERROR(EIO);
    }
    return size;
}

std::int64_t AviOutput::seekTo(void *opaque, std::int64_t offset, int whence) {
    auto *self = static_cast<AviOutput *>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(self->fd_, &st) == 0 ? st.st_size : AVERROR(EIO);
    }
    // AVSEEK_FORCE is a libavio hint and not a valid whence for lseek, so it is masked off.
    const off_t r = ::lseek(self->fd_, offset, whence & ~AVSEEK_FORCE);
    return r < 0 ? AVERROR(errno) : r;
}

bool AviOutput::open(const std::string &target, const VideoFormat &video, const AudioFormat &audio,
                     std::size_t bufferBytes) {
    file_ = std::make_unique<korvex::CTemporaryFile>(target);
    if (!file_->IsOpen()) return false;
    fd_ = file_->Fd();

    // Each failing step returns false and leaves what was made so far for the destructor.
    if (avformat_alloc_output_context2(&oc_, nullptr, "avi", nullptr) < 0 || !oc_) return false;
    auto *ioBuffer = static_cast<unsigned char *>(av_malloc(bufferBytes));
    if (!ioBuffer) return false;
    pb_ = avio_alloc_context(ioBuffer, static_cast<int>(bufferBytes), 1, this, nullptr, &AviOutput::writeBytes,
                             &AviOutput::seekTo);
    if (!pb_) {
        // pb_ was not created, so nothing else owns the buffer.
        av_free(ioBuffer);
        return false;
    }
    oc_->pb = pb_;
    packet_ = av_packet_alloc();
    if (!packet_) return false;

    AVStream *vs = avformat_new_stream(oc_, nullptr);
    if (!vs) return false;
    vs->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    vs->codecpar->codec_id = video.codec;
    // libavformat's AVI writer has no default tag for H.265; readers know it as HEVC.
    if (video.codec == AV_CODEC_ID_HEVC) vs->codecpar->codec_tag = MKTAG('H', 'E', 'V', 'C');
    vs->codecpar->width = video.width;
    vs->codecpar->height = video.height;
    // Video times count frames: at 25 fps, pts 50 is 2 s.
    vs->time_base = AVRational{1, video.fps};
    vs->avg_frame_rate = vs->r_frame_rate = AVRational{video.fps, 1};
    videoIndex_ = vs->index;
    if (audio.codec != AV_CODEC_ID_NONE) {
        AVStream *as = avformat_new_stream(oc_, nullptr);
        if (!as) return false;
        const bool pcm = audio.codec == AV_CODEC_ID_PCM_S16LE;
        as->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        as->codecpar->codec_id = audio.codec;
        as->codecpar->sample_rate = 8000;
        av_channel_layout_default(&as->codecpar->ch_layout, 1);
        as->codecpar->bits_per_coded_sample = pcm ? 16 : 8;
        as->codecpar->block_align = pcm ? 2 : 1;
        // Mono 8 kHz 16-bit PCM is 8000 × 16 = 128000 bit/s, while G.711 keeps the given rate.
        as->codecpar->bit_rate = pcm ? 128000 : audio.bitRate;
        as->time_base = AVRational{1, 8000};
        audioIndex_ = as->index;
    }
    return avformat_write_header(oc_, nullptr) >= 0 && !ioFailed_;
}

bool AviOutput::writeVideo(const std::uint8_t *data, std::size_t size, std::int64_t pts, std::int64_t dts, bool key) {
    // The muxer only reads the packet: it borrows the caller's bytes.
    packet_->data = const_cast<std::uint8_t *>(data);
    packet_->size = static_cast<int>(size);
    packet_->stream_index = videoIndex_;
    packet_->pts = pts;
    packet_->dts = dts;
    packet_->duration = 1;
    packet_->flags = key ? AV_PKT_FLAG_KEY : 0;
    const int r = av_write_frame(oc_, packet_);
    // The pointer is cleared again, so the reused packet never keeps the caller's bytes.
    packet_->data = nullptr;
    packet_->size = 0;
    return r >= 0 && !ioFailed_;
}

bool AviOutput::writeAudio(const std::uint8_t *data, std::size_t size, std::int64_t samplePts, int samples) {
    // With no sound track, sound is accepted and dropped.
    if (audioIndex_ < 0) return true;
    packet_->data = const_cast<std::uint8_t *>(data);
    packet_->size = static_cast<int>(size);
    packet_->stream_index = audioIndex_;
    packet_->pts = packet_->dts = samplePts;
    // The time base is 1/8000, so samplePts and the duration count samples.
    packet_->duration = samples;
    packet_->flags = AV_PKT_FLAG_KEY;
    const int r = av_write_frame(oc_, packet_);
    packet_->data = nullptr;
    packet_->size = 0;
    return r >= 0 && !ioFailed_;
}

bool AviOutput::finish() {
    if (av_write_trailer(oc_) < 0) return false;
    // The trailer may leave bytes in the buffer, and pb_->error reports any error from this flush.
    avio_flush(pb_);
    return !ioFailed_ && pb_->error >= 0;
}

bool AviOutput::commit() {
    // fd_ is cleared first, so a later seek callback fails in lseek instead of using the
    // descriptor.
    fd_ = -1;
    return file_->Commit();
}

}  // namespace fmtcvt
