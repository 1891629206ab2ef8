/*
 * Scales one 8-bit plane in two passes for each output row. verticalRow blends the source rows
 * that the vertical filter picks into a row of 16-bit sums at the source's width. horizontalRow
 * then filters that row into the output pixels. Before either pass, scale averages pairs of
 * columns, then pairs of rows, while the reduction is still by two or more. It builds both filters
 * with makeFilter only when its size key changes. Each AVX2 routine handles whole groups of pixels
 * and returns where it stopped, and the portable loop finishes from there, so both paths give the
 * same integers.
 */
#include "output/PlaneScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "output/Simd.h"

namespace splay {
namespace {

// The row sums keep 6 bits below the pixel's unit, enough that the second pass rounds once.
constexpr int kRowShift = PlaneScaler::kWeightBits - 6;
// The horizontal pass multiplies row sums that carry 6 extra bits by 14-bit weights, so it shifts
// by 20. For a flat 100: the vertical sum is 100 * 16384 = 1638400, plus 128, shifted by 8, giving
// 6400 (100 * 64). Then 6400 * 16384 shifted by 20 gives back 100.
constexpr int kOutShift = PlaneScaler::kWeightBits + 6;

// Equals 1 at x = 0 and 0 at x = 1 and x = 2. It dips below zero between 1 and 2, for example
// -0.075 at 1.5, which sharpens edges.
double bicubic(double x) {  // B = 0, C = 0.6
    x = std::fabs(x);
    if (x < 1) return (8.4 * x * x * x - 14.4 * x * x + 6.0) / 6.0;
    if (x < 2) return (-3.6 * x * x * x + 18.0 * x * x - 28.8 * x + 14.4) / 6.0;
    return 0;
}

// A tent of support 1: each output blends only its two nearest source pixels.
double linear(double x) { return std::max(0.0, 1.0 - std::fabs(x)); }

// The bicubic's negative lobes can push sums past 0..255 near edges, so results saturate instead
// of wrapping.
std::uint8_t clampPixel(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// The portable passes; the vector ones below compute the same integers.
void verticalPortable(const std::uint8_t *const *rows, const std::int16_t *w, int taps, int from, int width,
                      std::int16_t *dst) {
    // Starts at `from`, the first column the vector code left undone, and otherwise covers the
    // whole row.
    for (int x = from; x < width; ++x) {
        std::int32_t acc = 0;
        for (int k = 0; k < taps; ++k) acc += w[k] * rows[k][x];
        // Adds half a unit (128) before the 8-bit shift, so the sum rounds to nearest; the row sum
        // keeps 6 fraction bits.
        dst[x] = static_cast<std::int16_t>((acc + (1 << (kRowShift - 1))) >> kRowShift);
    }
}

// Reads `taps` consecutive row sums from start[i]. Trailing padded taps weigh 0, and the row
// buffer has `taps` extra zeroed entries, so those reads stay inside it.
void horizontalPortable(const std::int16_t *src, const PlaneScaler::Filter &f, int from, int width,
                        std::uint8_t *dst) {
    for (int i = from; i < width; ++i) {
        const std::int16_t *s = src + f.start[i];
        const std::int16_t *w = f.weights.data() + static_cast<std::size_t>(i) * f.taps;
        std::int32_t acc = 0;
        for (int k = 0; k < f.taps; ++k) acc += w[k] * s[k];
        dst[i] = clampPixel((acc + (1 << (kOutShift - 1))) >> kOutShift);
    }
}

#ifdef SPLAY_HAVE_AVX2_CODE
// Sixteen pixels a step; the taps go in pairs (the filter has an even count), each pair one
// multiply-add of interleaved rows. The usual tap counts get their own copy with the row
// pointers and the weight pairs held in registers across the row: in the general loop they are
// reloaded for every sixteen pixels, since the output could alias the weights.
SPLAY_AVX2 inline __m256i weightPair(const std::int16_t *w) {
    // Puts w[0] in the low and w[1] in the high 16 bits of every 32-bit lane. A multiply-add
    // against interleaved (a, b) pixels then gives a * w[0] + b * w[1] per lane.
    return _mm256_set1_epi32(static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(w[1])) << 16) | static_cast<std::uint16_t>(w[0])));
}

