// A family-4 scene in perspective, made to be exported as VRML worlds and
// drawn again by a VRML browser: a floor and three boxes at different
// depths, lit by one light and an ambient one, under a 45-degree
// projection. The first frame draws the lit shade alone; the second draws
// the same triangles textured, the boxes with one texture times the shade
// and the floor with two textures merged (the first times the second),
// times the shade.
#include <array>

#include "demo_frame.h"
#include "demo_layout.h"
#include "geometry_data.h"
#include "scene_builder.h"

namespace kova::scene {

namespace {

using E = DisplayListEncoder;

constexpr uint32_t kSecondColorImage = 0x140000;
constexpr uint32_t kViewport = 0x020000;
constexpr uint32_t kProjection = 0x020040;
constexpr uint32_t kModelview = 0x020080;
constexpr uint32_t kLights = 0x020100;
constexpr uint32_t kFloorVertices = 0x020200;
constexpr uint32_t kBoxVertices = 0x020400;  // 20 vertices a box
constexpr uint32_t kBricks = 0x030000;       // 16 x 16 RGBA16
constexpr uint32_t kTiles = 0x030200;        // 16 x 16 RGBA16
constexpr uint32_t kStripes = 0x030400;      // 16 x 16 RGBA16

constexpr uint32_t kBoxCount = 3;
constexpr uint32_t kBoxVertexCount = 20;  // five faces of four corners
// Depth compare and update.
constexpr uint32_t kRenderDepth = 0x30;

uint16_t Rgba5551(uint32_t r5, uint32_t g5, uint32_t b5) {
  return static_cast<uint16_t>((r5 & 31) << 11 | (g5 & 31) << 6 | (b5 & 31) << 1 | 1);
}

void WriteTexture(Memory &rdram, uint32_t address, uint16_t (*texel)(uint32_t x, uint32_t y)) {
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) PokeHalf(rdram, address + 2 * (16 * y + x), texel(x, y));
  }
}

void WriteTextures(Memory &rdram) {
  // Bricks: red with pale mortar.
  WriteTexture(rdram, kBricks, [](uint32_t x, uint32_t y) {
    const bool mortar = y % 8 == 0 || (x + (y / 8) * 4) % 8 == 0;
    return mortar ? Rgba5551(28, 27, 24) : Rgba5551(24, 8, 5);
  });
  // Large light and dark tiles...
  WriteTexture(rdram, kTiles, [](uint32_t x, uint32_t y) {
    return ((x / 8) + (y / 8)) % 2 != 0 ? Rgba5551(31, 31, 31) : Rgba5551(10, 12, 16);
  });
  // ...tinted by stripes of green and blue.
  WriteTexture(rdram, kStripes, [](uint32_t x, uint32_t) {
    return (x / 4) % 2 != 0 ? Rgba5551(12, 31, 14) : Rgba5551(14, 20, 31);
  });
}

// Eye-space corners (the modelview is the identity), texture coordinates
// in 10.5 and the face's normal in the colour bytes.
InputVertex Corner(int16_t x, int16_t y, int16_t z, int16_t s, int16_t t,
                   std::array<int8_t, 3> normal) {
  return {x,
          y,
          z,
          0,
          s,
          t,
          {static_cast<uint8_t>(normal[0]), static_cast<uint8_t>(normal[1]),
           static_cast<uint8_t>(normal[2]), 255}};
}

void WriteGeometry(Memory &rdram) {
  PokeBytes(rdram, kViewport,
            {0x02, 0x80, 0x01, 0xE0, 0x01, 0xFF, 0, 0, 0x02, 0x80, 0x01, 0xE0, 0x01, 0xFF, 0, 0});
  PokeFixedMatrix(rdram, kProjection, kPerspectiveProjection);
  PokeFixedMatrix(rdram, kModelview, kIdentity);
  // A warm light from the upper left front, a dim blue ambient one.
  PokeLight(rdram, kLights, {235, 215, 180}, {-50, 80, 70});
  PokeLight(rdram, kLights + 24, {50, 55, 80}, {0, 0, 0});

  // The floor below the eye, from near to far, its textures repeated four
  // times across.
  constexpr int16_t kRepeat = 4 * 16 * 32;
  const InputVertex floor[4] = {
      Corner(-220, -70, -120, 0, 0, {0, 127, 0}),
      Corner(220, -70, -120, kRepeat, 0, {0, 127, 0}),
      Corner(220, -70, -700, kRepeat, kRepeat, {0, 127, 0}),
      Corner(-220, -70, -700, 0, kRepeat, {0, 127, 0}),
  };
  PokeVertices(rdram, kFloorVertices, floor);

  // Boxes standing on the floor: front, back, left, right and top faces,
  // counter-clockwise seen from outside, the texture once across each.
  struct Box {
    int16_t x, z, half;
  };
  constexpr Box kBoxes[kBoxCount] = {{-110, -260, 40}, {30, -380, 55}, {150, -520, 60}};
  constexpr int16_t kOnce = 16 * 32;
  for (uint32_t b = 0; b < kBoxCount; ++b) {
    const Box &box = kBoxes[b];
    const int16_t x0 = box.x - box.half, x1 = box.x + box.half;
    const int16_t z0 = box.z + box.half, z1 = box.z - box.half;  // near, far
    const int16_t y0 = -70, y1 = static_cast<int16_t>(-70 + 2 * box.half);
    const InputVertex faces[kBoxVertexCount] = {
        // front (+z)
        Corner(x0, y0, z0, 0, kOnce, {0, 0, 127}),
        Corner(x1, y0, z0, kOnce, kOnce, {0, 0, 127}),
        Corner(x1, y1, z0, kOnce, 0, {0, 0, 127}),
        Corner(x0, y1, z0, 0, 0, {0, 0, 127}),
        // back (-z)
        Corner(x1, y0, z1, 0, kOnce, {0, 0, -127}),
        Corner(x0, y0, z1, kOnce, kOnce, {0, 0, -127}),
        Corner(x0, y1, z1, kOnce, 0, {0, 0, -127}),
        Corner(x1, y1, z1, 0, 0, {0, 0, -127}),
        // left (-x)
        Corner(x0, y0, z1, 0, kOnce, {-127, 0, 0}),
        Corner(x0, y0, z0, kOnce, kOnce, {-127, 0, 0}),
        Corner(x0, y1, z0, kOnce, 0, {-127, 0, 0}),
        Corner(x0, y1, z1, 0, 0, {-127, 0, 0}),
        // right (+x)
        Corner(x1, y0, z0, 0, kOnce, {127, 0, 0}),
        Corner(x1, y0, z1, kOnce, kOnce, {127, 0, 0}),
        Corner(x1, y1, z1, kOnce, 0, {127, 0, 0}),
        Corner(x1, y1, z0, 0, 0, {127, 0, 0}),
        // top (+y)
        Corner(x0, y1, z0, 0, kOnce, {0, 127, 0}),
        Corner(x1, y1, z0, kOnce, kOnce, {0, 127, 0}),
        Corner(x1, y1, z1, kOnce, 0, {0, 127, 0}),
        Corner(x0, y1, z1, 0, 0, {0, 127, 0}),
    };
    PokeVertices(rdram, kBoxVertices + 16 * kBoxVertexCount * b, faces);
  }
}

