/*
 * Turns decoded frames into packed pixels, and packed pixels into BMP or JPEG files. toRgb32
 * handles 4:2:0 frames with its own plane scalers and YUV converters, reusing planes_ across
 * calls. Other formats, and toPacked24, go through one libswscale context shared by both methods,
 * which sws_getCachedContext rebuilds whenever the sizes or formats differ from the last call.
 * setPortable passes its flag on to all four helpers.
 */
#include "output/PictureConverter.h"

#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
#include <libavutil/pixfmt.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace splay {
namespace {

constexpr int kRowAlign = 64;  // libswscale's vector code wants aligned rows
// libswscale's vector code stores whole blocks: where a row's width is not a multiple of its
// block it writes up to 60 bytes past the end of the last row. Its destinations get that room.
constexpr std::size_t kSwscaleTail = 64;

// Rounds up to a multiple of 64: 100 bytes become 128.
int alignRow(int bytes) { return (bytes + kRowAlign - 1) / kRowAlign * kRowAlign; }

bool scalesByPlanes(const AVFrame *f) {
    return f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUVJ420P;
}

}  // namespace

PictureConverter::~PictureConverter() { sws_freeContext(ctx_); }

void PictureConverter::setPortable(bool on) {
    luma_.setPortable(on);
    chroma_.setPortable(on);
    limitedRange_.setPortable(on);
    fullRange_.setPortable(on);
}

