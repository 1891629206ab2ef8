// The playback rules as tables: the speed ladder and its B-frame drop count, high-speed jumps at
// both ends, the progress position, the status line, seeking, volume steps and the snapshot's
// buffer size, name and free-space limit.
#include <gtest/gtest.h>

#include "PlaybackRules.h"

using namespace korvex::playback;

namespace {

// Each case is a state, the current ladder level, a direction and whether the step is allowed.
// Level 3 refuses a step up and -3 a step down, so the ladder spans -3 to 3. State 1 is the only
// listed state that allows any step.
TEST(PlaybackRules, SpeedStepsOnlyWhilePlayingAndInsideTheLadder) {
    struct Case {
        int state, level;
        bool up, allowed;
    };
    for (const Case &c : {Case{1, 0, true, true}, Case{1, 2, true, true}, Case{1, 3, true, false},
                          Case{1, -3, true, true}, Case{1, -3, false, false}, Case{1, 3, false, true},
                          Case{2, 0, true, false}, Case{2, 0, false, false}, Case{3, 0, true, false},
                          Case{0, 0, false, false}})
        EXPECT_EQ(CanChangeSpeed(c.state, c.level, c.up), c.allowed)
            << "state " << c.state << " level " << c.level << (c.up ? " up" : " down");
}

TEST(PlaybackRules, BFrameDropFollowsTheLevelOnlyAcrossNormalSpeed) {
    // Up to 0 (from -1) keeps the count, down to 0 (from 1) clears it.
    EXPECT_EQ(BFramesAfterSpeedStep(1, true), 2);
    // The level passed is the one after the step. A step up to any level above 0, here 1 or 3,
    // sets the drop count to 2.
    EXPECT_EQ(BFramesAfterSpeedStep(3, true), 2);
    EXPECT_EQ(BFramesAfterSpeedStep(0, true), std::nullopt);
    // Steps up to 0 or below answer nullopt, meaning the count is left as it was.
    EXPECT_EQ(BFramesAfterSpeedStep(-2, true), std::nullopt);
    EXPECT_EQ(BFramesAfterSpeedStep(0, false), 0);
    // Any step down to 0 or below clears the count. A step down that stays above 0, as to 1,
    // leaves it alone.
    EXPECT_EQ(BFramesAfterSpeedStep(-3, false), 0);
    EXPECT_EQ(BFramesAfterSpeedStep(1, false), std::nullopt);
}

// The file's length is a hard bound both ways, and a target landing exactly on a bound is still an
// ordinary jump. The 0xFFFFFFF0 case adds 300 past the 32-bit range, yet lands on fileTime - 1 and
// not on a wrapped small value.
TEST(PlaybackRules, HighSpeedJumpsStopAtBothEnds) {
    struct Case {
        std::uint32_t played, fileTime, multi;
        bool reverse;
        std::uint32_t target;
        bool ends;
    };
    for (const Case &c : {
             Case{0, 600, 32, false, 32, false},
             Case{568, 600, 32, false, 600, false},   // exactly the end is still a jump
             Case{569, 600, 32, false, 599, true},    // past the end: the last second, and off
             Case{10, 60, 300, false, 59, true},
             Case{0, 0, 32, false, 0, true},          // no length: no wrap below 0
             Case{100, 600, 100, true, 0, false},     // exactly the start is still a jump
             Case{99, 600, 100, true, 1, true},       // before the start: second 1, and off
             Case{0xFFFFFFF0u, 0xFFFFFFFFu, 300, false, 0xFFFFFFFEu, true},  // no overflow
         }) {
        const HighSpeedJump jump = NextHighSpeedJump(c.played, c.fileTime, c.multi, c.reverse);
        EXPECT_EQ(jump.nTarget, c.target) << c.played << "+" << c.multi << " of " << c.fileTime;
        EXPECT_EQ(jump.bEnds, c.ends) << c.played << "+" << c.multi << " of " << c.fileTime;
    }
}

// Fields go in SPLAY_TIME order: year, month, day, hour, minute, second, ms. The year defaults to
// 2026 and ms to 0.
SPLAY_TIME At(int month, int day, int hour, int minute, int second, int ms = 0, int year = 2026) {
    return {year, month, day, hour, minute, second, ms};
}

// The position runs from 0 to 200 over the file. For example, 30 s into 60 s gives 100, and 2.5 s
// into a 4 s file gives 2500 * 200 / 4000 = 125. Files a few seconds long keep milliseconds, while
// the 60 s file drops them (30.999 s still gives 100). Without a length, frame 50 of 101 gives 50
// * 200 / 100 = 100. A single frame gives 200 and zero frames give 0. A time before the first one
// gives 0.
TEST(PlaybackRules, ProgressFromTheRecordersClockOrFromFrames) {
    const SPLAY_TIME first = At(3, 5, 14, 25, 1);
    struct Case {
        const char *what;
        std::uint32_t fileTime, totalFrames, frame;
        SPLAY_TIME now;
        std::uint32_t pos;
    };
    for (const Case &c : {
             Case{"first tick", 60, 1500, 0, first, 0},
             Case{"half of a minute", 60, 1500, 750, At(3, 5, 14, 25, 31), 100},
             Case{"whole seconds only", 60, 1500, 0, At(3, 5, 14, 25, 31, 999), 100},
             Case{"past the hour", 7200, 0, 0, At(3, 5, 15, 25, 1), 100},
             Case{"a month is 30 days", 60 * 86400, 0, 0, At(4, 5, 14, 25, 1), 100},
             Case{"over a year's end", 2 * 86400, 0, 0, At(1, 1, 14, 25, 1, 0, 2027), 29600},
             Case{"short file by milliseconds", 4, 100, 0, At(3, 5, 14, 25, 3, 500), 125},
             Case{"short file, less than a second", 2, 50, 0, At(3, 5, 14, 25, 1, 500), 50},
             Case{"before the first time (reverse)", 60, 1500, 0, At(3, 5, 14, 24, 31), 0},
             Case{"no length: by frames", 0, 101, 50, At(3, 5, 14, 25, 31), 100},
             Case{"no length, last frame", 0, 101, 100, first, 200},
             Case{"no length, one frame", 0, 1, 1, first, 200},
             Case{"no length, no frames", 0, 0, 7, first, 0},
         }) {
        // The recorder's first time stays fixed for every case; only now, the length and the frame
        // counts vary.
        EXPECT_EQ(ProgressFromStreamTime(c.fileTime, c.totalFrames, c.frame, first, c.now), c.pos) << c.what;
    }
    // Over a year's end counts twelve 30-day months to the year: 3/5 to 1/1 of the next year is
    // 296 days, far past a two-day file (the window clamps it to the end).
    EXPECT_EQ(ElapsedMs(At(12, 30, 0, 0, 0), At(1, 1, 0, 0, 0, 0, 2027)), 86400000);
    // This is the same 0 to 200 scale from whole played seconds. A zero length gives 0 instead of
    // dividing.
    EXPECT_EQ(ProgressFromPlayedTime(30, 60), 100u);
    EXPECT_EQ(ProgressFromPlayedTime(5, 0), 0u);
}

TEST(PlaybackRules, StatusLineAndWallClock) {
    // The format is frame/total, two spaces, then played/total as hh:mm:ss. For example, 3725 s is
    // 01:02:05 and 36000 s is 10:00:00.
    EXPECT_EQ(StatusLine(0, 0, 0, 0), "0/0  00:00:00/00:00:00");
    EXPECT_EQ(StatusLine(1234, 90000, 3725, 36000), "1234/90000  01:02:05/10:00:00");
    // Milliseconds are dropped from the wall-clock text.
    EXPECT_EQ(WallClockText(At(3, 5, 14, 25, 1, 500, 2014)), "2014-03-05 14:25:01");
    EXPECT_EQ(WallClockText(SPLAY_TIME{}), "");
}

TEST(PlaybackRules, SeekTargetsAndVolumeSteps) {
    // The position uses the same 0 to 200 scale. 60 s at 100 gives 30000 ms, and 7 s at 1 gives
    // 7000 / 200 = 35 ms. Position 250 is capped at the file's end.
    EXPECT_EQ(SeekTargetMs(60, 0), 0u);
    EXPECT_EQ(SeekTargetMs(60, 100), 30000u);
    EXPECT_EQ(SeekTargetMs(7, 1), 35u);
    EXPECT_EQ(SeekTargetMs(60, 250), 60000u);
    // A length of 4294967 s at position 200 gives 4294967000 ms, which still fits in 32 bits.
    EXPECT_EQ(SeekTargetMs(0xFFFFFFFFu / 1000, 200), 4294967000u);
    struct Case {
        std::uint32_t volume;
        bool up;
        std::uint32_t after;
    };
    // Steps up are about a tenth: 32767 becomes 36043, and 0 and 9 still rise to 1 and 10. The top
    // is capped at 65535. Steps down are a tenth too (100 to 90) and stop at 0.
    for (const Case &c : {Case{0, true, 1}, Case{9, true, 10}, Case{32767, true, 36043}, Case{65000, true, 65535},
                          Case{65535, true, 65535}, Case{0, false, 0}, Case{1, false, 0}, Case{100, false, 90}})
        EXPECT_EQ(VolumeAfterStep(c.volume, c.up), c.after) << c.volume << (c.up ? " up" : " down");
    EXPECT_EQ(VolumePercent(65535), 100);
    // 32767 * 100 / 65535 is just under 50 and truncates to 49.
    EXPECT_EQ(VolumePercent(32767), 49);
}

TEST(PlaybackRules, CaptureBufferNameAndFreeSpace) {
    // 704-wide pictures expect twice the width * height * 5 that the other sizes expect. A zero
    // dimension gives 0.
    EXPECT_EQ(CaptureBufferSize(704, 288), 2027520u);
    EXPECT_EQ(CaptureBufferSize(704, 240), 1689600u);
    EXPECT_EQ(CaptureBufferSize(352, 288), 352u * 288 * 5);
    EXPECT_EQ(CaptureBufferSize(1920, 1080), 1920u * 1080 * 5);
    EXPECT_EQ(CaptureBufferSize(0, 288), 0u);
    // More free bytes than the buffer, not as many.
    EXPECT_FALSE(HasRoomForCapture(2027520, CaptureBufferSize(704, 288)));
    EXPECT_TRUE(HasRoomForCapture(2027521, CaptureBufferSize(704, 288)));
    // Equal free space is refused here as well.
    EXPECT_FALSE(HasRoomForCapture(352 * 288 * 5, CaptureBufferSize(352, 288)));

    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so these fields mean 2014-03-05 14:25:01.
    t.tm_year = 114, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 14, t.tm_min = 25, t.tm_sec = 1;
    EXPECT_EQ(CaptureFileName("/pics", t, 0, CaptureKind::Bmp), "/pics/capture_20140305_142501_00.bmp");
    // A trailing slash on the folder is not doubled. The index is padded to two digits, and 123 is
    // written in full.
    EXPECT_EQ(CaptureFileName("/pics/", t, 7, CaptureKind::Jpeg), "/pics/capture_20140305_142501_07.jpeg");
    EXPECT_EQ(CaptureFileName("/pics", t, 123, CaptureKind::Bmp), "/pics/capture_20140305_142501_123.bmp");
    EXPECT_EQ(CaptureKindOf(0), CaptureKind::Bmp);
    EXPECT_EQ(CaptureKindOf(1), CaptureKind::Jpeg);
    // Only 0 maps to Bmp; every other value, negative included, maps to Jpeg.
    EXPECT_EQ(CaptureKindOf(-1), CaptureKind::Jpeg);
}

}  // namespace
