// The player's parts on their own: clock arithmetic, the frame cache, colour adjustment.
#include <gtest/gtest.h>

#include <cstring>

#include "decode/FrameCache.h"
#include "output/ColorAdjust.h"
#include "output/Renderer.h"
#include "player/PlayClock.h"

extern "C" {
#include <libavutil/frame.h>
}

using namespace splay;

// Every case anchors stream time 1,000,000 us at wall time 5,000 ns. With rate 2, 40 ms of wall
// time adds 80 ms of stream, giving 1,080,000. With rate -8, 100 ms of wall time goes back 800 ms,
// giving 200,000.
TEST(PlayClock, MapsStreamAndWallTimeAtEverySpeedAndDirection) {
    struct Case {
        double rate;
        std::int64_t afterNs, streamUs;
    } cases[] = {{1, 40'000'000, 1'040'000},     {2, 40'000'000, 1'080'000},  {0.125, 320'000'000, 1'040'000},
                 {16, 2'500'000, 1'040'000},     {-1, 40'000'000, 960'000},   {-8, 100'000'000, 200'000}};
    for (const Case &c : cases) {
        PlayClock k;
        k.rate = c.rate;
        k.anchor(1'000'000, 5'000);
        EXPECT_EQ(k.streamAt(5'000 + c.afterNs), c.streamUs) << c.rate;
        // wallAt inverts streamAt, so the stream time maps back to the same wall instant.
        EXPECT_EQ(*k.wallAt(c.streamUs), 5'000 + c.afterNs) << c.rate;
    }
}

// Pausing at 100 ms wall freezes the stream at 100,000 us, and wallAt then has no answer. After
// resuming at 1 s, 40 ms more reaches 140,000. At rate 4, 10 ms adds 40,000, reaching 180,000. At
// rate -0.5, 80 ms takes off 40,000, giving 140,000 again.
TEST(PlayClock, PauseFreezesAndSpeedChangesKeepThePosition) {
    PlayClock k;
    k.anchor(0, 0);
    k.pause(100'000'000);
    EXPECT_EQ(k.streamAt(900'000'000), 100'000);
    EXPECT_FALSE(k.wallAt(200'000));
    k.resume(1'000'000'000);
    EXPECT_EQ(k.streamAt(1'040'000'000), 140'000);
    k.setRate(4, 1'040'000'000);
    EXPECT_EQ(k.streamAt(1'050'000'000), 180'000);
    k.setRate(-0.5, 1'050'000'000);
    EXPECT_EQ(k.streamAt(1'130'000'000), 140'000);
    EXPECT_EQ(speedRate(kSlowestSpeed), 0.125);
    EXPECT_EQ(speedRate(kFastestSpeed), 16.0);
}

// With position 11 and room for four, frames 10 to 13 (distances 1, 0, 1, 2) are kept, while 14
// and 15, farther away, are left out.
TEST(FrameCache, KeepsThePicturesNearestToThePosition) {
    FrameCache c;
    c.setCapacity(4);
    for (std::uint32_t n = 10; n < 16; ++n) {
        DecodedFrame f;
        f.number = n;
        c.put(std::move(f), 11);
    }
    EXPECT_EQ(c.size(), 4u);
    for (std::uint32_t n : {10u, 11u, 12u, 13u}) EXPECT_TRUE(c.contains(n)) << n;
    // below gives the nearest cached number under the one asked for, and nothing when none is
    // cached below it.
    EXPECT_EQ(c.below(12), 11u);
    EXPECT_FALSE(c.below(10));
    EXPECT_TRUE(c.take(12));
    EXPECT_FALSE(c.contains(12));
    // Only frame 11 lies inside [11, 11], so frames 10 and 13 are dropped.
    c.dropOutside(11, 11);
    EXPECT_EQ(c.size(), 1u);
}

TEST(ColorAdjust, NeutralValuesLeaveThePictureAndEachValueDoesWhatItSays) {
    // Byte 1 of each 4-byte pixel is green, the channel that recordMean and green() read.
    std::uint8_t px[4 * 3] = {40, 80, 200, 0, 10, 200, 30, 0, 128, 128, 128, 0};  // B, G, R, X
    std::uint8_t orig[sizeof px];
    std::memcpy(orig, px, sizeof px);
    ColorAdjust a;
    a.configure(ColorValues{});
    EXPECT_TRUE(a.identity());
    a.apply(px, 3, 1, sizeof px);
    EXPECT_EQ(std::memcmp(px, orig, sizeof px), 0);

    a.configure(ColorValues{64, 64, 0, 64});  // no saturation: grey of the same luma
    a.apply(px, 3, 1, sizeof px);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(px[4 * i], px[4 * i + 1], 1);
        EXPECT_NEAR(px[4 * i + 1], px[4 * i + 2], 1);
        // For the first pixel, (200*299 + 80*587 + 40*114)/1000 = 111.
        const int luma = (orig[4 * i + 2] * 299 + orig[4 * i + 1] * 587 + orig[4 * i] * 114) / 1000;
        EXPECT_NEAR(px[4 * i + 1], luma, 2);
    }
    std::memcpy(px, orig, sizeof px);
    a.configure(ColorValues{128, 64, 64, 64});  // brightest: +128 on luma
    a.apply(px, 3, 1, sizeof px);
    // The grey pixel's 128 plus 128 would be 256, so it is clamped to 255.
    EXPECT_EQ(px[8], 255);
    EXPECT_EQ(px[10], 255);
    a.configure(ColorValues{64, 64, 64, 64}, 1.1);  // the anti-flicker gain alone
    EXPECT_FALSE(a.identity());
}

namespace {

// A grey 4:2:0 picture of one luma value.
DecodedFrame greyFrame(int luma, std::uint32_t number) {
    DecodedFrame f;
    f.picture = makeFrame();
    AVFrame *p = f.picture.get();
    p->format = AV_PIX_FMT_YUV420P;
    p->width = 64;
    p->height = 48;
    EXPECT_EQ(av_frame_get_buffer(p, 0), 0);
    // Rows are filled one at a time because linesize may be wider than the picture.
    for (int y = 0; y < p->height; ++y) std::memset(p->data[0] + y * p->linesize[0], luma, p->width);
    for (int c = 1; c < 3; ++c)
        for (int y = 0; y < p->height / 2; ++y) std::memset(p->data[c] + y * p->linesize[c], 128, p->width / 2);
    f.number = number;
    return f;
}

// recordMean is registered with a null user pointer, so it collects its results here.
std::vector<int> g_means;

// Windows that tell their size and keep the last picture they were given.
struct SizedWindow {
    int width, height;
    std::vector<std::uint8_t> last;
    int lastWidth = 0, lastHeight = 0, lastStride = 0;
    // The window struct passes this as its user pointer, which present and size cast back.
    SPLAY_WINDOW window{this, &present, nullptr, &size};
    static void present(void *user, const SPLAY_IMAGE *image) {
        auto *w = static_cast<SizedWindow *>(user);
        w->last.assign(image->pixels, image->pixels + std::size_t(image->stride) * image->height);
        w->lastWidth = image->width;
        w->lastHeight = image->height;
        w->lastStride = image->stride;
    }
    static void size(void *user, std::int32_t *width, std::int32_t *height) {
        *width = static_cast<SizedWindow *>(user)->width;
        *height = static_cast<SizedWindow *>(user)->height;
    }
    int green(int x, int y) const { return last[std::size_t(y) * lastStride + std::size_t(x) * 4 + 1]; }
};

void recordMean(void *, const SPLAY_IMAGE *image) {
    long sum = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) sum += image->pixels[y * image->stride + x * 4 + 1];
    // On grey input, green follows luma, so this average tracks the brightness of the whole
    // picture.
    g_means.push_back(int(sum / (image->width * image->height)));
}

}  // namespace

// Anti-flicker evens out a picture that brightens and darkens from frame to frame, and leaves
// a steady picture alone.
TEST(Renderer, DeflashEvensOutFlicker) {
    Renderer r;
    SPLAY_WINDOW w{nullptr, &recordMean, nullptr, nullptr};
    r.setMainWindow(&w);
    auto swing = [&](bool deflash) {
        g_means.clear();
        r.updateSettings([&](PictureSettings &s) { s.deflash = deflash; });
        // Restarting the sequence keeps history from the previous run out of this one.
        r.restartSequence();
        for (std::uint32_t i = 0; i < 20; ++i) r.render(greyFrame(i % 2 ? 116 : 100, i), kRegionMain, true, 0, 25, {});
        int lo = 255, hi = 0;
        // The first ten pictures are skipped so anti-flicker has settled before the range is
        // measured.
        for (std::size_t i = 10; i < g_means.size(); ++i) {
            lo = std::min(lo, g_means[i]);
            hi = std::max(hi, g_means[i]);
        }
        return hi - lo;
    };
    EXPECT_GE(swing(false), 15);
    EXPECT_LE(swing(true), 3);
    // A steady picture, even one just after an unfiltered frame, must come out unchanged from its
    // first picture on.
    g_means.clear();
    r.updateSettings([&](PictureSettings &s) { s.deflash = false; });
    r.render(greyFrame(100, 0), kRegionMain, true, 0, 25, {});
    r.updateSettings([&](PictureSettings &s) { s.deflash = true; });
    r.restartSequence();
    for (std::uint32_t i = 0; i < 5; ++i) r.render(greyFrame(100, i), kRegionMain, true, 0, 25, {});
    for (int m : g_means) EXPECT_EQ(m, g_means.front());
}

// A window that tells its size gets its region at that size, scaled once from the decoded
// picture: a one-pixel line of the picture comes out as a bright band as wide as the
// magnification, where the enlarged part puts it. A size it cannot use is ignored.
TEST(Renderer, WindowsThatTellTheirSizeGetTheirRegionAtThatSize) {
    DecodedFrame f = greyFrame(16, 0);
    AVFrame *p = f.picture.get();
    for (int y = 0; y < p->height; ++y) p->data[0][y * p->linesize[0] + 40] = 235;  // column 40
    Renderer r;
    SizedWindow main{256, 192}, thumb{100, 80};
    r.setMainWindow(&main.window);
    // The part spans x 32 to 64 and y 24 to 48, a 32 by 24 area that fills 256 by 192 at eight
    // times.
    const SPLAY_RECT part{32, 24, 64, 48}, whole{0, 0, 64, 48};
    ASSERT_TRUE(r.setRegion(0, &part, &main.window, true));
    ASSERT_TRUE(r.setRegion(1, &whole, &thumb.window, true));
    r.render(f, kRegionsAll, true, 0, 25, {});
    ASSERT_EQ(main.lastWidth, 256);
    ASSERT_EQ(main.lastHeight, 192);
    EXPECT_EQ(thumb.lastWidth, 100);
    EXPECT_EQ(thumb.lastHeight, 80);
    // Column 40 is the ninth of the 32 shown, eight times enlarged: x 64 to 71.
    int brightest = 0, at = -1, bright = 0;
    for (int x = 0; x < 256; ++x) {
        // Row 96 is halfway down the main window.
        const int g = main.green(x, 96);
        if (g > brightest) brightest = g, at = x;
        bright += g > 128;
    }
    EXPECT_GE(brightest, 230);
    // x 64 to 71 centres on about 68, and the band is about 8 pixels wide.
    EXPECT_NEAR(at, 68, 4);
    EXPECT_NEAR(bright, 8, 2);

    // A zero width is a size the renderer cannot use, so the main region comes out at the decoded
    // 64 by 48.
    main.width = 0;
    r.render(f, kRegionMain, false, 0, 25, {});
    EXPECT_EQ(main.lastWidth, 64);
    EXPECT_EQ(main.lastHeight, 48);
}
