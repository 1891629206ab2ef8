#pragma once
// What the recorder's analysis saw, drawn over the shown picture: target boxes of the
// intelligent analysis and the cells where motion was detected.
#include <cstdint>
#include <vector>

#include "korvex/Format.h"

namespace splay {

// Maps picture pixels to the pixels of an output image that shows the part
// (left, top, width, height) of the picture scaled to its own size.
struct OverlayTarget {
    std::uint8_t *pixels = nullptr;  // B, G, R, X rows
    int width = 0, height = 0, stride = 0;
    double left = 0, top = 0;       // the shown part of the picture
    double scaleX = 1, scaleY = 1;  // output pixels per picture pixel
};

// Boxes outlined two output pixels wide, coloured by target class.
void drawTargets(const OverlayTarget &out, const std::vector<korvex::fmt::Target> &targets);
// The motion grid spans the whole picture (pictureWidth x pictureHeight); each cell with
// motion is tinted red and outlined.
void drawMotion(const OverlayTarget &out, const korvex::fmt::MotionCells &cells, int pictureWidth,
                int pictureHeight);

}  // namespace splay
