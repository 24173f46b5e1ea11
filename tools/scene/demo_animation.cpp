// Four frames of family 0 that differ, drawn as a game draws them: two
// colour images used in turn, a shaded triangle that turns and a textured
// square whose texels the game rewrites before each frame, so that every
// frame changes memory the plugin reads. Captures are tested on it.
#include <cmath>

#include "demo_frame.h"
#include "demo_layout.h"

namespace kova::scene {

namespace {

using E = DisplayListEncoder;

constexpr uint32_t kFrameCount = 4;
constexpr uint32_t kSecondColorImage = 0x140000;
constexpr uint32_t kTriangleVertices = 0x021000;
constexpr uint32_t kSquareVertices = 0x021100;
constexpr uint32_t kTexture = 0x022000;  // 16 x 16 RGBA16

// Stripes that move one texel a frame, in colours that change with it.
void WriteTexture(SceneBuilder &b, uint32_t frame) {
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      const bool stripe = ((x + y + frame) / 4) % 2 == 0;
      const uint32_t color =
          stripe ? E::FillColor16(31, 8 * frame, 4, 1) : E::FillColor16(2, 10, 31 - 6 * frame, 1);
      PokeHalf(b.rdram, kTexture + 2 * (16 * y + x), static_cast<uint16_t>(color));
    }
  }
}

// A triangle about (100, 120) turned by 25 degrees a frame.
void WriteTriangle(SceneBuilder &b, uint32_t frame) {
  InputVertex corners[3];
  const uint8_t shades[3][3] = {{255, 60, 40}, {60, 230, 60}, {250, 240, 80}};
  for (uint32_t i = 0; i < 3; ++i) {
    const double angle = (25.0 * frame + 120.0 * i) * 3.14159265358979 / 180.0;
    const auto x = static_cast<int16_t>(std::lround(100 + 70 * std::cos(angle)));
    const auto y = static_cast<int16_t>(std::lround(120 - 70 * std::sin(angle)));
    corners[i] = ScreenVertex(x, y, shades[i][0], shades[i][1], shades[i][2]);
  }
  WriteVertices(b, kTriangleVertices, corners);
}

void WriteSquare(SceneBuilder &b) {
  // Texture coordinates in 10.5: the 16 texels across twice.
  const InputVertex square[4] = {
      ScreenVertex(190, 60, 255, 255, 255, 0, 0),
      ScreenVertex(290, 60, 255, 255, 255, 32 << 5, 0),
      ScreenVertex(290, 180, 255, 255, 255, 32 << 5, 32 << 5),
      ScreenVertex(190, 180, 255, 255, 255, 0, 32 << 5),
  };
  WriteVertices(b, kSquareVertices, square);
}

void DrawFrame(SceneBuilder &b, uint32_t image, uint32_t frame) {
  DisplayListEncoder list = ListAt(b, kFrameList);
  list.setcimg(0, 2, 320, image)
      .setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .setcycletype(E::G_CYC_FILL)
      .setfillcolor(E::FillColor16(2 + 2 * frame, 3, 8, 1))
      .fillrect(0, 0, 319 << 2, 239 << 2)
      .setcycletype(E::G_CYC_1CYCLE)
      .setrendermode(0)
      .viewport(kViewportAt)
      .mtx(kScreenProjectionAt, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
      .mtx(kIdentityAt, E::G_MTX_LOAD)
      .setgeometrymode(E::G_SHADE | E::G_SHADING_SMOOTH);
  CombineShade(list);
  list.vtx(0, 3, kTriangleVertices).tri1(0, 1, 2);

  // The texture through tile 7 with G_LOADBLOCK, drawn from tile 0.
  list.texture(0xFFFF, 0xFFFF, 0, 1)
      .settimg(0, 2, 1, kTexture)
      .settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadblock(7, 0, 0, 256, 2048 / 4)
      .settile(0, 2, 4, 0, 0, 0, 0, 4, 0, 0, 4, 0)
      .settilesize(0, 0, 0, 15 << 2, 15 << 2);
  CombineTextureTimesShade(list);
  list.vtx(3, 4, kSquareVertices).tri2(3, 4, 5, 3, 5, 6).texture(0xFFFF, 0xFFFF, 0, 0).enddl();
  AddTask(b, kFrameList);
}

}  // namespace

Scene DemoAnimation() {
  SceneBuilder b = StartScene("animation",
                              "family 0, four frames in two colour images in turn: a red, green "
                              "and yellow triangle on the left turning 25 degrees a frame, a "
                              "square of diagonal stripes on the right moving and changing colour, "
                              "the navy background growing more purple",
                              0);
  WriteScreenSpace(b, ClipY::Up);
  WriteSquare(b);
  for (uint32_t frame = 0; frame < kFrameCount; ++frame) {
    const uint32_t image = frame % 2 == 0 ? kColorImage : kSecondColorImage;
    WriteTriangle(b, frame);
    WriteTexture(b, frame);
    DrawFrame(b, image, frame);
    ShowImage(b, image, kShowList);
  }
  return b.scene;
}

}  // namespace kova::scene
