/*
 * Makes a recording's thumbnail in two steps that run in order. ReadThumbnail opens the recording,
 * shows frame 0 and takes it from the player library as a 24-bit BMP. It checks the BMP header,
 * then scales the picture with libswscale into an RgbPicture whose size FitThumbnail derives from
 * the shown shape. WritePng encodes that picture with libavcodec's PNG encoder and hands the bytes
 * to writeOutput. The deleter structs let unique_ptr release the scaler and the FFmpeg codec
 * objects on every early return.
 */
#include "Thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "CliCommon.h"
#include "StreamPlay.h"
#include "korvex/ShownPictureSize.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace korvex::cli {
namespace {

// The 14-byte file header plus the 40-byte info header; the pixel rows follow directly.
constexpr std::size_t kBmpHeaderBytes = 54;

// Reads a little-endian 32-bit field, as the BMP header stores them.
std::uint32_t le32(const std::uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }

int fail(const char *path, const char *why) {
    std::fprintf(stderr, "korvex-thumbnail: %s: %s\n", path, why);
    return kExitFile;
}

struct SwsFree {
    void operator()(SwsContext *c) const { sws_freeContext(c); }
};
struct CodecFree {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

}  // namespace

void FitThumbnail(int shownWidth, int shownHeight, int box, int &width, int &height) {
    // Scale is capped at 1, so the picture is never enlarged: 1920 x 1080 into 256 gives 256/1920
    // ≈ 0.133, which makes 256 x 144.
    const double scale = std::min(1.0, double(box) / std::max(shownWidth, shownHeight));
    width = std::max(1, int(std::lround(shownWidth * scale)));
    height = std::max(1, int(std::lround(shownHeight * scale)));
}

int ReadThumbnail(const char *path, int box, RgbPicture &out) {
    // The same library calls as `korvex-cli snapshot --frame 0 --format bmp`.
    Session s;
    if (int r = s.open(path, false)) return r;
    const int32_t port = s.port();
    if (!SPlay_SetCurrentFrameNum(port, 0)) return fail(path, errorText(SPlay_GetLastError(port)));
    int32_t w = 0, h = 0;
    if (!SPlay_GetPictureSize(port, &w, &h) || w <= 0 || h <= 0) return fail(path, "no picture decoded");
    // Room for 3 bytes a pixel, up to 3 padding bytes a row and 1024 spare bytes.
    std::vector<std::uint8_t> bmp(static_cast<std::size_t>(w) * h * 3 + 4 * h + 1024);
    std::uint32_t written = 0;
    if (!SPlay_GetBMP(port, bmp.data(), static_cast<std::uint32_t>(bmp.size()), &written))
        return fail(path, errorText(SPlay_GetLastError(port)));

    // A 24-bit bottom-up BMP of the picture's own size (PictureConverter's encodeBmp).
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t(3);
    // Checks the length, the 'BM' mark, width and height at offsets 18 and 22, and 24 bits a pixel
    // at 28; a positive height is what bottom-up order relies on.
    if (written < kBmpHeaderBytes + rowBytes * h || bmp[0] != 'B' || bmp[1] != 'M' ||
        le32(&bmp[18]) != std::uint32_t(w) || le32(&bmp[22]) != std::uint32_t(h) || bmp[28] != 24)
        return fail(path, "the library's picture is not the expected BMP");

    // At the shape the player shows it.
    const PictureSize shown = ShownPictureSize({w, h});
    // The shown size may differ from w x h; the scaler stretches the picture to that shape.
    FitThumbnail(shown.width, shown.height, box, out.width, out.height);
    out.rgb.assign(static_cast<std::size_t>(out.width) * out.height * 3, 0);

    // Area averaging: every source pixel counts when the picture shrinks a lot.
    std::unique_ptr<SwsContext, SwsFree> sws(sws_getContext(w, h, AV_PIX_FMT_BGR24, out.width, out.height,
                                                            AV_PIX_FMT_RGB24, SWS_AREA, nullptr, nullptr, nullptr));
    if (!sws) return fail(path, "cannot scale the picture");
    // The last row of the BMP is the top of the picture: read it upwards.
    const std::uint8_t *src[4] = {bmp.data() + kBmpHeaderBytes + rowBytes * (h - 1), nullptr, nullptr, nullptr};
    const int srcStride[4] = {-static_cast<int>(rowBytes), 0, 0, 0};
    std::uint8_t *dst[4] = {out.rgb.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {out.width * 3, 0, 0, 0};
    // All h rows are scaled as one slice; anything short of the full output height is a failure.
    if (sws_scale(sws.get(), src, srcStride, 0, h, dst, dstStride) != out.height)
        return fail(path, "cannot scale the picture");
    return kExitOk;
}

bool WritePng(const RgbPicture &picture, const std::string &source, const std::string &path) {
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!codec) return false;
    std::unique_ptr<AVCodecContext, CodecFree> ctx(avcodec_alloc_context3(codec));
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!ctx || !frame || !packet) return false;
    ctx->width = picture.width;
    ctx->height = picture.height;
    ctx->pix_fmt = AV_PIX_FMT_RGB24;
    // The encoder needs a time base to open; one frame is encoded.
    ctx->time_base = AVRational{1, 25};
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return false;
    frame->format = AV_PIX_FMT_RGB24;
    frame->width = picture.width;
    frame->height = picture.height;
    // The frame only points at the picture's buffer and the encoder reads from it.
    frame->data[0] = const_cast<std::uint8_t *>(picture.rgb.data());
    frame->linesize[0] = picture.width * 3;
    // One frame sent and one packet received: the PNG encoder returns the whole image as one
    // packet.
    if (avcodec_send_frame(ctx.get(), frame.get()) < 0 || avcodec_receive_packet(ctx.get(), packet.get()) < 0)
        return false;

    // A file manager names the output itself and may write over an older thumbnail; the
    // recording itself is never replaced.
    return writeOutput(path, packet->data, static_cast<std::size_t>(packet->size), WriteRules().Input(source));
}

}  // namespace korvex::cli
