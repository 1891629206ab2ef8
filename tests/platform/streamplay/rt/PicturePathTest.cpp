// The picture path from decoded planes to the pixels a window gets: the plane scaler, the
// conversion at the size shown and the colour adjustment, each against a plain reference (the
// portable loops, and libswscale converting and scaling in one step followed by the portable
// colour loop, as the path did before it scaled the planes itself).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "output/ColorAdjust.h"
#include "output/PictureConverter.h"
#include "output/PlaneScaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

using namespace splay;

namespace {

struct FrameDeleter {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;

// One picture of ffmpeg's moving test pattern (colour bars, gradients, text, sharp edges), as
// the decoders give it: 8-bit 4:2:0.
Frame testPicture(int width, int height) {
    char cmd[256];
    std::snprintf(cmd, sizeof cmd,
                  "ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=%dx%d:rate=25 -ss 1 -frames:v 1 "
                  "-f rawvideo -pix_fmt yuv420p -",
                  width, height);
    FILE *p = popen(cmd, "r");
    if (!p) return nullptr;
    Frame f(av_frame_alloc());
    f->format = AV_PIX_FMT_YUV420P;
    f->width = width;
    f->height = height;
    bool ok = av_frame_get_buffer(f.get(), 0) == 0;
    for (int c = 0; c < 3 && ok; ++c) {
        const int w = c ? (width + 1) / 2 : width, h = c ? (height + 1) / 2 : height;
        for (int y = 0; y < h && ok; ++y) ok = std::fread(f->data[c] + y * f->linesize[c], 1, w, p) == std::size_t(w);
    }
    ok = pclose(p) == 0 && ok;
    return ok ? std::move(f) : nullptr;
}

// The path as it was: libswscale to the size shown in one step, then the portable colour loop.
std::vector<std::uint8_t> reference(const AVFrame *src, int width, int height, const ColorAdjust &colour) {
    SwsContext *ctx = sws_getContext(src->width, src->height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_BGR0,
                                     SWS_BICUBIC, nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> out(std::size_t(width) * height * 4);
    std::uint8_t *planes[4] = {out.data()};
    int strides[4] = {width * 4};
    EXPECT_EQ(sws_scale(ctx, src->data, src->linesize, 0, src->height, planes, strides), height);
    sws_freeContext(ctx);
    colour.applyScalar(out.data(), width, height, width * 4);
    return out;
}

struct Difference {
    int largest = 0;
    double mean = 0;
    double far = 0;  // share of channel values off by more than kFar
};
constexpr int kFar = 24;

Difference compare(const std::vector<std::uint8_t> &a, const std::vector<std::uint8_t> &b) {
    Difference d;
    long sum = 0, n = 0, far = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3) continue;  // X
        const int e = std::abs(int(a[i]) - int(b[i]));
        d.largest = std::max(d.largest, e);
        sum += e;
        far += e > kFar;
        ++n;
    }
    d.mean = double(sum) / double(n);
    d.far = double(far) / double(n);
    return d;
}

struct Setting {
    ColorValues values;
    double gain;
};
// Each value at both ends and off its middle, the anti-flicker gain both ways, and mixes.
const Setting kSettings[] = {
    {{64, 64, 64, 64}, 1.0},  {{64, 64, 64, 64}, 1.12}, {{64, 64, 64, 64}, 0.88}, {{0, 64, 64, 64}, 1.0},
    {{128, 64, 64, 64}, 1.0}, {{64, 0, 64, 64}, 1.0},   {{64, 128, 64, 64}, 1.0}, {{64, 64, 0, 64}, 1.0},
    {{64, 64, 128, 64}, 1.0}, {{64, 64, 64, 0}, 1.0},   {{64, 64, 64, 100}, 1.0}, {{76, 72, 84, 60}, 1.1},
    {{40, 90, 100, 80}, 0.9},
};

}  // namespace

