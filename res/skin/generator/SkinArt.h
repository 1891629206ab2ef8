#pragma once
// Draws the pictures of the skin, each by its resource id.
#include <QImage>

namespace korvex::skin {

// The picture `id` at its catalogue size times `scale` (2 for screens with a device-pixel
// ratio above 1), with that device-pixel ratio; a null image for an id the skin does not have.
QImage RenderSkinPicture(int id, int scale = 1);

}  // namespace korvex::skin
