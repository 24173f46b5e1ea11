// Family 5's own commands: four-triangle commands that generate texture
// coordinates per triangle, and its other-mode words. Family 6 reuses the
// other-mode words.
#pragma once

#include <cstdint>

#include "geometry/vertex.h"

namespace kova::geometry {

// family5.cpp

struct TexturePair {
  float s, t;
};

// Texture coordinates of a triangle's corners A, B, C from its clip
// positions: each corner's direction mirrored by the face normal.
void TriangleTextureCoordinates(Vec3 a, Vec3 b, Vec3 c, TexturePair (&out)[3]);
// The microcode's mirror of the direction d by the face normal n: d taken
// into a frame built from n, its third component negated, and taken back.
Vec3 MirrorInPlane(Vec3 n, Vec3 d);

void Triangle4_Family5();      // G_TRI4 0xB1
void SetOtherModeL_Family5();  // G_SETOTHERMODE_L 0xB9

}  // namespace kova::geometry
