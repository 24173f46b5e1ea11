// Family 3's demo: a landscape whose vertices this microcode loads with
// clip y negated, drawn with halved indices by G_QUAD, G_TRI2 and G_TRI1; a
// G_BRANCH_Z and a G_LOAD_UCODE that this microcode does not have are passed
// over.
#include "demo_frame.h"
#include "demo_layout.h"

namespace kova::scene {

namespace {

using E = DisplayListEncoder;

constexpr uint32_t kRedList = 0x003000;
constexpr uint32_t kVertices = 0x021000;

void WriteLandscape(SceneBuilder &b) {
  const InputVertex v[15] = {
      // Sky: deep blue above, pale at the horizon.
      ScreenVertex(0, 0, 10, 20, 110),
      ScreenVertex(320, 0, 10, 20, 110),
      ScreenVertex(320, 160, 150, 200, 255),
      ScreenVertex(0, 160, 150, 200, 255),
      // Ground: bright at the horizon, dark below.
      ScreenVertex(0, 160, 90, 200, 60),
      ScreenVertex(320, 160, 90, 200, 60),
      ScreenVertex(320, 240, 20, 70, 10),
      ScreenVertex(0, 240, 20, 70, 10),
      // An arrow pointing up: shaft, then head.
      ScreenVertex(148, 120, 255, 255, 255),
      ScreenVertex(172, 120, 255, 255, 255),
      ScreenVertex(172, 200, 255, 220, 0),
      ScreenVertex(148, 200, 255, 220, 0),
      ScreenVertex(120, 120, 255, 255, 255),
      ScreenVertex(200, 120, 255, 255, 255),
      ScreenVertex(160, 40, 255, 60, 0),
  };
  WriteVertices(b, kVertices, v);
}

}  // namespace

Scene DemoFamily3() {
  SceneBuilder b = StartScene("family3-clip-y",
                              "family 3: deep blue sky fading to pale at the horizon above green "
                              "ground, and a white-to-yellow arrow with a red tip pointing up; "
                              "no red anywhere else",
                              3);
  WriteScreenSpace(b, ClipY::Negated);
  WriteLandscape(b);

  // Red over everything, were the branch taken.
  DisplayListEncoder red = ListAt(b, kRedList);
  red.setcycletype(E::G_CYC_FILL)
      .setfillcolor(E::FillColor16(31, 0, 0, 1))
      .fillrect(0, 0, 320 << 2, 240 << 2)
      .setcycletype(E::G_CYC_1CYCLE)
      .enddl();

  DisplayListEncoder list = ListAt(b, kFrameList);
  BeginFrame(list, E::FillColor16(0, 0, 0, 1));
  list.vtx(0, 8, kVertices)
      .quad(0, 1, 2, 3)
      .quad(4, 5, 6, 7)
      .branchlessz(kRedList, 0, 0x7FFF)
      // Would reset the projection, and the arrow would miss the screen.
      .load_ucode(0)
      .vtx(100, 7, kVertices + 8 * 16)
      .tri2(100, 101, 102, 100, 102, 103)
      .tri1(104, 105, 106)
      .enddl();

  AddTask(b, kFrameList);
  ShowImage(b, kColorImage, kShowList);
  return b.scene;
}

}  // namespace kova::scene
