// Family 5: four-triangle commands with texture coordinates generated per
// triangle from its plane, and the family's other-mode words.
#include "geometry/family5.h"

#include <cmath>

#include "core/gl.h"
#include "core/render_state.h"
#include "geometry/family0.h"
#include "pixel/batch.h"
#include "pixel/blender.h"
#include "rdp/state_commands.h"

namespace kova::geometry {

namespace {

using Matrix3 = float[3][3];

// Square roots at double precision, rounded to a float.
float Root(float squares) { return static_cast<float>(std::sqrt(static_cast<double>(squares))); }

Vec3 Difference(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// cos and sin of a turn from two of the normal's components; a normal with
// neither needs no turn.
void Turn(float along, float across, float &c, float &s) {
  const float length = Root(along * along + across * across);
  if (length > 0.0f) {
    c = along / length;
    s = across / length;
  } else {
    c = 1.0f;
    s = 0.0f;
  }
}

// The microcode's frame: the turn about y times the turn about x. It does not
// bring n onto an axis (a normal along z goes to x), so the mirror below
// flips the component the frame makes third.
void PlaneFrame(Vec3 n, Matrix3 &p) {
  float c1, s1, c2, s2;
  Turn(n.z, n.y, c1, s1);
  Turn(n.x, n.z, c2, s2);
  const Matrix3 rx = {{1, 0, 0}, {0, c1, s1}, {0, -s1, c1}};
  const Matrix3 ry = {{c2, 0, -s2}, {0, 1, 0}, {s2, 0, c2}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      p[i][j] = ry[i][0] * rx[0][j] + ry[i][1] * rx[1][j] + ry[i][2] * rx[2][j];
}

Vec3 Position(uint32_t entry) {
  const SpVertex &v = rs.vertices.VertexBuffer[entry];
  return {v.x, v.y, v.z};
}

// Other-mode L fields of this microcode: family 0's, and the blender word
// as one field at shift 22.
uint32_t OtherModeLMask_Family5(uint32_t shift) {
  if (shift == 22) return 0xFFFF0000;
  return OtherModeLMask(shift);
}

}  // namespace

Vec3 MirrorInPlane(Vec3 n, Vec3 d) {
  Matrix3 p;
  PlaneFrame(n, p);
  const float q[3] = {d.x * p[0][0] + d.y * p[1][0] + d.z * p[2][0],
                      d.x * p[0][1] + d.y * p[1][1] + d.z * p[2][1],
                      d.x * p[0][2] + d.y * p[1][2] + d.z * p[2][2]};
  return {p[0][0] * q[0] + p[0][1] * q[1] - p[0][2] * q[2],
          p[1][0] * q[0] + p[1][1] * q[1] - p[1][2] * q[2],
          p[2][0] * q[0] + p[2][1] * q[1] - p[2][2] * q[2]};
}

void TriangleTextureCoordinates(Vec3 a, Vec3 b, Vec3 c, TexturePair (&out)[3]) {
  const Vec3 e1 = Normalise(Difference(a, b));
  const Vec3 e2 = Normalise(Difference(c, b));
  const Vec3 n = Normalise(Cross(e1, e2));
  const Vec3 corners[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    const Vec3 r = Normalise(MirrorInPlane(n, Normalise(corners[i])));
    out[i] = {0.5f * r.x + 0.5f, 0.5f - 0.5f * r.y};
  }
}

// Always four triangles: triangle k's first index in w0's nibble k, its
// other two in w1's byte k. Triangles of three zero indices are padding.
void Triangle4_Family5() {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  const bool generate = rs.vertices.GeometryMode & kGeometryTextureGen;
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t a = (w0 >> (4 * k)) & 0xF;
    const uint32_t b = (w1 >> (8 * k)) & 0xF;
    const uint32_t c = (w1 >> (8 * k + 4)) & 0xF;
    if (a == 0 && b == 0 && c == 0) continue;
    const int32_t first = pixel::AppendTriangle(a, b, c);
    if (first < 0 || !generate) continue;
    TexturePair st[3];
    TriangleTextureCoordinates(Position(a), Position(b), Position(c), st);
    for (int i = 0; i < 3; ++i) pixel::SetEntryTexCoords(first + i, st[i].s, st[i].t);
  }
}

// Unlike family 0, the blend factors are reset whatever the render mode.
void SetOtherModeL_Family5() {
  const uint32_t shift = (rs.engine.w0 >> 8) & 0xFF;
  rdp::ReplaceOtherModeL(OtherModeLMask_Family5(shift));
  pixel::ApplyOtherModeDepth();
  pixel::ResetBlendFactors();
}

}  // namespace kova::geometry
