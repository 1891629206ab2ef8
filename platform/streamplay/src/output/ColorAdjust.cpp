#include "output/ColorAdjust.h"

#include <algorithm>
#include <cmath>

namespace splay {
namespace {

constexpr double kR = 0.299, kG = 0.587, kB = 0.114;

struct Rgb {
    double r, g, b;
};

Rgb adjust(const Rgb &in, const ColorValues &v, double gain) {
    const double y = kR * in.r + kG * in.g + kB * in.b;
    const double cb = (in.b - y) / (2.0 * (1.0 - kB));
    const double cr = (in.r - y) / (2.0 * (1.0 - kR));
    const double contrast = v.contrast / 64.0;
    const double saturation = v.saturation / 64.0;
    const double angle = (v.hue - 64) / 64.0 * M_PI;
    const double brightness = (v.brightness - 64) * 2.0;
    const double y2 = gain * ((y - 128.0) * contrast + 128.0) + brightness;
    const double cb2 = saturation * (cb * std::cos(angle) - cr * std::sin(angle));
    const double cr2 = saturation * (cb * std::sin(angle) + cr * std::cos(angle));
    const double r = y2 + 2.0 * (1.0 - kR) * cr2;
    const double b = y2 + 2.0 * (1.0 - kB) * cb2;
    const double g = (y2 - kR * r - kB * b) / kG;
    return {r, g, b};
}

std::uint8_t clamp8(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

void ColorAdjust::configure(const ColorValues &v, double gain) {
    if (configured_ && v == last_ && gain == lastGain_) return;
    configured_ = true;
    last_ = v;
    lastGain_ = gain;
    identity_ = v.neutral() && gain == 1.0;
    if (identity_) return;
    // The map is affine: its offset is the image of black, its columns the images of the unit
    // colours minus that offset.
    const Rgb zero = adjust({0, 0, 0}, v, gain);
    const Rgb unit[3] = {adjust({1, 0, 0}, v, gain), adjust({0, 1, 0}, v, gain), adjust({0, 0, 1}, v, gain)};
    auto fix = [](double d) { return static_cast<std::int32_t>(std::lround(d * 65536.0)); };
    for (int c = 0; c < 3; ++c) {
        m_[0 + c] = fix(unit[c].r - zero.r);
        m_[3 + c] = fix(unit[c].g - zero.g);
        m_[6 + c] = fix(unit[c].b - zero.b);
    }
    o_ = {fix(zero.r) + 32768, fix(zero.g) + 32768, fix(zero.b) + 32768};
}

void ColorAdjust::apply(std::uint8_t *pixels, int width, int height, int stride) const {
    if (identity_) return;
    const std::array<std::int32_t, 9> m = m_;
    const std::array<std::int32_t, 3> o = o_;
    for (int y = 0; y < height; ++y) {
        std::uint8_t *p = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, p += 4) {
            const std::int32_t b = p[0], g = p[1], r = p[2];
            p[2] = clamp8((m[0] * r + m[1] * g + m[2] * b + o[0]) >> 16);
            p[1] = clamp8((m[3] * r + m[4] * g + m[5] * b + o[1]) >> 16);
            p[0] = clamp8((m[6] * r + m[7] * g + m[8] * b + o[2]) >> 16);
        }
    }
}

}  // namespace splay
