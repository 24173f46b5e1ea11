// The texture-addressing demo, in family 0: the edges of rectangles and
// textures as the console draws them. Frame 0 is the game's whole-screen
// clear over a stale picture; frame 1 a 4-pixel divider, a clamped tile
// whose mask is smaller than the tile, a 24 x 20 clamped tile and its edge
// texel magnified, a texture rectangle drawn as it is and flipped, and the
// same texture in copy mode.
#include "demo_layout.h"
#include "scene_builder.h"
#include "texture_addressing_layout.h"

namespace kova::scene {

namespace {

using E = DisplayListEncoder;
namespace a = addressing;

constexpr uint32_t kSecondColorImage = 0x140000;
constexpr uint32_t kCasesList = 0x004000;
constexpr uint32_t kQuadrants = 0x030000;    // 8 x 8 RGBA16
constexpr uint32_t kEdgeTexture = 0x030200;  // 24 x 20 RGBA16
constexpr uint32_t kBlocks = 0x030800;       // 16 x 16 RGBA16

uint16_t Rgba5551(const uint8_t (&c)[3]) {
  return static_cast<uint16_t>((c[0] & 31u) << 11 | (c[1] & 31u) << 6 | (c[2] & 31u) << 1 | 1u);
}
uint32_t Fill(const uint8_t (&c)[3]) { return E::FillColor16(c[0], c[1], c[2], 1); }
uint32_t Pixels(uint32_t p) { return p << 2; }  // 10.2

void WriteTextures(Memory &rdram) {
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      PokeHalf(rdram, kQuadrants + 2 * (8 * y + x), Rgba5551(a::kQuadrant5[y / 4][x / 4]));
    }
  }
  for (uint32_t y = 0; y < 20; ++y) {
    for (uint32_t x = 0; x < 24; ++x) {
      PokeHalf(rdram, kEdgeTexture + 2 * (24 * y + x),
               Rgba5551(x == 23 ? a::kEdgeColumn5 : a::kEdgeRest5));
    }
  }
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      const uint8_t block[3] = {static_cast<uint8_t>(4 * (x / 2) + 2),
                                static_cast<uint8_t>(4 * (y / 2) + 2), a::kBlockBlue5};
      PokeHalf(rdram, kBlocks + 2 * (16 * y + x), Rgba5551(block));
    }
  }
}

// The colour image cleared as a game does: a one-cycle rectangle over all
// of it first, standing for an earlier frame, then the fill-mode clear.
void ClearOverStale(DisplayListEncoder &dl, uint32_t image, const uint8_t (&clear)[3]) {
  dl.setcimg(0, 2, 320, image)
      .setscissor(0, 0, 0, Pixels(320), Pixels(240))
      .setcycletype(E::G_CYC_1CYCLE)
      .setrendermode(0)
      .setprimcolor(a::kStale.r, a::kStale.g, a::kStale.b, 255)
      .fillrect(0, 0, Pixels(320), Pixels(240))
      .setcycletype(E::G_CYC_FILL)
      .setfillcolor(Fill(clear))
      .fillrect(0, 0, Pixels(319), Pixels(239));
}

void FillBox(DisplayListEncoder &dl, const a::Box &box, const uint8_t (&color)[3]) {
  // Fill mode covers the lower-right corner's pixel: the last pixel inside.
  dl.setfillcolor(Fill(color))
      .fillrect(Pixels(box.left), Pixels(box.top), Pixels(box.right - 1), Pixels(box.bottom - 1));
}

// A one-cycle texture rectangle over box (right and bottom excluded), from
// texel (s, t) in 10.5 with steps in 5.10.
void TextureBox(DisplayListEncoder &dl, const a::Box &box, int16_t s, int16_t t, int16_t dsdx,
                int16_t dtdy, bool flipped = false) {
  const uint32_t ulx = Pixels(box.left), uly = Pixels(box.top);
  const uint32_t lrx = Pixels(box.right), lry = Pixels(box.bottom);
  if (flipped) {
    dl.texrectflip(0, ulx, uly, lrx, lry, s, t, dsdx, dtdy);
  } else {
    dl.texrect(0, ulx, uly, lrx, lry, s, t, dsdx, dtdy);
  }
}

