// Family 6's demo: matrices in slots, ten-byte vertices, triangle lists
// that carry their own texture coordinates and choose the culling, sprites
// offset from a billboard origin, the bases that small addresses are taken
// from, and a run of commands stored elsewhere.
#include <array>

#include "demo_layout.h"
#include "geometry_data.h"
#include "scene_builder.h"

namespace kova::scene {

namespace {

constexpr uint32_t kViewportAt = 0x020000;
constexpr uint32_t kProjectionAt = 0x020100;
constexpr uint32_t kSpriteMatrixAt = 0x020140;
constexpr uint32_t kQuadAt = 0x021000;
constexpr uint32_t kOriginsAt = 0x021100;
constexpr uint32_t kSpriteAt = 0x021200;
constexpr uint32_t kQuadTrianglesAt = 0x022000;
constexpr uint32_t kSpriteTrianglesAt = 0x022100;
constexpr uint32_t kCheckerAt = 0x023000;
constexpr uint32_t kInlineAt = 0x026000;
// The bases; matrix and vertex commands then name offsets below 0x2000.
constexpr uint32_t kMatrixBase = 0x024000;
constexpr uint32_t kVertexBase = 0x025000;
constexpr uint32_t kPairMatrix = 0x040;  // offsets from the bases
constexpr uint32_t kPairVertices = 0x100;
constexpr uint32_t kPanelVertices = 0x200;
constexpr uint32_t kPairTrianglesAt = 0x022200;
constexpr uint32_t kPanelTrianglesAt = 0x022300;

constexpr uint32_t kCheckerSize = 32;

using D = DisplayListEncoder;

// Sprite corners around a billboard origin: scaled like pixels, with no
// translation and no w, so that adding the origin's clip position places them.
constexpr Elements kSpriteOffsets = {1.0f / 160, 0, 0,           0, 0, -1.0f / 120, 0, 0,
                                     0,          0, 1.0f / 1024, 0, 0, 0,           0, 0};

Elements Translation(float x, float y) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1}; }

using Rgba = std::array<uint8_t, 4>;

void Vertex(Memory &rdram, uint32_t address, int16_t x, int16_t y, Rgba color) {
  PokeShortVertex(rdram, address, x, y, 0, color);
}

void WriteViewport(Memory &rdram) {
  const uint16_t quarters[8] = {640, 480, 511, 0, 640, 480, 511, 0};
  for (uint32_t i = 0; i < 8; ++i) PokeHalf(rdram, kViewportAt + 2 * i, quarters[i]);
}

// RGBA 5551 checks of four texels: white and teal.
void WriteChecker(Memory &rdram) {
  for (uint32_t y = 0; y < kCheckerSize; ++y) {
    for (uint32_t x = 0; x < kCheckerSize; ++x) {
      const bool light = ((x / 4) + (y / 4)) % 2 == 0;
      const uint16_t texel = light ? 0xFFFF : (2 << 11 | 18 << 6 | 18 << 1 | 1);
      PokeHalf(rdram, kCheckerAt + 2 * (y * kCheckerSize + x), texel);
    }
  }
}

// Top left: a quad whose corners take the whole checker twice over, from the
// triangle records.
void WriteQuad(Memory &rdram) {
  constexpr Rgba kWhite = {255, 255, 255, 255};
  Vertex(rdram, kQuadAt + 0, 20, 20, kWhite);
  Vertex(rdram, kQuadAt + 10, 130, 20, kWhite);
  Vertex(rdram, kQuadAt + 20, 130, 110, kWhite);
  Vertex(rdram, kQuadAt + 30, 20, 110, kWhite);
  constexpr int16_t kFar = 2 * kCheckerSize * 32;  // 10.5 texels
  PokeTriangleRecord(rdram, kQuadTrianglesAt, 0x40, {0, 1, 2}, {0, 0, kFar, 0, kFar, kFar});
  PokeTriangleRecord(rdram, kQuadTrianglesAt + 16, 0x40, {0, 2, 3}, {0, 0, kFar, kFar, 0, kFar});
}

// Top right: two billboard origins, and a diamond sprite loaded in two
// halves that land in consecutive entries (1, 2 then 3, 4).
void WriteSprites(Memory &rdram) {
  Vertex(rdram, kOriginsAt, 200, 60, {});
  Vertex(rdram, kOriginsAt + 10, 275, 60, {});
  Vertex(rdram, kSpriteAt + 0, -30, 0, {250, 60, 60, 255});
  Vertex(rdram, kSpriteAt + 10, 0, -40, {250, 230, 60, 255});
  Vertex(rdram, kSpriteAt + 20, 30, 0, {60, 220, 80, 255});
  Vertex(rdram, kSpriteAt + 30, 0, 40, {70, 110, 250, 255});
  PokeTriangleRecord(rdram, kSpriteTrianglesAt, 0x40, {1, 2, 3});
  PokeTriangleRecord(rdram, kSpriteTrianglesAt + 16, 0x40, {1, 3, 4});
}

// Bottom left, through the bases: two triangles, one wound each way, drawn
// twice; the first list draws both faces, the second culls back faces.
void WritePairs(Memory &rdram) {
  const uint32_t at = kVertexBase + kPairVertices;
  Vertex(rdram, at + 0, 0, 0, {240, 150, 40, 255});
  Vertex(rdram, at + 10, 50, 0, {240, 150, 40, 255});
  Vertex(rdram, at + 20, 0, 45, {240, 150, 40, 255});
  Vertex(rdram, at + 30, 60, 0, {180, 80, 230, 255});
  Vertex(rdram, at + 40, 60, 45, {180, 80, 230, 255});
  Vertex(rdram, at + 50, 110, 45, {180, 80, 230, 255});
  PokeTriangleRecord(rdram, kPairTrianglesAt, 0x40, {0, 1, 2});
  PokeTriangleRecord(rdram, kPairTrianglesAt + 16, 0x00, {3, 4, 5});
  PokeTriangleRecord(rdram, kPairTrianglesAt + 32, 0x00, {0, 1, 2});
  PokeTriangleRecord(rdram, kPairTrianglesAt + 48, 0x40, {3, 4, 5});
}

