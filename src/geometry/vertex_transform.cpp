#include <cmath>

#include "geometry/matrix.h"
#include "geometry/vertex.h"

namespace kova::geometry {

float Length(Vec3 v) {
  const double x = v.x, y = v.y, z = v.z;
  return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

Vec3 Normalise(Vec3 v) {
  const float length = Length(v);
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length};
}

Vec4 TransformPoint(const Matrix4 &m, Vec3 v) {
  const float *a = m.m;
  return {
      v.x * a[0] + v.y * a[4] + v.z * a[8] + a[12], v.x * a[1] + v.y * a[5] + v.z * a[9] + a[13],
      v.x * a[2] + v.y * a[6] + v.z * a[10] + a[14], v.x * a[3] + v.y * a[7] + v.z * a[11] + a[15]};
}

Vec3 TransformDirection(const Matrix4 &m, Vec3 v) {
  const float *a = m.m;
  return {v.x * a[0] + v.y * a[4] + v.z * a[8], v.x * a[1] + v.y * a[5] + v.z * a[9],
          v.x * a[2] + v.y * a[6] + v.z * a[10]};
}

Vec4 TransformByModelview(Vec3 v) { return TransformPoint(CurrentModelview(), v); }

Vec4 TransformByProjection(Vec3 v) {
  const Vec4 p = TransformPoint(rs.matrices.Projection, v);
  const float k = rs.vertices.PerspNorm;
  return {p.x * k, p.y * k, p.z * k, p.w * k};
}

Vec3 DirectionByModelview(Vec3 v) { return Normalise(TransformDirection(CurrentModelview(), v)); }

}  // namespace kova::geometry
