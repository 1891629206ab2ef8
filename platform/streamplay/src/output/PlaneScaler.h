#pragma once
// Scales one 8-bit picture plane (luma, or a colour-difference plane) to the size a window
// shows, the job that dominates presenting a large picture in a small window.
//
// Rows first: each output row is a weighted sum of source rows at the source's width (the
// sums vectorise along the row), and only the output's rows are then filtered across. While
// the reduction is by two or more, pairs of pixels are first averaged (along the rows, then
// down the columns), so the filters that follow stay short; the averaged pixels keep their exact place
// in the source, so nothing shifts. The filters are bicubic (B = 0, C = 0.6, the common
// "sharp" choice) for high quality and linear for low, widened by the reduction so that
// fine detail averages out instead of flickering. Weights are 14-bit integers, so the AVX2
// and the portable code give the same pixels.
#include <cstdint>
#include <vector>

namespace splay {

class PlaneScaler {
public:
    struct Plane {
        const std::uint8_t *data;
        int stride, width, height;
        // The source's extent in its own pixels, when it is not the plane's pixel count: a
        // chroma plane of an odd-width picture covers half a pixel less than its last pixel.
        double extentX = 0, extentY = 0;
    };
    // `out` gets `width` x `height` pixels, `outStride` bytes a row. `extent` is what the output
    // covers, in the same sense as the source's (0: its pixel count).
    void scale(const Plane &src, std::uint8_t *out, int outStride, int width, int height, bool bicubic,
               double extentX = 0, double extentY = 0);
    // The portable code alone, for comparing the two.
    void setPortable(bool on) { portable_ = on; }

    // One axis of the resampling: output i takes taps consecutive source pixels from start[i]
    // with weights[i * taps ...] (summing to 1 << kWeightBits; unused taps weigh 0).
    struct Filter {
        int taps = 0;
        std::vector<int> start;
        std::vector<std::int16_t> weights;
        std::vector<std::int16_t> grouped;  // the same, in the order the vector code reads them
    };
    static constexpr int kWeightBits = 14;
    // `srcCount` pixels covering `srcExtent`, to `dstCount` pixels covering `dstExtent`; taps
    // padded to a multiple of `tapMultiple`, none reaching outside the source.
    static Filter makeFilter(int srcCount, double srcExtent, int dstCount, double dstExtent, bool bicubic,
                             int tapMultiple);

private:
    bool vectors() const;
    Plane halveColumns(const Plane &src, std::vector<std::uint8_t> &buffer) const;
    Plane halveRows(const Plane &src, std::vector<std::uint8_t> &buffer) const;
    void verticalRow(const Plane &src, int row, std::int16_t *dst);
    void horizontalRow(const std::int16_t *src, std::uint8_t *dst, int width);

    bool portable_ = false;
    Filter horizontal_, vertical_;
    struct Key {
        int sw = 0, sh = 0, dw = 0, dh = 0;
        double sx = 0, sy = 0, dx = 0, dy = 0;
        bool bicubic = false;
        bool operator==(const Key &) const = default;
    } key_;
    std::vector<std::uint8_t> halved_[2];
    std::vector<const std::uint8_t *> rows_;
    std::vector<std::int16_t> row_;  // one output row at the source's width, padded for the taps
};

}  // namespace splay
