// The pixels a pass of a flush may cover, from the clip-space positions its
// records hold and the game's viewport on the render target. Every pass
// comes here, so the usual case costs a few instructions a vertex: the box
// of all the records, charged to each triangle, as long as that stays
// small; only a batch whose box, so charged, would cost more is measured
// triangle by triangle.
#include "pixel/drawn_area.h"

#include "core/engine_api.h"
#include "core/float4.h"
#include "core/render_state.h"
#include "core/runtime.h"

namespace kova::pixel {

namespace {

constexpr float kTarget = static_cast<float>(kRenderTargetSize);
// A batch whose triangles, each charged the box of the whole batch, would
// cost more than a whole target of pixels is charged triangle by triangle.
constexpr float kChargeEachAbove = kTarget * kTarget;

// Points on the target are carried as (x, y, -x, -y): the lane-wise largest
// of several points holds the right and top edges of their box in lanes 0
// and 1, and the left and bottom edges, negated, in lanes 2 and 3.
constexpr Float4 kFarthest = {kTarget, kTarget, 0.0f, 0.0f};
constexpr Float4 kNearest = {0.0f, 0.0f, -kTarget, -kTarget};

// Window coordinates from normalised device coordinates under the game's
// viewport, in the lanes above. Scale factors or a viewport out of all
// reason give points that are not numbers, which stand for the far edge.
struct WindowMapping {
  Float4 scale;   // half the viewport's width and height
  Float4 centre;  // the viewport's centre
};

WindowMapping MappingOfViewport() {
  const ViewportRecord &viewport = rs.screen.Viewport;
  const float scaleX = rs.screen.ScaleX, scaleY = rs.screen.ScaleY;
  const float halfWidth = viewport.scale[0] * scaleX;
  const float halfHeight = viewport.scale[1] * scaleY;
  const float centreX = viewport.translate[0] * scaleX;
  const float centreY = kTarget - viewport.translate[1] * scaleY;
  return {Float4{halfWidth, halfHeight, -halfWidth, -halfHeight},
          Float4{centreX, centreY, -centreX, -centreY}};
}

// A point of normalised device coordinates (x, y in lanes 0 and 1, the
// other lanes alike) on the target, within it; a coordinate that is not a
// number takes the far edge.
Float4 TargetPoint(Float4 device, const WindowMapping &mapping) {
  const Float4 point = mapping.centre + mapping.scale * device;
  return Largest(Smallest(point, kFarthest), kNearest);
}

// A clip-space position ahead of the eye on the target.
Float4 PointOf(Float4 position, const WindowMapping &mapping) {
  const Float4 w = __builtin_shufflevector(position, position, 3, 3, 3, 3);
  return TargetPoint(__builtin_shufflevector(position, position, 0, 1, 0, 1) / w, mapping);
}

// Pixels in the box whose edges the largest point holds.
float BoxArea(Float4 largest) {
  const Float4 extent = largest + __builtin_shufflevector(largest, largest, 2, 3, 0, 1);
  return extent[0] * extent[1];
}

// The triangles one by one. A triangle wholly behind the eye (no corner's w
// above 0; not a number counts as behind) is clipped away; one partly behind
// may be clipped into any shape, and stands for the whole target.
float TriangleBoxes(const DrawVertex *records, const uint16_t *indices, int32_t count,
                    const WindowMapping &mapping) {
  float pixels = 0.0f;
  for (int32_t i = 0; i + 2 < count; i += 3) {
    const Float4 a = Load4(records[indices[i]].position);
    const Float4 b = Load4(records[indices[i + 1]].position);
    const Float4 c = Load4(records[indices[i + 2]].position);
    const int ahead = (a[3] > 0.0f) + (b[3] > 0.0f) + (c[3] > 0.0f);
    if (ahead == 3) {
      pixels +=
          BoxArea(Largest(Largest(PointOf(a, mapping), PointOf(b, mapping)), PointOf(c, mapping)));
    } else if (ahead != 0) {
      pixels += kTarget * kTarget;
    }
  }
  return pixels;
}

// Pixels of the target box of the clip box, when every position in it is
// ahead of the eye: for x and w within the box, x / w is largest and
// smallest at its corners, (x, y, -x, -y) / w at its near or far ones.
// Negative (or not a number) when the box cannot tell.
float TargetBoxArea(const ClipBox &box, const WindowMapping &mapping) {
  if (!(box.low[3] > 0.0f)) return -1.0f;
  const Float4 edges =
      __builtin_shufflevector(box.high, box.low, 0, 1, 4, 5) * Float4{1.0f, 1.0f, -1.0f, -1.0f};
  const Float4 near = edges / box.low[3];
  const Float4 far = edges / box.high[3];
  const Float4 largest = Largest(near, far);  // right, top, -left, -bottom
  const Float4 highest =
      TargetPoint(__builtin_shufflevector(largest, largest, 0, 1, 0, 1), mapping);
  const Float4 lowest =
      TargetPoint(-__builtin_shufflevector(largest, largest, 2, 3, 2, 3), mapping);
  return BoxArea(Largest(highest, lowest));
}

}  // namespace

uint64_t TrianglePixels(const ClipBox &box, int32_t count) {
  if (count < 3) return 0;
  const WindowMapping mapping = MappingOfViewport();
  const float batchArea = static_cast<float>(count / 3) * TargetBoxArea(box, mapping);
  if (batchArea >= 0.0f && batchArea <= kChargeEachAbove) return static_cast<uint64_t>(batchArea);
  const VertexArrayStore &arrays = rt.batch.VertexArrays;
  return static_cast<uint64_t>(TriangleBoxes(arrays.vertices, arrays.indices, count, mapping));
}

void CountTrianglePass(const ClipBox &box, int32_t count) {
  CountWork(WorkKind::Draw, 1);
  if (count < 3) return;
  CountWork(WorkKind::Triangle, static_cast<uint64_t>(count / 3));
  CountWork(WorkKind::DrawnPixel, TrianglePixels(box, count));
}

}  // namespace kova::pixel
