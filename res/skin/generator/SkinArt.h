#pragma once
// Draws the pictures of the skin, each by its resource id.
#include <QImage>

namespace korvex::skin {

// The picture `id` at its catalogue size; a null image for an id the skin does not have.
QImage RenderSkinPicture(int id);

}  // namespace korvex::skin
