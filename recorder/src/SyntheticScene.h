#pragma once
// The recorder's own picture: a drifting gradient with coloured objects moving across it, and
// the frame number stamped near the top (korvex/FramePattern.h). The objects double as the
// scene's analysis results: their boxes are the targets, the cells they cover the motion.
#include "korvex/Format.h"

#include <cstdint>
#include <vector>

namespace korvex::rec {

struct SceneObject {
  int left, top, width, height;
  std::uint8_t y, cb, cr;
  std::uint8_t cls;  // analysis class of the target
};

class SyntheticScene {
public:
  SyntheticScene(int width, int height) : width_(width), height_(height) {}

  // The moving objects of frame n, in picture pixels.
  std::vector<SceneObject> objects(std::int64_t frame) const;
  // Draws frame n (frame number stamped as n) into YUV 4:2:0 planes.
  void render(std::int64_t frame, std::uint8_t *y, int yStride, std::uint8_t *cb, int cbStride, std::uint8_t *cr,
              int crStride) const;

  std::vector<fmt::Target> targets(std::int64_t frame) const;
  fmt::MotionCells motion(std::int64_t frame) const;  // 22 x 18 cells

private:
  int width_, height_;
};

}  // namespace korvex::rec
