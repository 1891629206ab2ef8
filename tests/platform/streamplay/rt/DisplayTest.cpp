// What reaches the windows: display regions, colour adjustment, analysis overlays, the
// per-frame callbacks.
#include <gtest/gtest.h>

#include <cstring>

#include <atomic>
#include <cmath>
#include <mutex>

#include "HeadlessSurface.h"
#include "TestPort.h"

using namespace rt;

namespace {

// Drives a player port into a headless window and checks what that window, a second display region
// and the per-frame callbacks receive. Paused opens a recording, plays it, moves on six frame
// intervals and pauses, so each test starts from the same still picture, frame 6; redrawn repaints
// it and returns what the window got. The helpers measure captured pictures stored blue, green,
// red: brightness, colour spread, and how many pixels differ between two pictures. Tests change
// one display setting at a time and compare the picture with the one before, or count callback
// calls against the frames shown.
struct Paused {
    HeadlessSurface main;
    TestPort port;
    explicit Paused(const std::string &path) : port(path) {
        EXPECT_TRUE(port.opened());
        EXPECT_TRUE(SPlay_Play(port.id(), main.hwnd()));
        port.settle();
        // Playing shows frame 0 at once and each advance of kFrameMs shows the next, so six
        // advances leave frame 6 held, which the tests check through number().
        for (int i = 0; i < 6; ++i) port.advance(kFrameMs);
        EXPECT_TRUE(SPlay_Pause(port.id(), 1));
        port.settle();
    }
    // RefreshPlay paints the held frame again without decoding a new one, so the result is the
    // current frame with the current settings applied.
    Picture redrawn() {
        EXPECT_TRUE(SPlay_RefreshPlay(port.id()));
        port.settle();
        return main.last();
    }
};

// Integer BT.601 weights on a blue, green, red pixel; they sum to 1000, so white (255,255,255)
// gives 255 and any grey gives its own level.
int luma(const std::uint8_t *p) { return (p[2] * 299 + p[1] * 587 + p[0] * 114) / 1000; }

double meanLuma(const Picture &p) {
    double sum = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) sum += luma(p.at(x, y));
    return sum / (double(p.width) * p.height);
}

// The largest gap between any two channels anywhere in the picture; a pure grey picture gives 0,
// which is why the grey check allows at most 3.
int maxChroma(const Picture &p) {
    int m = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t *q = p.at(x, y);
            m = std::max({m, std::abs(q[2] - q[1]), std::abs(q[1] - q[0]), std::abs(q[2] - q[0])});
        }
    return m;
}

int pixelsDiffering(const Picture &a, const Picture &b) {
    // -1 rather than a count, so pictures of different sizes never pass as having 0 differing
    // pixels; only the 3 colour bytes of each pixel are compared.
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (std::memcmp(a.at(x, y), b.at(x, y), 3) != 0) ++n;
    return n;
}

}  // namespace

