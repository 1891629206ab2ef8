#pragma once
// Skin pictures by resource id (":/skin/<id>.png"), cached for the process.
#include <QPixmap>
#include <QRect>

class QPainter;

namespace korvex {

// The picture `id`, or a null pixmap (with a diagnostic line) when the skin has none.
QPixmap LoadSkinBitmap(int id);

// Draws `pixmap` stretched over `target` along one axis, keeping both ends at their own size,
// so rounded ends stay round at any length.
void DrawThreeSlice(QPainter &painter, const QPixmap &pixmap, const QRect &target, bool vertical);

}  // namespace korvex
