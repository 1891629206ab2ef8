#pragma once
// 8-bit 4:2:0 planes to B, G, R, X rows (X = 255) at the planes' own size: the last step of
// presenting a picture, after the planes were scaled to the size shown.
//
// The arithmetic is libswscale's vector converter's, to the bit: BT.601 coefficients, 16-bit
// fixed point (Y and the colour differences times 8, multiplied keeping the high half), each
// colour sample standing for its 2 x 2 pixels. So a picture looks exactly as it did when
// libswscale converted it (at the sizes where libswscale used that converter: even heights and
// widths a multiple of 16; elsewhere it takes other paths), and the colour
// adjustment that follows gives the same pixels. It is
// done here because libswscale's converter, using at most 128-bit registers, cost a third of
// presenting a picture; this one does sixteen pixels a step with AVX2 where the processor has
// it, and the same integers without.
#include <cstdint>

namespace splay {

class YuvToRgb {
public:
    // `fullRange`: Y and the colour differences use 0..255 (JPEG-style), not 16..235 / 16..240.
    explicit YuvToRgb(bool fullRange);

    // `y` has `width` x `height` samples, `u` and `v` half that, rounded up; `out` gets
    // `height` rows of `width` pixels, `outStride` bytes apart.
    void convert(const std::uint8_t *y, int yStride, const std::uint8_t *u, const std::uint8_t *v, int cStride,
                 int width, int height, std::uint8_t *out, int outStride) const;
    // The portable loop alone (for comparing the two).
    void setPortable(bool on) { portable_ = on; }

    struct Coefficients {
        std::int16_t y, yOffset, vr, ub, vg, ug;
    };

private:
    Coefficients k_;
    bool portable_ = false;
};

}  // namespace splay