// The zoom tool's layout: the thumbnail window (region 1) gets the whole picture while the
// main window (region 0) shows the chosen part enlarged.
TEST(Display, SecondRegionGetsTheWholePictureWhileTheMainOneGetsTheCrop) {
    HeadlessSurface thumb;  // outlives the port that may still draw into it
    Paused p(recording());
    // quarter is the bottom-right 160x120 of the 320x240 picture; drawn 320 wide it is doubled, so
    // main pixel (100,50) magnifies whole-picture pixel (210,145).
    const SPLAY_RECT whole{0, 0, 320, 240}, quarter{160, 120, 320, 240};
    ASSERT_TRUE(SPlay_SetDisplayRegion(p.port.id(), 1, &whole, thumb.hwnd(), 1));
    ASSERT_TRUE(SPlay_RefreshPlayEx(p.port.id(), 1));
    ASSERT_TRUE(SPlay_SetDisplayRegion(p.port.id(), 0, &quarter, p.main.hwnd(), 1));
    ASSERT_TRUE(SPlay_RefreshPlayEx(p.port.id(), 0));
    p.port.settle();
    const Picture t = thumb.last(), m = p.main.last();
    ASSERT_EQ(t.width, 320);
    ASSERT_EQ(m.width, 320);
    EXPECT_EQ(t.number(), 6);
    // Each pixel of the enlarged quarter is the pixel of the whole picture it magnifies.
    int close = 0, all = 0;
    // The grid samples 29 rows by 39 columns, 1131 points; the luma tolerance of 24 and the 90%
    // share leave room for the smoothing of the enlargement, so more than 1017 must match.
    for (int y = 4; y < 236; y += 8)
        for (int x = 4; x < 316; x += 8, ++all) {
            const std::uint8_t *a = m.at(x, y), *b = t.at(160 + x / 2, 120 + y / 2);
            if (std::abs(luma(a) - luma(b)) < 24) ++close;
        }
    EXPECT_GT(close, all * 9 / 10);

    // Both follow a step; disabling region 1 stops it.
    ASSERT_TRUE(SPlay_OneByOne(p.port.id()));
    p.port.settle();
    EXPECT_EQ(thumb.lastNumber(), 7);
    // A null window with 0 switches region 1 off, so the next step repaints only the main window:
    // its count rises by one while the thumbnail's stays.
    ASSERT_TRUE(SPlay_SetDisplayRegion(p.port.id(), 1, &whole, nullptr, 0));
    const std::size_t thumbShots = thumb.count(), mainShots = p.main.count();
    ASSERT_TRUE(SPlay_OneByOne(p.port.id()));
    p.port.settle();
    EXPECT_EQ(thumb.count(), thumbShots);
    EXPECT_EQ(p.main.count(), mainShots + 1);
    // The whole picture again in the main window.
    ASSERT_TRUE(SPlay_SetDisplayRegion(p.port.id(), 0, &whole, p.main.hwnd(), 1));
    // Two steps from frame 6 leave frame 8 held.
    EXPECT_EQ(p.redrawn().number(), 8);
    // Region index 2 is refused, and so is switching region 1 on without a window.
    EXPECT_FALSE(SPlay_SetDisplayRegion(p.port.id(), 2, &whole, thumb.hwnd(), 1));
    EXPECT_FALSE(SPlay_SetDisplayRegion(p.port.id(), 1, &whole, nullptr, 1));
}

TEST(Display, LowResolutionShowsHalfSize) {
    Paused p(recording());
    // Type 2 halves each side, 320x240 to 160x120, without moving off the held frame; 3 is out of
    // range.
    ASSERT_TRUE(SPlay_SetDisplayType(p.port.id(), 2));
    p.port.settle();
    const Picture half = p.main.last();
    EXPECT_EQ(half.width, 160);
    EXPECT_EQ(half.height, 120);
    EXPECT_EQ(half.number(), 6);
    EXPECT_FALSE(SPlay_SetDisplayType(p.port.id(), 3));
}

TEST(Display, ColourAdjustmentChangesThePictureAsAsked) {
    Paused p(recording());
    const Picture base = p.redrawn();
    ASSERT_GT(maxChroma(base), 40);

    // 64 acts as the neutral value for each of the four settings; only the third is 0 here, which
    // takes the colour out but keeps the brightness.
    ASSERT_TRUE(SPlay_SetColor(p.port.id(), 0, 64, 64, 0, 64));
    p.port.settle();  // a paused picture follows at once
    const Picture grey = p.main.last();
    EXPECT_LE(maxChroma(grey), 3);
    EXPECT_NEAR(meanLuma(grey), meanLuma(base), 3);

    ASSERT_TRUE(SPlay_SetColor(p.port.id(), 0, 100, 64, 64, 64));
    p.port.settle();
    EXPECT_GT(meanLuma(p.main.last()), meanLuma(base) + 50);

    ASSERT_TRUE(SPlay_SetColor(p.port.id(), 0, 64, 0, 64, 64));
    p.port.settle();
    const Picture flat = p.main.last();
    for (int y = 0; y < flat.height; y += 7)
        for (int x = 0; x < flat.width; x += 7) EXPECT_NEAR(luma(flat.at(x, y)), 128, 6);

    // Raising the fourth setting to 128 changes many pixels but not the mean brightness, so it
    // moves colours rather than light.
    ASSERT_TRUE(SPlay_SetColor(p.port.id(), 0, 64, 64, 64, 128));
    p.port.settle();
    const Picture turned = p.main.last();
    EXPECT_GT(pixelsDiffering(base, turned), base.width * base.height / 10);
    EXPECT_NEAR(meanLuma(turned), meanLuma(base), 6);

    // All four back at 64 give the first picture byte for byte, still frame 6.
    ASSERT_TRUE(SPlay_SetColor(p.port.id(), 0, 64, 64, 64, 64));
    p.port.settle();
    EXPECT_EQ(pixelsDiffering(base, p.main.last()), 0);
    EXPECT_EQ(p.main.last().number(), 6);

    EXPECT_FALSE(SPlay_SetColor(p.port.id(), 0, 129, 64, 64, 64));
    EXPECT_FALSE(SPlay_SetColor(p.port.id(), 0, 64, -1, 64, 64));
    // The out-of-range values 129 and -1 show the range is 0 to 128; the last error names the
    // reason.
    EXPECT_EQ(SPlay_GetLastError(p.port.id()), uint32_t(SPLAY_PARA_OVER));
}