// Bottom right: a panel drawn by commands run from kInlineAt.
void WritePanel(Memory &rdram) {
  const uint32_t at = kVertexBase + kPanelVertices;
  Vertex(rdram, at + 0, 180, 140, {});
  Vertex(rdram, at + 10, 300, 140, {});
  Vertex(rdram, at + 20, 300, 220, {});
  Vertex(rdram, at + 30, 180, 220, {});
  PokeTriangleRecord(rdram, kPanelTrianglesAt, 0x40, {10, 11, 12});
  PokeTriangleRecord(rdram, kPanelTrianglesAt + 16, 0x40, {10, 12, 13});
}

}  // namespace

Scene DemoFamily6() {
  SceneBuilder b =
      StartScene("family6",
                 "a checker quad from a triangle list with its own coordinates (top left), two "
                 "diamond sprites placed by billboard origins (top right), two triangle pairs of "
                 "which the second list culls the orange one (bottom left) and a blue panel drawn "
                 "by an inline "
                 "run (bottom right); the background fill is squeezed towards the middle",
                 6);
  WriteViewport(b.rdram);
  PokeFixedMatrix(b.rdram, kProjectionAt, kTopLeftPixelProjection);
  PokeFixedMatrix(b.rdram, kSpriteMatrixAt, kSpriteOffsets);
  PokeFixedMatrix(b.rdram, kMatrixBase + kPairMatrix, Translation(20, 135));
  PokeFixedMatrix(b.rdram, kMatrixBase + kPairMatrix + 0x40, Translation(20, 185));
  WriteChecker(b.rdram);
  WriteQuad(b.rdram);
  WriteSprites(b.rdram);
  WritePairs(b.rdram);
  WritePanel(b.rdram);
  ListAt(b, kInlineAt)
      .setcombine1(15, 15, 31, D::G_CCMUX_PRIMITIVE, 7, 7, 7, D::G_ACMUX_PRIMITIVE)
      .setprimcolor(60, 170, 220, 255)
      .trilist(2, kPanelTrianglesAt);

  D list = ListAt(b, kFrameList);
  list.setcimg(0, 2, 320, kColorImage)
      .setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .setcycletype(D::G_CYC_FILL)
      .setfillcolor(D::FillColor16(4, 6, 4, 1))
      .fillrect(0, 0, 319 << 2, 239 << 2)
      .setcycletype(D::G_CYC_1CYCLE)
      .setrendermode(0)
      .viewport(kViewportAt)
      // Before any base is used: slot 2 holds the sprites' offsets, slot 0
      // the projection.
      .mtxslot(2, kSpriteMatrixAt)
      .mtxslot(0, kProjectionAt)
      // The checker quad, vertices through slot 0.
      .settimg(0, 2, kCheckerSize, kCheckerAt)
      .settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadblock(7, 0, 0, kCheckerSize * kCheckerSize, 2048 / (kCheckerSize * 2 / 8))
      .settile(0, 2, kCheckerSize * 2 / 8, 0, 0, 0, 0, 5, 0, 0, 5, 0)
      .settilesize(0, 0, 0, (kCheckerSize - 1) << 2, (kCheckerSize - 1) << 2)
      .texture(0x8000, 0x8000, 0, 1)
      .setcombine1(15, 15, 31, D::G_CCMUX_TEXEL0, 7, 7, 7, D::G_ACMUX_TEXEL0)
      .vtxappend(4, kQuadAt)
      .trilist(2, kQuadTrianglesAt)
      .setcombine1(15, 15, 31, D::G_CCMUX_SHADE, 7, 7, 7, D::G_ACMUX_SHADE);
  // Sprites: each origin into entry 0 through slot 0; then the billboard
  // flag (an odd light count) and slot 2, whose two loads append after it.
  for (uint32_t sprite = 0; sprite < 2; ++sprite) {
    list.numlight(0)
        .matrixslot(0)
        .vtxappend(1, kOriginsAt + 10 * sprite)
        .numlight(1)
        .matrixslot(2)
        .vtxappend(2, kSpriteAt)
        .vtxappend(2, kSpriteAt + 20)
        .trilist(2, kSpriteTrianglesAt);
  }
  list.numlight(0)
      // From here on addresses below 0x2000 are offsets from the bases, and
      // the commands give slot, count and start entry explicitly. Slot 1 is
      // a translation multiplied by the projection in slot 0.
      .offsets(kMatrixBase, kVertexBase)
      .mtxslotexplicit(1, kPairMatrix, true)
      .vtxexplicit(0, 6, kPairVertices)
      .trilist(2, kPairTrianglesAt)
      .mtxslotexplicit(1, kPairMatrix + 0x40, true)
      .vtxexplicit(0, 6, kPairVertices)
      .trilist(2, kPairTrianglesAt + 32)
      // The panel: vertices through slot 0, drawn by the inline run.
      .matrixslot(0)
      .vtxexplicit(10, 4, kPanelVertices)
      .runinline(3, kInlineAt)
      .enddl();
  AddTask(b, kFrameList);
  ShowImage(b, kColorImage, kShowList);
  return b.scene;
}

}  // namespace kova::scene
