// The family-0 demo: one frame of the first microcode's commands. A fill
// rectangle clears the depth image and paints the background; a lit
// triangle, an RGBA16 and a CI4 textured shape loaded through the load
// commands, two triangles that pass through each other under the depth
// test, a scaled textured rectangle and a copy-mode rectangle.
#include <array>

#include "demo_layout.h"
#include "geometry_data.h"
#include "scene_builder.h"

namespace kova::scene {

namespace {

constexpr uint32_t kViewport = 0x020000;
constexpr uint32_t kProjection = 0x020040;
constexpr uint32_t kModelview = 0x020080;
constexpr uint32_t kLights = 0x020100;
constexpr uint32_t kVertices = 0x020200;
constexpr uint32_t kCheckerTexture = 0x030000;  // 16 x 16 RGBA16
constexpr uint32_t kIndexedTexture = 0x030200;  // 16 x 16 CI4
constexpr uint32_t kPalette = 0x030400;         // 16 RGBA16 entries

using E = DisplayListEncoder;

uint16_t Rgba5551(uint8_t r5, uint8_t g5, uint8_t b5) {
  return static_cast<uint16_t>((r5 & 31u) << 11 | (g5 & 31u) << 6 | (b5 & 31u) << 1 | 1u);
}

void WriteTextures(Memory &rdram) {
  // Yellow and purple checks of four texels.
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      const bool odd = ((x / 4) + (y / 4)) & 1;
      PokeHalf(rdram, kCheckerTexture + 2 * (16 * y + x),
               odd ? Rgba5551(31, 28, 4) : Rgba5551(14, 4, 22));
    }
  }
  // Rings of palette indices around the centre, two texels to a byte.
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; x += 2) {
      auto ring = [&](uint32_t column) {
        const int dx = static_cast<int>(2 * column) - 15, dy = static_cast<int>(2 * y) - 15;
        return static_cast<uint32_t>((dx * dx + dy * dy) / 64) & 15u;
      };
      PokeByte(rdram, kIndexedTexture + 8 * y + x / 2,
               static_cast<uint8_t>(ring(x) << 4 | ring(x + 1)));
    }
  }
  // A rainbow palette.
  constexpr std::array<std::array<uint8_t, 3>, 16> kRainbow = {{{31, 0, 0},
                                                                {31, 12, 0},
                                                                {31, 24, 0},
                                                                {24, 31, 0},
                                                                {12, 31, 0},
                                                                {0, 31, 0},
                                                                {0, 31, 12},
                                                                {0, 31, 24},
                                                                {0, 24, 31},
                                                                {0, 12, 31},
                                                                {0, 0, 31},
                                                                {12, 0, 31},
                                                                {24, 0, 31},
                                                                {31, 0, 24},
                                                                {31, 0, 12},
                                                                {31, 31, 31}}};
  for (uint32_t i = 0; i < 16; ++i) {
    PokeHalf(rdram, kPalette + 2 * i, Rgba5551(kRainbow[i][0], kRainbow[i][1], kRainbow[i][2]));
  }
}

void WriteGeometry(Memory &rdram) {
  // Screen 320 x 240, in quarter pixels: scale and translate to the middle.
  PokeBytes(rdram, kViewport,
            {0x02, 0x80, 0x01, 0xE0, 0x01, 0xFF, 0, 0, 0x02, 0x80, 0x01, 0xE0, 0x01, 0xFF, 0, 0});
  // Model units are pixels from the middle of the screen, y up; depth
  // runs from -256 (near) to 256 (far).
  PokeFixedMatrix(rdram, kProjection,
                  {1.0f / 160, 0, 0, 0, 0, 1.0f / 120, 0, 0, 0, 0, 1.0f / 256, 0, 0, 0, 0, 1});
  PokeFixedMatrix(rdram, kModelview, kIdentity);
  // A warm light from the upper left and a dim blue ambient light.
  PokeLight(rdram, kLights, {255, 200, 120}, {-80, 80, 40});
  PokeLight(rdram, kLights + 16, {20, 20, 60}, {0, 0, 0});

  const std::array<InputVertex, 16> vertices = {{
      // 0-2: the lit triangle, normals in the colour bytes, leaning so
      // each corner catches the light differently.
      {-150, 110, 0, 0, 0, 0, {0x80, 0x40, 0x40, 255}},
      {-40, 110, 0, 0, 0, 0, {0x00, 0x00, 0x7F, 255}},
      {-95, 20, 0, 0, 0, 0, {0x60, 0x20, 0x50, 255}},
      // 3-5: the RGBA16 triangle, its checks repeated twice.
      {-30, 110, 0, 0, 0, 0, {255, 255, 255, 255}},
      {60, 110, 0, 0, 32 * 32, 0, {255, 255, 255, 255}},
      {-30, 20, 0, 0, 0, 32 * 32, {255, 255, 255, 255}},
      // 6-9: the CI4 square, shaded from white to grey.
      {70, 110, 0, 0, 0, 0, {255, 255, 255, 255}},
      {150, 110, 0, 0, 16 * 32, 0, {255, 255, 255, 255}},
      {150, 30, 0, 0, 16 * 32, 16 * 32, {128, 128, 128, 255}},
      {70, 30, 0, 0, 0, 16 * 32, {255, 255, 255, 255}},
      // 10-12: red, near on the left and far on the right.
      {-150, -20, -200, 0, 0, 0, {230, 40, 40, 255}},
      {-10, -20, 200, 0, 0, 0, {230, 40, 40, 255}},
      {-80, -110, 0, 0, 0, 0, {230, 40, 40, 255}},
      // 13-15: green, far on the left and near on the right.
      {-150, -60, 200, 0, 0, 0, {40, 220, 60, 255}},
      {-10, -60, -200, 0, 0, 0, {40, 220, 60, 255}},
      {-80, 30, 0, 0, 0, 0, {40, 220, 60, 255}},
  }};
  for (uint32_t i = 0; i < vertices.size(); ++i) PokeVertex(rdram, kVertices + 16 * i, vertices[i]);
}

