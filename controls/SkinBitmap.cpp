/*
 * Loads skin pictures at the screen's scale and caches each under a key that holds both its id and
 * that scale. It also converts sizes and source rectangles between a picture's own pixels and its
 * device pixels, and DrawThreeSlice stretches a picture's middle while keeping its ends at their
 * own length.
 */
#include "SkinBitmap.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <cmath>

#include "korvex/DebugOutput.h"

namespace korvex {

int SkinScale() { return qApp && qApp->devicePixelRatio() > 1.0 ? 2 : 1; }

QPixmap LoadSkinBitmap(int id) {
    const int scale = SkinScale();
    // The scale is part of the key, so a 1x and a 2x copy of one id are cached apart.
    const QString key = QStringLiteral("korvex-skin-%1@%2").arg(id).arg(scale);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    const QString name = scale == 1 ? QStringLiteral(":/skin/%1.png").arg(id)
                                    : QStringLiteral(":/skin/%1@%2x.png").arg(id).arg(scale);
    // Failures are not cached, so each later call for a missing id tries the load again and logs
    // again.
    if (id <= 0 || !pixmap.load(name)) {
        debugOutputF("LoadSkinBitmap(%d) Fail", id);
        return {};
    }
    pixmap.setDevicePixelRatio(scale);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QSize SkinSize(const QPixmap &pixmap) { return pixmap.deviceIndependentSize().toSize(); }

QRect SkinSource(const QPixmap &pixmap, const QRect &rect) {
    const double ratio = pixmap.devicePixelRatio();
    // At ratio 2 the rectangle (3, 0, 10, 20) becomes (6, 0, 20, 40).
    if (ratio == 1.0) return rect;
    return QRect(int(std::lround(rect.x() * ratio)), int(std::lround(rect.y() * ratio)),
                 int(std::lround(rect.width() * ratio)), int(std::lround(rect.height() * ratio)));
}

void DrawThreeSlice(QPainter &painter, const QPixmap &pixmap, const QRect &target, bool vertical) {
    if (pixmap.isNull() || target.isEmpty()) return;
    const QSize size = SkinSize(pixmap);
    const int srcLen = vertical ? size.height() : size.width();
    const int dstLen = vertical ? target.height() : target.width();
    const int cross = vertical ? size.width() : size.height();
    // At equal lengths the picture is drawn unscaled. Here and below the target's cross-axis size
    // is never used: the picture keeps its own thickness.
    if (srcLen == dstLen) {
        painter.drawPixmap(target.topLeft(), pixmap);
        return;
    }
    // The ends are as long as the picture is thick (a round end is a half circle), never
    // more than a third of either length.
    const int cap = std::max(0, std::min({cross, srcLen / 3, dstLen / 2}));
    auto piece = [&](int srcFrom, int srcLenPart, int dstFrom, int dstLenPart) {
        if (srcLenPart <= 0 || dstLenPart <= 0) return;
        if (vertical)
            painter.drawPixmap(QRect(target.left(), target.top() + dstFrom, size.width(), dstLenPart), pixmap,
                               SkinSource(pixmap, QRect(0, srcFrom, size.width(), srcLenPart)));
        else
            painter.drawPixmap(QRect(target.left() + dstFrom, target.top(), dstLenPart, size.height()), pixmap,
                               SkinSource(pixmap, QRect(srcFrom, 0, srcLenPart, size.height())));
    };
    piece(0, cap, 0, cap);
    piece(cap, srcLen - 2 * cap, cap, dstLen - 2 * cap);
    piece(srcLen - cap, cap, dstLen - cap, cap);
}

}  // namespace korvex