// Colour settings mean what they meant: at the picture's size the new path gives today's
// pixels within rounding for every setting; at a window's size it differs from libswscale's
// one-step scaling only as two bicubic scalers do, and where the colour planes, scaled at their
// quarter size as the picture carries them, meet a sharp colour edge a pixel apart.
TEST(PicturePath, ColourSettingsKeepTheirMeaningAtThePictureAndTheWindowSize) {
    Frame src = testPicture(640, 360);
    ASSERT_TRUE(src) << "ffmpeg could not make the test picture";
    struct Size {
        int width, height;
        bool scaled;
    };
    const Size sizes[] = {{640, 360, false}, {352, 198, true}, {200, 150, true}, {1001, 563, true}};
    for (const Size &size : sizes) {
        for (const Setting &s : kSettings) {
            ColorAdjust colour;
            colour.configure(s.values, s.gain);
            PictureConverter converter;
            std::vector<std::uint8_t> shown;
            int w = 0, h = 0, stride = 0;
            ASSERT_TRUE(converter.toRgb32(src.get(), shown, w, h, stride, size.width, size.height, true));
            ASSERT_EQ(stride, w * 4);
            shown.resize(std::size_t(stride) * h);  // the room left for libswscale's stores is not the picture
            colour.apply(shown.data(), w, h, stride);
            const auto ref = reference(src.get(), size.width, size.height, colour);
            const Difference d = compare(shown, ref);
            const ColorValues &v = s.values;
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " colour " << v.brightness << "/"
                                            << v.contrast << "/" << v.saturation << "/" << v.hue << " gain " << s.gain);
            if (!size.scaled) {
                EXPECT_LE(d.largest, 2);
            } else {
                EXPECT_LE(d.mean, 2.5);
                EXPECT_LE(d.far, 0.025);
            }
        }
    }
}

// The conversion at the size shown gives libswscale's pixels to the bit, for both ranges and
// every Y with every colour pair, where libswscale used its vector converter (even heights,
// widths a multiple of 16); at odd sizes the vector code and the portable loop agree.
TEST(PicturePath, ConversionGivesLibswscalesPixels) {
    std::mt19937 rng(11);
    struct Case {
        int width, height;
        AVPixelFormat format;
        bool asLibswscale;
    };
    const Case cases[] = {{640, 360, AV_PIX_FMT_YUV420P, true},   {704, 576, AV_PIX_FMT_YUVJ420P, true},
                          {512, 512, AV_PIX_FMT_YUV420P, true},   {512, 512, AV_PIX_FMT_YUVJ420P, true},
                          {1001, 563, AV_PIX_FMT_YUV420P, false}, {33, 17, AV_PIX_FMT_YUVJ420P, false},
                          {1, 1, AV_PIX_FMT_YUV420P, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.format == AV_PIX_FMT_YUVJ420P ? " full" : ""));
        Frame f(av_frame_alloc());
        f->format = c.format;
        f->width = c.width;
        f->height = c.height;
        ASSERT_EQ(av_frame_get_buffer(f.get(), 0), 0);
        // 512 x 512 walks every (U, V) pair once, with four luma values each; the others are noise.
        const bool walk = c.width == 512;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                f->data[0][y * f->linesize[0] + x] = std::uint8_t(walk ? (x * 7 + y * 13) : rng());
        for (int y = 0; y < (c.height + 1) / 2; ++y)
            for (int x = 0; x < (c.width + 1) / 2; ++x) {
                f->data[1][y * f->linesize[1] + x] = std::uint8_t(walk ? x : rng());
                f->data[2][y * f->linesize[2] + x] = std::uint8_t(walk ? y : rng());
            }
        std::vector<std::uint8_t> shown[2];
        for (bool portable : {false, true}) {
            PictureConverter converter;
            converter.setPortable(portable);
            int w = 0, h = 0, stride = 0;
            ASSERT_TRUE(converter.toRgb32(f.get(), shown[portable], w, h, stride));
            shown[portable].resize(std::size_t(stride) * h);
        }
        EXPECT_EQ(compare(shown[0], shown[1]).largest, 0);
        if (!c.asLibswscale) continue;
        SwsContext *ctx = sws_getContext(c.width, c.height, c.format, c.width, c.height, AV_PIX_FMT_BGR0, SWS_BICUBIC,
                                         nullptr, nullptr, nullptr);
        std::vector<std::uint8_t> ref(std::size_t(c.width) * c.height * 4);
        std::uint8_t *planes[4] = {ref.data()};
        int strides[4] = {c.width * 4};
        ASSERT_EQ(sws_scale(ctx, f->data, f->linesize, 0, c.height, planes, strides), c.height);
        sws_freeContext(ctx);
        EXPECT_EQ(compare(shown[0], ref).largest, 0);
    }
}

