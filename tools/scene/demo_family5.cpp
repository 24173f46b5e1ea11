// Family 5's demo: colour-indexed vertices, four-triangle commands, texture
// coordinates generated per triangle, the four-bit matrix parameter, the pop
// that ignores its word, and a texture rectangle that samples the frame
// being drawn.
#include <array>

#include "demo_layout.h"
#include "geometry_data.h"
#include "scene_builder.h"

namespace kova::scene {

namespace {

constexpr uint32_t kViewportAt = 0x020000;
constexpr uint32_t kProjectionAt = 0x020100;
constexpr uint32_t kIdentityAt = 0x020140;
constexpr uint32_t kPyramidMatrixAt = 0x020180;
constexpr uint32_t kColorTableAt = 0x021000;
constexpr uint32_t kPinwheelAt = 0x022000;
constexpr uint32_t kPyramidAt = 0x022100;
constexpr uint32_t kCheckerAt = 0x023000;

constexpr uint32_t kCheckerSize = 32;

using D = DisplayListEncoder;

Elements Translation(float x, float y) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1}; }

// The colour table: white, red, green, blue, yellow, 4 bytes apart.
void WriteColorTable(Memory &rdram) {
  const std::array<std::array<uint8_t, 4>, 5> colors = {{{255, 255, 255, 255},
                                                         {230, 40, 40, 255},
                                                         {40, 200, 60, 255},
                                                         {50, 80, 230, 255},
                                                         {240, 220, 40, 255}}};
  for (uint32_t i = 0; i < colors.size(); ++i) {
    PokeBytes(rdram, kColorTableAt + 4 * i, colors[i].data(), 4);
  }
}

// A square of four coloured corners around a white centre (entry 0).
void WritePinwheel(Memory &rdram) {
  PokeIndexedVertex(rdram, kPinwheelAt + 0, 90, 80, 0, 0);
  PokeIndexedVertex(rdram, kPinwheelAt + 12, 40, 30, 0, 4);
  PokeIndexedVertex(rdram, kPinwheelAt + 24, 140, 30, 0, 8);
  PokeIndexedVertex(rdram, kPinwheelAt + 36, 140, 130, 0, 12);
  PokeIndexedVertex(rdram, kPinwheelAt + 48, 40, 130, 0, 16);
}

// A four-sided pyramid about the model origin, apex towards the viewer.
void WritePyramid(Memory &rdram) {
  PokeIndexedVertex(rdram, kPyramidAt + 0, 0, 0, 900, 0);
  PokeIndexedVertex(rdram, kPyramidAt + 12, -70, -70, 0, 0);
  PokeIndexedVertex(rdram, kPyramidAt + 24, 70, -70, 0, 0);
  PokeIndexedVertex(rdram, kPyramidAt + 36, 70, 70, 0, 0);
  PokeIndexedVertex(rdram, kPyramidAt + 48, -70, 70, 0, 0);
}

// RGBA 5551 checks of four texels: orange and dark blue.
void WriteChecker(Memory &rdram) {
  for (uint32_t y = 0; y < kCheckerSize; ++y) {
    for (uint32_t x = 0; x < kCheckerSize; ++x) {
      const bool light = ((x / 4) + (y / 4)) % 2 == 0;
      const uint16_t texel =
          light ? (31 << 11 | 20 << 6 | 4 << 1 | 1) : (4 << 11 | 6 << 6 | 20 << 1 | 1);
      PokeHalf(rdram, kCheckerAt + 2 * (y * kCheckerSize + x), texel);
    }
  }
}

// The console's viewport record: scale then translation, 10.2 fixed point.
void WriteViewport(Memory &rdram) {
  for (uint32_t i = 0; i < 8; ++i) {
    const uint16_t quarters[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    PokeHalf(rdram, kViewportAt + 2 * i, quarters[i]);
  }
}

}  // namespace

Scene DemoFamily5() {
  SceneBuilder b = StartScene(
      "family5",
      "colour-indexed pinwheel from one four-triangle command (top left), a pyramid whose "
      "faces take checker coordinates generated per triangle (right), and the pinwheel "
      "sampled back from the frame by a texture rectangle (bottom left)",
      5);
  WriteViewport(b.rdram);
  PokeFixedMatrix(b.rdram, kProjectionAt, kTopLeftPixelProjection);
  PokeFixedMatrix(b.rdram, kIdentityAt, kIdentity);
  PokeFixedMatrix(b.rdram, kPyramidMatrixAt, Translation(230, 120));
  WriteColorTable(b.rdram);
  WritePinwheel(b.rdram);
  WritePyramid(b.rdram);
  WriteChecker(b.rdram);

  D list = ListAt(b, kFrameList);
  list.setcimg(0, 2, 320, kColorImage)
      .setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .setcycletype(D::G_CYC_FILL)
      .setfillcolor(D::FillColor16(3, 3, 8, 1))
      .fillrect(0, 0, 319 << 2, 239 << 2)
      .setcycletype(D::G_CYC_1CYCLE)
      .setrendermode(0)  // no depth, source replaces destination
      .viewport(kViewportAt)
      // Parameters 0x13 and 0x12: only the low four bits count, load
      // projection and load modelview.
      .mtx(kProjectionAt, 0x10 | D::G_MTX_PROJECTION | D::G_MTX_LOAD)
      .mtx(kIdentityAt, 0x10 | D::G_MTX_LOAD)
      // Pinwheel: shade only, colours from the table.
      .setcombine1(15, 15, 31, D::G_CCMUX_SHADE, 7, 7, 7, D::G_ACMUX_SHADE)
      .vtxcolorbase(kColorTableAt)
      .vtx(0, 5, kPinwheelAt)
      .tri4({{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}})
      // Pyramid: a checker texture, coordinates from each face's plane.
      .settimg(0, 2, kCheckerSize, kCheckerAt)
      .settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadblock(7, 0, 0, kCheckerSize * kCheckerSize, 2048 / (kCheckerSize * 2 / 8))
      .settile(0, 2, kCheckerSize * 2 / 8, 0, 0, 0, 0, 5, 0, 0, 5, 0)
      .settilesize(0, 0, 0, (kCheckerSize - 1) << 2, (kCheckerSize - 1) << 2)
      .texture(0xFFFF, 0xFFFF, 0, 1)
      .setcombine1(15, 15, 31, D::G_CCMUX_TEXEL0, 7, 7, 7, D::G_ACMUX_TEXEL0)
      .setgeometrymode(D::G_TEXTURE_GEN)
      // Push and load (parameter 0x16: six in four bits).
      .mtx(kPyramidMatrixAt, 0x10 | D::G_MTX_PUSH | D::G_MTX_LOAD)
      .vtx(0, 5, kPyramidAt)
      .tri4({{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 0, 0}})  // the last is padding
      .tri4({{0, 4, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}})
      .cleargeometrymode(D::G_TEXTURE_GEN)
      .op(0xBD, 0, 1)  // G_POPMTX: this microcode pops whatever the word says
      // The frame itself as a texture: an image 30 rows and 40 pixels into
      // the colour image, drawn 1:1 below the pinwheel.
      .settimg(0, 2, 320, kColorImage + 2 * (30 * 320 + 40))
      .texrect(0, 40 << 2, 140 << 2, 140 << 2, 240 << 2, 0, 0, 1 << 10, -(1 << 10))
      .enddl();
  AddTask(b, kFrameList);
  ShowImage(b, kColorImage, kShowList);
  return b.scene;
}

}  // namespace kova::scene
