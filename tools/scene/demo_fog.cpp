// The fog demo, in family 4's layout: five textured, lit patches at
// staggered depths under a perspective projection, drawn with G_FOG set, a
// fog colour, a fog position and the blender's first cycle mixing the fog
// colour in by shade alpha, as games draw distant geometry. A texture
// rectangle drawn last under the same modes stands for the game's overlay,
// which fog never reaches. One scene with the "FogEmulation" option on and
// the same scene with it off.
#include <array>
#include <cmath>

#include "demo_layout.h"
#include "geometry_data.h"
#include "scene_builder.h"

namespace kova::scene {

namespace {

using E = DisplayListEncoder;

constexpr uint32_t kViewport = 0x020000;
constexpr uint32_t kProjection = 0x020040;
constexpr uint32_t kModelview = 0x020080;
constexpr uint32_t kLights = 0x020100;
constexpr uint32_t kVertices = 0x020200;
constexpr uint32_t kTexture = 0x030000;  // 16 x 16 RGBA16

constexpr uint32_t kPatches = 5;
// Eye distances of the patches' centres, near to far.
constexpr std::array<float, kPatches> kDistance = {180, 280, 370, 470, 580};
// Where each patch's centre lands across the screen, in console pixels.
constexpr std::array<float, kPatches> kScreenX = {45, 100, 160, 220, 275};
constexpr std::array<float, kPatches> kScreenY = {150, 110, 130, 100, 125};

constexpr float kFocal = kPerspectiveFocal;
constexpr Elements kPerspective = kPerspectiveProjection;

// Each patch is turned 40 degrees about the vertical, its left edge nearer
// than its right, so the fog grows across it too.
constexpr float kCos40 = 0.76604444f, kSin40 = 0.64278761f;
// The turned patch's normal, in the colour bytes: towards the viewer and
// the left.
constexpr std::array<uint8_t, 3> kNormal = {static_cast<uint8_t>(-82), 0, 97};

// Render mode: fog colour by shade alpha over the combiner's colour in the
// first cycle (G_RM_FOG_SHADE_A), an opaque surface in the second
// (G_RM_OPA_SURF2, blended by force).
constexpr uint32_t kRenderFogShade = 0xC8000000;
constexpr uint32_t kRenderOpaqueSurface2 = 0x03024000;

constexpr int32_t kFogMin = 970, kFogMax = 995;

uint16_t Rgba5551(uint8_t r5, uint8_t g5, uint8_t b5) {
  return static_cast<uint16_t>((r5 & 31u) << 11 | (g5 & 31u) << 6 | (b5 & 31u) << 1 | 1u);
}

int16_t Rounded(float v) { return static_cast<int16_t>(std::lround(v)); }

void WriteTexture(Memory &rdram) {
  // Cream tiles with terracotta joints.
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      const bool joint = (y % 8) == 0 || ((x + (y / 8) * 4) % 8) == 0;
      PokeHalf(rdram, kTexture + 2 * (16 * y + x),
               joint ? Rgba5551(22, 8, 4) : Rgba5551(30, 28, 22));
    }
  }
}

void WriteGeometry(Memory &rdram) {
  // Screen 320 x 240, in quarter pixels: scale and translate to the middle.
  PokeBytes(rdram, kViewport,
            {0x02, 0x80, 0x01, 0xE0, 0x01, 0xFF, 0, 0, 0x02, 0x80, 0x01, 0xE0, 0x01, 0xFF, 0, 0});
  PokeFixedMatrix(rdram, kProjection, kPerspective);
  PokeFixedMatrix(rdram, kModelview, kIdentity);
  // A warm light from the upper right front and a cool ambient light.
  PokeLight(rdram, kLights, {230, 210, 170}, {40, 60, 90});
  PokeLight(rdram, kLights + 24, {60, 60, 80}, {0, 0, 0});

  // Four corners a patch, counter-clockwise seen from the front; positions
  // in eye space (the modelview is the identity), the texture repeated
  // twice across.
  uint32_t k = 0;
  for (uint32_t i = 0; i < kPatches; ++i) {
    const float d = kDistance[i];
    const float scale = d / (kFocal * 160.0f);  // eye units per console pixel
    const float cx = (kScreenX[i] - 160.0f) * scale / 0.75f;
    const float cy = (120.0f - kScreenY[i]) * scale;
    const float half = 26.0f * scale;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto &c : corners) {
      PokeVertex(rdram, kVertices + 16 * k++,
                 {Rounded(cx + c[0] * half * kCos40),
                  Rounded(cy + c[1] * half),
                  Rounded(-d - c[0] * half * kSin40),
                  0,
                  static_cast<int16_t>(c[0] > 0 ? 1024 : 0),
                  static_cast<int16_t>(c[1] > 0 ? 0 : 1024),
                  {kNormal[0], kNormal[1], kNormal[2], 255}});
    }
  }
}