SPLAY_AVX2 inline void addPair(__m256i &lo, __m256i &hi, const std::uint8_t *a, const std::uint8_t *b, __m256i pair) {
    // Zero-extends sixteen bytes from each of the two rows into sixteen 16-bit lanes.
    const __m256i va = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a)));
    const __m256i vb = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b)));
    // After interleaving within each 128-bit half, lo holds pixels 0-3 and 8-11 and hi holds 4-7
    // and 12-15. storeRowSums restores their order.
    lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(va, vb), pair));
    hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(va, vb), pair));
}

// unpacklo/hi work within each 128-bit half, and packs puts them back in order.
SPLAY_AVX2 inline void storeRowSums(__m256i lo, __m256i hi, std::int16_t *dst) {
    // The rounding term is preloaded into the accumulators, so this arithmetic shift matches the
    // portable (acc + 128) >> 8.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst),
                        _mm256_packs_epi32(_mm256_srai_epi32(lo, kRowShift), _mm256_srai_epi32(hi, kRowShift)));
}

// kPairs is half the tap count. The fixed array sizes let the weight pairs and row pointers stay
// in registers.
template <int kPairs>
SPLAY_AVX2 int verticalAvx2Fixed(const std::uint8_t *const *rows, const std::int16_t *w, int width, std::int16_t *dst) {
    const __m256i round = _mm256_set1_epi32(1 << (kRowShift - 1));
    __m256i pair[kPairs];
    const std::uint8_t *row[2 * kPairs];
    for (int k = 0; k < kPairs; ++k) pair[k] = weightPair(w + 2 * k);
    for (int k = 0; k < 2 * kPairs; ++k) row[k] = rows[k];
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i lo = round, hi = round;
        for (int k = 0; k < kPairs; ++k) addPair(lo, hi, row[2 * k] + x, row[2 * k + 1] + x, pair[k]);
        storeRowSums(lo, hi, dst + x);
    }
    // Returns the first column not done. With width 100 it returns 96, and the portable loop does
    // 96..99.
    return x;
}

SPLAY_AVX2 int verticalAvx2(const std::uint8_t *const *rows, const std::int16_t *w, int taps, int width,
                            std::int16_t *dst) {
    // The vertical filter's taps are padded to an even count, so pairs always fill. Counts of 2 to
    // 8 get the unrolled copies.
    switch (taps) {
        case 2: return verticalAvx2Fixed<1>(rows, w, width, dst);
        case 4: return verticalAvx2Fixed<2>(rows, w, width, dst);
        case 6: return verticalAvx2Fixed<3>(rows, w, width, dst);
        case 8: return verticalAvx2Fixed<4>(rows, w, width, dst);
        default: break;
    }
    const __m256i round = _mm256_set1_epi32(1 << (kRowShift - 1));
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i lo = round, hi = round;
        // The general path for longer filters rebuilds each weight pair for every sixteen pixels.
        for (int k = 0; k < taps; k += 2) addPair(lo, hi, rows[k] + x, rows[k + 1] + x, weightPair(w + k));
        storeRowSums(lo, hi, dst + x);
    }
    return x;
}

// Eight outputs a step: output i in the low half of a register, i + 4 in the high half, eight
// taps a multiply-add; two rounds of horizontal adds leave each half's four sums in order.
template <int kChunks>
SPLAY_AVX2 int horizontalAvx2(const std::int16_t *src, const PlaneScaler::Filter &f, int width, std::uint8_t *dst) {
    // Reads the weights strictly in `grouped` order, advancing 16 entries for each chunk of eight
    // taps, so that layout must match exactly.
    const __m256i round = _mm256_set1_epi32(1 << (kOutShift - 1));
    const std::int16_t *w = f.grouped.data();
    const int *start = f.start.data();
    int i = 0;
    // `start` advances with i, so start[j] and start[j + 4] are the first taps of outputs i + j
    // and i + j + 4.
    for (; i + 8 <= width; i += 8, start += 8) {
        __m256i sum[4];
        for (int j = 0; j < 4; ++j) {
            __m256i acc = _mm256_setzero_si256();
            // Each chunk covers eight taps of two outputs; kChunks is the tap count divided by 8.
            for (int c = 0; c < kChunks; ++c, w += 16) {
                const __m256i s = _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(src + start[j + 4] + 8 * c),
                                                      reinterpret_cast<const __m128i *>(src + start[j] + 8 * c));
                acc = _mm256_add_epi32(acc, _mm256_madd_epi16(s, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w))));
            }
            sum[j] = acc;
        }
        // The first round of horizontal adds leaves pairwise sums, and the second leaves one total
        // per output. The low half then holds outputs i..i+3 and the high half i+4..i+7.
        __m256i r = _mm256_hadd_epi32(_mm256_hadd_epi32(sum[0], sum[1]), _mm256_hadd_epi32(sum[2], sum[3]));
        r = _mm256_srai_epi32(_mm256_add_epi32(r, round), kOutShift);
        // Signed saturation to 16 bits, then unsigned saturation to 0..255, matches clampPixel.
        r = _mm256_packus_epi16(_mm256_packs_epi32(r, r), r);  // each half: its four pixels first
        const std::int32_t lo = _mm256_cvtsi256_si32(r), hi = _mm_cvtsi128_si32(_mm256_extracti128_si256(r, 1));
        std::memcpy(dst + i, &lo, 4);
        std::memcpy(dst + i + 4, &hi, 4);
    }
    return i;
}

