// The triangle flush on the real context: per-vertex colours, texture
// coordinates by family, passes, cycle types, and pixels.
#include "pixel/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "dl_encoder.h"
#include "dlist/dispatch.h"
#include "geometry_data.h"
#include "output_fixture.h"
#include "pixel/combiner.h"
#include "settings_file_support.h"

namespace kova::test {
namespace {

using Rgba = std::array<float, 4>;

void SetColor(RdpColor &color, Rgba c) {
  for (int i = 0; i < 4; ++i) {
    color.components[i] = c[i];
  }
}

void SetKeys(uint32_t color1, uint32_t alpha1, uint32_t color2 = 0, uint32_t alpha2 = 0) {
  rs.combiner.keys = {color1, alpha1, color2, alpha2, color1 | alpha1 << 16, color2 | alpha2 << 16};
}

// A batch drawn straight into slot 0 with clip coordinates passed through:
// identity matrices, the whole target as viewport, no depth, the blender
// word 0 (source replaces destination).
class BatchDraw : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    backend::SetMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    backend::SetMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    ClearTarget(0, 0.0f, 0.0f, 0.0f);
    framebuffer::BindRenderTarget(0);
    backend::SetCapability(kCapDepthTest, false);
    backend::SetCapability(kCapScissorTest, false);
    rs.rdp.OtherModeL = 0;
    rs.rdp.CycleType = 0;
    rs.batch.count = 0;
  }

  // Entry i at clip (x, y) with a shade colour.
  static void SetVertex(uint32_t i, float x, float y, Rgba shade) {
    SpVertex &v = rs.vertices.VertexBuffer[i];
    v.x = x;
    v.y = y;
    v.z = 0.0f;
    v.w = 1.0f;
    v.r = shade[0];
    v.g = shade[1];
    v.b = shade[2];
    v.a = shade[3];
  }

  // One triangle over the whole lower-left half of the target.
  static void QueueHalfScreen(Rgba shade) {
    SetVertex(0, -1, -1, shade);
    SetVertex(1, 1, -1, shade);
    SetVertex(2, -1, 1, shade);
    rs.batch.count = 0;
    pixel::AppendTriangle(0, 1, 2);
  }

  static std::vector<int> Pixel(int x, int y) {
    const std::vector<uint8_t> p = TargetPixel(0, x, y);
    return {p[0], p[1], p[2]};
  }

  // The record OpenGL drew for a queued entry.
  static const DrawVertex &DrawnRecord(int entry) {
    const VertexArrayStore &arrays = rt.batch.VertexArrays;
    return arrays.vertices[arrays.indices[entry]];
  }

  static Rgba DrawnColor(int entry) {
    const float *c = DrawnRecord(entry).color;
    return {c[0], c[1], c[2], c[3]};
  }
};

void ExpectNear(const Rgba &actual, const Rgba &expected, const char *what) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << " component " << i;
  }
}

