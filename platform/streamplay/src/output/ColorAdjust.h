#pragma once
// Brightness, contrast, saturation and hue of shown pictures (each 0..128, 64 leaves the
// picture as it is), plus a luminance gain, done as one affine map on B, G, R pixels: the
// adjustment is defined on luma and colour difference (BT.601) and folded into a 3x3 matrix
// with an offset, so each pixel costs a few multiply-adds.
//
// The renderer runs it on the picture as it is shown, after scaling: at a window's size it
// touches fewer pixels than the decoded planes hold, and working on the converted pixels keeps
// the adjustment of a colour that lies outside what RGB can show the same as it always was.
#include <array>
#include <cstdint>

namespace splay {

struct ColorValues {
    int brightness = 64, contrast = 64, saturation = 64, hue = 64;
    bool neutral() const { return brightness == 64 && contrast == 64 && saturation == 64 && hue == 64; }
    friend bool operator==(const ColorValues &, const ColorValues &) = default;
};

class ColorAdjust {
public:
    // `gain` scales luma (the anti-flicker correction); 1 leaves it.
    void configure(const ColorValues &v, double gain = 1.0);
    bool identity() const { return identity_; }
    // In place on rows of B, G, R, X (X is left as it is). Eight pixels a step with AVX2 where
    // the processor has it; the same arithmetic, and so the same result, without.
    void apply(std::uint8_t *pixels, int width, int height, int stride) const;
    // The portable loop alone (for comparing the two).
    void applyScalar(std::uint8_t *pixels, int width, int height, int stride) const;

private:
    std::array<std::int32_t, 9> m_{};  // 16.16 fixed point, rows R', G', B' over columns R, G, B
    std::array<std::int32_t, 3> o_{};
    bool identity_ = true;
    ColorValues last_{};
    double lastGain_ = 1.0;
    bool configured_ = false;
};

}  // namespace splay