// Pairs of neighbours averaged, rounding up: 32 pixels to 16 a step.
SPLAY_AVX2 int halveColumnsAvx2(const std::uint8_t *src, int pairs, std::uint8_t *dst) {
    // Multiplying bytes by 1 and adding adjacent products sums each pair of neighbours into 16
    // bits. Adding 1 and shifting gives (a + b + 1) >> 1, as in the portable loop.
    const __m256i ones = _mm256_set1_epi8(1), one = _mm256_set1_epi16(1);
    int i = 0;
    for (; i + 16 <= pairs; i += 16) {
        __m256i s = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + 2 * i)), ones);
        s = _mm256_srli_epi16(_mm256_add_epi16(s, one), 1);
        // Packing duplicates each half's eight results. The permute then moves quadwords 0 and 2
        // into the low 128 bits, giving sixteen ordered bytes.
        s = _mm256_permute4x64_epi64(_mm256_packus_epi16(s, s), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), _mm256_castsi256_si128(s));
    }
    return i;
}

// The byte average rounds up, (a + b + 1) >> 1, the same as the portable tail in halveRows.
SPLAY_AVX2 int averageRowsAvx2(const std::uint8_t *a, const std::uint8_t *b, int width, std::uint8_t *dst) {
    int x = 0;
    for (; x + 32 <= width; x += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + x),
                            _mm256_avg_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + x)),
                                            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b + x))));
    return x;
}
#endif

}  // namespace

