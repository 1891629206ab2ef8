// The skin on a screen with a device-pixel ratio of 2: the pictures drawn at twice the size
// are loaded, measured in their own pixels, and the window paints them pixel for pixel rather
// than enlarging the small ones.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "AppFont.h"
#include "CKorvexDlg.h"
#include "CSkinButton.h"
#include "SkinBitmap.h"
#include "TempFolder.h"

using namespace korvex::cmd;

namespace {

QImage Argb(const QImage &image) { return image.convertToFormat(QImage::Format_ARGB32); }

TEST(HiDpiSkin, PicturesAtTwiceTheSizeAreDrawnPixelForPixel) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    EXPECT_EQ(korvex::SkinScale(), 2);
    const QPixmap close = korvex::LoadSkinBitmap(250);
    EXPECT_EQ(close.devicePixelRatio(), 2.0);
    EXPECT_EQ(close.size(), QSize(38, 36));
    EXPECT_EQ(korvex::SkinSize(close), QSize(19, 18));
    EXPECT_EQ(korvex::SkinSource(close, QRect(0, 30, 4, 1)), QRect(0, 60, 8, 2));

    TempFolder settings;
    CKorvexDlg dlg(nullptr, settings.path());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Controls keep their sizes in the window's own pixels.
    auto *play = dlg.ControlAs<CSkinButton>(IDC_BTN_PLAY);
    EXPECT_EQ(play->size(), QSize(38, 39));
    // The title logo on the screen is the large picture itself.
    const QPixmap logo = dlg.grab(QRect(8, 0, 128, 29));
    EXPECT_EQ(logo.devicePixelRatio(), 2.0);
    EXPECT_EQ(Argb(logo.toImage()), Argb(QImage(":/skin/271@2x.png")));
    // So is a skinned button's picture, where it is opaque.
    const QImage button = play->grab().toImage();
    const QImage picture = Argb(QImage(":/skin/184@2x.png"));
    ASSERT_EQ(button.size(), picture.size());
    int same = 0, opaque = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 255) {
                ++opaque;
                same += QColor(button.pixel(x, y)) == QColor(picture.pixel(x, y));
            }
    EXPECT_GT(opaque, 1000);
    EXPECT_EQ(same, opaque);
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvex::UseInterfaceFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
