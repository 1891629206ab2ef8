/*
 * Window-free integer geometry of the zoom. FrameAt sizes the frame inversely to the
 * magnification, KeepInside shifts it back inside the thumbnail, and DisplayRegion scales it to
 * picture pixels. The wheel helpers pick the next magnification and the centre that keeps the
 * point under the pointer fixed.
 */
#include "ZoomGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace korvex::zoom {

int ClampMagnification(int percent) { return std::clamp(percent, kMinMagnification, kMaxMagnification); }

Rect FrameAt(Point centre, int magnification) {
    const int m = ClampMagnification(magnification);
    // At 200 percent the frame is 88 x 72; at 1100 it is 16 x 13, because 14400 / 1100 truncates
    // to 13.
    const int fw = kThumbWidth * 100 / m, fh = kThumbHeight * 100 / m;
    const int left = centre.x - fw / 2, top = centre.y - fh / 2;
    return {left, top, left + fw, top + fh};
}

Point KeepInside(Point centre, int magnification) {
    const Rect f = FrameAt(centre, magnification);
    int dx = 0, dy = 0;
    if (f.right > kThumbWidth) dx = kThumbWidth - f.right;
    if (f.bottom > kThumbHeight) dy = kThumbHeight - f.bottom;
    // Tested after the right and bottom shifts, so the left and top edges win if both sides would
    // fail.
    if (f.left + dx < 0) dx = -f.left;
    if (f.top + dy < 0) dy = -f.top;
    return {centre.x + dx, centre.y + dy};
}

Rect DisplayRegion(int width, int height, Point centre, int magnification) {
    const Rect f = FrameAt(centre, magnification);
    // In this order, truncating at each division, so that the frame over the whole thumbnail
    // is the whole picture whatever its size.
    const std::int64_t w = width, h = height;
    // With a 1920-wide picture at 100 percent and centre x 88, x is 960 and left is 960 - 88 *
    // 1920 / 176 = 0, so right is 1920.
    const std::int64_t x = w * centre.x / kThumbWidth, y = h * centre.y / kThumbHeight;
    const std::int64_t left = x - (f.Width() / 2) * w / kThumbWidth;
    const std::int64_t top = y - (f.Height() / 2) * h / kThumbHeight;
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + f.Width() * w / kThumbWidth),
            static_cast<int>(top + f.Height() * h / kThumbHeight)};
}

int WheelMagnification(int magnification, double notches) {
    const int from = ClampMagnification(magnification);
    if (notches == 0 || !std::isfinite(notches)) return from;
    const double scaled = from * std::pow(kWheelFactor, std::clamp(notches, -50.0, 50.0));
    int to = ClampMagnification(static_cast<int>(std::lround(std::min(scaled, 1e6))));
    // A turn too small to change the rounded value still moves one percent that way: 100 at +0.01
    // notch gives 100.18, which rounds to 100, so the result is 101.
    if (to == from) to = ClampMagnification(from + (notches > 0 ? 1 : -1));
    return to;
}

Point ZoomAround(Point centre, int from, int to, double fx, double fy) {
    fx = std::clamp(std::isfinite(fx) ? fx : 0.5, 0.0, 1.0);
    fy = std::clamp(std::isfinite(fy) ? fy : 0.5, 0.0, 1.0);
    const Rect before = FrameAt(KeepInside(centre, from), from);
    // The picture point under the pointer, in thumbnail pixels, is taken from the frame as it was
    // shown, kept inside, before the change.
    const double px = before.left + fx * before.Width(), py = before.top + fy * before.Height();
    const Rect size = FrameAt({0, 0}, to);
    const int left = static_cast<int>(std::lround(px - fx * size.Width()));
    const int top = static_cast<int>(std::lround(py - fy * size.Height()));
    return KeepInside({left + size.Width() / 2, top + size.Height() / 2}, to);
}

}  // namespace korvex::zoom