TEST_F(BatchDraw, VertexColorFromShadeAndConstantColors) {
  SetColor(rs.rdp.PrimColor, {0.5f, 0.25f, 1.0f, 0.5f});
  SetColor(rs.rdp.EnvColor, {0.2f, 0.4f, 0.8f, 0.25f});
  const Rgba shade = {0.5f, 0.5f, 0.25f, 0.8f};
  struct Case {
    const char *name;
    uint32_t F, G;
    bool lit;
    Rgba expected;
  };
  const Case cases[] = {
      {"shade", UseShade, UseShadeAlpha, false, {0.5f, 0.5f, 0.25f, 0.8f}},
      {"prim x env",
       UsePrim | UseEnv,
       UsePrimAlpha | UseEnvAlpha,
       false,
       {0.1f, 0.1f, 0.8f, 0.125f}},
      {"shade x prim alpha", UseShade | UseMPrimAlpha, 0, false, {0.25f, 0.25f, 0.125f, 1.0f}},
      {"env x shade alpha", UseEnv | UseMShadeAlpha, 0, false, {0.16f, 0.32f, 0.64f, 1.0f}},
      {"(1 - prim) x shade", UseShade | UsePrimIv, 0, false, {0.25f, 0.375f, 0.0f, 1.0f}},
      {"(1 - shade x env alpha) x prim",
       UsePrim | UseShadeIv | UseMEnvAlphaIv,
       0,
       false,
       {0.5f * (1 - 0.125f), 0.25f * (1 - 0.125f), 1.0f * (1 - 0.0625f), 1.0f}},
      {"(1 - env alpha) x prim alpha",
       0,
       UsePrimAlpha | UseEnvAlphaIv,
       false,
       {1, 1, 1, 0.5f * 0.75f}},
      {"(1 - shade alpha) alone", 0, UseShadeAlphaIv, false, {1, 1, 1, 1.0f - 0.8f}},
      // A lit vertex's alpha is not the game's: the shade alpha drops out of
      // the alpha, while the shade alpha as a colour factor stays.
      {"lit shade alpha", UseShade, UseShadeAlpha, true, {0.5f, 0.5f, 0.25f, 1.0f}},
      {"lit shade alpha as colour", UseMShadeAlpha, 0, true, {0.8f, 0.8f, 0.8f, 1.0f}},
      {"lit inverse shade alpha", 0, UsePrimAlpha | UseShadeAlphaIv, true, {1, 1, 1, 0.0f}},
  };
  for (const Case &c : cases) {
    rs.vertices.GeometryMode = c.lit ? kGeometryLighting : 0;
    QueueHalfScreen(shade);
    pixel::DrawBatch({1, c.F, c.G, 0, 0});
    for (int entry = 0; entry < 3; ++entry) ExpectNear(DrawnColor(entry), c.expected, c.name);
  }
}