// Tile 0 of RGBA16 texels, width x height, loaded through tile 7 with
// G_LOADTILE; cms and cmt as G_SETTILE takes them (clamp bit 1).
void LoadTile(DisplayListEncoder &dl, uint32_t address, uint32_t width, uint32_t height,
              uint8_t clamp, uint8_t maskS, uint8_t maskT, uint32_t boundsS, uint32_t boundsT) {
  const uint32_t line = width * 2 / 8;  // 64-bit words a row
  dl.settimg(0, 2, width, address)
      .settile(0, 2, line, 0, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadtile(7, 0, 0, Pixels(width - 1), Pixels(height - 1))
      .settile(0, 2, line, 0, 0, 0, clamp, maskT, 0, clamp, maskS, 0)
      .settilesize(0, 0, 0, Pixels(boundsS - 1), Pixels(boundsT - 1));
}

void CombineTexture(DisplayListEncoder &dl) {
  dl.setcombine1(E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_TEXEL0, E::G_ACMUX_0,
                 E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_TEXEL0);
}

constexpr uint8_t kClamp = 2;
constexpr int16_t kHalfTexel = 1 << 9;  // 0.5 texel a pixel, 5.10

}  // namespace

Scene DemoTextureAddressing() {
  SceneBuilder b = StartScene("texture-addressing",
                              "edges: a whole-screen fill clear, a 4-pixel divider, a clamped "
                              "tile with a small mask, a clamped tile's edge texel, flipped and "
                              "copy-mode texture rectangles",
                              0);
  WriteTextures(b.rdram);

  DisplayListEncoder frame = ListAt(b, kFrameList);
  ClearOverStale(frame, kColorImage, a::kClear5);
  frame.enddl();
  AddTask(b, kFrameList);
  ShowImage(b, kColorImage, kShowList);

  DisplayListEncoder dl = ListAt(b, kCasesList);
  ClearOverStale(dl, kSecondColorImage, a::kBackground5);
  FillBox(dl, a::kDivider, a::kDivider5);

  dl.setcycletype(E::G_CYC_1CYCLE).setrendermode(0).texture(0xFFFF, 0xFFFF, 0, 1);
  CombineTexture(dl);
  // 16 x 16 bounds, clamped, over a mask of 8 x 8.
  LoadTile(dl, kQuadrants, 8, 8, kClamp, 3, 3, 16, 16);
  TextureBox(dl, a::kMasked, 0, 0, kHalfTexel, kHalfTexel);
  // 24 x 20, clamped, no mask.
  LoadTile(dl, kEdgeTexture, 24, 20, kClamp, 0, 0, 24, 20);
  TextureBox(dl, a::kEdgeTile, 0, 0, kHalfTexel, kHalfTexel);
  TextureBox(dl, a::kEdgeStrip, static_cast<int16_t>(a::kEdgeStripStartS * 32), 0,
             static_cast<int16_t>(a::kEdgeStripStepS * 1024), kHalfTexel);
  // The blocks as they are and flipped, then in copy mode at their own size
  // (the rectangle's corners name its last pixel).
  LoadTile(dl, kBlocks, 16, 16, 0, 4, 4, 16, 16);
  TextureBox(dl, a::kUnflipped, 0, 0, kHalfTexel, kHalfTexel);
  TextureBox(dl, a::kFlipped, 0, 0, kHalfTexel, kHalfTexel, true);
  dl.setcycletype(E::G_CYC_COPY)
      .texrect(0, Pixels(a::kCopied.left), Pixels(a::kCopied.top), Pixels(a::kCopied.right - 1),
               Pixels(a::kCopied.bottom - 1), 0, 0, 4 << 10, 1 << 10)
      .setcycletype(E::G_CYC_1CYCLE)
      .texture(0xFFFF, 0xFFFF, 0, 0)
      .enddl();
  AddTask(b, kCasesList);
  ShowImage(b, kSecondColorImage, kShowList);
  return b.scene;
}

}  // namespace kova::scene
