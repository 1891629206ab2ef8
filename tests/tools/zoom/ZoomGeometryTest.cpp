// The zoom window's arithmetic: the frame's size and place in the thumbnail, the part of the
// picture the main view shows, and the wheel's zoom around the pointer.
#include <gtest/gtest.h>

#include "ZoomGeometry.h"

using namespace korvex::zoom;

namespace {

struct PictureSize {
    int width, height;
};
const PictureSize kPictures[] = {{704, 576}, {352, 288}, {1280, 720}, {1920, 1080}, {175, 143}, {2592, 1944}};

}  // namespace

TEST(ZoomGeometry, FrameSizeFollowsTheMagnificationWithinItsRange) {
    struct Case {
        int magnification, width, height;
    } cases[] = {{100, 176, 144}, {200, 88, 72}, {400, 44, 36}, {1100, 16, 13},
                 {50, 176, 144},  {0, 176, 144}, {5000, 16, 13}};
    for (const Case &c : cases) {
        const Rect f = FrameAt(kThumbCentre, c.magnification);
        EXPECT_EQ(f.Width(), c.width) << c.magnification;
        EXPECT_EQ(f.Height(), c.height) << c.magnification;
    }
}

// At 100 percent the frame is the whole thumbnail wherever the user clicked, and the main view
// shows the whole picture, whatever its size.
TEST(ZoomGeometry, AtOneHundredPercentTheFrameAndTheMainViewAreWhole) {
    for (Point click : {kThumbCentre, Point{0, 0}, Point{175, 143}, Point{30, 120}}) {
        const Point c = KeepInside(click, 100);
        EXPECT_EQ(FrameAt(c, 100), (Rect{0, 0, kThumbWidth, kThumbHeight})) << click.x << "," << click.y;
        for (const PictureSize &p : kPictures)
            EXPECT_EQ(DisplayRegion(p.width, p.height, c, 100), (Rect{0, 0, p.width, p.height})) << p.width;
    }
}

// A click near a corner puts the frame against that corner, not half outside.
TEST(ZoomGeometry, AClickNearACornerPutsTheFrameAgainstIt) {
    struct Case {
        Point click;
        int magnification;
        Rect frame;
    } cases[] = {
        {{0, 0}, 400, {0, 0, 44, 36}},          {{3, 2}, 400, {0, 0, 44, 36}},
        {{175, 143}, 400, {132, 108, 176, 144}}, {{170, 1}, 400, {132, 0, 176, 36}},
        {{1, 140}, 400, {0, 108, 44, 144}},      {{0, 0}, 1100, {0, 0, 16, 13}},
        {{176, 144}, 1100, {160, 131, 176, 144}}, {{-40, 500}, 1100, {0, 131, 16, 144}},
    };
    for (const Case &c : cases) {
        const Point centre = KeepInside(c.click, c.magnification);
        EXPECT_EQ(FrameAt(centre, c.magnification), c.frame) << c.click.x << "," << c.click.y << " at " << c.magnification;
    }
    // Away from the edges the frame is centred on the click.
    EXPECT_EQ(KeepInside({60, 50}, 400), (Point{60, 50}));
}

// At 400 percent the centred frame shows the middle quarter of each side of the picture; and
// for every centre and magnification the part shown lies inside the picture and is not empty.
TEST(ZoomGeometry, TheMainViewShowsThePartUnderTheFrameInsideThePicture) {
    EXPECT_EQ(DisplayRegion(704, 576, kThumbCentre, 400), (Rect{264, 216, 440, 360}));
    EXPECT_EQ(DisplayRegion(704, 576, KeepInside({0, 0}, 1100), 1100), (Rect{0, 0, 64, 52}));
    for (const PictureSize &p : kPictures)
        for (int m = kMinMagnification; m <= kMaxMagnification; m += 50)
            for (int x = -8; x <= kThumbWidth + 8; x += 4)
                for (int y = -8; y <= kThumbHeight + 8; y += 4) {
                    const Rect r = DisplayRegion(p.width, p.height, KeepInside({x, y}, m), m);
                    ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= p.width && r.bottom <= p.height &&
                                r.Width() > 0 && r.Height() > 0)
                        << p.width << "x" << p.height << " at " << m << " centre " << x << "," << y;
                }
}

TEST(ZoomGeometry, TheWheelStepsTheMagnificationWithinItsRange) {
    EXPECT_EQ(WheelMagnification(100, 1), 120);
    EXPECT_EQ(WheelMagnification(120, -1), 100);
    EXPECT_EQ(WheelMagnification(100, -1), 100);
    EXPECT_EQ(WheelMagnification(1100, 3), 1100);
    EXPECT_EQ(WheelMagnification(1000, 2), 1100);
    EXPECT_EQ(WheelMagnification(400, 0), 400);
    // A touchpad's small turns still move it.
    EXPECT_EQ(WheelMagnification(100, 0.01), 101);
    EXPECT_EQ(WheelMagnification(400, -0.01), 399);
    EXPECT_EQ(WheelMagnification(300, 1e9), 1100);
}

// Zooming with the wheel keeps the point under the pointer where it is: at a corner of the main
// view the frame keeps that corner, in the middle its centre, and anywhere the thumbnail point
// under the pointer moves by at most a thumbnail pixel.
TEST(ZoomGeometry, TheWheelZoomsAroundThePointer) {
    EXPECT_EQ(FrameAt(ZoomAround(kThumbCentre, 100, 400, 0, 0), 400), (Rect{0, 0, 44, 36}));
    EXPECT_EQ(FrameAt(ZoomAround(kThumbCentre, 100, 400, 1, 1), 400), (Rect{132, 108, 176, 144}));
    EXPECT_EQ(ZoomAround(kThumbCentre, 100, 400, 0.5, 0.5), kThumbCentre);
    for (double fx : {0.1, 0.37, 0.8})
        for (double fy : {0.2, 0.5, 0.9}) {
            Point c{70, 60};
            int m = 300;
            for (int to : {360, 500, 900, 1100, 700, 420}) {
                const Rect before = FrameAt(c, m);
                c = ZoomAround(c, m, to, fx, fy);
                const Rect after = FrameAt(c, to);
                EXPECT_NEAR(before.left + fx * before.Width(), after.left + fx * after.Width(), 1.0) << fx << " " << to;
                EXPECT_NEAR(before.top + fy * before.Height(), after.top + fy * after.Height(), 1.0) << fy << " " << to;
                m = to;
            }
        }
}
