// Fog: with G_FOG set the geometry microcode replaces each vertex's shade
// alpha by a fog factor from its depth, which the blender then uses to mix
// the fog colour in. Done only while the user's fog emulation is on.
#include <algorithm>
#include <cmath>

#include "geometry/vertex.h"

namespace kova::geometry {

float FogFactor(float z, float w, float multiplier, float offset) {
  if (multiplier == 0.0f) return std::clamp(offset, 0.0f, kFullFog);
  // A vertex in the eye's plane, or with coordinates that are not numbers,
  // has no depth to fog by.
  if (w == 0.0f) return 0.0f;
  const float depth = z / w;
  if (!std::isfinite(depth)) return 0.0f;
  return std::clamp(depth * multiplier + offset, 0.0f, kFullFog);
}

FogSet CurrentFog() {
  const VertexState &v = rs.vertices;
  return {rs.settings.FogEmulation != 0 && (v.GeometryMode & kGeometryFog) != 0,
          static_cast<float>(v.FogMultiplier), static_cast<float>(v.FogOffset)};
}

void SetFogWord(uint32_t w1) {
  rs.vertices.FogMultiplier = static_cast<int16_t>(w1 >> 16);
  rs.vertices.FogOffset = static_cast<int16_t>(w1 & 0xFFFF);
}

}  // namespace kova::geometry
