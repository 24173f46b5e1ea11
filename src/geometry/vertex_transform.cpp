/*
 * Takes positions and directions through the current modelview or projection matrix.
 */
#include <cmath>

#include "geometry/matrix.h"
#include "geometry/vertex.h"

namespace kova::geometry {

// Elements 12 to 14, the translation row, are left out, so moving a model does not change its
// directions.
Vec3 TransformDirection(const Matrix4 &m, Vec3 v) {
  const float *a = m.m;
  return {v.x * a[0] + v.y * a[4] + v.z * a[8], v.x * a[1] + v.y * a[5] + v.z * a[9],
          v.x * a[2] + v.y * a[6] + v.z * a[10]};
}

Vec4 TransformByModelview(Vec3 v) { return TransformPoint(CurrentModelview(), v); }

Vec4 TransformByProjection(Vec3 v) {
  const Vec4 p = TransformPoint(rs.matrices.Projection, v);
  // Scaling w along with the rest keeps x/w, y/w and z/w unchanged.
  const float k = rs.vertices.PerspNorm;
  return {p.x * k, p.y * k, p.z * k, p.w * k};
}

Vec3 DirectionByModelview(Vec3 v) { return Normalise(TransformDirection(CurrentModelview(), v)); }

}  // namespace kova::geometry
