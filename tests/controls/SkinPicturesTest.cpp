/*
 * Checks the skin pictures against the catalogue kSkinCatalog. Each id must appear once, load
 * through LoadSkinBitmap at the listed size, and have an @2x picture at twice that size. Hover and
 * pressed pictures must differ from their normal one. The shipped PNGs must also match what the
 * generator program writes into a temporary folder. KORVEX_SKINGEN and KORVEX_SKIN_PNG_DIR are
 * macros naming the generator and the shipped folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <set>

#include "SkinBitmap.h"
#include "SkinCatalog.h"

namespace {

using korvex::skin::kSkinCatalog;

TEST(SkinPicturesTest, EveryIdIsShippedAtItsSize) {
    std::set<int> ids;
    for (const auto &entry : kSkinCatalog) {
        // set::insert reports false in .second for an id already seen, which flags a catalogue
        // entry listed twice.
        EXPECT_TRUE(ids.insert(entry.id).second) << "id " << entry.id << " listed twice";
        const QPixmap pixmap = korvex::LoadSkinBitmap(entry.id);
        ASSERT_FALSE(pixmap.isNull()) << "missing :/skin/" << entry.id << ".png";
        EXPECT_EQ(korvex::SkinSize(pixmap), QSize(entry.width, entry.height)) << "id " << entry.id;
        const QImage twice(QStringLiteral(":/skin/%1@2x.png").arg(entry.id));
        EXPECT_EQ(twice.size(), QSize(entry.width, entry.height) * 2) << "missing or wrong :/skin/" << entry.id << "@2x.png";
    }
    // Every picture that the windows ask for by id.
    for (int id : {140, 271, 139, 138, 144, 215, 263, 158, 255, 256, 260, 261, 266, 267, 268, 265, 300, 301, 302, 303})
        EXPECT_TRUE(ids.count(id)) << id;
    EXPECT_TRUE(korvex::LoadSkinBitmap(4242).isNull());
}

TEST(SkinPicturesTest, HoverAndPressedPicturesDifferFromNormal) {
    // Triples in (normal, hover, pressed) order as the windows give them.
    const int triples[][3] = {{244, 245, 246}, {250, 251, 240}, {169, 170, 171}, {184, 185, 186}, {183, 188, 187},
                              {202, 203, 204}, {228, 229, 227}, {211, 212, 213}, {193, 194, 195}, {155, 156, 157},
                              {164, 165, 163}, {292, 293, 288}, {289, 290, 291}, {302, 230, 231}, {181, 182, 189}};
    // Compared as QImage so only pixel content counts; the test requires a difference, not any
    // particular one.
    for (const auto &t : triples) {
        const QImage normal = korvex::LoadSkinBitmap(t[0]).toImage();
        EXPECT_NE(normal, korvex::LoadSkinBitmap(t[1]).toImage()) << t[0] << " vs hover " << t[1];
        EXPECT_NE(normal, korvex::LoadSkinBitmap(t[2]).toImage()) << t[0] << " vs pressed " << t[2];
    }
}

// The shipped pictures are what the generator draws: nobody edits one without the other.
TEST(SkinPicturesTest, ShippedPicturesMatchTheGenerator) {
    // The generator writes every picture into this folder, which is removed when out goes out of
    // scope.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess gen;
    // The generator's error output is passed through so a failed run shows its messages in the
    // test log.
    gen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gen.start(QStringLiteral(KORVEX_SKINGEN), {out.path()});
    // Up to 60 s are allowed; a timeout or a nonzero exit stops the test before any comparison.
    ASSERT_TRUE(gen.waitForFinished(60000));
    ASSERT_EQ(gen.exitCode(), 0);
    const QDir shipped(QStringLiteral(KORVEX_SKIN_PNG_DIR));
    // Exactly two PNGs per catalogue entry, the plain one and the @2x one, so an extra or missing
    // file changes the count.
    EXPECT_EQ(shipped.entryList({"*.png"}, QDir::Files).size(), qsizetype(kSkinCatalog.size() * 2))
        << "the skin folder holds a picture the catalogue does not list";
    for (const auto &entry : kSkinCatalog) {
        for (const QString suffix : {QString(), QStringLiteral("@2x")}) {
            const QString name = QStringLiteral("%1%2.png").arg(entry.id).arg(suffix);
            // Both sides are converted to ARGB32 so pixel() yields comparable 32-bit values
            // whatever format each PNG decoded to.
            const QImage drawn = QImage(QDir(out.path()).filePath(name)).convertToFormat(QImage::Format_ARGB32);
            const QImage ship = QImage(shipped.filePath(name)).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(drawn.size(), ship.size()) << name.toStdString();
            // Pictures with lettering may differ by a shade where a font renders differently;
            // everything else must be identical.
            const bool lettered = entry.id == 271 || entry.id == 144;
            int off = 0;
            for (int y = 0; y < ship.height(); ++y)
                for (int x = 0; x < ship.width(); ++x) {
                    const QRgb a = drawn.pixel(x, y), b = ship.pixel(x, y);
                    // d is the largest difference over the red, green, blue and alpha channels of
                    // one pixel.
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    // Lettered pictures count a pixel only when some channel differs by more than
                    // 48; all others count any difference.
                    off += lettered ? d > 48 : d > 0;
                }
            // Lettered pictures may have up to a fiftieth of their pixels off, e.g. 100 in a
            // 100×50 picture; all others must match exactly.
            EXPECT_LE(off, lettered ? ship.width() * ship.height() / 50 : 0) << name.toStdString() << " differs";
        }
    }
}

}  // namespace
