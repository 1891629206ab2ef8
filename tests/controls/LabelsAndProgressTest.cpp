/*
 * Checks CTextProgressCtrl, a progress bar that draws text over itself, and the picture-backed
 * labels CStaticTitle and CMyStatic. The progress fixture counts the paints the bar receives, so a
 * test can tell whether a change caused a redraw. Other checks render a widget with grab and count
 * the pixels of a given colour in a region.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "CMyStatic.h"
#include "CStaticTitle.h"
#include "CTextProgressCtrl.h"
#include "CommandIds.h"
#include "EventCounter.h"

namespace {

// Matches the colour exactly. QRect's right and bottom are inclusive edges, so the loops cover the
// rectangle and no more.
int CountPixels(const QImage &img, const QRect &area, const QColor &colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += img.pixelColor(x, y) == colour;
    return n;
}

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar = new CTextProgressCtrl(&window);
        bar->setGeometry(0, 0, 200, 20);
        bar->SetBarColor(QColor(0, 0, 160));
        bar->SetBgColor(QColor(255, 255, 255));
        bar->SetBarTextColor(QColor(255, 255, 0));
        bar->SetBgTextColor(QColor(200, 0, 0));
        window.resize(220, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        // The filter goes on only after the window is exposed and pending events are handled, so
        // the paints from showing the window are not counted.
        bar->installEventFilter(&counter);
    }

    QWidget window;
    CTextProgressCtrl *bar = nullptr;
    // Counts the paints the bar receives.
    EventCounter counter{QEvent::Paint};
};

TEST_F(ProgressTest, ShowsThePercentageWhenItHasNoText) {
    // SetPos returns the previous position, 0 at first. 37 of 0..200 is 18.5 percent, shown as
    // 18%. Window text replaces the percentage until text is switched off.
    EXPECT_EQ(bar->SetPos(37), 0);
    EXPECT_EQ(bar->ShownText(), "37%");
    bar->SetRange(0, 200);
    EXPECT_EQ(bar->ShownText(), "18%");
    bar->SetWindowText("Converting");
    EXPECT_EQ(bar->ShownText(), "Converting");
    EXPECT_EQ(bar->GetWindowText(4), "Conv");
    bar->SetShowText(false);
    EXPECT_EQ(bar->ShownText(), "");
}

TEST_F(ProgressTest, SamePositionTwiceRedrawsOnce) {
    bar->SetPos(37);
    EXPECT_EQ(counter.Count(), 1);
    // Setting the same position returns 37 and causes no repaint.
    EXPECT_EQ(bar->SetPos(37), 37);
    EXPECT_EQ(counter.Count(), 1);
    bar->SetPos(60);
    EXPECT_EQ(counter.Count(), 2);
}

TEST_F(ProgressTest, NarrowBarStillRedrawsWhenOnlyThePercentageChanges) {
    bar->resize(50, 20);  // two positions per pixel
    QCoreApplication::processEvents();
    bar->SetPos(36);
    const int before = counter.Count();
    // On 50 pixels, 36 of 100 is 18 pixels and 37 is 18.5, still 18. The text still changes, so
    // one more paint must follow.
    ASSERT_EQ(bar->BarWidth(), 18);
    bar->SetPos(37);  // still 18 pixels, but "37%" instead of "36%"
    EXPECT_EQ(bar->BarWidth(), 18);
    EXPECT_EQ(counter.Count(), before + 1);
}

TEST_F(ProgressTest, TextIsDrawnInBothColoursClippedAtTheBarEdge) {
    bar->SetWindowText("MMMMMMMMMMMMMMMM");
    bar->SetPos(50);
    const QImage img = bar->grab().toImage();
    // At position 50 of 0..100 the bar covers the left 100 of 200 pixels, and each text colour
    // must appear only on its own side.
    const QRect barPart(0, 0, 100, 20), rest(100, 0, 100, 20);
    EXPECT_GT(CountPixels(img, barPart, QColor(255, 255, 0)), 0) << "bar-text colour over the bar";
    EXPECT_EQ(CountPixels(img, rest, QColor(255, 255, 0)), 0);
    EXPECT_GT(CountPixels(img, rest, QColor(200, 0, 0)), 0) << "background-text colour over the rest";
    EXPECT_EQ(CountPixels(img, barPart, QColor(200, 0, 0)), 0);
}

TEST_F(ProgressTest, EmptyRangeDrawsNoBarAndNoText) {
    // With min equal to max there is no fraction to draw.
    bar->SetRange(10, 10);
    bar->SetPos(10);
    EXPECT_EQ(bar->BarWidth(), 0);
    EXPECT_EQ(bar->ShownText(), "");
    bar->SetRange(0, 100);
    bar->SetPos(150);  // out of range: a full bar, not a longer one
    EXPECT_EQ(bar->BarWidth(), 200);
    EXPECT_EQ(bar->ShownText(), "100%");
}

TEST(LabelsTest, StaticsDrawTheirPicturesAndLetTheMouseThrough) {
    QWidget window;
    window.resize(300, 60);
    auto *strip = new CStaticTitle(&window, korvex::cmd::IDC_FLOAT_BAR_BACKGROUND);
    strip->setGeometry(0, 0, 300, 21);
    // A picture that fails to load makes SetBitmaps return false. The next call shows the strip
    // still accepts pictures that do load.
    EXPECT_TRUE(strip->SetBitmaps(158, 158, 158));
    EXPECT_FALSE(strip->SetBitmaps(158, 99999, 158));
    EXPECT_TRUE(strip->SetBitmaps(158, 158, 158));
    auto *label = new CMyStatic(&window, korvex::cmd::IDC_BOTTOM_PANEL);
    label->setGeometry(0, 21, 300, 20);
    EXPECT_TRUE(label->SetBackgroundBitmap(263));
    EXPECT_EQ(label->GetTextColor(), QColor(255, 255, 255));
    EXPECT_EQ(label->GetFontHeight(), 17);
    // Both statics let mouse events pass through to whatever lies beneath them.
    EXPECT_TRUE(strip->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The strip is stretched across the whole width: its last column matches its first.
    const QImage img = strip->grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 10), img.pixelColor(299, 10));
    EXPECT_EQ(img.pixelColor(150, 10), img.pixelColor(0, 10));
    // A label with its background stretched over it, text on top.
    label->SetText("Playing");
    const QImage labelImage = label->grab().toImage();
    EXPECT_GT(CountPixels(labelImage, QRect(0, 0, 80, 20), QColor(255, 255, 255)), 0);
}

}  // namespace
