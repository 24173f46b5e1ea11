// Family 4's demo: a sky background stretched over the frame, a palette
// emblem drawn as a second background, shaded triangles and a quadrangle
// with back faces culled, and a block of YUV pixels written into the colour
// image, then shown enlarged by a texture rectangle read from RDRAM.
#include <cmath>

#include "demo_layout.h"
#include "geometry_data.h"
#include "scene_builder.h"

namespace kova::scene {

namespace {

// Data of this scene, reached through segment 1.
constexpr uint32_t kData = 0x020000;
constexpr uint32_t kSegment1 = 0x01000000;
constexpr uint32_t kViewportAt = 0x0000;
constexpr uint32_t kProjectionAt = 0x0100;
constexpr uint32_t kModelviewAt = 0x0200;
constexpr uint32_t kVerticesAt = 0x0400;
constexpr uint32_t kSkyRecordAt = 0x0800;
constexpr uint32_t kEmblemRecordAt = 0x0820;
constexpr uint32_t kPaletteRecordAt = 0x0840;
constexpr uint32_t kPaletteAt = 0x0900;
constexpr uint32_t kObjectAt = 0x0A00;
constexpr uint32_t kSkyTexelsAt = 0x1000;
constexpr uint32_t kEmblemTexelsAt = 0x3000;
constexpr uint32_t kYuvSourceAt = 0x4000;

constexpr uint32_t kSkyWidth = 64, kSkyHeight = 32;
constexpr uint32_t kEmblemSize = 32;
constexpr uint32_t kYuvSize = 16;
// Where the YUV block lands in the 320-wide colour image.
constexpr uint32_t kYuvRow = 200;

uint16_t Rgba5551(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>((r & 31) << 11 | (g & 31) << 6 | (b & 31) << 1 | 1);
}

void WriteSky(Memory &rdram) {
  for (uint32_t y = 0; y < kSkyHeight; ++y) {
    for (uint32_t x = 0; x < kSkyWidth; ++x) {
      // Deep blue at the top to orange at the horizon, with faint columns.
      const uint32_t band = (x / 8) % 2;
      PokeHalf(rdram, kData + kSkyTexelsAt + 2 * (y * kSkyWidth + x),
               Rgba5551(4 + y * 27 / 31, 6 + y * 10 / 31 + band, 24 - y * 20 / 31 + band));
    }
  }
  PokeBackground(
      rdram, kData + kSkyRecordAt,
      {0, kSkyWidth * 4, 0, 320 * 4, 0, kSkyHeight * 4, 0, 240 * 4, kSegment1 + kSkyTexelsAt, 2});
}

// Rings of eight palette colours, loaded by an object palette record.
void WriteEmblem(Memory &rdram) {
  const uint16_t palette[8] = {Rgba5551(2, 2, 6),   Rgba5551(31, 31, 31), Rgba5551(31, 20, 0),
                               Rgba5551(31, 6, 4),  Rgba5551(20, 0, 20),  Rgba5551(4, 10, 31),
                               Rgba5551(0, 28, 20), Rgba5551(31, 31, 8)};
  for (uint32_t i = 0; i < 8; ++i) PokeHalf(rdram, kData + kPaletteAt + 2 * i, palette[i]);
  PokeWord(rdram, kData + kPaletteRecordAt, 0x30);
  PokeWord(rdram, kData + kPaletteRecordAt + 4, kSegment1 + kPaletteAt);
  PokeWord(rdram, kData + kPaletteRecordAt + 8, 8 - 1);
  PokeWord(rdram, kData + kPaletteRecordAt + 12, 256);
  for (uint32_t y = 0; y < kEmblemSize; ++y) {
    for (uint32_t x = 0; x < kEmblemSize; ++x) {
      const float dx = x - 15.5f, dy = y - 15.5f;
      const auto ring = static_cast<uint32_t>(std::sqrt(dx * dx + dy * dy) / 2.2f);
      PokeByte(rdram, kData + kEmblemTexelsAt + y * kEmblemSize + x,
               static_cast<uint8_t>(ring >= 8 ? 0 : 7 - ring));
    }
  }
  PokeBackground(rdram, kData + kEmblemRecordAt,
                 {0, kEmblemSize * 4, 124 * 4, 72 * 4, 0, kEmblemSize * 4, 16 * 4, 72 * 4,
                  kSegment1 + kEmblemTexelsAt, 1});
}

// 16 rows of U, Y, V, Y words: hue across, brightness down.
void WriteYuvSource(Memory &rdram) {
  for (uint32_t r = 0; r < kYuvSize; ++r) {
    for (uint32_t k = 0; k < kYuvSize / 2; ++k) {
      const auto u = static_cast<uint8_t>(64 + 16 * k);
      const auto v = static_cast<uint8_t>(200 - 8 * r);
      const auto y = static_cast<uint8_t>(90 + 6 * r);
      PokeBytes(rdram, kData + kYuvSourceAt + r * 2 * kYuvSize + 4 * k,
                {u, y, v, static_cast<uint8_t>(y + 12)});
    }
  }
  // The short object record: position (0, kYuvRow) in 10.2, scales 1.0.
  PokeHalf(rdram, kData + kObjectAt, 0);
  PokeHalf(rdram, kData + kObjectAt + 2, kYuvRow * 4);
  PokeHalf(rdram, kData + kObjectAt + 4, 0x400);
  PokeHalf(rdram, kData + kObjectAt + 6, 0x400);
}

void WriteGeometry(Memory &rdram) {
  PokeScreenViewport(rdram, kData + kViewportAt);
  PokeFixedMatrix(rdram, kData + kProjectionAt, kCentredPixelProjection);
  PokeFixedMatrix(rdram, kData + kModelviewAt, kIdentity);
  const InputVertex vertices[] = {
      // 0-2: a triangle on the left; 3-5: the same corners wound the other way
      {-140, -60, 0, 0, 0, 0, {255, 40, 40, 255}},
      {-60, -60, 0, 0, 0, 0, {40, 255, 40, 255}},
      {-100, 20, 0, 0, 0, 0, {40, 40, 255, 255}},
      {-100, 20, 0, 0, 0, 0, {255, 255, 255, 255}},
      {-60, -60, 0, 0, 0, 0, {255, 255, 255, 255}},
      {-140, -60, 0, 0, 0, 0, {255, 255, 255, 255}},
      // 6-9: a quadrangle in the middle
      {-40, -80, 0, 0, 0, 0, {255, 220, 0, 255}},
      {40, -80, 0, 0, 0, 0, {255, 120, 0, 255}},
      {40, 0, 0, 0, 0, 0, {200, 0, 120, 255}},
      {-40, 0, 0, 0, 0, 0, {255, 255, 160, 255}},
      // 10-15: two triangles on the right
      {60, -60, 0, 0, 0, 0, {0, 200, 255, 255}},
      {140, -60, 0, 0, 0, 0, {0, 80, 160, 255}},
      {100, 0, 0, 0, 0, 0, {200, 255, 255, 255}},
      {60, 10, 0, 0, 0, 0, {120, 255, 120, 255}},
      {140, 10, 0, 0, 0, 0, {0, 120, 0, 255}},
      {100, 60, 0, 0, 0, 0, {255, 255, 255, 255}},
  };
  PokeVertices(rdram, kData + kVerticesAt, vertices);
}

}  // namespace

Scene DemoFamily4() {
  SceneBuilder b = StartScene(
      "family4",
      "family 4: sky and palette backgrounds, shaded triangles and a quad with back faces culled, "
      "a YUV block written into the colour image and shown enlarged",
      4);
  WriteSky(b.rdram);
  WriteEmblem(b.rdram);
  WriteYuvSource(b.rdram);
  WriteGeometry(b.rdram);

  using E = DisplayListEncoder;
  auto list = ListAt(b, kFrameList);
  list.segment(1, kData)
      .setcimg(0, 2, 320, kColorImage)
      .setzimg(kDepthImage)
      .setscissor(0, 0, 0, 320 * 4, 240 * 4)
      .setcycletype(E::G_CYC_1CYCLE)
      .setrendermode(0)
      // Backgrounds: the sky over the whole frame, then the emblem, whose
      // palette an object record loads.
      .bg_copy(kSegment1 + kSkyRecordAt)
      .obj_loadtxtr(kSegment1 + kPaletteRecordAt)
      .bg_1cyc(kSegment1 + kEmblemRecordAt)
      // Shaded geometry, back faces culled.
      .viewport(kSegment1 + kViewportAt)
      .mtx(kSegment1 + kProjectionAt, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
      .mtx(kSegment1 + kModelviewAt, E::G_MTX_LOAD)
      .geometrymode(0xFFFFFF, E::G_SHADE | E::G_CULL_BACK_LATER)
      .setcombine1(E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_SHADE, E::G_ACMUX_0,
                   E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_SHADE)
      .vtx(0, 16, kSegment1 + kVerticesAt)
      .tri1(0, 1, 2)
      .tri1(3, 4, 5)  // wound the other way: culled
      .quad(6, 7, 8, 9)
      .tri2(10, 11, 12, 13, 14, 15)
      // The YUV block at (0, kYuvRow) of the colour image in RDRAM...
      .obj_submatrix(0x80000000 | (kData + kObjectAt))
      .settimg(1, 2, kYuvSize, kSegment1 + kYuvSourceAt)
      .yuvblock()
      // ...read back as a texture and drawn four times enlarged.
      .settimg(0, 2, 320, kColorImage + kYuvRow * 320 * 2)
      .settile(0, 2, kYuvSize * 2 / 8, 0, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadtile(7, 0, 0, (kYuvSize - 1) * 4, (kYuvSize - 1) * 4)
      .settile(0, 2, kYuvSize * 2 / 8, 0, 0, 0, 0, 0, 0, 0, 0, 0)
      .settilesize(0, 0, 0, (kYuvSize - 1) * 4, (kYuvSize - 1) * 4)
      .setcombine1(E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_TEXEL0, E::G_ACMUX_0,
                   E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_TEXEL0)
      .texrect(0, 16 * 4, 160 * 4, 80 * 4, 224 * 4, 0, 0, 1 << 8, 1 << 8)
      .enddl();
  AddTask(b, kFrameList);
  ShowImage(b, kColorImage, kShowList);
  return b.scene;
}

}  // namespace kova::scene
