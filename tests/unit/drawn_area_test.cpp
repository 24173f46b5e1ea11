// The pixels a flush's pass is charged: bounding boxes of its triangles on
// the render target, never below what the triangles cover.
#include "pixel/drawn_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/render_state.h"
#include "core/runtime.h"
#include "plugin_reset.h"

namespace kova::test {
namespace {

using Position = std::array<float, 4>;  // clip-space x, y, z, w

constexpr double kTargetPixels = 1024.0 * 1024.0;

// The 320 x 240 screen's viewport on the whole 1024 x 1024 target.
class TrianglePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlugin();
    rs.screen.Viewport = {{160, 120, 0, 0}, {160, 120, 0, 0}};
    rs.screen.ScaleX = 1024.0f / 320.0f;
    rs.screen.ScaleY = 1024.0f / 240.0f;
  }

  // The triangles' corners as a pass leaves them: one record each, in
  // order, and the box built as the records were filled.
  static uint64_t Charged(const std::vector<Position> &corners) {
    VertexArrayStore &arrays = rt.batch.VertexArrays;
    pixel::ClipBox box;
    for (size_t i = 0; i < corners.size(); ++i) {
      std::copy(corners[i].begin(), corners[i].end(), arrays.vertices[i].position);
      arrays.indices[i] = static_cast<uint16_t>(i);
      box.Add(Load4(corners[i].data()));
    }
    return pixel::TrianglePixels(box, static_cast<int32_t>(corners.size()));
  }

  // What the triangle's box covers of the target, computed plainly; the
  // whole target for a triangle partly behind the eye, nothing for one
  // wholly behind.
  static double BoxOnTarget(const Position &a, const Position &b, const Position &c) {
    const int ahead = (a[3] > 0) + (b[3] > 0) + (c[3] > 0);
    if (ahead == 0) return 0;
    if (ahead < 3) return kTargetPixels;
    double low[2] = {1e30, 1e30}, high[2] = {-1e30, -1e30};
    for (const Position *p : {&a, &b, &c}) {
      for (int k = 0; k < 2; ++k) {
        const double window = 512.0 * (double{(*p)[k]} / (*p)[3]) + 512.0;
        low[k] = std::min(low[k], std::clamp(window, 0.0, 1024.0));
        high[k] = std::max(high[k], std::clamp(window, 0.0, 1024.0));
      }
    }
    return (high[0] - low[0]) * (high[1] - low[1]);
  }
};

TEST_F(TrianglePixels, EachKindOfTriangleIsChargedItsBoxOnTheTarget) {
  struct Case {
    const char *what;
    std::vector<Position> corners;
    double pixels;
  };
  const Case cases[] = {
      {"the middle quarter",
       {{-0.5f, -0.5f, 0, 1}, {0.5f, -0.5f, 0, 1}, {0, 0.5f, 0, 1}},
       512 * 512},
      {"the same, w of 2", {{-1, -1, 0, 2}, {1, -1, 0, 2}, {0, 1, 0, 2}}, 512 * 512},
      {"beyond the screen on every side",
       {{-9, -9, 0, 1}, {9, -9, 0, 1}, {0, 9, 0, 1}},
       kTargetPixels},
      {"off the screen", {{2, 2, 0, 1}, {3, 2, 0, 1}, {2, 3, 0, 1}}, 0},
      {"one corner behind the eye",
       {{-0.1f, 0, 0, 1}, {0.1f, 0, 0, 1}, {0, 0.1f, 0, -1}},
       kTargetPixels},
      {"wholly behind the eye", {{-1, -1, 0, -1}, {1, -1, 0, -1}, {0, 1, 0, 0}}, 0},
      {"all corners at the origin, w 0", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 0},
      // One screen-sized triangle among tiny ones: charged one by one.
      {"one large among small",
       {{-1, -1, 0, 1},
        {1, -1, 0, 1},
        {-1, 1, 0, 1},  //
        {0, 0, 0, 1},
        {0.001f, 0, 0, 1},
        {0, 0.001f, 0, 1},
        {0.5f, 0.5f, 0, 1},
        {0.501f, 0.5f, 0, 1},
        {0.5f, 0.501f, 0, 1}},
       kTargetPixels + 2 * 0.512 * 0.512},
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(static_cast<double>(Charged(c.corners)), c.pixels, 2 + c.pixels / 1000) << c.what;
  }
  // OpenGL drops a triangle with a corner that is not a number before it
  // reaches a pixel: whatever it is charged, no more than the target.
  const float nan = std::nanf("");
  EXPECT_LE(Charged({{nan, nan, nan, nan}, {0, 0, 0, 1}, {0.001f, 0, 0, 1}}), kTargetPixels);
  EXPECT_LE(Charged({{0, 0, 0, 1}, {0.001f, 0, 0, 1}, {nan, 0, 0, 1}}), kTargetPixels);
}

// Small batches are charged their common box for each triangle, large ones
// triangle by triangle; either way no less than each triangle's own box.
TEST_F(TrianglePixels, RandomBatchesAreNeverChargedLessThanTheirTrianglesBoxes) {
  std::mt19937 random(33);
  for (int batch = 0; batch < 400; ++batch) {
    // Some batches gathered in a small region, some spread over and beyond
    // the screen, some with corners behind the eye.
    const float spread = std::array{0.05f, 0.3f, 3.0f}[batch % 3];
    const float centre = std::uniform_real_distribution<float>(-1, 1)(random);
    std::uniform_real_distribution<float> coordinate(centre - spread, centre + spread);
    std::uniform_real_distribution<float> w(batch % 5 == 0 ? -0.5f : 0.5f, 2.0f);
    const int triangles = 1 + batch % 85;
    std::vector<Position> corners;
    double boxes = 0;
    for (int t = 0; t < triangles; ++t) {
      for (int k = 0; k < 3; ++k) {
        const float cw = w(random);
        corners.push_back({coordinate(random) * cw, coordinate(random) * cw, 0, cw});
      }
      boxes += BoxOnTarget(corners[3 * t], corners[3 * t + 1], corners[3 * t + 2]);
    }
    const auto charged = static_cast<double>(Charged(corners));
    EXPECT_GE(charged, boxes * 0.999 - 1) << "batch " << batch;
    EXPECT_LE(charged, std::max(boxes * 1.001 + 1, kTargetPixels)) << "batch " << batch;
    // A batch charged box by box (beyond a target's worth) is charged
    // exactly its boxes.
    if (charged > kTargetPixels) {
      EXPECT_NEAR(charged, boxes, 1 + boxes / 1000) << "batch " << batch;
    }
  }
}

}  // namespace
}  // namespace kova::test