TEST(Display, AnalysisOverlaysDrawOnThePicture) {
    Paused p(recording({"--ivs", "--md"}));
    const Picture base = p.redrawn();
    ASSERT_TRUE(SPlay_EnableIVS(p.port.id(), 1));
    p.port.settle();
    const Picture boxes = p.main.last();
    EXPECT_GT(pixelsDiffering(base, boxes), 200);
    ASSERT_TRUE(SPlay_EnableIVS(p.port.id(), 0));
    ASSERT_TRUE(SPlay_EnableMD(p.port.id(), 1));
    p.port.settle();
    const Picture cells = p.main.last();
    EXPECT_GT(pixelsDiffering(base, cells), 500);
    EXPECT_NE(pixelsDiffering(boxes, cells), 0);
    ASSERT_TRUE(SPlay_EnableMD(p.port.id(), 0));
    p.port.settle();
    EXPECT_EQ(pixelsDiffering(base, p.main.last()), 0);
    // A recording without analysis data is left as it is.
    Paused plain(recording());
    const Picture before = plain.redrawn();
    SPlay_EnableIVS(plain.port.id(), 1);
    SPlay_EnableMD(plain.port.id(), 1);
    plain.port.settle();
    EXPECT_EQ(pixelsDiffering(before, plain.main.last()), 0);
}

namespace {
// Counters the callbacks write; the display callback takes no user pointer, so all of them use the
// global g_seen.
struct Seen {
    int draws = 0, displays = 0, decoded = 0;
    std::vector<SPLAY_FRAME_INFO> infos;
};
Seen g_seen;
}  // namespace

// The draw callback gets the picture before the window and may paint on it; the display and
// decoded-frame callbacks follow every shown frame with its number and absolute time.
TEST(Display, CallbacksSeeEveryShownFrame) {
    // g_seen outlives each test, so it is reset before the port can call into it.
    g_seen = {};
    HeadlessSurface w;
    TestPort port(recording());
    SPlay_RegisterDrawFun(
        port.id(),
        [](int32_t, SPLAY_DC *dc, void *user) {
            ++static_cast<Seen *>(user)->draws;
            for (int y = 100; y < 110; ++y)
                for (int x = 0; x < 10; ++x) std::memset(dc->pixels + y * dc->stride + x * 4, 255, 4);
        },
        &g_seen);
    SPlay_SetDisplayCallBack(port.id(), [](int32_t, const uint8_t *, int32_t size, int32_t width, int32_t height,
                                           int32_t, int32_t, int32_t) {
        ++g_seen.displays;
        EXPECT_GE(size, width * height * 4);
    });
    SPlay_SetDecCallBackEx(
        port.id(),
        [](int32_t, const uint8_t *, int32_t, SPLAY_FRAME_INFO *info, void *, int32_t) {
            ++g_seen.decoded;
            g_seen.infos.push_back(*info);
        },
        nullptr, 0);
    ASSERT_TRUE(SPlay_Play(port.id(), w.hwnd()));
    port.settle();
    // The first picture plus 12 advances makes 13 frames, hence 13 of each callback.
    for (int i = 0; i < 12; ++i) port.advance(kFrameMs);
    EXPECT_EQ(w.count(), 13u);
    EXPECT_EQ(g_seen.draws, 13);
    EXPECT_EQ(g_seen.displays, 13);
    ASSERT_EQ(g_seen.decoded, 13);
    const Picture last = w.last();
    EXPECT_EQ(last.at(5, 105)[0], 255);
    EXPECT_EQ(last.at(5, 105)[2], 255);
    // At 25 frames a second frame 11 is 11 x 40 = 440 ms in, both as stamp and as the millisecond
    // part of its absolute time; frame 10 starts a group, so it is the key frame.
    const SPLAY_FRAME_INFO &f = g_seen.infos[11];
    EXPECT_EQ(f.dwFrameNum, 11u);
    EXPECT_EQ(f.nWidth, 320);
    EXPECT_EQ(f.nHeight, 240);
    EXPECT_EQ(f.nFrameRate, 25);
    EXPECT_EQ(f.nStamp, 440);
    EXPECT_EQ(f.nType, SPLAY_FRAME_TYPE_VIDEO_P);
    EXPECT_EQ(g_seen.infos[10].nType, SPLAY_FRAME_TYPE_VIDEO_I);
    EXPECT_EQ(f.nYear, 2026);
    EXPECT_EQ(f.nMonth, 3);
    EXPECT_EQ(f.nDay, 4);
    EXPECT_EQ(f.nHour, 10);
    EXPECT_EQ(f.nMinute, 20);
    EXPECT_EQ(f.nSecond, 30);
    EXPECT_EQ(f.nMillisecond, 440);
    // A redraw paints again but is not a new frame.
    SPlay_Pause(port.id(), 1);
    SPlay_RefreshPlay(port.id());
    port.settle();
    // The redraw calls the draw callback again but the decoded-frame callback stays at 13.
    EXPECT_EQ(g_seen.draws, 14);
    EXPECT_EQ(g_seen.decoded, 13);
}

