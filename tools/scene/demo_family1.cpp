// Family 1's demo: a gouraud G_QUAD, a list reached through G_RDPHALF_1 and
// G_BRANCH_Z that ends at 0xDF, a texture whose corners G_MODIFYVTX places,
// and a triangle whose apex G_MW_POINTS moves.
#include "demo_frame.h"
#include "demo_layout.h"

namespace kova::scene {

namespace {

using E = DisplayListEncoder;

constexpr uint32_t kBranchList = 0x003000;
constexpr uint32_t kQuadVertices = 0x021000;
constexpr uint32_t kDiamondVertices = 0x021100;
constexpr uint32_t kTexturedVertices = 0x021200;
constexpr uint32_t kArrowVertices = 0x021300;
constexpr uint32_t kTexture = 0x022000;

// 8 x 8 RGBA 5551 texels: red, green above blue, white.
void WriteQuadrantTexture(SceneBuilder &b) {
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      const uint32_t quadrant = (y / 4) * 2 + x / 4;
      const uint32_t color[4] = {E::FillColor16(31, 0, 0, 1), E::FillColor16(0, 31, 0, 1),
                                 E::FillColor16(0, 0, 31, 1), E::FillColor16(31, 31, 31, 1)};
      PokeHalf(b.rdram, kTexture + 2 * (8 * y + x), static_cast<uint16_t>(color[quadrant]));
    }
  }
}

void WriteShapes(SceneBuilder &b) {
  const InputVertex quad[4] = {
      ScreenVertex(24, 24, 255, 0, 0),
      ScreenVertex(144, 24, 0, 255, 0),
      ScreenVertex(144, 112, 0, 0, 255),
      ScreenVertex(24, 112, 255, 255, 0),
  };
  const InputVertex diamond[4] = {
      ScreenVertex(84, 132, 255, 160, 0),
      ScreenVertex(134, 176, 255, 96, 0),
      ScreenVertex(84, 220, 160, 0, 160),
      ScreenVertex(34, 176, 255, 96, 0),
  };
  // Loaded without texture coordinates; G_MODIFYVTX gives them.
  const InputVertex textured[4] = {
      ScreenVertex(176, 24, 255, 255, 255),
      ScreenVertex(296, 24, 255, 255, 255),
      ScreenVertex(296, 112, 255, 255, 255),
      ScreenVertex(176, 112, 255, 255, 255),
  };
  // The apex starts on the base's left corner; G_MW_POINTS lifts it.
  const InputVertex arrow[3] = {
      ScreenVertex(196, 212, 0, 200, 255),
      ScreenVertex(276, 212, 0, 200, 255),
      ScreenVertex(196, 212, 255, 255, 255),
  };
  WriteVertices(b, kQuadVertices, quad);
  WriteVertices(b, kDiamondVertices, diamond);
  WriteVertices(b, kTexturedVertices, textured);
  WriteVertices(b, kArrowVertices, arrow);
}

}  // namespace

Scene DemoFamily1() {
  SceneBuilder b = StartScene("family1-quad-branch-modifyvtx",
                              "family 1 on navy: a gouraud G_QUAD top left, a quadrant texture "
                              "top right placed by G_MODIFYVTX, an orange diamond drawn by a list "
                              "that G_BRANCH_Z calls, a cyan triangle whose apex G_MW_POINTS lifts",
                              1);
  WriteScreenSpace(b, ClipY::Up);
  WriteQuadrantTexture(b);
  WriteShapes(b);

  // The branch target draws its diamond and ends with family 1's second
  // end-of-list opcode.
  ListAt(b, kBranchList)
      .vtx(20, 4, kDiamondVertices)
      .tri2(20, 21, 22, 20, 22, 23)
      .raw(0xDF000000, 0);

  DisplayListEncoder list = ListAt(b, kFrameList);
  BeginFrame(list, E::FillColor16(2, 3, 10, 1));
  list.vtx(0, 4, kQuadVertices)
      .quad(0, 1, 2, 3)
      .branchlessz(kBranchList, 0, 0x7FFF)
      // Entries beyond family 0's sixteen.
      .vtx(40, 4, kTexturedVertices)
      .modifyvtx(E::G_MWO_POINT_ST, 40, E::Halves(0, 0))
      .modifyvtx(E::G_MWO_POINT_ST, 41, E::Halves(8 << 5, 0))
      .modifyvtx(E::G_MWO_POINT_ST, 42, E::Halves(8 << 5, 8 << 5))
      .modifyvtx(E::G_MWO_POINT_ST, 43, E::Halves(0, 8 << 5))
      .settimg(0, 2, 1, kTexture)
      .settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadblock(7, 0, 0, 64, 1024)
      // Clamped both ways, so the filtered edges do not wrap round.
      .settile(0, 2, 2, 0, 0, 0, 2, 3, 0, 2, 3, 0)
      .settilesize(0, 0, 0, 7 << 2, 7 << 2)
      .texture(0xFFFF, 0xFFFF, 0, 1);
  CombineTextureTimesShade(list).quad(40, 41, 42, 43).texture(0xFFFF, 0xFFFF, 0, 0);
  CombineShade(list).vtx(50, 3, kArrowVertices).points(52, 236 << 2, 132 << 2).tri1(50, 51, 52);
  list.enddl();

  AddTask(b, kFrameList);
  ShowImage(b, kColorImage, kShowList);
  return b.scene;
}

}  // namespace kova::scene
