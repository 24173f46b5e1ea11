// Family 2's demo: one house list called three times through the call with
// a count (0xD5) under pushed translations that 0xBD and 0xD8 pop again,
// drawn with indices times five by G_QUAD, G_TRI1 and G_TRI2.
#include "demo_frame.h"
#include "demo_layout.h"

namespace kova::scene {

namespace {

using E = DisplayListEncoder;

constexpr uint32_t kHouseList = 0x003000;
constexpr uint32_t kHouseVertices = 0x021000;
constexpr uint32_t kGroundVertices = 0x021100;
constexpr uint32_t kSunVertices = 0x021200;
constexpr uint32_t kHouseMatrices = 0x020400;  // three, 64 bytes apart

// A house 60 pixels wide and 100 high at the origin: walls, roof, door.
void WriteHouse(SceneBuilder &b) {
  const InputVertex house[12] = {
      ScreenVertex(0, 40, 230, 200, 140),  ScreenVertex(60, 40, 230, 200, 140),
      ScreenVertex(60, 100, 150, 110, 60), ScreenVertex(0, 100, 150, 110, 60),
      ScreenVertex(-8, 42, 200, 30, 20),   ScreenVertex(68, 42, 200, 30, 20),
      ScreenVertex(30, 0, 255, 80, 40),    ScreenVertex(0, 0, 0, 0, 0),
      ScreenVertex(22, 64, 90, 50, 20),    ScreenVertex(38, 64, 90, 50, 20),
      ScreenVertex(38, 100, 60, 30, 10),   ScreenVertex(22, 100, 60, 30, 10),
  };
  WriteVertices(b, kHouseVertices, house);
}

void WriteGroundAndSun(SceneBuilder &b) {
  const InputVertex ground[4] = {
      ScreenVertex(0, 200, 40, 160, 40),
      ScreenVertex(320, 200, 40, 160, 40),
      ScreenVertex(320, 240, 10, 80, 10),
      ScreenVertex(0, 240, 10, 80, 10),
  };
  const InputVertex sun[4] = {
      ScreenVertex(272, 16, 255, 255, 120),
      ScreenVertex(300, 44, 255, 200, 0),
      ScreenVertex(272, 72, 255, 255, 120),
      ScreenVertex(244, 44, 255, 200, 0),
  };
  WriteVertices(b, kGroundVertices, ground);
  WriteVertices(b, kSunVertices, sun);
}

}  // namespace

Scene DemoFamily2() {
  SceneBuilder b = StartScene("family2-call-with-count",
                              "family 2 under a pale blue sky: green ground, a yellow sun diamond "
                              "top right, and three identical houses in a row (tan walls, red "
                              "roof, brown door) drawn by one list called three times with 0xD5",
                              2);
  WriteScreenSpace(b, ClipY::Up);
  WriteHouse(b);
  WriteGroundAndSun(b);
  for (uint32_t k = 0; k < 3; ++k) {
    WriteTranslation(b, kHouseMatrices + 64 * k, 40.0f + 90.0f * static_cast<float>(k), 110.0f);
  }

  // Four commands after the load; the count is carried, not obeyed. The
  // house ends at the later layout's end-of-list opcode.
  ListAt(b, kHouseList)
      .vtx(0, 12, kHouseVertices)
      .quad(0, 1, 2, 3)
      .tri1(6, 4, 5)
      .tri2(8, 9, 10, 8, 10, 11)
      .raw(0xDF000000, 0);

  DisplayListEncoder list = ListAt(b, kFrameList);
  BeginFrame(list, E::FillColor16(18, 24, 31, 1));
  list.vtx(40, 4, kGroundVertices).quad(40, 41, 42, 43);
  for (uint32_t k = 0; k < 3; ++k) {
    list.mtx(kHouseMatrices + 64 * k, E::G_MTX_PUSH).dl_count(kHouseList, 5);
    // Either pop of this microcode: the F3D one takes 0, the later one 64 bytes.
    if (k == 0) {
      list.raw(0xBD000000, 0);
    } else {
      list.raw(0xD8380002, 64);
    }
  }
  // Drawn at the identity again only if every push was popped.
  list.vtx(20, 4, kSunVertices).tri2(20, 21, 22, 20, 22, 23).enddl();

  AddTask(b, kFrameList);
  ShowImage(b, kColorImage, kShowList);
  return b.scene;
}

}  // namespace kova::scene
