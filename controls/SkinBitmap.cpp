#include "SkinBitmap.h"

#include <QPainter>
#include <QPixmapCache>

#include "korvex/DebugOutput.h"

namespace korvex {

QPixmap LoadSkinBitmap(int id) {
    const QString key = QStringLiteral("korvex-skin-%1").arg(id);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    if (id <= 0 || !pixmap.load(QStringLiteral(":/skin/%1.png").arg(id))) {
        debugOutputF("LoadSkinBitmap(%d) Fail", id);
        return {};
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void DrawThreeSlice(QPainter &painter, const QPixmap &pixmap, const QRect &target, bool vertical) {
    if (pixmap.isNull() || target.isEmpty()) return;
    const int srcLen = vertical ? pixmap.height() : pixmap.width();
    const int dstLen = vertical ? target.height() : target.width();
    const int cross = vertical ? pixmap.width() : pixmap.height();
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
            painter.drawPixmap(QRect(target.left(), target.top() + dstFrom, pixmap.width(), dstLenPart), pixmap,
                               QRect(0, srcFrom, pixmap.width(), srcLenPart));
        else
            painter.drawPixmap(QRect(target.left() + dstFrom, target.top(), dstLenPart, pixmap.height()), pixmap,
                               QRect(srcFrom, 0, srcLenPart, pixmap.height()));
    };
    piece(0, cap, 0, cap);
    piece(cap, srcLen - 2 * cap, cap, dstLen - 2 * cap);
    piece(srcLen - cap, cap, dstLen - cap, cap);
}

}  // namespace korvex