// Example: 720 pixels to 480 with cubic gives scale 1.5, stretch 1.5 and support 3. Output 0 has
// its centre at 0.25 and takes j = -2..3. Positions -2 and -1 fold onto pixel 0, leaving taps on
// pixels 0..3.
PlaneScaler::Filter PlaneScaler::makeFilter(int srcCount, double srcExtent, int dstCount, double dstExtent,
                                            bool cubic, int tapMultiple) {
    Filter f;
    const double scale = srcExtent / dstExtent;
    const double stretch = std::max(1.0, scale);  // a reduction widens the filter
    const double support = (cubic ? 2.0 : 1.0) * stretch;
    std::vector<int> first(dstCount);
    std::vector<std::vector<double>> taps(dstCount);
    for (int i = 0; i < dstCount; ++i) {
        // Maps output pixel centres to source pixel centres. Both use the convention that pixel
        // k's centre sits at k + 0.5.
        const double centre = (i + 0.5) * scale - 0.5;
        const int lo = static_cast<int>(std::floor(centre - support)) + 1;
        // The kernel is zero at exactly ±support, so the bounds keep only positions strictly
        // inside.
        const int hi = static_cast<int>(std::ceil(centre + support)) - 1;
        // Beyond the edges the edge pixel stands in, so its weight takes theirs.
        const int a = std::clamp(lo, 0, srcCount - 1), b = std::clamp(hi, 0, srcCount - 1);
        std::vector<double> w(b - a + 1, 0.0);
        for (int j = lo; j <= hi; ++j) {
            const double x = (j - centre) / stretch;
            // Every position outside the source adds its weight to the nearest edge pixel.
            w[std::clamp(j, 0, srcCount - 1) - a] += cubic ? bicubic(x) : linear(x);
        }
        int from = 0, to = static_cast<int>(w.size());
        while (to - from > 1 && w[from] == 0) ++from;
        while (to - from > 1 && w[to - 1] == 0) --to;
        first[i] = a + from;
        taps[i].assign(w.begin() + from, w.begin() + to);
        f.taps = std::max(f.taps, to - from);
    }
    // Rounds the widest output's count up to the multiple; with a multiple of 8, a width of 6
    // becomes 8.
    f.taps = (f.taps + tapMultiple - 1) / tapMultiple * tapMultiple;
    f.start.resize(dstCount);
    f.weights.assign(static_cast<std::size_t>(dstCount) * f.taps, 0);
    constexpr double kOne = 1 << kWeightBits;
    for (int i = 0; i < dstCount; ++i) {
        // Padded taps stay inside the source where it is wide enough: the start moves back and
        // the weights along.
        const int start = std::max(0, std::min(first[i], srcCount - f.taps));
        const int shift = first[i] - start;
        double total = 0;
        for (double w : taps[i]) total += w;
        std::int16_t *w = f.weights.data() + static_cast<std::size_t>(i) * f.taps + shift;
        int sum = 0, largest = 0;
        for (std::size_t k = 0; k < taps[i].size(); ++k) {
            // Normalises by the sum of the real weights, so the folded edge weights still give a
            // total of one.
            w[k] = static_cast<std::int16_t>(std::lround(taps[i][k] / total * kOne));
            sum += w[k];
            if (w[k] > w[largest]) largest = static_cast<int>(k);
        }
        // Rounding can leave the sum a few units off 16384. The remainder goes to the largest
        // weight so that a flat area stays exactly flat.
        w[largest] = static_cast<std::int16_t>(w[largest] + (static_cast<int>(kOne) - sum));  // sums to one exactly
        f.start[i] = start;
    }
    // The vector code's order: per eight outputs, for j = 0..3 and each eight taps, those of
    // output j then of output j + 4.
    const int chunks = f.taps / 8;
    // Only filters padded to a multiple of eight taps get the grouped copy. Outputs past the last
    // full group of eight are left to the portable loop.
    if (f.taps % 8 == 0) {
        f.grouped.reserve(static_cast<std::size_t>(dstCount / 8) * 8 * f.taps);
        for (int g = 0; g + 8 <= dstCount; g += 8)
            for (int j = 0; j < 4; ++j)
                for (int c = 0; c < chunks; ++c)
                    for (int half = 0; half < 2; ++half) {
                        // half 0 copies output g + j's chunk c and half 1 copies output g + j +
                        // 4's, eight weights each.
                        const auto from = f.weights.begin() + static_cast<std::ptrdiff_t>(g + j + 4 * half) * f.taps + 8 * c;
                        f.grouped.insert(f.grouped.end(), from, from + 8);
                    }
    }
    return f;
}

// Vector code runs only when the CPU reports AVX2 and the portable mode is off.
bool PlaneScaler::vectors() const { return !portable_ && haveAvx2(); }

PlaneScaler::Plane PlaneScaler::halveColumns(const Plane &src, std::vector<std::uint8_t> &buffer) const {
    // Width 7 gives w = 4 and pairs = 3. The last pixel is copied alone.
    const int w = (src.width + 1) / 2, pairs = src.width / 2;
    buffer.resize(static_cast<std::size_t>(w) * src.height);
    for (int y = 0; y < src.height; ++y) {
        const std::uint8_t *s = src.data + static_cast<std::ptrdiff_t>(y) * src.stride;
        std::uint8_t *d = buffer.data() + static_cast<std::size_t>(y) * w;
        int i = 0;
#ifdef SPLAY_HAVE_AVX2_CODE
        if (vectors()) i = halveColumnsAvx2(s, pairs, d);
#endif
        for (; i < pairs; ++i) d[i] = static_cast<std::uint8_t>((s[2 * i] + s[2 * i + 1] + 1) >> 1);
        if (w > pairs) d[pairs] = s[src.width - 1];
    }
    // The extent halves the source's (7 becomes 3.5), not w. The lone copied pixel thus covers
    // half a pixel and keeps its place.
    return {buffer.data(), w, w, src.height, src.extentX / 2, src.extentY};
}

