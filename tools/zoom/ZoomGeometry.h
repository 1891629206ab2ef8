#pragma once
// The arithmetic of the partial zoom window, apart from any window: the frame that marks the
// enlarged part in the 176 x 144 thumbnail, how it is kept inside the thumbnail, the part of
// the picture the main view then shows, and the mouse wheel's zoom around the pointer. All in
// integer thumbnail pixels, as the window keeps them.
namespace korvex::zoom {

inline constexpr int kThumbWidth = 176;
inline constexpr int kThumbHeight = 144;
// Magnification in percent: 100 shows the whole picture.
inline constexpr int kMinMagnification = 100;
inline constexpr int kMaxMagnification = 1100;
// One notch of the mouse wheel enlarges (or reduces) by this factor.
inline constexpr double kWheelFactor = 1.2;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

// Right and bottom are outside the rectangle.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const Rect &, const Rect &) = default;
};

inline constexpr Point kThumbCentre{kThumbWidth / 2, kThumbHeight / 2};

int ClampMagnification(int percent);

// The frame around `centre` at a magnification, where it falls (it may pass the edges).
Rect FrameAt(Point centre, int magnification);

// The centre moved as little as needed for the frame to lie inside the thumbnail: a frame past
// the right or bottom edge is shifted back, one past the left or top edge is set against it.
Point KeepInside(Point centre, int magnification);

// The part of a width x height picture that the main view shows for the frame.
Rect DisplayRegion(int width, int height, Point centre, int magnification);

// The magnification after the wheel turned `notches` (positive: towards the user's view,
// enlarging), within the magnification's range; every turn changes it until a limit is met.
int WheelMagnification(int magnification, double notches);

// The centre for a new magnification that keeps the point of the picture under the pointer
// where it is; the pointer is at fractions fx, fy (0..1) across the main view. Kept inside.
Point ZoomAround(Point centre, int from, int to, double fx, double fy);

}  // namespace korvex::zoom
