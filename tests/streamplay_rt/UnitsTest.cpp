// The player's parts on their own: clock arithmetic, the frame cache, colour adjustment.
#include <gtest/gtest.h>

#include <cstring>

#include "ColorAdjust.h"
#include "FrameCache.h"
#include "PlayClock.h"

using namespace splay;

// Each case anchors stream time 1'000'000 µs at wall time 5'000 ns. Stream time then moves by
// (wall ns / 1000) × rate: rate 2 over 40 ms gives 1'000'000 + 80'000, rate 0.125 over 320 ms
// gives +40'000, and rate -8 over 100 ms gives -800'000 = 200'000. wallAt must map each result
// back to the same wall time.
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
        EXPECT_EQ(*k.wallAt(c.streamUs), 5'000 + c.afterNs) << c.rate;
    }
}

// Pausing at 100 ms holds stream time at 100'000 µs, and wallAt has no answer while paused. After
// resuming at 1 s, 40 ms later gives 140'000. setRate re-anchors at the wall time it is given:
// rate 4 for 10 ms adds 40'000 (180'000), and rate -0.5 for 80 ms takes 40'000 away (140'000).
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

// Frames 10 to 15 go in at position 11 with room for 4, and the four nearest (10 to 13) must stay.
// below(12) is the nearest kept frame under 12, and nothing lies below 10. After 12 is taken,
// dropOutside(11, 11) leaves only 11.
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
    EXPECT_EQ(c.below(12), 11u);
    EXPECT_FALSE(c.below(10));
    EXPECT_TRUE(c.take(12));
    EXPECT_FALSE(c.contains(12));
    c.dropOutside(11, 11);
    EXPECT_EQ(c.size(), 1u);
}

TEST(ColorAdjust, NeutralValuesLeaveThePictureAndEachValueDoesWhatItSays) {
    // Three pixels in one row with a stride of 12 bytes. apply takes width 3, height 1 and that
    // stride.
    std::uint8_t px[4 * 3] = {40, 80, 200, 0, 10, 200, 30, 0, 128, 128, 128, 0};  // B, G, R, X
    std::uint8_t orig[sizeof px];
    std::memcpy(orig, px, sizeof px);
    ColorAdjust a;
    a.configure(ColorValues{});
    EXPECT_TRUE(a.identity());
    a.apply(px, 3, 1, sizeof px);
    EXPECT_EQ(std::memcmp(px, orig, sizeof px), 0);

    // The expected grey uses luma weights 0.299 R, 0.587 G, 0.114 B. For the first pixel: (200·299
    // + 80·587 + 40·114) / 1000 = 111.
    a.configure(ColorValues{64, 64, 0, 64});  // no saturation: grey of the same luma
    a.apply(px, 3, 1, sizeof px);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(px[4 * i], px[4 * i + 1], 1);
        EXPECT_NEAR(px[4 * i + 1], px[4 * i + 2], 1);
        const int luma = (orig[4 * i + 2] * 299 + orig[4 * i + 1] * 587 + orig[4 * i] * 114) / 1000;
        EXPECT_NEAR(px[4 * i + 1], luma, 2);
    }
    std::memcpy(px, orig, sizeof px);
    a.configure(ColorValues{128, 64, 64, 64});  // brightest: +128 on luma
    a.apply(px, 3, 1, sizeof px);
    // The third pixel is grey 128, and adding 128 gives 256, which must clamp to 255 in blue
    // (px[8]) and red (px[10]).
    EXPECT_EQ(px[8], 255);
    EXPECT_EQ(px[10], 255);
    // With every value at its neutral 64, the gain argument alone must be enough to make the
    // adjustment non-neutral.
    a.configure(ColorValues{64, 64, 64, 64}, 1.1);  // the anti-flicker gain alone
    EXPECT_FALSE(a.identity());
}
