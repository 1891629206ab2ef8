/*
 * Drives CBitmapSlider with mouse and key events sent straight to it, then checks its position,
 * its pixel mapping, its drawing and the messages it posts to its parent. The fixture's parent is
 * a MessageRecorder, so each WM_SLIDER_CHANGED or WM_SLIDER_SETTLED the slider posts can be read
 * back with Flush or Count. Dragging posts CHANGED for each new position and SETTLED on release,
 * while keys post only SETTLED. With the SetUp geometry and a 0..100 range, the thumb centre sits
 * at pixel position + 5.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include "CBitmapSlider.h"
#include "CommandIds.h"
#include "EventCounter.h"

using korvex::WM_SLIDER_CHANGED;
using korvex::WM_SLIDER_SETTLED;

namespace {

// The progress slider's pictures: a 200 x 10 channel and a 10 x 10 thumb.
class BitmapSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Created with the window as its Qt parent, so the window deletes it. This id comes back
        // as the wParam of each message the tests inspect.
        slider = new CBitmapSlider(&window, korvex::cmd::IDC_PROGRESS_SLIDER);
        // An ASSERT here stops the test when the pictures do not load, so no test runs on a slider
        // without them.
        ASSERT_TRUE(slider->SetBitmapChannel(266, 267));
        ASSERT_TRUE(slider->SetBitmapThumb(268, 265));
        // 110 pixels wide: the thumb centre travels 100 pixels, one per position of 0..100.
        slider->setGeometry(0, 0, 110, 10);
        window.resize(200, 50);
        window.show();
    }

    // Builds the event in slider-local coordinates with the matching global point. Moves carry no
    // button of their own, while press and release carry the left button. held gives the buttons
    // that are down during the event, so a release passes none.
    void Mouse(QEvent::Type type, int x, Qt::MouseButtons held, int y = 5) {
        const QPointF local(x, y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, slider->mapToGlobal(local), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &event);
    }
    void Press(int x) { Mouse(QEvent::MouseButtonPress, x, Qt::LeftButton); }
    void Move(int x, int y = 5) { Mouse(QEvent::MouseMove, x, Qt::LeftButton, y); }
    void Release(int x) { Mouse(QEvent::MouseButtonRelease, x, Qt::NoButton); }
    void Key(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &event);
    }

    MessageRecorder window;
    CBitmapSlider *slider = nullptr;
};

// Each case sets the range and then a position: 150 in 0..128 gives 128, and 5 in 10..20 gives 10.
TEST_F(BitmapSliderTest, PositionIsClampedToTheRange) {
    struct Case {
        int min, max, set, expected;
    } cases[] = {{0, 128, 150, 128}, {0, 128, -5, 0}, {0, 128, 64, 64}, {10, 20, 5, 10}, {10, 20, 25, 20}};
    for (const Case &c : cases) {
        slider->SetRange(c.min, c.max);
        slider->SetPos(c.set);
        EXPECT_EQ(slider->GetPos(), c.expected) << c.min << ".." << c.max << " set " << c.set;
    }
    // Narrowing the range pulls the position inside it.
    slider->SetRange(0, 100);
    slider->SetPos(90);
    slider->SetRange(0, 50);
    EXPECT_EQ(slider->GetPos(), 50);
}

TEST_F(BitmapSliderTest, TakesTheChannelSizeAndFailsOnMissingPictures) {
    CBitmapSlider other(&window);
    other.move(7, 9);
    ASSERT_TRUE(other.SetBitmapChannel(255, 256));
    EXPECT_EQ(other.size(), QSize(70, 8));
    EXPECT_EQ(other.pos(), QPoint(7, 9));
    EXPECT_FALSE(other.SetBitmapChannel(255, 99999));
    EXPECT_FALSE(other.SetBitmapThumb(99999, 260));
    EXPECT_EQ(other.size(), QSize(70, 8));
}

// At width 110 with a 10-pixel thumb, position p of 0..100 sits at pixel 5 + p, so 37 maps to 42
// and back. With margins of 10 left and 20 right, the travel shrinks to 70 pixels starting at 15,
// so pixel 50 is 35/70 of the range, which is position 50.
TEST_F(BitmapSliderTest, PixelAndPositionConvertBothWays) {
    slider->SetRange(0, 100);
    EXPECT_EQ(slider->Pos2Pixel(0), 5);
    EXPECT_EQ(slider->Pos2Pixel(100), 105);
    EXPECT_EQ(slider->Pos2Pixel(37), 42);
    EXPECT_EQ(slider->Pixel2Pos(42), 37);
    // Margins shorten the travel at both ends.
    slider->SetMargin(10, 0, 20, 0);
    EXPECT_EQ(slider->Pos2Pixel(0), 15);
    EXPECT_EQ(slider->Pos2Pixel(100), 15 + 70);
    EXPECT_EQ(slider->Pixel2Pos(15 + 35), 50);
    // Vertical sliders measure along their height, with the top and bottom margins.
    slider->SetMargin(0, 0, 0, 0);
    slider->SetVertical(true);
    // A height of 210 gives a travel of 200 pixels from 5 to 205, so pixel 105 is halfway,
    // position 50.
    slider->resize(10, 210);
    EXPECT_EQ(slider->Pos2Pixel(100), 205);
    EXPECT_EQ(slider->Pixel2Pos(105), 50);
    // An empty range has one place to be and no division by zero.
    slider->SetRange(5, 5);
    EXPECT_EQ(slider->Pos2Pixel(5), 5);
}

TEST_F(BitmapSliderTest, PageDownNearTheEndStopsAtTheMaximumWithOneSettledMessage) {
    // From 95 a page step would pass 100. The key stops at the maximum and posts a single SETTLED
    // carrying the id and the final position, with no CHANGED.
    slider->SetRange(0, 100);
    slider->SetPos(95);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(slider->GetPos(), 100);
    const auto &messages = window.Flush();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_SLIDER_SETTLED);
    EXPECT_EQ(messages[0].wParam, korvex::cmd::IDC_PROGRESS_SLIDER);
    EXPECT_EQ(messages[0].lParam, 100);
}

TEST_F(BitmapSliderTest, KeysMoveByOneByPageAndToTheEnds) {
    slider->SetRange(0, 100);
    slider->SetPageSize(20);
    slider->SetPos(50);
    struct Step {
        int key, expected;
    } steps[] = {{Qt::Key_Left, 49}, {Qt::Key_Up, 48},      {Qt::Key_Right, 49}, {Qt::Key_Down, 50},
                 {Qt::Key_PageUp, 30}, {Qt::Key_Home, 0}, {Qt::Key_PageUp, 0}, {Qt::Key_End, 100}};
    // Left and Up step down by one, Right and Down step up by one, and PageUp steps down by the
    // page size of 20. PageUp at 0 stays at 0 yet still posts, so all eight keys give SETTLED and
    // none gives CHANGED.
    for (const Step &s : steps) {
        Key(s.key);
        EXPECT_EQ(slider->GetPos(), s.expected) << "key " << s.key;
    }
    EXPECT_EQ(window.Count(WM_SLIDER_SETTLED), 8);
    EXPECT_EQ(window.Count(WM_SLIDER_CHANGED), 0);
    // Other keys are not the slider's.
    Key(Qt::Key_A);
    EXPECT_EQ(window.Count(WM_SLIDER_SETTLED), 8);
}

TEST_F(BitmapSliderTest, DragThatKeepsTheThumbPixelPostsNothingUntilRelease) {
    slider->SetRange(0, 100);
    slider->SetPos(50);  // thumb centre at pixel 55
    Press(55);
    // Moving only up and down leaves the thumb pixel unchanged, so nothing is posted during the
    // drag.
    Move(55, 2);
    Move(55, 8);
    EXPECT_EQ(slider->GetPos(), 50);
    EXPECT_TRUE(window.Flush().empty());
    Release(55);
    const auto &messages = window.Flush();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_SLIDER_SETTLED);
    EXPECT_EQ(messages[0].lParam, 50);
}

TEST_F(BitmapSliderTest, DragPostsEachNewPositionAndKeepsTheGrabPoint) {
    slider->SetRange(0, 100);
    slider->SetPos(50);
    Press(58);  // on the thumb, 3 pixels right of its centre
    EXPECT_EQ(slider->GetPos(), 50) << "grabbing the thumb must not move it";
    // The 3-pixel grab offset is kept: the mouse at 68 puts the centre at 65, which is position
    // 60.
    Move(68);
    EXPECT_EQ(slider->GetPos(), 60);
    Move(500);  // far past the end: the thumb stops at the end of its travel
    EXPECT_EQ(slider->GetPos(), 100);
    Release(500);
    const auto &m = window.Flush();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].message, WM_SLIDER_CHANGED);
    EXPECT_EQ(m[0].lParam, 60);
    EXPECT_EQ(m[1].message, WM_SLIDER_CHANGED);
    EXPECT_EQ(m[1].lParam, 100);
    EXPECT_EQ(m[2].message, WM_SLIDER_SETTLED);
    EXPECT_EQ(m[2].wParam, korvex::cmd::IDC_PROGRESS_SLIDER);
    EXPECT_FALSE(slider->IsDragging());
}

TEST_F(BitmapSliderTest, ClickAwayFromTheThumbJumpsItUnderTheMouseAndTakesTheFocus) {
    // The focus starts on another control of the active window.
    auto *other = new CBitmapSlider(&window, korvex::cmd::IDC_VOLUME_SLIDER);
    other->setGeometry(0, 20, 110, 10);
    other->show();
    window.activateWindow();
    // The window must be active before the focus checks below can tell which control holds the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());

    slider->SetRange(0, 100);
    slider->SetPos(0);
    // The thumb starts at pixel 5. A press at 85 centres it there, at position 80, and posts one
    // CHANGED; the release adds the SETTLED.
    Press(85);
    EXPECT_EQ(slider->GetPos(), 80);
    EXPECT_TRUE(slider->hasFocus());
    EXPECT_FALSE(other->hasFocus());
    Release(85);
    EXPECT_EQ(window.Count(WM_SLIDER_CHANGED), 1);
    EXPECT_EQ(window.Count(WM_SLIDER_SETTLED), 1);
}

TEST_F(BitmapSliderTest, CoarseRangeDragPostsOnlyWhenThePositionChanges) {
    slider->SetRange(0, 10);  // ten pixels per position
    slider->SetPos(5);
    // Range 0..10 over 100 pixels gives ten pixels per position, with position 5 centred at 55.
    // Moves to 57 and 59 stay on position 5, and 66 reaches 6, which is the only move that posts.
    Press(55);
    Move(57);
    Move(59);
    EXPECT_EQ(window.Count(WM_SLIDER_CHANGED), 0);
    Move(66);
    EXPECT_EQ(slider->GetPos(), 6);
    EXPECT_EQ(window.Count(WM_SLIDER_CHANGED), 1);
}

TEST_F(BitmapSliderTest, DisabledSliderIgnoresMouseAndKeys) {
    slider->SetRange(0, 100);
    slider->SetPos(50);
    // Disabled, the slider takes no mouse or key input, yet SetPos still moves it.
    slider->Enable(false);
    Press(90);
    Move(100);
    Release(100);
    Key(Qt::Key_End);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(slider->GetPos(), 50);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_TRUE(window.Flush().empty());
    // Programmatic positions still apply.
    slider->SetPos(70);
    EXPECT_EQ(slider->GetPos(), 70);
}

TEST_F(BitmapSliderTest, FilledChannelIsDrawnUpToTheThumb) {
    slider->SetRange(0, 100);
    slider->SetPos(50);
    // grab renders the widget as paint draws it. Pixel 30 lies left of the thumb centre at 55, and
    // pixel 85 lies right of it.
    const QImage img = slider->grab().toImage();
    // Row 5 runs through the groove: filled (blue) before the thumb, dark after it.
    const QColor before = img.pixelColor(30, 5);
    const QColor after = img.pixelColor(85, 5);
    EXPECT_GT(before.blue(), before.red() + 60) << "filled part should be the accent";
    EXPECT_LT(after.blue(), 60) << "the rest should be the dark groove";
    slider->Enable(false);
    const QImage disabled = slider->grab().toImage();
    const QColor d = disabled.pixelColor(30, 5);
    EXPECT_LT(d.blue(), d.red() + 30) << "a disabled slider shows no filled part";
}

}  // namespace
