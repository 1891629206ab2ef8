#pragma once
// Skin pictures by resource id (":/skin/<id>.png", and ":/skin/<id>@2x.png" drawn at twice the
// size), cached for the process. Where a screen has a device-pixel ratio above 1 the larger
// picture is loaded and carries that ratio, so it is drawn at the same size, only sharper. Code
// that measures or cuts a picture therefore works in the picture's own pixels (SkinSize,
// SkinSource), never in the pixmap's device pixels.
#include <QPixmap>
#include <QRect>

class QPainter;

namespace korvex {

// The picture `id`, or a null pixmap (with a diagnostic line) when the skin has none. The
// scale follows the highest device-pixel ratio of the screens (see SkinScale).
QPixmap LoadSkinBitmap(int id);

// The scale of the pictures LoadSkinBitmap gives: 2 when any screen has a device-pixel ratio
// above 1, else 1.
int SkinScale();

// A picture's size in its own pixels (its catalogue size), whatever scale it was loaded at.
QSize SkinSize(const QPixmap &pixmap);
// The part `rect` (in the picture's own pixels) of `pixmap`, in the pixmap's device pixels: the
// source rectangle for QPainter::drawPixmap.
QRect SkinSource(const QPixmap &pixmap, const QRect &rect);

// Draws `pixmap` stretched over `target` along one axis, keeping both ends at their own size,
// so rounded ends stay round at any length.
void DrawThreeSlice(QPainter &painter, const QPixmap &pixmap, const QRect &target, bool vertical);

}  // namespace korvex
