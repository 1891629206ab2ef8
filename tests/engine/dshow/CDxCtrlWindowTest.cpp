// Pictures of the common-format engine land in the window it is given (an X11 window here,
// as the main window's video area provides one), with real video and audio sinks. Runs under
// Xvfb.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CDxCtrl.h"
#include "GraphTestUtil.h"
#include "MediaFiles.h"
#include "korvex/DebugOutput.h"

using namespace dshowtest;
using namespace korvex::test;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

std::vector<unsigned long> Grab(Display *display, Window window) {
    std::vector<unsigned long> pixels;
    XSync(display, False);
    XImage *image = XGetImage(display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

bool Uniform(const std::vector<unsigned long> &pixels) {
    for (unsigned long p : pixels)
        if (p != pixels.front()) return false;
    return true;
}

unsigned TopLevelWindows(Display *display) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    if (children) XFree(children);
    return count;
}

}  // namespace

TEST(CDxCtrlWindow, PicturesMoveInsideTheGivenWindow) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "no X display";
    const std::string path = MediaPath("long.mp4");
    ASSERT_FALSE(path.empty());

    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0,
                                              BlackPixel(display, DefaultScreen(display)));
    XMapWindow(display, window);
    XSync(display, False);
    const unsigned windowsBefore = TopLevelWindows(display);
    const auto blank = Grab(display, window);
    ASSERT_FALSE(blank.empty());

    {
        CWindowHandle area;
        area.nativeId = window;
        CDxCtrl engine(CDXGraph::Output::Devices);
        ASSERT_TRUE(engine.OpenFile(Wide(path)));
        std::mutex linesMutex;
        std::string sinks;
        korvex::setDebugCapture([&](const std::string &line) {
            std::lock_guard lock(linesMutex);
            if (line.rfind("CDXGraph: pictures to ", 0) == 0) sinks = line;
        });
        const bool played = engine.Play(&area);
        korvex::setDebugCapture({});
        ASSERT_TRUE(played);
        // A display is there, so a real video sink must have been found (without one the
        // engine plays on through a fake sink and the window stays black).
        ASSERT_FALSE(sinks.empty());
        EXPECT_EQ(sinks.find("pictures to fakesink"), std::string::npos) << sinks << ": no video sink plugin?";
        EXPECT_TRUE(engine.PlaySound(true, 0));  // silent, but through the real audio path
        ASSERT_TRUE(WaitUntil([&] { return Position(engine) > CDXGraph::kUnitsPerSecond / 2; }, 10s));

        const auto first = Grab(display, window);
        EXPECT_NE(first, blank);
        EXPECT_FALSE(Uniform(first));
        EXPECT_TRUE(WaitUntil([&] { return Grab(display, window) != first; }, 5s)) << "the picture does not move";
        // Real time, with a sound device or without one (the audio output is then a clocked
        // stand-in): the pipeline's clock runs, so a second of wall time plays a second.
        const double advance = Advance(engine);
        EXPECT_GT(advance, 0.7);
        EXPECT_LT(advance, 1.4);
        // The sink drew into the given window and opened none of its own.
        EXPECT_EQ(TopLevelWindows(display), windowsBefore);

        EXPECT_TRUE(engine.CloseFile());
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