// Tile 0 holds a 16 x 16 texture loaded through tile 7 with G_LOADBLOCK;
// 16-bit texels, or 4-bit ones moved as 16-bit words.
void LoadCheckerTexture(DisplayListEncoder &dl) {
  dl.settimg(0, 2, 1, kCheckerTexture)
      .settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadblock(7, 0, 0, 256, 2048 / 4)
      .settile(0, 2, 4, 0, 0, 0, 0, 4, 0, 0, 4, 0)
      .settilesize(0, 0, 0, 15 << 2, 15 << 2);
}

void LoadIndexedTexture(DisplayListEncoder &dl) {
  dl.settimg(0, 2, 1, kPalette)
      .settile(0, 2, 0, 256, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadtlut(7, 0, 15)
      .setothermode_h(14, 2, 2 << 14)  // palette of RGBA16 entries
      .settimg(2, 2, 1, kIndexedTexture)
      .settile(2, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadblock(7, 0, 0, 64, 2048)
      .settile(2, 0, 1, 0, 0, 0, 0, 4, 0, 0, 4, 0)
      .settilesize(0, 0, 0, 15 << 2, 15 << 2);
}

void CombineShade(DisplayListEncoder &dl) {
  dl.setcombine1(E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_SHADE, E::G_ACMUX_0,
                 E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_SHADE);
}

void CombineTextureTimesShade(DisplayListEncoder &dl) {
  dl.setcombine1(E::G_CCMUX_TEXEL0, E::G_CCMUX_0, E::G_CCMUX_SHADE, E::G_CCMUX_0, E::G_ACMUX_0,
                 E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_SHADE);
}

void CombineTexture(DisplayListEncoder &dl) {
  dl.setcombine1(E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_TEXEL0, E::G_ACMUX_0,
                 E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_TEXEL0);
}

}  // namespace

Scene DemoFamily0() {
  SceneBuilder b = StartScene("family0",
                              "family 0: fill-rectangle clear, lit, RGBA16 and CI4 textured "
                              "triangles, depth-tested overlap, texture and copy rectangles",
                              0);
  WriteTextures(b.rdram);
  WriteGeometry(b.rdram);
  constexpr uint32_t kDepthClear = 0xFFFCFFFC;  // the farthest depth in both pixels

  DisplayListEncoder dl = ListAt(b, kFrameList);
  dl.setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .setcycletype(E::G_CYC_FILL)
      .setzimg(kDepthImage)
      .setcimg(0, 2, 320, kDepthImage)
      .setfillcolor(kDepthClear)
      .fillrect(0, 0, 319 << 2, 239 << 2)
      .setcimg(0, 2, 320, kColorImage)
      .setfillcolor(E::FillColor16(3, 5, 12, 1))
      .fillrect(0, 0, 319 << 2, 239 << 2);

  dl.setcycletype(E::G_CYC_1CYCLE)
      .setrendermode(0)
      .viewport(kViewport)
      .mtx(kProjection, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
      .mtx(kModelview, E::G_MTX_LOAD)
      .light(0, kLights)
      .light(1, kLights + 16)
      .numlight(1);

  // The lit triangle: the vertices were lit when loaded.
  dl.setgeometrymode(E::G_SHADE | E::G_SHADING_SMOOTH | E::G_LIGHTING);
  CombineShade(dl);
  dl.vtx(0, 3, kVertices).cleargeometrymode(E::G_LIGHTING).vtx(3, 13, kVertices + 48);
  dl.tri1(0, 1, 2);

  // The textured shapes.
  dl.texture(0xFFFF, 0xFFFF, 0, 1);
  LoadCheckerTexture(dl);
  CombineTextureTimesShade(dl);
  dl.tri1(3, 4, 5);
  LoadIndexedTexture(dl);
  dl.tri2(6, 7, 8, 6, 8, 9).setothermode_h(14, 2, 0).texture(0xFFFF, 0xFFFF, 0, 0);

  // Red and green pass through each other: the depth test decides.
  dl.setgeometrymode(E::G_ZBUFFER).setrendermode(0x30);  // depth compare and update
  CombineShade(dl);
  dl.tri1(10, 11, 12).tri1(13, 14, 15).cleargeometrymode(E::G_ZBUFFER).setrendermode(0);

  // A textured rectangle drawn at twice its size, then the same texture
  // in copy mode at its own size (four texels a step in s).
  LoadCheckerTexture(dl);
  CombineTexture(dl);
  dl.texrect(0, 190 << 2, 140 << 2, 222 << 2, 172 << 2, 0, 0, 1 << 9, 1 << 9)
      .setcycletype(E::G_CYC_COPY)
      .texrect(0, 250 << 2, 148 << 2, 265 << 2, 163 << 2, 0, 0, 4 << 10, 1 << 10)
      .setcycletype(E::G_CYC_1CYCLE)
      .enddl();

  AddTask(b, kFrameList);
  ShowImage(b, kColorImage, kShowList);
  return b.scene;
}

}  // namespace kova::scene
