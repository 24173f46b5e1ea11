#include <algorithm>

#include "geometry/matrix.h"
#include "geometry/vertex.h"

namespace kova::geometry {

namespace {

// The engine clears counts above kMaxLightCount after each command; anything
// that still names a slot beyond the table reads the last slot.
uint32_t BoundedLightCount() { return std::min(rs.vertices.LightCount, kLightSlots - 1); }

}  // namespace

// Directions are loaded in camera space; times the transpose of the
// modelview's rotation they come into model space, where the normals are.
void UpdateLightDirections() {
  const float *m = CurrentModelview().m;
  const uint32_t count = BoundedLightCount();
  for (uint32_t i = 0; i < count; ++i) {
    Light &light = rs.vertices.LightTable[i];
    const float x = light.direction[0], y = light.direction[1], z = light.direction[2];
    const Vec3 t = {x * m[0] + y * m[1] + z * m[2], x * m[4] + y * m[5] + z * m[6],
                    x * m[8] + y * m[9] + z * m[10]};
    const Vec3 n = Normalise(t);
    light.ModelDirection[0] = n.x;
    light.ModelDirection[1] = n.y;
    light.ModelDirection[2] = n.z;
  }
  rs.vertices.LightsDirty = 0;
}

LightSet CurrentLights() {
  if (rs.vertices.LightsDirty) UpdateLightDirections();
  const uint32_t count = BoundedLightCount();
  return {rs.vertices.LightTable, count, rs.vertices.LightTable[count].color};
}

}  // namespace kova::geometry
