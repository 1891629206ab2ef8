#pragma once
// Decoded pictures to the 32-bit pixels windows and callbacks get, and to BMP / JPEG files.
#include <cstdint>
#include <vector>

#include "output/PlaneScaler.h"
#include "output/YuvToRgb.h"

extern "C" {
struct AVFrame;
struct SwsContext;
}

namespace splay {

class PictureConverter {
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter &) = delete;
    PictureConverter &operator=(const PictureConverter &) = delete;

    // Converts to B, G, R, X rows of the given size (the picture's own size when 0). A 4:2:0
    // picture of 8-bit planes (what the decoders give) is scaled plane by plane, the colour
    // planes at their quarter size, and converted at the size shown (YuvToRgb); other kinds go
    // through libswscale in one step.
    bool toRgb32(const AVFrame *src, std::vector<std::uint8_t> &dst, int &width, int &height,
                 int &stride, int outWidth = 0, int outHeight = 0, bool highQuality = true);
    // Packed B, G, R rows (for BMP) or R, G, B rows (for JPEG), no padding.
    bool toPacked24(const AVFrame *src, std::vector<std::uint8_t> &dst, bool bgr);

    // The portable code of the plane scaling and conversion alone, for comparing the two.
    void setPortable(bool on);

private:
    SwsContext *ctx_ = nullptr;
    PlaneScaler luma_, chroma_;
    YuvToRgb limitedRange_{false}, fullRange_{true};
    std::vector<std::uint8_t> planes_;  // the scaled Y, U and V planes
};

// A complete 24-bit bottom-up BMP file of a picture given as packed B, G, R rows.
std::vector<std::uint8_t> encodeBmp(const std::uint8_t *bgr, int width, int height);
// A complete baseline JPEG file of a picture given as packed R, G, B rows.
std::vector<std::uint8_t> encodeJpeg(const std::uint8_t *rgb, int width, int height, int quality = 90);

}  // namespace splay