PlaneScaler::Plane PlaneScaler::halveRows(const Plane &src, std::vector<std::uint8_t> &buffer) const {
    const int h = (src.height + 1) / 2;
    buffer.resize(static_cast<std::size_t>(src.width) * h);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t *a = src.data + static_cast<std::ptrdiff_t>(2 * y) * src.stride;
        // For an odd height the last row is averaged with itself, which leaves it unchanged.
        const std::uint8_t *b = 2 * y + 1 < src.height ? a + src.stride : a;
        std::uint8_t *d = buffer.data() + static_cast<std::size_t>(y) * src.width;
        int x = 0;
#ifdef SPLAY_HAVE_AVX2_CODE
        if (vectors()) x = averageRowsAvx2(a, b, src.width, d);
#endif
        for (; x < src.width; ++x) d[x] = static_cast<std::uint8_t>((a[x] + b[x] + 1) >> 1);
    }
    return {buffer.data(), src.width, src.width, h, src.extentX, src.extentY / 2};
}

void PlaneScaler::verticalRow(const Plane &src, int row, std::int16_t *dst) {
    const int taps = vertical_.taps;
    const std::int16_t *w = vertical_.weights.data() + static_cast<std::size_t>(row) * taps;
    rows_.resize(taps);
    const std::uint8_t **rows = rows_.data();
    for (int k = 0; k < taps; ++k)
        rows[k] = src.data + static_cast<std::ptrdiff_t>(std::min(vertical_.start[row] + k, src.height - 1)) * src.stride;
    int x = 0;
#ifdef SPLAY_HAVE_AVX2_CODE
    // verticalAvx2 returns the first column it left, and the portable pass continues from there.
    if (vectors()) x = verticalAvx2(rows, w, taps, src.width, dst);
#endif
    verticalPortable(rows, w, taps, x, src.width, dst);
}

void PlaneScaler::horizontalRow(const std::int16_t *src, std::uint8_t *dst, int width) {
    int i = 0;
#ifdef SPLAY_HAVE_AVX2_CODE
    // Only 8 or 16 taps have a vector copy. Other counts have no grouped layout, so they use the
    // portable loop alone.
    if (vectors() && horizontal_.taps == 8) i = horizontalAvx2<1>(src, horizontal_, width, dst);
    if (vectors() && horizontal_.taps == 16) i = horizontalAvx2<2>(src, horizontal_, width, dst);
#endif
    horizontalPortable(src, horizontal_, i, width, dst);
}

void PlaneScaler::scale(const Plane &source, std::uint8_t *out, int outStride, int width, int height, bool cubic,
                        double extentX, double extentY) {
    // An empty source or output leaves `out` untouched.
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return;
    Plane p = source;
    if (p.extentX <= 0) p.extentX = p.width;
    if (p.extentY <= 0) p.extentY = p.height;
    if (extentX <= 0) extentX = width;
    if (extentY <= 0) extentY = height;
    // Each halving reads the other buffer (or the source), so the two take turns.
    int turn = 0;
    // Example: 1920 columns to 400 halve to 960, then 480, and stop because 480 < 800. The filter
    // then does 480 to 400. Each halving writes the buffer the previous one did not, since it
    // reads that previous one.
    for (; p.extentX >= 2 * extentX && p.width >= 2; turn ^= 1) p = halveColumns(p, halved_[turn]);
    for (; p.extentY >= 2 * extentY && p.height >= 2; turn ^= 1) p = halveRows(p, halved_[turn]);
    const Key key{p.width, p.height, width, height, p.extentX, p.extentY, extentX, extentY, cubic};
    // Both filters are rebuilt only when the post-halving sizes, extents or kind change, so
    // same-sized pictures reuse them.
    if (!(key == key_)) {
        horizontal_ = makeFilter(p.width, p.extentX, width, extentX, cubic, 8);
        // The vertical taps only need to be even, because the vector code takes rows in pairs.
        vertical_ = makeFilter(p.height, p.extentY, height, extentY, cubic, 2);
        key_ = key;
    }
    // Zeroing width + taps entries ensures padded horizontal taps read zeros, not stale sums.
    row_.assign(static_cast<std::size_t>(p.width) + horizontal_.taps, 0);
    for (int y = 0; y < height; ++y) {
        verticalRow(p, y, row_.data());
        horizontalRow(row_.data(), out + static_cast<std::ptrdiff_t>(y) * outStride, width);
    }
}

}  // namespace splay