bool PictureConverter::toRgb32(const AVFrame *src, std::vector<std::uint8_t> &dst, int &width, int &height,
                               int &stride, int outWidth, int outHeight, bool highQuality) {
    if (!src || src->width <= 0 || src->height <= 0) return false;
    width = outWidth > 0 ? outWidth : src->width;
    height = outHeight > 0 ? outHeight : src->height;
    stride = width * 4;
    // Bicubic when high quality is asked for, fast bilinear otherwise; only the libswscale path
    // uses these flags.
    const int flags = highQuality ? SWS_BICUBIC : SWS_FAST_BILINEAR;
    const std::uint8_t *const *in = src->data;
    const int *inStrides = src->linesize;
    int inWidth = src->width, inHeight = src->height;
    const std::uint8_t *scaled[4] = {};
    int scaledStrides[4] = {};
    // Only 4:2:0 frames are scaled plane by plane; other formats are scaled inside libswscale.
    if ((width != src->width || height != src->height) && scalesByPlanes(src)) {
        // Colour planes round up, so a width of 641 needs 321 colour columns.
        const int cw = (width + 1) / 2, ch = (height + 1) / 2;
        const int yStride = alignRow(width), cStride = alignRow(cw);
        const std::size_t ySize = static_cast<std::size_t>(yStride) * height;
        const std::size_t cSize = static_cast<std::size_t>(cStride) * ch;
        planes_.resize(ySize + 2 * cSize + kRowAlign);
        // The extra kRowAlign bytes let base move up to the next 64-byte boundary: a buffer 16
        // bytes into a block moves 48, and one already aligned moves the full 64.
        std::uint8_t *base = planes_.data() + (kRowAlign - reinterpret_cast<std::uintptr_t>(planes_.data()) % kRowAlign);
        scaled[0] = base;
        scaled[1] = base + ySize;
        scaled[2] = base + ySize + cSize;
        scaledStrides[0] = yStride;
        scaledStrides[1] = scaledStrides[2] = cStride;
        luma_.scale({src->data[0], src->linesize[0], src->width, src->height}, base, yStride, width, height,
                    highQuality);
        // The colour planes cover the picture at half its size, an odd edge included.
        const PlaneScaler::Plane u{src->data[1], src->linesize[1], (src->width + 1) / 2, (src->height + 1) / 2,
                                   src->width / 2.0, src->height / 2.0};
        PlaneScaler::Plane v = u;
        v.data = src->data[2];
        v.stride = src->linesize[2];
        chroma_.scale(u, base + ySize, cStride, cw, ch, highQuality, width / 2.0, height / 2.0);
        chroma_.scale(v, base + ySize + cSize, cStride, cw, ch, highQuality, width / 2.0, height / 2.0);
        in = scaled;
        inStrides = scaledStrides;
        inWidth = width;
        inHeight = height;
    }
    dst.resize(static_cast<std::size_t>(stride) * height + kSwscaleTail);
    // The converter takes one stride for both colour planes and does no scaling, so it is used
    // only when the planes already match the output size and their strides agree; JPEG-range
    // frames get the full-range converter.
    if (scalesByPlanes(src) && inWidth == width && inHeight == height && in[1] && in[2] &&
        inStrides[1] == inStrides[2]) {
        const YuvToRgb &yuv = src->format == AV_PIX_FMT_YUVJ420P ? fullRange_ : limitedRange_;
        yuv.convert(in[0], inStrides[0], in[1], in[2], inStrides[1], width, height, dst.data(), stride);
        return true;
    }
    ctx_ = sws_getCachedContext(ctx_, inWidth, inHeight, static_cast<AVPixelFormat>(src->format), width, height,
                                AV_PIX_FMT_BGR0, flags, nullptr, nullptr, nullptr);
    if (!ctx_) return false;
    std::uint8_t *planes[4] = {dst.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    // sws_scale returns the number of output rows written, so anything short of the full height
    // counts as failure.
    return sws_scale(ctx_, in, inStrides, 0, inHeight, planes, strides) == height;
}

bool PictureConverter::toPacked24(const AVFrame *src, std::vector<std::uint8_t> &dst, bool bgr) {
    if (!src || src->width <= 0 || src->height <= 0) return false;
    ctx_ = sws_getCachedContext(ctx_, src->width, src->height, static_cast<AVPixelFormat>(src->format), src->width,
                                src->height, bgr ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr,
                                nullptr, nullptr);
    if (!ctx_) return false;
    // Rows are packed without padding, three bytes a pixel.
    const int stride = src->width * 3;
    dst.resize(static_cast<std::size_t>(stride) * src->height + kSwscaleTail);
    std::uint8_t *planes[4] = {dst.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    return sws_scale(ctx_, src->data, src->linesize, 0, src->height, planes, strides) == src->height;
}

namespace {
void put16(std::uint8_t *p, std::uint16_t v) {
    p[0] = v & 0xFF;
    p[1] = v >> 8;
}
void put32(std::uint8_t *p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}
}  // namespace

std::vector<std::uint8_t> encodeBmp(const std::uint8_t *bgr, int width, int height) {
    // BMP rows are padded to four bytes: a width of 10 needs 30 bytes and is stored in 32.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    // The 54 bytes are a 14-byte file header followed by the 40-byte info header written below;
    // padding bytes stay zero.
    std::vector<std::uint8_t> out(54 + imageBytes, 0);
    std::uint8_t *h = out.data();
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, static_cast<std::uint32_t>(out.size()));
    put32(h + 10, 54);
    put32(h + 14, 40);
    put32(h + 18, static_cast<std::uint32_t>(width));
    put32(h + 22, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
    put16(h + 26, 1);
    put16(h + 28, 24);
    put32(h + 34, imageBytes);
    put32(h + 38, 2835);  // 72 dpi
    put32(h + 42, 2835);
    // Input row y goes to stored row height - 1 - y, so the first input row is stored last, as
    // bottom-up rows require.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + 54 + static_cast<std::size_t>(height - 1 - y) * rowBytes,
                    bgr + static_cast<std::size_t>(y) * width * 3, static_cast<std::size_t>(width) * 3);
    return out;
}

std::vector<std::uint8_t> encodeJpeg(const std::uint8_t *rgb, int width, int height, int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // jpeg_mem_dest allocates the output buffer and reports its size when compression finishes;
    // the bytes are copied into the vector and the buffer freed.
    unsigned char *mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Rows are handed over one at a time straight from the input; next_scanline advances with each
    // write.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> out(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return out;
}

}  // namespace splay