// Culling and shading are what the commands recorded, applied when the
// batch is drawn, whatever OpenGL was left with in between.
TEST_F(BatchDraw, ThePassCullsAndShadesAsTheCommandsRecorded) {
  struct Case {
    uint8_t front, back;
    int drawn;  // of the triangle facing one way and the other
  };
  const Case cases[] = {{0, 0, 2}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
  const Rgba white = {1, 1, 1, 1};
  for (const Case &c : cases) {
    int drawn = 0;
    for (bool flipped : {false, true}) {
      ClearTarget(0, 0.0f, 0.0f, 0.0f);
      framebuffer::BindRenderTarget(0);
      SetVertex(0, -1, -1, white);
      SetVertex(1, flipped ? -1.0f : 1.0f, flipped ? 1.0f : -1.0f, white);
      SetVertex(2, flipped ? 1.0f : -1.0f, flipped ? -1.0f : 1.0f, white);
      rs.batch.count = 0;
      pixel::AppendTriangle(0, 1, 2);
      rs.vertices.CullFront = c.front;
      rs.vertices.CullBack = c.back;
      // What a drawing of one's own may leave behind.
      backend::SetCapability(kCapCullFace, !c.front && !c.back);
      backend::SetCullFace(c.front ? GL_BACK : GL_FRONT);
      pixel::DrawBatch({1, UseShade, UseShadeAlpha, 0, 0});
      if (Pixel(8, 8) == std::vector<int>{255, 255, 255}) ++drawn;
    }
    EXPECT_EQ(drawn, c.drawn) << "front " << int{c.front} << " back " << int{c.back};
  }

  // Flat shading gives the whole triangle its last vertex's colour.
  rs.vertices.CullFront = rs.vertices.CullBack = 0;
  for (uint8_t flat : {0, 1}) {
    ClearTarget(0, 0.0f, 0.0f, 0.0f);
    framebuffer::BindRenderTarget(0);
    SetVertex(0, -1, -1, {1, 0, 0, 1});
    SetVertex(1, 1, -1, {1, 0, 0, 1});
    SetVertex(2, -1, 1, {0, 0, 1, 1});
    rs.batch.count = 0;
    pixel::AppendTriangle(0, 1, 2);
    rs.vertices.FlatShading = flat;
    backend::SetShadeModel(flat ? GL_SMOOTH : GL_FLAT);
    pixel::DrawBatch({1, UseShade, UseShadeAlpha, 0, 0});
    const std::vector<int> corner = Pixel(8, 8);
    if (flat) {
      EXPECT_EQ(corner, (std::vector<int>{0, 0, 255}));
    } else {
      EXPECT_GT(corner[0], 200) << "smooth: red near the red corners";
    }
  }
  rs.vertices.FlatShading = 0;
}

TEST_F(BatchDraw, GouraudTriangleThroughTheDisplayList) {
  // The whole path: G_SETCIMG, viewport, identity matrices, three coloured
  // vertices, a shade combiner and G_TRI1.
  SetVideo320x240(host);
  constexpr uint32_t kList = 0x1000, kViewport = 0x2000, kMatrix = 0x2100, kVertices = 0x2200;
  PokeBytes(host.rdram, kViewport,
            {0x02, 0x80, 0x01, 0xE0, 0x01, 0xFF, 0, 0,    // scale 160, 120
             0x02, 0x80, 0x01, 0xE0, 0x01, 0xFF, 0, 0});  // translate
  PokeFixedMatrix(host.rdram, kMatrix, kIdentity);
  PokeVertex(host.rdram, kVertices + 0, {-1, -1, 0, 0, 0, 0, {255, 0, 0, 255}});
  PokeVertex(host.rdram, kVertices + 16, {1, -1, 0, 0, 0, 0, {0, 255, 0, 255}});
  PokeVertex(host.rdram, kVertices + 32, {-1, 1, 0, 0, 0, 0, {0, 0, 255, 255}});
  using E = DisplayListEncoder;
  DisplayListEncoder(host.rdram, 0, kList)
      .setcimg(0, 2, 320, 0x100000)
      .setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .viewport(kViewport)
      .mtx(kMatrix, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
      .mtx(kMatrix, E::G_MTX_LOAD)
      .rdpsetothermode(0, 0)  // one cycle, blender word 0, no depth
      .setcombine1(E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_SHADE, E::G_ACMUX_0,
                   E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_SHADE)
      .vtx(0, 3, kVertices)
      .tri1(0, 1, 2)
      .enddl();
  WriteCartridgeFamily(0);
  host.SetDisplayList(kList);
  ClearTarget(rs.framebuffer.CurrentSlot, 0, 0, 0);
  ProcessDList();
  ASSERT_EQ(rs.framebuffer.CurrentSlot, 0);

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int left = viewport[0], bottom = viewport[1], w = viewport[2], h = viewport[3];
  ASSERT_GT(w, 100);
  ASSERT_GT(h, 100);
  // Near each corner the corner's colour dominates; the middle of the
  // hypotenuse mixes green and blue; the other half stays clear.
  const std::vector<int> nearRed = Pixel(left + 4, bottom + 4);
  const std::vector<int> nearGreen = Pixel(left + w - 8, bottom + 4);
  const std::vector<int> nearBlue = Pixel(left + 4, bottom + h - 8);
  const std::vector<int> edge = Pixel(left + w / 2 - 2, bottom + h / 2 - 2);
  const std::vector<int> outside = Pixel(left + w - 8, bottom + h - 8);
  EXPECT_GT(nearRed[0], 240);
  EXPECT_LT(nearRed[1], 16);
  EXPECT_GT(nearGreen[1], 240);
  EXPECT_LT(nearGreen[0], 16);
  EXPECT_GT(nearBlue[2], 240);
  EXPECT_LT(nearBlue[1], 16);
  EXPECT_LT(edge[0], 16);
  EXPECT_NEAR(edge[1], 128, 12);
  EXPECT_NEAR(edge[2], 128, 12);
  EXPECT_EQ(outside, (std::vector<int>{0, 0, 0}));
}

TEST_F(BatchDraw, ZeroColorCombinerDrawsNothing) {
  QueueHalfScreen({1, 1, 1, 1});
  SetKeys(0xFFFF, 0x9FF);  // (0 - 0) * 0 + 0, alpha SHADE
  pixel::FlushTriangles();
  EXPECT_EQ(Pixel(100, 100), (std::vector<int>{0, 0, 0}));

  SetKeys(0x9FFF, 0x9FF);  // SHADE
  pixel::FlushTriangles();
  EXPECT_EQ(Pixel(100, 100), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(Pixel(900, 900), (std::vector<int>{0, 0, 0}));
}

TEST_F(BatchDraw, CopyModeDrawsTheTextureAloneInWhite) {
  QueueHalfScreen({0.2f, 0.3f, 0.4f, 0.5f});
  SetKeys(0x9FFF, 0x9FF);  // whatever the combiner says
  rs.rdp.CycleType = 2;
  pixel::FlushTriangles();
  for (int entry = 0; entry < 3; ++entry) ExpectNear(DrawnColor(entry), {1, 1, 1, 1}, "copy");
  EXPECT_EQ(rs.blender.BlendSrc, static_cast<uint32_t>(GL_ONE));
  EXPECT_EQ(rs.blender.BlendDst, static_cast<uint32_t>(GL_ZERO));
  EXPECT_EQ(rs.textures.TexMode, 0u);
}

TEST_F(BatchDraw, SecondPassIsAddedWithTheFirstPassSourceFactor) {
  SetColor(rs.rdp.PrimColor, {0.25f, 0.0f, 0.5f, 1.0f});
  SetColor(rs.rdp.EnvColor, {0.0f, 0.5f, 0.25f, 1.0f});
  QueueHalfScreen({1, 1, 1, 1});
  pixel::DrawBatch({2, UsePrim, 0, UseEnv, 0});
  const std::vector<int> p = Pixel(100, 100);
  EXPECT_NEAR(p[0], 64, 1);
  EXPECT_NEAR(p[1], 128, 1);
  EXPECT_NEAR(p[2], 191, 1);
  // The blend function is back at the blender's choice.
  GLint source = 0, destination = 0;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  EXPECT_EQ(source, GL_ONE);
  EXPECT_EQ(destination, GL_ZERO);

  // One pass only: the second result words are not drawn.
  ClearTarget(0, 0, 0, 0);
  pixel::DrawBatch({1, UsePrim, 0, UseEnv, 0});
  EXPECT_NEAR(Pixel(100, 100)[1], 0, 1);
}

TEST_F(BatchDraw, FillModeDecodesAndBlendsAsTwoCycle) {
  // Blender word 0x1D19: the two-cycle table draws destination times its
  // alpha; one-cycle would take it as source replacing destination.
  rs.rdp.OtherModeL = 0x1D190000;
  SetKeys(0x9FFF, 0x9FF, 0x1FFF, 0x1FF);
  QueueHalfScreen({1, 1, 1, 1});
  rs.rdp.CycleType = 3;
  pixel::FlushTriangles();
  EXPECT_EQ(rs.combiner.CachedMode, 1u);
  EXPECT_EQ(rs.blender.BlendSrc, static_cast<uint32_t>(GL_ZERO));
  EXPECT_EQ(rs.blender.BlendDst, static_cast<uint32_t>(GL_DST_ALPHA));

  rs.rdp.CycleType = 0;
  pixel::FlushTriangles();
  EXPECT_EQ(rs.combiner.CachedMode, 0u);
  EXPECT_EQ(rs.blender.BlendSrc, static_cast<uint32_t>(GL_ONE));
}

TEST_F(BatchDraw, TextureCoordinatesByFamilyAndGeneration) {
  // Tiles 2 and 3 alike, so whichever one the texture's coordinates come
  // from gives the same numbers.
  for (uint32_t tile : {2u, 3u}) {
    rs.textures.TileCoordScale[tile] = {
        .scaleT = 0.5f, .scaleS = 2.0f, .widthFactor = 1.0f / 64, .heightFactor = 1.0f / 32};
    rs.textures.Tiles[tile].uls = 8;
    rs.textures.Tiles[tile].ult = 4;
  }
  rs.textures.CurrentTileIndex = 2;
  struct Case {
    int family;
    bool generated;
    float s, t;  // before the texture's divisors
  };
  // Vertex s, t = 40, 24; batch s, t = 0.25, 0.75.
  const Case cases[] = {
      {0, false, (2.0f * 40 - 8) / 64, (0.5f * 24 - 4) / 32},
      {5, false, (2.0f * 40 - 8) / 64, (0.5f * 24 - 4) / 32},
      {6, false, (2.0f * 0.25f) / 64, (0.5f * 0.75f) / 32},
      {0, true, 40, 24},
      {6, true, 40, 24},  // the vertex's own, unscaled
      {5, true, 0.25f, 0.75f},
  };
  for (const Case &c : cases) {
    rs.settings.MicrocodeFamily = c.family;
    dlist::SelectFamily(c.family);
    rs.vertices.GeometryMode = c.generated ? kGeometryTextureGen : 0;
    QueueHalfScreen({1, 1, 1, 1});
    for (uint32_t i = 0; i < 3; ++i) {
      rs.vertices.VertexBuffer[i].s = 40;
      rs.vertices.VertexBuffer[i].t = 24;
      rs.batch.s[i] = 0.25f;
      rs.batch.t[i] = 0.75f;
    }
    pixel::DrawBatch({1, UseT0, UseT0Alpha, 0, 0});
    const float divisorS = c.generated ? 1.0f : rs.textures.CoordDivisorS;
    const float divisorT = c.generated ? 1.0f : rs.textures.CoordDivisorT;
    for (int entry = 0; entry < 3; ++entry) {
      const float *st = DrawnRecord(entry).texCoord;
      EXPECT_FLOAT_EQ(st[0], c.s / divisorS) << "family " << c.family << " gen " << c.generated;
      EXPECT_FLOAT_EQ(st[1], c.t / divisorT) << "family " << c.family << " gen " << c.generated;
    }
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  }
  // A pass without texture factors draws untextured.
  pixel::DrawBatch({1, UseShade, UseShadeAlpha, 0, 0});
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST(TexMode, TextureFactorsOfBothWordsMapToTheirBits) {
  struct Case {
    uint32_t F, G, mode;
  };
  const Case cases[] = {
      {UseT0, 0, texmode::UseT0},
      {0, UseT0Alpha, texmode::UseT0Alpha},
      {UseMT0Alpha, 0, texmode::UseMT0Alpha},
      {UseT0Iv, 0, texmode::UseT0Iv},
      {0, UseT0AlphaIv, texmode::UseT0AlphaIv},
      {UseMT0AlphaIv, 0, texmode::UseMT0AlphaIv},
      {UseT1, 0, texmode::UseT1},
      {0, UseT1Alpha, texmode::UseT1Alpha},
      {UseMT1Alpha, 0, texmode::UseMT1Alpha},
      {UseT1Iv, 0, texmode::UseT1Iv},
      {UseMT1AlphaIv, 0, texmode::UseMT1AlphaIv},
      {0, UseT1AlphaIv, texmode::UseT1AlphaIv},
      {UseT0 | UseT1 | UsePrim | UseShade, UseT0Alpha | UsePrimAlpha,
       texmode::UseT0 | texmode::UseT1 | texmode::UseT0Alpha},
      {UsePrim | UseEnv | UseZeroAlpha, UseShadeAlpha, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(pixel::TexModeFromFlags(c.F, c.G), c.mode) << std::hex << c.F << " " << c.G;
  }
}

TEST_F(BatchDraw, FirstDrawSetsUpTheArraysAndKeepsTheGameViewport) {
  rt.batch.VertexArraysReady = 0;
  glDisableClientState(GL_VERTEX_ARRAY);
  backend::SetViewport(10, 20, 300, 200);
  QueueHalfScreen({1, 1, 1, 1});
  pixel::DrawBatch({1, UseShade, UseShadeAlpha, 0, 0});
  EXPECT_EQ(rt.batch.VertexArraysReady, 1u);
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
  GLvoid *pointer = nullptr;
  glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
  EXPECT_EQ(pointer, static_cast<const GLvoid *>(rt.batch.VertexArrays.vertices[0].position));
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 10);
  EXPECT_EQ(viewport[1], 20);
  EXPECT_EQ(viewport[2], 300);
  EXPECT_EQ(viewport[3], 200);
  // Drawn inside that viewport only.
  EXPECT_EQ(Pixel(12, 22), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(Pixel(400, 22), (std::vector<int>{0, 0, 0}));
}

// Vertices shared by several triangles are coloured once a pass: every
// entry still carries its own vertex's colour, and the next pass its own
// factors, also after a vertex has changed between flushes.
TEST_F(BatchDraw, SharedVerticesKeepTheirOwnColorInEveryPass) {
  SetColor(rs.rdp.PrimColor, {0.5f, 0.5f, 0.5f, 1.0f});
  SetVertex(0, -1, -1, {1.0f, 0.0f, 0.0f, 1.0f});
  SetVertex(1, 1, -1, {0.0f, 1.0f, 0.0f, 1.0f});
  SetVertex(2, -1, 1, {0.0f, 0.0f, 1.0f, 1.0f});
  SetVertex(3, 1, 1, {0.5f, 0.5f, 0.5f, 0.5f});
  const uint32_t triangles[4][3] = {{0, 1, 2}, {1, 3, 2}, {2, 0, 3}, {3, 3, 0}};
  for (int flush = 0; flush < 2; ++flush) {
    rs.batch.count = 0;
    for (const auto &t : triangles) pixel::AppendTriangle(t[0], t[1], t[2]);
    pixel::DrawBatch({2, UseShade, UseShadeAlpha, UseShade | UsePrim, 0});
    // The last pass leaves its colours: shade times primitive, alpha 1.
    for (int entry = 0; entry < 12; ++entry) {
      const SpVertex &v = rs.vertices.VertexBuffer[triangles[entry / 3][entry % 3]];
      ExpectNear(DrawnColor(entry), {v.r * 0.5f, v.g * 0.5f, v.b * 0.5f, 1.0f}, "entry");
    }
    SetVertex(3, 1, 1, {0.25f, 1.0f, 0.75f, 1.0f});  // changed before the next flush
  }
}

TEST_F(BatchDraw, StaleEntriesBeyondTheVertexBufferReadEntryZero) {
  QueueHalfScreen({1, 1, 1, 1});
  rs.batch.index[1] = static_cast<uint16_t>(kVertexBufferSize + 100);
  rs.batch.index[2] = UINT16_MAX;
  rs.batch.count = 1000;  // drawn as the whole batch at most
  pixel::DrawBatch({1, UseShade, UseShadeAlpha, 0, 0});
  EXPECT_FLOAT_EQ(DrawnRecord(1).position[0], -1.0f);
  EXPECT_FLOAT_EQ(DrawnRecord(2).position[0], -1.0f);
}

// Fog drawn by the flush: the option on, G_FOG set and the blender's first
// cycle mixing the fog colour into the combiner's colour by shade alpha.
class FogDraw : public BatchDraw {
 protected:
  void SetUp() override {
    BatchDraw::SetUp();
    rs.settings.FogEmulation = 1;
    rs.vertices.GeometryMode = kGeometryFog;
    rs.rdp.OtherModeL = kFogShadeMode;
    SetColor(rs.rdp.FogColor, {0.0f, 0.0f, 1.0f, 1.0f});
  }

  static constexpr uint32_t kFogShadeMode = 0xC8000000;  // fog x a_shade + in x 1ma

  // Fog is on only while a fogged batch draws.
  static void ExpectFogOff(const char *what) {
    EXPECT_FALSE(glIsEnabled(GL_FOG)) << what;
    EXPECT_FALSE(glIsEnabled(gl::kFogCoordinateArray)) << what;
  }
};

TEST_F(FogDraw, ShadeAlphaMixesInTheFogColorOnlyWhereTheGameAsksForFog) {
  struct Case {
    const char *name;
    uint32_t option, geometryMode, cycleType, otherModeL;
    float alpha;
    std::vector<int> pixel;
  };
  const std::vector<int> red = {255, 0, 0};
  const Case cases[] = {
      {"no fog at alpha 0", 1, kGeometryFog, 0, kFogShadeMode, 0.0f, red},
      {"fog colour alone at alpha 1", 1, kGeometryFog, 0, kFogShadeMode, 1.0f, {0, 0, 255}},
      {"half way", 1, kGeometryFog, 0, kFogShadeMode, 0.5f, {128, 0, 128}},
      // G_RM_FOG_SHADE_A with G_RM_AA_ZB_OPA_SURF2, as games draw it.
      {"two-cycle", 1, kGeometryFog, 1, 0xC8110000, 0.25f, {191, 0, 64}},
      {"option off", 0, kGeometryFog, 0, kFogShadeMode, 0.5f, red},
      {"G_FOG clear", 1, 0, 0, kFogShadeMode, 0.5f, red},
      {"no fog in the blender", 1, kGeometryFog, 0, 0, 0.5f, red},
      {"fog by shade alpha over memory", 1, kGeometryFog, 0, 0xC8400000, 0.5f, red},
      {"copy mode has no blender", 1, kGeometryFog, 2, kFogShadeMode, 0.5f, red},
  };
  for (const Case &c : cases) {
    ClearTarget(0, 0, 0, 0);
    rs.settings.FogEmulation = c.option;
    rs.vertices.GeometryMode = c.geometryMode;
    rs.rdp.CycleType = static_cast<uint8_t>(c.cycleType);
    rs.rdp.OtherModeL = c.otherModeL;
    QueueHalfScreen({1.0f, 0.0f, 0.0f, c.alpha});
    pixel::DrawBatch({1, UseShade, 0, 0, 0});
    const std::vector<int> p = Pixel(100, 100);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.pixel[i], 1) << c.name << " channel " << i;
    ExpectFogOff(c.name);
  }
}

TEST_F(FogDraw, SecondPassFadesByTheSameFactorWithoutAddingTheFogColorAgain) {
  SetColor(rs.rdp.PrimColor, {0.5f, 0.0f, 0.0f, 1.0f});
  SetColor(rs.rdp.EnvColor, {0.0f, 0.5f, 0.0f, 1.0f});
  QueueHalfScreen({1.0f, 1.0f, 1.0f, 0.5f});
  pixel::DrawBatch({2, UsePrim, 0, UseEnv, 0});
  // Half of (prim + env), half of the fog colour.
  const std::vector<int> p = Pixel(100, 100);
  EXPECT_NEAR(p[0], 64, 1);
  EXPECT_NEAR(p[1], 64, 1);
  EXPECT_NEAR(p[2], 128, 1);
  ExpectFogOff("two passes");
}

// Records drawn by vertex (family 0) and by entry (family 6, whose
// triangles carry their texture coordinates) each get their vertex's fog
// coordinate.
TEST_F(FogDraw, EachRecordCarriesItsVertexShadeAlphaAsFogCoordinate) {
  const float alphas[3] = {0.0f, 0.5f, 1.0f};
  for (int family : {0, 6}) {
    rs.settings.MicrocodeFamily = family;
    dlist::SelectFamily(family);
    VertexArrayStore &arrays = rt.batch.VertexArrays;
    std::fill(std::begin(arrays.fog), std::end(arrays.fog), -1.0f);
    // Entries 0 to 2 draw vertices 5, 9 and 7.
    SetVertex(5, -1, -1, {1, 1, 1, alphas[0]});
    SetVertex(9, 1, -1, {1, 1, 1, alphas[1]});
    SetVertex(7, -1, 1, {1, 1, 1, alphas[2]});
    rs.batch.count = 0;
    pixel::AppendTriangle(5, 9, 7);
    pixel::DrawBatch({1, UseT0 | UseShade, UseT0Alpha, 0, 0});
    for (int entry = 0; entry < 3; ++entry) {
      EXPECT_FLOAT_EQ(arrays.fog[arrays.indices[entry]], alphas[entry] * 255.0f)
          << "family " << family << " entry " << entry;
    }
    ExpectFogOff("textured");
  }
}

TEST_F(FogDraw, WithoutFogCoordinatesDrawsClearAndSaysSoOnce) {
  const gl::FogCoordPointerFn found = gl::FogCoordPointer;
  ASSERT_NE(found, nullptr) << "Mesa offers OpenGL 1.4's fog coordinates";
  gl::FogCoordPointer = nullptr;
  testing::internal::CaptureStderr();
  for (int draw = 0; draw < 3; ++draw) {
    QueueHalfScreen({1.0f, 0.0f, 0.0f, 0.5f});
    pixel::DrawBatch({1, UseShade, 0, 0, 0});
    EXPECT_EQ(Pixel(100, 100), (std::vector<int>{255, 0, 0})) << "draw " << draw;
  }
  const std::string log = testing::internal::GetCapturedStderr();
  gl::FogCoordPointer = found;
  const size_t first = log.find("no fog coordinates");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("no fog coordinates", first + 1), std::string::npos) << log;
  ExpectFogOff("unsupported");
}

}  // namespace
}  // namespace kova::test
