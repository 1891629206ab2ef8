/*
 * Draws analysis results into a B, G, R, X output image. Picture rectangles are mapped to output
 * pixels through the OverlayTarget's shown part and scale, clipped, then filled solid or blended.
 * Target boxes are outlined in a colour chosen by class, and motion cells get a translucent tint
 * plus a one-pixel outline.
 */
#include "output/Overlay.h"

#include <algorithm>
#include <cmath>

namespace splay {
namespace {

struct Bgr {
    std::uint8_t b, g, r;
};

// Distinct, saturated colours that stay visible on typical scenes.
constexpr Bgr kClassColours[] = {{0, 255, 0}, {0, 255, 255}, {255, 160, 0}, {255, 0, 255}, {0, 128, 255}, {255, 255, 0}};
constexpr Bgr kMotion{0, 0, 255};

// Output rectangle [x0, x1) x [y0, y1) of a picture rectangle, clipped to the image.
struct Box {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Left and top round down and right and bottom round up, so every output pixel the rectangle
// touches is covered. With left 100 and scale 0.5, picture x from 101 to 103 maps to output
// columns 0 to 2.
Box mapBox(const OverlayTarget &o, double l, double t, double r, double b) {
    Box box{static_cast<int>(std::floor((l - o.left) * o.scaleX)), static_cast<int>(std::floor((t - o.top) * o.scaleY)),
            static_cast<int>(std::ceil((r - o.left) * o.scaleX)), static_cast<int>(std::ceil((b - o.top) * o.scaleY))};
    return box;
}

Box clip(const OverlayTarget &o, Box b) {
    return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, o.width), std::min(b.y1, o.height)};
}

void fill(const OverlayTarget &o, Box b, Bgr c, int alpha256 = 256) {
    b = clip(o, b);
    if (b.empty()) return;
    for (int y = b.y0; y < b.y1; ++y) {
        std::uint8_t *p = o.pixels + static_cast<std::ptrdiff_t>(y) * o.stride + b.x0 * 4;
        for (int x = b.x0; x < b.x1; ++x, p += 4) {
            // Weights are out of 256: at alpha 80, a black pixel under full red becomes (255 * 80)
            // >> 8 = 79 in red.
            if (alpha256 >= 256) {
                p[0] = c.b;
                p[1] = c.g;
                p[2] = c.r;
            } else {
                p[0] = static_cast<std::uint8_t>((p[0] * (256 - alpha256) + c.b * alpha256) >> 8);
                p[1] = static_cast<std::uint8_t>((p[1] * (256 - alpha256) + c.g * alpha256) >> 8);
                p[2] = static_cast<std::uint8_t>((p[2] * (256 - alpha256) + c.r * alpha256) >> 8);
            }
        }
    }
}

void outline(const OverlayTarget &o, Box b, Bgr c, int thickness) {
    if (b.empty()) return;
    // Thickness is capped at half the box, rounded up, and kept at least 1, so a 3-pixel-wide box
    // gets sides no thicker than 2. fill clips each side on its own.
    thickness = std::min({thickness, (b.x1 - b.x0 + 1) / 2, (b.y1 - b.y0 + 1) / 2});
    thickness = std::max(thickness, 1);
    fill(o, {b.x0, b.y0, b.x1, b.y0 + thickness}, c);
    fill(o, {b.x0, b.y1 - thickness, b.x1, b.y1}, c);
    fill(o, {b.x0, b.y0, b.x0 + thickness, b.y1}, c);
    fill(o, {b.x1 - thickness, b.y0, b.x1, b.y1}, c);
}

}  // namespace

void drawTargets(const OverlayTarget &out, const std::vector<korvex::fmt::Target> &targets) {
    if (!out.pixels) return;
    for (const auto &t : targets) {
        if (t.width == 0 || t.height == 0) continue;
        // Class numbers wrap around the six colours.
        const Bgr c = kClassColours[t.cls % (sizeof(kClassColours) / sizeof(kClassColours[0]))];
        outline(out, mapBox(out, t.left, t.top, double(t.left) + t.width, double(t.top) + t.height), c, 2);
    }
}

void drawMotion(const OverlayTarget &out, const korvex::fmt::MotionCells &cells, int pictureWidth,
                int pictureHeight) {
    if (!out.pixels || cells.cols == 0 || cells.rows == 0 || pictureWidth <= 0 || pictureHeight <= 0) return;
    // Cells are spread evenly over the picture: 1920 pixels over 22 columns gives cells about 87.3
    // pixels wide.
    const double cw = double(pictureWidth) / cells.cols, ch = double(pictureHeight) / cells.rows;
    for (int r = 0; r < cells.rows; ++r) {
        for (int c = 0; c < cells.cols; ++c) {
            if (!cells.at(c, r)) continue;
            const Box b = mapBox(out, c * cw, r * ch, (c + 1) * cw, (r + 1) * ch);
            fill(out, b, kMotion, 80);
            outline(out, b, kMotion, 1);
        }
    }
}

}  // namespace splay