// The vector code and the portable loops give the same pixels, over sizes that leave tails,
// halve once or twice, enlarge, and shrink to a pixel.
TEST(PicturePath, VectorCodeMatchesThePortableLoopsToThePixel) {
    std::mt19937 rng(7);
    std::vector<std::uint8_t> plane(301 * 211);
    for (auto &b : plane) b = static_cast<std::uint8_t>(rng());
    struct Case {
        int width, height;
        bool bicubic;
    };
    const Case cases[] = {{301, 211, true}, {150, 105, true}, {97, 53, true}, {33, 17, false},
                          {640, 480, true}, {1, 1, true},     {301, 1, false}, {17, 400, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        PlaneScaler vector, portable;
        portable.setPortable(true);
        std::vector<std::uint8_t> a(std::size_t(c.width) * c.height), b(a.size());
        vector.scale({plane.data(), 301, 301, 211}, a.data(), c.width, c.width, c.height, c.bicubic);
        portable.scale({plane.data(), 301, 301, 211}, b.data(), c.width, c.width, c.height, c.bicubic);
        EXPECT_EQ(a, b);
    }
    std::vector<std::uint8_t> pixels(4 * 37 * 5);
    for (auto &b : pixels) b = static_cast<std::uint8_t>(rng());
    for (const Setting &s : kSettings) {
        ColorAdjust colour;
        colour.configure(s.values, s.gain);
        std::vector<std::uint8_t> a = pixels, b = pixels;
        colour.apply(a.data(), 37, 5, 37 * 4);
        colour.applyScalar(b.data(), 37, 5, 37 * 4);
        EXPECT_EQ(a, b);
    }
}

// Scaling keeps a flat plane flat (the weights sum to one, edges included) and puts a line
// where the enlargement or reduction takes it.
TEST(PicturePath, PlaneScalingKeepsLevelsAndPlaces) {
    std::vector<std::uint8_t> flat(120 * 90, 77);
    PlaneScaler scaler;
    for (auto [w, h] : {std::pair{37, 23}, {120, 90}, {500, 301}, {7, 3}}) {
        std::vector<std::uint8_t> out(std::size_t(w) * h);
        scaler.scale({flat.data(), 120, 120, 90}, out.data(), w, w, h, true);
        for (std::uint8_t v : out) ASSERT_EQ(v, 77) << w << "x" << h;
    }
    // A bright column at x = 60 of 120: at 40 wide (a reduction by three) its light lands on
    // pixel 20, at 360 wide around pixel 181.
    std::vector<std::uint8_t> line(120 * 90, 16);
    for (int y = 0; y < 90; ++y) line[y * 120 + 60] = 235;
    for (auto [w, at] : {std::pair{40, 20}, {360, 181}}) {
        std::vector<std::uint8_t> out(std::size_t(w) * 30);
        scaler.scale({line.data(), 120, 120, 90}, out.data(), w, w, 30, true);
        int brightest = 0, where = -1;
        for (int x = 0; x < w; ++x)
            if (out[15 * w + x] > brightest) brightest = out[15 * w + x], where = x;
        EXPECT_NEAR(where, at, 1) << w;
        EXPECT_GT(brightest, 60) << w;
    }
}

// Every pixel of the size asked for is written, whatever that size (a window's width is rarely
// a multiple of a vector's): what the buffer held before must not show at the picture's edge.
TEST(PicturePath, EveryPixelOfTheSizeShownIsWritten) {
    const Frame src = testPicture(704, 576);
    ASSERT_TRUE(src);
    PictureConverter converter;
    for (auto [w, h] : {std::pair{694, 568}, {704, 576}, {701, 573}, {352, 288}, {1, 1}, {17, 9}, {1283, 1047}}) {
        for (bool highQuality : {true, false}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << (highQuality ? " bicubic" : " bilinear"));
            std::vector<std::uint8_t> shown(std::size_t(2000) * 2000 * 4, 0x5A);
            int width = 0, height = 0, stride = 0;
            ASSERT_TRUE(converter.toRgb32(src.get(), shown, width, height, stride, w, h, highQuality));
            ASSERT_EQ(width, w);
            ASSERT_EQ(height, h);
            int stale = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t *p = shown.data() + std::size_t(y) * stride + std::size_t(x) * 4;
                    if (p[0] == 0x5A && p[1] == 0x5A && p[2] == 0x5A && p[3] == 0x5A && stale++ == 0) firstX = x, firstY = y;
                }
            EXPECT_EQ(stale, 0) << "first at " << firstX << "," << firstY;
        }
    }
}