// A 16 x 16 RGBA16 texture into texture memory at tmem (in 64-bit words)
// through tile 7, then described by tile.
void LoadTexture(DisplayListEncoder &dl, uint32_t address, uint32_t tmem, uint32_t tile) {
  dl.settimg(0, 2, 1, address)
      .settile(0, 2, 0, tmem, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadblock(7, 0, 0, 256, 2048 / 4)
      .settile(0, 2, 4, tmem, tile, 0, 0, 4, 0, 0, 4, 0)
      .settilesize(tile, 0, 0, 15 << 2, 15 << 2);
}

// The first texture times the second in the first cycle, times the shade
// in the second.
void CombineTwoTexturesTimesShade(DisplayListEncoder &dl) {
  dl.setcombine(E::G_CCMUX_TEXEL0, E::G_CCMUX_0, E::G_CCMUX_TEXEL1, E::G_CCMUX_0, E::G_ACMUX_0,
                E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_1, E::G_CCMUX_COMBINED, E::G_CCMUX_0,
                E::G_CCMUX_SHADE, E::G_CCMUX_0, E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_0,
                E::G_ACMUX_1);
}

void DrawFrame(SceneBuilder &b, uint32_t image, bool textured) {
  DisplayListEncoder dl = ListAt(b, kFrameList);
  dl.setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .setcycletype(E::G_CYC_FILL)
      .setzimg(kDepthImage)
      .setcimg(0, 2, 320, kDepthImage)
      .setfillcolor(0xFFFCFFFC)
      .fillrect(0, 0, 319 << 2, 239 << 2)
      .setcimg(0, 2, 320, image)
      .setfillcolor(E::FillColor16(0, 0, 0, 1))
      .fillrect(0, 0, 319 << 2, 239 << 2);
  dl.viewport(kViewport)
      .mtx(kProjection, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
      .mtx(kModelview, E::G_MTX_LOAD)
      .light(0, kLights)
      .light(1, kLights + 24)
      .numlight(1)
      .geometrymode(0xFFFFFF, E::G_SHADE | E::G_LIGHTING | E::G_ZBUFFER | E::G_CULL_BACK_LATER)
      .setrendermode(kRenderDepth);

  // The floor: two textures merged in two-cycle mode, or the shade.
  dl.vtx(0, 4, kFloorVertices);
  if (textured) {
    dl.setcycletype(E::G_CYC_2CYCLE).texture(0xFFFF, 0xFFFF, 0, 1);
    LoadTexture(dl, kTiles, 0, 0);
    LoadTexture(dl, kStripes, 64, 1);
    CombineTwoTexturesTimesShade(dl);
  } else {
    dl.setcycletype(E::G_CYC_1CYCLE);
    CombineShade(dl);
  }
  dl.quad(0, 1, 2, 3);

  // The boxes, far to near: one texture times the shade, or the shade.
  dl.setcycletype(E::G_CYC_1CYCLE);
  if (textured) {
    LoadTexture(dl, kBricks, 0, 0);
    CombineTextureTimesShade(dl);
  }
  for (uint32_t box = kBoxCount; box-- > 0;) {
    dl.vtx(0, kBoxVertexCount, kBoxVertices + 16 * kBoxVertexCount * box);
    for (uint32_t face = 0; face < 5; ++face) {
      dl.quad(4 * face, 4 * face + 1, 4 * face + 2, 4 * face + 3);
    }
  }
  if (textured) dl.texture(0xFFFF, 0xFFFF, 0, 0);
  dl.enddl();
  AddTask(b, kFrameList);
}

}  // namespace

Scene DemoWorld() {
  SceneBuilder b = StartScene("world",
                              "family 4 in perspective, lit: a floor and three boxes at "
                              "different depths, first shaded, then textured (the floor with "
                              "two textures merged)",
                              4);
  WriteTextures(b.rdram);
  WriteGeometry(b.rdram);
  DrawFrame(b, kColorImage, false);
  ShowImage(b, kColorImage, kShowList);
  DrawFrame(b, kSecondColorImage, true);
  ShowImage(b, kSecondColorImage, kShowList);
  return b.scene;
}

}  // namespace kova::scene
