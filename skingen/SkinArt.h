#pragma once
// Draws the pictures of the skin, each by its resource id.
#include <QImage>
#include <QRectF>

class QPainter;

namespace korvex::skin {

// The program's emblem in `r` (a square): a blue key with a lens ring and a play mark, a
// camera's recording played back; `recDot` adds the red recording dot. The title logo, the
// picture-area logo and the application icon all draw it.
void DrawEmblem(QPainter &p, const QRectF &r, bool recDot);

// The picture `id` at its catalogue size times `scale` (2 for screens with a device-pixel
// ratio above 1), with that device-pixel ratio; a null image for an id the skin does not have.
QImage RenderSkinPicture(int id, int scale = 1);

}  // namespace korvex::skin
