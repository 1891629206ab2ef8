#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

#include "CSkinButton.h"

namespace {

class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setGeometry(100, 100, 200, 100);
        button = new CSkinButton(&window, korvex::cmd::IDC_BTN_PLAY);
        button->move(20, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Keep the cursor away from every window, so only the button's own timer can see it.
        QCursor::setPos(5, 5);
    }

    // A mouse move delivered straight to the button (no enter event), as a hovering mouse.
    void Hover() {
        const QPointF local(5, 5);
        QMouseEvent move(QEvent::MouseMove, local, button->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
    }

    QWidget window;
    CSkinButton *button = nullptr;
};

TEST_F(SkinButtonTest, SetSkinTakesTheNormalPictureSizeKeepingItsPlace) {
    ASSERT_TRUE(button->SetSkin(186, 184, 185, "Play"));
    EXPECT_EQ(button->size(), QSize(38, 39));
    EXPECT_EQ(button->pos(), QPoint(20, 30));
    EXPECT_EQ(button->CurrentBitmapId(), 184);
    EXPECT_EQ(button->GetToolTipText(), "Play");
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    // A skin whose normal picture is missing is refused and the old one stays.
    EXPECT_FALSE(button->SetSkin(1, 99999, 2, "x"));
    EXPECT_EQ(button->GetNormalId(), 184);
    // Missing hover or pressed pictures fall back to the normal one.
    ASSERT_TRUE(button->SetSkin(99998, 202, 99997, "Go to Start"));
    EXPECT_EQ(button->GetHoverId(), 202);
    EXPECT_EQ(button->GetPressedId(), 202);
}

TEST_F(SkinButtonTest, HoverShowsTheHoverPictureAndReturnsToNormalWithinTheTimerPeriod) {
    ASSERT_TRUE(button->SetSkin(204, 202, 203, "Go to Start"));
    Hover();
    EXPECT_TRUE(button->IsHover());
    EXPECT_EQ(button->CurrentBitmapId(), 203);
    EXPECT_TRUE(button->IsHoverTimerActive());
    EXPECT_EQ(CSkinButton::kHoverPeriodMs, 100);

    // The cursor is elsewhere (it never was over the button): the next tick notices.
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->IsHover(); }, 2000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(button->CurrentBitmapId(), 202);
    EXPECT_FALSE(button->IsHoverTimerActive());
}

TEST_F(SkinButtonTest, HoverStaysWhileTheCursorIsOverTheButton) {
    ASSERT_TRUE(button->SetSkin(204, 202, 203, "Go to Start"));
    QCursor::setPos(button->mapToGlobal(QPoint(10, 10)));
    Hover();
    QTest::qWait(250);
    EXPECT_TRUE(button->IsHover());
    EXPECT_TRUE(button->IsHoverTimerActive());
}

TEST_F(SkinButtonTest, HoverEqualToNormalStillTracksWithTheTimer) {
    // The playlist button while the playlist is hidden: 198 / 198 / 196.
    ASSERT_TRUE(button->SetSkin(196, 198, 198, "Show Playlist"));
    Hover();
    EXPECT_TRUE(button->IsHover());
    EXPECT_EQ(button->CurrentBitmapId(), 198);
    EXPECT_TRUE(button->IsHoverTimerActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->IsHoverTimerActive(); }, 2000));
    EXPECT_FALSE(button->IsHover());
}

TEST_F(SkinButtonTest, PressShowsThePressedPictureAndClicks) {
    ASSERT_TRUE(button->SetSkin(186, 184, 185, "Play"));
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    Hover();
    button->setDown(true);
    EXPECT_EQ(button->CurrentBitmapId(), 186);
    const QImage pressed = button->grab().toImage();
    button->setDown(false);
    const QImage hovered = button->grab().toImage();
    EXPECT_NE(pressed, hovered);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(19, 19));
    EXPECT_EQ(clicks, 1);
}

TEST_F(SkinButtonTest, TooltipAppearsAfterItsOwnShortDelay) {
    ASSERT_TRUE(button->SetSkin(204, 202, 203, "Go to Start"));
    QCursor::setPos(button->mapToGlobal(QPoint(10, 10)));
    Hover();
    EXPECT_EQ(CSkinButton::kTipDelayMs, 200);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_TRUE(QToolTip::text().contains("Go to Start"));
    // Pressing the button puts the tip away.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}

TEST_F(SkinButtonTest, LongTooltipsWrapAtTwoHundredPixels) {
    const QString tip = "Top Display (Only Playing) keeps the player above other windows while a file plays";
    const QString shown = CSkinButton::FormatToolTip(tip);
    EXPECT_TRUE(shown.contains("<br>"));
    const QFontMetrics fm(CSkinButton::ToolTipFont());
    QString inner = shown;
    inner.remove(QRegularExpression("^(<[^/][^>]*>)+")).remove(QRegularExpression("(</[^>]*>)+$"));
    for (const QString &line : inner.split("<br>")) EXPECT_LE(fm.horizontalAdvance(line), CSkinButton::kTipMaxWidth) << line.toStdString();
    // Markup in a tip is shown as text.
    EXPECT_TRUE(CSkinButton::FormatToolTip("<b>x</b>").contains("&lt;b&gt;"));
}

}  // namespace