// Tile 0 holds the 16 x 16 texture, repeating, loaded through tile 7.
void LoadTexture(DisplayListEncoder &dl) {
  dl.settimg(0, 2, 1, kTexture)
      .settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadblock(7, 0, 0, 256, 2048 / 4)
      .settile(0, 2, 4, 0, 0, 0, 0, 4, 0, 0, 4, 0)
      .settilesize(0, 0, 0, 15 << 2, 15 << 2);
}

Scene FogScene(const char *name, bool fogEmulation) {
  SceneBuilder b =
      StartScene(name,
                 fogEmulation ? "fog (option on): textured, lit patches fade with depth "
                                "into the fog colour; the overlay rectangle stays clear"
                              : "fog (option off): the fog scene drawn as if clear",
                 4);
  b.scene.settings.push_back({"", "FogEmulation", fogEmulation ? "-1" : "0"});
  WriteTexture(b.rdram);
  WriteGeometry(b.rdram);

  DisplayListEncoder dl = ListAt(b, kFrameList);
  dl.setcimg(0, 2, 320, kColorImage)
      .setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .setcycletype(E::G_CYC_FILL)
      .setfillcolor(E::FillColor16(2, 3, 7, 1))
      .fillrect(0, 0, 319 << 2, 239 << 2);

  dl.viewport(kViewport)
      .mtx(kProjection, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
      .mtx(kModelview, E::G_MTX_LOAD)
      .light(0, kLights)
      .light(1, kLights + 24)
      .numlight(1)
      .geometrymode(0xFFFFFF, E::G_SHADE | E::G_LIGHTING | E::G_FOG | E::G_CULL_BACK_LATER)
      .setfogcolor(150, 170, 200, 255)
      .fogposition(kFogMin, kFogMax)
      .setcycletype(E::G_CYC_2CYCLE)
      .setrendermode(kRenderFogShade | kRenderOpaqueSurface2)
      .texture(0xFFFF, 0xFFFF, 0, 1);
  LoadTexture(dl);
  // Texture times shade, opaque; the second cycle passes the first on.
  dl.setcombine(E::G_CCMUX_TEXEL0, E::G_CCMUX_0, E::G_CCMUX_SHADE, E::G_CCMUX_0, E::G_ACMUX_0,
                E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_1, E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_0,
                E::G_CCMUX_COMBINED, E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_COMBINED);
  // Far to near, the nearer over the farther.
  dl.vtx(0, 4 * kPatches, kVertices);
  for (uint32_t i = kPatches; i-- > 0;) dl.quad(4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3);

  // The overlay: the texture at twice its size in the top left corner,
  // with G_FOG and the fog render mode still in force.
  dl.setcycletype(E::G_CYC_1CYCLE)
      .setcombine1(E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_TEXEL0, E::G_ACMUX_0,
                   E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_1)
      .texrect(0, 12 << 2, 12 << 2, 44 << 2, 44 << 2, 0, 0, 1 << 9, 1 << 9)
      .texture(0xFFFF, 0xFFFF, 0, 0)
      .enddl();

  AddTask(b, kFrameList);
  ShowImage(b, kColorImage, kShowList);
  return b.scene;
}

}  // namespace

Scene DemoFog() { return FogScene("fog", true); }
Scene DemoFogOff() { return FogScene("fog-off", false); }

}  // namespace kova::scene
