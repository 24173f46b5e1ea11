// Family 7's demo: a floor, a cube drawn with the four-triangle opcodes and
// a flat-shaded pyramid loaded across the wrap of the 128 vertex entries,
// all lit by summed light colours under a perspective projection.
#include <array>
#include <cmath>

#include "demo_layout.h"
#include "geometry_data.h"
#include "scene_builder.h"

namespace kova::scene {

namespace {

using E = DisplayListEncoder;

constexpr uint32_t kViewport = 0x20000;
constexpr uint32_t kProjection = 0x20100;
constexpr uint32_t kFloorMatrix = 0x20200;
constexpr uint32_t kCubeMatrix = 0x20240;
constexpr uint32_t kPyramidMatrix = 0x20280;
constexpr uint32_t kLights = 0x20400;
constexpr uint32_t kFloorVertices = 0x21000;
constexpr uint32_t kCubeVertices = 0x21100;
constexpr uint32_t kPyramidVertices = 0x21400;

constexpr float kPi = 3.14159265f;

// Row-vector matrices: a x b applies a first.
Elements Multiply(const Elements &a, const Elements &b) {
  Elements r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[i * 4 + j] += a[i * 4 + k] * b[k * 4 + j];
  return r;
}

Elements RotateX(float degrees) {
  const float c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
  return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}

Elements RotateY(float degrees) {
  const float c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
  return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
}

Elements Translate(float x, float y, float z) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Vertical field of view 45 degrees, 4:3, near 10, far 1000; w = -z.
Elements Perspective() {
  const float f = 1.0f / std::tan(22.5f * kPi / 180), n = 10, d = 1000;
  return {f * 0.75f, 0, 0, 0, 0, f, 0, 0, 0, 0, -(d + n) / (d - n), -1, 0, 0, -2 * d * n / (d - n),
          0};
}

// A family-7 light record: colour with its fourth byte, copy, direction
// (which this microcode's lighting does not read).
void PokeLight7(Memory &rdram, uint32_t address, uint8_t r, uint8_t g, uint8_t b) {
  PokeBytes(rdram, address, {r, g, b, 255, r, g, b, 255, 0, 0, 127});
}

uint8_t Scaled(uint8_t value, float by) { return static_cast<uint8_t>(std::lround(value * by)); }

// Twenty-four vertices, four per face, counter-clockwise seen from outside;
// each face its own shade of orange, lighter towards the top.
void PokeCube(Memory &rdram, uint32_t address) {
  constexpr int kFaces[6][4][3] = {
      {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},      // front
      {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},  // back
      {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},      // right
      {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},  // left
      {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},      // top
      {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},  // bottom
  };
  constexpr float kFaceLight[6] = {0.85f, 0.4f, 0.55f, 0.4f, 1.0f, 0.3f};
  constexpr int kHalfSide = 45;
  uint32_t k = 0;
  for (int face = 0; face < 6; ++face) {
    for (const auto &corner : kFaces[face]) {
      const float light = kFaceLight[face] * (corner[1] > 0 ? 1.0f : 0.7f);
      PokeVertex(rdram, address + 16 * k++,
                 {static_cast<int16_t>(corner[0] * kHalfSide),
                  static_cast<int16_t>(corner[1] * kHalfSide),
                  static_cast<int16_t>(corner[2] * kHalfSide),
                  0,
                  0,
                  0,
                  {Scaled(255, light), Scaled(150, light), Scaled(40, light), 255}});
    }
  }
}

}  // namespace

// The cube's twelve triangles go as three four-triangle commands; the
// pyramid's five vertices are loaded with the end entry 2, so they land in
// entries 125, 126, 127, 0 and 1, and each face is drawn flat in the colour
// of its last vertex.
Scene DemoFamily7() {
  SceneBuilder b = StartScene("family7-lit",
                              "family 7: lit floor, cube of four-triangle commands and a flat "
                              "pyramid loaded across the vertex wrap",
                              7);
  Memory &rdram = b.rdram;
  PokeBytes(rdram, kViewport,
            {0x02, 0x80, 0x01, 0xE0, 0x01, 0xFF, 0, 0,    // scale 160, 120, 127.75
             0x02, 0x80, 0x01, 0xE0, 0x01, 0xFF, 0, 0});  // translation
  PokeFixedMatrix(rdram, kProjection, Perspective());
  PokeFixedMatrix(rdram, kFloorMatrix, kIdentity);
  PokeFixedMatrix(rdram, kCubeMatrix,
                  Multiply(Multiply(RotateY(35), RotateX(25)), Translate(-70, 5, -300)));
  PokeFixedMatrix(rdram, kPyramidMatrix, Multiply(RotateY(20), Translate(80, 0, -290)));
  // Two lights and the ambient slot after them; they sum to a warm white.
  PokeLight7(rdram, kLights, 120, 110, 80);
  PokeLight7(rdram, kLights + 16, 40, 40, 60);
  PokeLight7(rdram, kLights + 32, 80, 80, 90);

  // Floor: dark green in front to blue-grey at the back.
  PokeVertex(rdram, kFloorVertices + 0, {-220, -60, -180, 0, 0, 0, {40, 120, 60, 255}});
  PokeVertex(rdram, kFloorVertices + 16, {220, -60, -180, 0, 0, 0, {40, 120, 60, 255}});
  PokeVertex(rdram, kFloorVertices + 32, {220, -60, -480, 0, 0, 0, {60, 70, 110, 255}});
  PokeVertex(rdram, kFloorVertices + 48, {-220, -60, -480, 0, 0, 0, {60, 70, 110, 255}});
  PokeCube(rdram, kCubeVertices);
  // Apex, then the base corners front-left, front-right, back-right, back-left.
  PokeVertex(rdram, kPyramidVertices + 0, {0, 70, 0, 0, 0, 0, {255, 255, 255, 255}});
  PokeVertex(rdram, kPyramidVertices + 16, {-50, -55, 50, 0, 0, 0, {230, 40, 40, 255}});
  PokeVertex(rdram, kPyramidVertices + 32, {50, -55, 50, 0, 0, 0, {240, 220, 40, 255}});
  PokeVertex(rdram, kPyramidVertices + 48, {50, -55, -50, 0, 0, 0, {40, 200, 60, 255}});
  PokeVertex(rdram, kPyramidVertices + 64, {-50, -55, -50, 0, 0, 0, {50, 90, 230, 255}});

  const uint8_t cube[3][4][3] = {
      {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}},
      {{8, 9, 10}, {8, 10, 11}, {12, 13, 14}, {12, 14, 15}},
      {{16, 17, 18}, {16, 18, 19}, {20, 21, 22}, {20, 22, 23}},
  };
  const uint32_t apex = 125, frontLeft = 126, frontRight = 127, backRight = 0, backLeft = 1;

