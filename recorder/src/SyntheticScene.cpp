/*
 * Derives each frame's moving objects from a fixed shape table and the picture size, then uses
 * them three ways: painting them over a drifting gradient, reporting their boxes as targets and
 * marking the motion cells they cover. Positions depend only on the frame number, so any frame can
 * be computed alone and in any order, and a frame's targets and motion always match its picture.
 */
#include "SyntheticScene.h"

#include "korvex/FramePattern.h"

#include <algorithm>

namespace korvex::rec {
namespace {

// Objects stay below the frame-number band (the top 12/64 of the picture).
constexpr int kSceneTop64 = 13;
constexpr int kMotionCols = 22, kMotionRows = 18;

// Position in [0, range] bouncing back and forth at `speed` pixels per frame.
int bounce(std::int64_t frame, int speed, int phase, int range) {
  // An object as large as its area has no room to move and stays at 0; this also keeps the modulo
  // below from dividing by zero.
  if (range <= 0) return 0;
  const std::int64_t period = 2 * std::int64_t(range);
  const std::int64_t p = (frame * speed + phase) % period;
  // A triangle wave: with range 10 (period 20), speed 3, phase 0 and frame 5, p is 15, past the
  // range, so the position is 20 - 15 = 5 on the way back.
  return int(p <= range ? p : period - p);
}

}  // namespace

std::vector<SceneObject> SyntheticScene::objects(std::int64_t frame) const {
  // At height 576 the band ends at 576 * 13 / 64 = 117, leaving 459 rows for the objects.
  const int top = height_ * kSceneTop64 / 64;
  const int areaH = height_ - top;
  struct Shape {
    int w64, h64, speedX, speedY, phaseX, phaseY;
    std::uint8_t y, cb, cr, cls;
  };
  // Widths in 64ths of the picture, heights in 48ths of the area below the band, speeds and
  // phases in 256ths of the width / height per frame.
  static const Shape kShapes[] = {
      {10, 12, 3, 2, 0, 40, 200, 60, 190, 1},    // a light red car
      {6, 14, 2, 3, 90, 10, 90, 200, 100, 2},    // a blue person
      {14, 8, 4, 1, 170, 120, 150, 40, 60, 3},   // a green vehicle
  };
  std::vector<SceneObject> out;
  for (const Shape &s : kShapes) {
    // At width 704, the first shape is 704 * 10 / 64 = 110 pixels wide; the floor of 4 pixels
    // matters only for tiny pictures.
    const int w = std::max(4, width_ * s.w64 / 64), h = std::max(4, areaH * s.h64 / 48);
    const int speedX = std::max(1, width_ * s.speedX / 256), speedY = std::max(1, areaH * s.speedY / 256);
    const int x = bounce(frame, speedX, width_ * s.phaseX / 256, width_ - w);
    const int y = top + bounce(frame, speedY, areaH * s.phaseY / 256, areaH - h);
    // The clamps keep a box inside the picture when the 4-pixel floor exceeds it.
    out.push_back({x, y, std::min(w, width_), std::min(h, areaH), s.y, s.cb, s.cr, s.cls});
  }
  return out;
}

void SyntheticScene::render(std::int64_t frame, std::uint8_t *y, int yStride, std::uint8_t *cb, int cbStride,
                            std::uint8_t *cr, int crStride) const {
  // Three pixels of shift per frame; since 3 and 256 share no factor, the pattern repeats only
  // every 256 frames.
  const int drift = int(frame * 3 % 256);
  for (int row = 0; row < height_; ++row) {
    std::uint8_t *line = y + std::ptrdiff_t(row) * yStride;
    for (int x = 0; x < width_; ++x) {
      const int v = (x + row / 2 + drift) & 255;
      // Folding v gives a luma ramp between 48 and 175 that rises and falls.
      line[x] = std::uint8_t(48 + (v < 128 ? v : 255 - v));
    }
  }
  // Chroma planes are half size, rounded up for odd dimensions.
  const int cw = (width_ + 1) / 2, ch = (height_ + 1) / 2;
  for (int row = 0; row < ch; ++row)
    for (int x = 0; x < cw; ++x) {
      cb[std::ptrdiff_t(row) * cbStride + x] = std::uint8_t(112 + ((row + drift / 4) & 31));
      cr[std::ptrdiff_t(row) * crStride + x] = std::uint8_t(112 + ((x - drift / 4) & 31));
    }
  for (const SceneObject &o : objects(frame)) {
    for (int row = o.top; row < o.top + o.height; ++row)
      std::fill_n(y + std::ptrdiff_t(row) * yStride + o.left, o.width, o.y);
    // Chroma rows are the luma rows halved, with the bottom edge rounded up and bounded by the
    // plane height.
    for (int row = o.top / 2; row < (o.top + o.height + 1) / 2 && row < ch; ++row) {
      const int x0 = o.left / 2, x1 = std::min(cw, (o.left + o.width + 1) / 2);
      std::fill(cb + std::ptrdiff_t(row) * cbStride + x0, cb + std::ptrdiff_t(row) * cbStride + x1, o.cb);
      std::fill(cr + std::ptrdiff_t(row) * crStride + x0, cr + std::ptrdiff_t(row) * crStride + x1, o.cr);
    }
  }
  // Stamped last so no object ever covers the frame number.
  pattern::stampFrameNumber(y, yStride, width_, height_, std::uint32_t(frame % pattern::kFrameModulo));
  pattern::stampFrameNumberChroma(cb, cr, cbStride, width_, height_);
}

std::vector<fmt::Target> SyntheticScene::targets(std::int64_t frame) const {
  std::vector<fmt::Target> out;
  // Ids follow the table order from 1, so each object keeps its id in every frame.
  std::uint16_t id = 1;
  for (const SceneObject &o : objects(frame))
    out.push_back({id++, std::uint16_t(o.left), std::uint16_t(o.top), std::uint16_t(o.width), std::uint16_t(o.height),
                   o.cls});
  return out;
}

fmt::MotionCells SyntheticScene::motion(std::int64_t frame) const {
  fmt::MotionCells cells;
  cells.cols = kMotionCols;
  cells.rows = kMotionRows;
  cells.bits.assign((kMotionCols * kMotionRows + 7) / 8, 0);
  for (const SceneObject &o : objects(frame)) {
    // Cells come from the first and last covered pixel: at width 704, a box at left 0 with width
    // 110 spans columns 0 to 109 * 22 / 704 = 3.
    const int c0 = o.left * kMotionCols / width_, c1 = (o.left + o.width - 1) * kMotionCols / width_;
    const int r0 = o.top * kMotionRows / height_, r1 = (o.top + o.height - 1) * kMotionRows / height_;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) cells.set(c, r, true);
  }
  return cells;
}

}  // namespace korvex::rec
