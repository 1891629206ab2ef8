/*
 * Converts 8-bit 4:2:0 planes to rows of B, G, R, 255 pixels with fixed-point BT.601 arithmetic.
 * The constructor derives six 16-bit coefficients once, for limited or full range. convert() then
 * walks the rows: when allowed and the processor has AVX2, the vector loop does whole groups of
 * sixteen pixels, and the portable loop finishes the rest. Both loops are written to compute the
 * same integers.
 */
#include "output/YuvToRgb.h"

#include <algorithm>

#include "output/Simd.h"

namespace splay {
namespace {

// BT.601 in 16.16: V to red, U to blue, U and V to green (as subtracted).
constexpr std::int64_t kCrv = 104597, kCbu = 132201, kCgu = 25675, kCgv = 53279;
// Chroma is scaled by 8 like luma, so 128 << 3 = 1024 centres it on zero.
constexpr int kChromaOffset = 128 << 3;

// Rounds a 16.16 value to the nearest integer by adding one half before the shift.
std::int16_t round16(std::int64_t v) { return static_cast<std::int16_t>((v + (1 << 15)) >> 16); }

// The results are in units of 1/8192. With inputs times 8, the high-half multiply (>> 16) brings
// the product back to 8-bit scale. Limited range removes 16 and stretches Y by 255/219, while full
// range shrinks the colour gains by 224/255. Example for limited range: y = 9539 and yOffset =
// 128, so Y = 235 gives (1880 - 128) * 9539 >> 16 = 255, and Y = 16 gives 0.
YuvToRgb::Coefficients coefficients(bool fullRange) {
    std::int64_t cy = 1 << 16, oy = 0, crv = kCrv, cbu = kCbu, cgu = kCgu, cgv = kCgv;
    if (!fullRange) {
        cy = cy * 255 / 219;
        oy = 16 << 16;
    } else {
        crv = crv * 224 / 255;
        cbu = cbu * 224 / 255;
        cgu = cgu * 224 / 255;
        cgv = cgv * 224 / 255;
    }
    // The green terms are stored negated so that both loops simply add them.
    return {round16(cy * 8192), round16(oy * 8), round16(crv * 8192), round16(cbu * 8192), round16(-cgv * 8192),
            round16(-cgu * 8192)};
}

// The arithmetic shift floors, as the vector high-half multiply does, so both loops get the same
// bits.
int mulHigh(int a, int b) { return (a * b) >> 16; }  // what pmulhw keeps
std::uint8_t clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

void rowPortable(const YuvToRgb::Coefficients &k, const std::uint8_t *y, const std::uint8_t *u,
                 const std::uint8_t *v, int from, int width, std::uint8_t *out) {
    // `from` lets the row resume where the vector loop stopped. Each colour sample serves two
    // neighbouring pixels.
    for (int x = from; x < width; ++x) {
        const int l = mulHigh((y[x] << 3) - k.yOffset, k.y);
        const int cb = (u[x / 2] << 3) - kChromaOffset, cr = (v[x / 2] << 3) - kChromaOffset;
        std::uint8_t *p = out + 4 * x;
        p[0] = clamp8(l + mulHigh(cb, k.ub));
        p[1] = clamp8(l + mulHigh(cb, k.ug) + mulHigh(cr, k.vg));
        p[2] = clamp8(l + mulHigh(cr, k.vr));
        p[3] = 0xFF;
    }
}

#ifdef SPLAY_HAVE_AVX2_CODE
// Eight colour samples doubled to the sixteen pixels they stand for, times 8, less the offset.
SPLAY_AVX2 inline __m256i chroma16(const std::uint8_t *c) {
    // Unpacking the eight bytes with themselves repeats each one, so sample i covers pixels 2i and
    // 2i+1.
    const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(c));
    const __m256i wide = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(s, s));
    return _mm256_sub_epi16(_mm256_slli_epi16(wide, 3), _mm256_set1_epi16(kChromaOffset));
}