// Every shown picture carries its own absolute time, in B-frame streams too (where pictures
// come out of the decoder in another order than they went in).
TEST(Display, AbsoluteTimeFollowsEveryShownFrame) {
    // Static because a lambda without captures cannot hold a reference; cleared since it survives
    // from earlier runs.
    static std::vector<SPLAY_FRAME_INFO> infos;
    infos.clear();
    HeadlessSurface w;
    TestPort port(recording({"--bframes", "2"}));
    SPlay_SetDecCallBackEx(
        port.id(), [](int32_t, const uint8_t *, int32_t, SPLAY_FRAME_INFO *info, void *, int32_t) { infos.push_back(*info); },
        nullptr, 0);
    ASSERT_TRUE(SPlay_Play(port.id(), w.hwnd()));
    port.settle();
    for (int i = 0; i < 24; ++i) port.advance(kFrameMs);
    ASSERT_EQ(infos.size(), 25u);
    for (const SPLAY_FRAME_INFO &f : infos) {
        // Frame 7, say, should read 30 seconds and 280 ms, and stamp 280, whatever order the
        // decoder put it out in.
        const int ms = 30 * 1000 + int(f.dwFrameNum) * 40;  // from 10:20:30.000
        EXPECT_EQ(f.nSecond * 1000 + f.nMillisecond, ms) << "frame " << f.dwFrameNum;
        EXPECT_EQ(f.nStamp, int(f.dwFrameNum) * 40);
    }
}

// The watermark callback is called as the records are met while playing.
TEST(Display, WatermarkCallbackDuringPlayback) {
    // Called on the decoding thread, which runs ahead of the test.
    static std::atomic<int> calls{0};
    // Statics for the capture-free lambda; the mutex guards record, which the decoding thread
    // writes while the test reads it.
    static std::mutex mutex;
    static std::vector<std::uint8_t> record;
    calls = 0;
    HeadlessSurface w;
    TestPort port(recording({"--watermark", "12345,00:11:22:33:44:55,3,7,9"}));
    SPlay_SetCheckWatermarkCallBack(
        port.id(),
        [](int32_t, SPLAY_WATERMARK_INFO *info, void *) {
            std::lock_guard<std::mutex> lock(mutex);
            record.assign(info->pData, info->pData + info->nSize);
            ++calls;
        },
        nullptr);
    ASSERT_TRUE(SPlay_Play(port.id(), w.hwnd()));
    port.settle();
    // Calls made before the advances are left out of the count.
    const int atStart = calls;
    for (int i = 0; i < 25; ++i) port.advance(kFrameMs);
    EXPECT_GE(calls - atStart, 2);  // a key frame every 10 pictures
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(record.size(), 17u);
    // Bytes 4 to 7 of the 17-byte record hold, least significant first, the 12345 given first in
    // the --watermark argument.
    EXPECT_EQ(record[4] | record[5] << 8 | record[6] << 16 | record[7] << 24, 12345);
}