  ListAt(b, kFrameList)
      .setcimg(0, 2, 320, kColorImage)
      .setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .setcycletype(E::G_CYC_FILL)
      .setfillcolor(E::FillColor16(3, 5, 10, 1))
      .fillrect(0, 0, 319 << 2, 239 << 2)
      .setcycletype(E::G_CYC_1CYCLE)
      .setrendermode(0)  // opaque, no depth: drawn back to front
      .setcombine1(E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_SHADE, E::G_ACMUX_0,
                   E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_SHADE)
      .viewport(kViewport)
      .mtx(kProjection, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
      .uc7_setgeometrymode(0xFFFFFF, E::G_LIGHTING | E::UC7_CULL_BACK)
      .light(0, kLights)
      .light(1, kLights + 16)
      .light(2, kLights + 32)
      .numlight(2)
      .mtx(kFloorMatrix, E::G_MTX_LOAD)
      .vtx(0, 4, kFloorVertices)
      .uc7_quad(0, 1, 2, 0, 2, 3)
      .mtx(kCubeMatrix, E::G_MTX_LOAD)
      .vtx(0, 24, kCubeVertices)
      .uc7_tri4(cube[0])
      .uc7_tri4(cube[1])
      .uc7_tri4(cube[2])
      .uc7_setgeometrymode(0, E::UC7_SHADING_FLAT)
      .setrendermode(0)  // the shading choice is taken here
      .mtx(kPyramidMatrix, E::G_MTX_LOAD)
      .op(0x01, 5 << 12 | 2 << 1, kPyramidVertices)  // UC7_LOADVTX: five ending at entry 2
      .uc7_tri2(apex, frontLeft, frontRight, apex, frontRight, backRight)
      .uc7_tri2(apex, backRight, backLeft, apex, backLeft, frontLeft)
      .uc7_setgeometrymode(E::UC7_SHADING_FLAT, 0)
      .setrendermode(0)
      .enddl();
  AddTask(b, kFrameList);
  ShowImage(b, kColorImage, kShowList);
  return b.scene;
}

}  // namespace kova::scene