SPLAY_AVX2 int rowAvx2(const YuvToRgb::Coefficients &k, const std::uint8_t *y, const std::uint8_t *u,
                       const std::uint8_t *v, int width, std::uint8_t *out) {
    const __m256i ky = _mm256_set1_epi16(k.y), kyo = _mm256_set1_epi16(k.yOffset);
    const __m256i kvr = _mm256_set1_epi16(k.vr), kub = _mm256_set1_epi16(k.ub);
    const __m256i kvg = _mm256_set1_epi16(k.vg), kug = _mm256_set1_epi16(k.ug);
    const __m256i opaque = _mm256_set1_epi16(0xFF);
    int x = 0;
    // Each step reads sixteen Y bytes and eight U and V bytes. Only whole groups are done here,
    // and the count done is returned so the portable loop can finish the tail.
    for (; x + 16 <= width; x += 16) {
        const __m256i l16 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(y + x)));
        const __m256i l = _mm256_mulhi_epi16(_mm256_sub_epi16(_mm256_slli_epi16(l16, 3), kyo), ky);
        const __m256i cb = chroma16(u + x / 2), cr = chroma16(v + x / 2);
        const __m256i b = _mm256_adds_epi16(l, _mm256_mulhi_epi16(cb, kub));
        const __m256i g =
            _mm256_adds_epi16(l, _mm256_adds_epi16(_mm256_mulhi_epi16(cb, kug), _mm256_mulhi_epi16(cr, kvg)));
        const __m256i r = _mm256_adds_epi16(l, _mm256_mulhi_epi16(cr, kvr));
        // Each 128-bit half: its eight B then G, and R then X, as bytes; interleaved to pixels.
        const __m256i bg = _mm256_packus_epi16(b, g), rx = _mm256_packus_epi16(r, opaque);
        // In each 128-bit lane, br holds B,R pairs and gx holds G,X pairs. Interleaving them gives
        // B,G,R,X, with lo holding the lane's pixels 0-3 and hi its pixels 4-7.
        const __m256i br = _mm256_unpacklo_epi8(bg, rx), gx = _mm256_unpackhi_epi8(bg, rx);
        const __m256i lo = _mm256_unpacklo_epi8(br, gx), hi = _mm256_unpackhi_epi8(br, gx);
        // Selector 0x20 joins the low lanes (pixels 0-7) and 0x31 the high lanes (pixels 8-15).
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 4 * x), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 4 * x + 32), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return x;
}
#endif

}  // namespace

YuvToRgb::YuvToRgb(bool fullRange) : k_(coefficients(fullRange)) {}

void YuvToRgb::convert(const std::uint8_t *y, int yStride, const std::uint8_t *u, const std::uint8_t *v,
                       int cStride, int width, int height, std::uint8_t *out, int outStride) const {
    for (int row = 0; row < height; ++row) {
        // Widening to ptrdiff_t before multiplying keeps row * stride from overflowing int on
        // large pictures.
        const std::uint8_t *yr = y + static_cast<std::ptrdiff_t>(row) * yStride;
        // Each chroma row serves two picture rows.
        const std::uint8_t *ur = u + static_cast<std::ptrdiff_t>(row / 2) * cStride;
        const std::uint8_t *vr = v + static_cast<std::ptrdiff_t>(row / 2) * cStride;
        std::uint8_t *o = out + static_cast<std::ptrdiff_t>(row) * outStride;
        int x = 0;
#ifdef SPLAY_HAVE_AVX2_CODE
        // x stays 0 when the vector loop is off or unavailable, so the portable loop converts the
        // whole row.
        if (!portable_ && haveAvx2()) x = rowAvx2(k_, yr, ur, vr, width, o);
#endif
        rowPortable(k_, yr, ur, vr, x, width, o);
    }
}

}  // namespace splay
