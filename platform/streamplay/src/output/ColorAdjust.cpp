/*
 * Turns brightness, contrast, saturation, hue and a luma gain into one fixed-point affine map on
 * B, G, R pixels and applies it in place. configure evaluates the floating-point adjust at black
 * and at the three unit colours and stores the results as a 16.16 matrix and offset; called again
 * with the same values, it does nothing. apply runs the map over the rows, eight pixels a step
 * with AVX2 where the processor has it, and both apply paths return at once when the settings
 * change nothing.
 */
#include "output/ColorAdjust.h"

#include <algorithm>
#include <cmath>

#include "output/Simd.h"

namespace splay {
namespace {

constexpr double kR = 0.299, kG = 0.587, kB = 0.114;

struct Rgb {
    double r, g, b;
};

// Splits the colour into luma and two colour differences, scales luma about 128 by contrast and
// gain and adds brightness, rotates the differences by the hue angle and scales them by
// saturation, then converts back. At 64 each setting is neutral (factor 1, angle 0, offset 0);
// brightness 128 adds 128, and hue 0 rotates by -pi.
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
    // Neutral values with unit gain give the identity, so no matrix is built.
    identity_ = v.neutral() && gain == 1.0;
    if (identity_) return;
    // The map is affine: its offset is the image of black, its columns the images of the unit
    // colours minus that offset.
    const Rgb zero = adjust({0, 0, 0}, v, gain);
    // adjust is linear in R, G and B apart from its constant terms, so inputs of 1 are enough:
    // each column is the change per unit of one channel.
    const Rgb unit[3] = {adjust({1, 0, 0}, v, gain), adjust({0, 1, 0}, v, gain), adjust({0, 0, 1}, v, gain)};
    auto fix = [](double d) { return static_cast<std::int32_t>(std::lround(d * 65536.0)); };
    for (int c = 0; c < 3; ++c) {
        m_[0 + c] = fix(unit[c].r - zero.r);
        m_[3 + c] = fix(unit[c].g - zero.g);
        m_[6 + c] = fix(unit[c].b - zero.b);
    }
    // Adding half of 65536 makes the later >> 16 round to nearest instead of down.
    o_ = {fix(zero.r) + 32768, fix(zero.g) + 32768, fix(zero.b) + 32768};
}

namespace {

struct Affine {
    const std::int32_t *m, *o;
    void pixel(std::uint8_t *p) const {
        // Bytes are in B, G, R order; all three are read before any is written.
        const std::int32_t b = p[0], g = p[1], r = p[2];
        p[2] = clamp8((m[0] * r + m[1] * g + m[2] * b + o[0]) >> 16);
        p[1] = clamp8((m[3] * r + m[4] * g + m[5] * b + o[1]) >> 16);
        p[0] = clamp8((m[6] * r + m[7] * g + m[8] * b + o[2]) >> 16);
    }
    void rows(std::uint8_t *pixels, int width, int height, int stride) const {
        for (int y = 0; y < height; ++y) {
            std::uint8_t *p = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < width; ++x, p += 4) pixel(p);
        }
    }
};

#ifdef SPLAY_HAVE_AVX2_CODE

// One output channel of eight pixels: row `row` of the matrix over R, G, B, plus its offset,
// shifted back from 16.16 and clamped to 0..255.
SPLAY_AVX2 inline __m256i channelAvx2(const __m256i *m, __m256i o, __m256i r, __m256i g, __m256i b) {
    __m256i s = _mm256_add_epi32(_mm256_mullo_epi32(m[0], r), _mm256_mullo_epi32(m[1], g));
    s = _mm256_add_epi32(s, _mm256_add_epi32(_mm256_mullo_epi32(m[2], b), o));
    return _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(s, 16), _mm256_setzero_si256()),
                            _mm256_set1_epi32(0xFF));
}

// Eight pixels a step in 32-bit lanes: the products and sums are those of Affine::pixel, so
// the result is the same to the bit.
SPLAY_AVX2 void rowsAvx2(const Affine &a, std::uint8_t *pixels, int width, int height, int stride) {
    // Each pixel is one little-endian 32-bit lane: B in bits 0-7, G in 8-15 and R in 16-23, while
    // the top byte is carried through unchanged by the mask.
    const __m256i byte = _mm256_set1_epi32(0xFF), top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    __m256i m[9], o[3];
    for (int i = 0; i < 9; ++i) m[i] = _mm256_set1_epi32(a.m[i]);
    for (int i = 0; i < 3; ++i) o[i] = _mm256_set1_epi32(a.o[i]);
    for (int y = 0; y < height; ++y) {
        std::uint8_t *p = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        int x = 0;
        for (; x + 8 <= width; x += 8, p += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
            const __m256i b = _mm256_and_si256(v, byte);
            const __m256i g = _mm256_and_si256(_mm256_srli_epi32(v, 8), byte);
            const __m256i r = _mm256_and_si256(_mm256_srli_epi32(v, 16), byte);
            const __m256i out = _mm256_or_si256(
                _mm256_or_si256(_mm256_and_si256(v, top), channelAvx2(m + 6, o[2], r, g, b)),
                _mm256_or_si256(_mm256_slli_epi32(channelAvx2(m + 3, o[1], r, g, b), 8),
                                _mm256_slli_epi32(channelAvx2(m, o[0], r, g, b), 16)));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), out);
        }
        // Pixels left over when the width is not a multiple of eight go through the scalar path.
        for (; x < width; ++x, p += 4) a.pixel(p);
    }
}

#endif

}  // namespace

void ColorAdjust::apply(std::uint8_t *pixels, int width, int height, int stride) const {
    if (identity_) return;
#ifdef SPLAY_HAVE_AVX2_CODE
    if (haveAvx2()) return rowsAvx2(Affine{m_.data(), o_.data()}, pixels, width, height, stride);
#endif
    Affine{m_.data(), o_.data()}.rows(pixels, width, height, stride);
}

void ColorAdjust::applyScalar(std::uint8_t *pixels, int width, int height, int stride) const {
    if (!identity_) Affine{m_.data(), o_.data()}.rows(pixels, width, height, stride);
}

}  // namespace splay
