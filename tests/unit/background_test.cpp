// The background command: staging of 8-bit and 16-bit texels, its checksum,
// records larger than the staging image, and the per-slot texture that is
// uploaded again only when the texels change.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "backend/backend.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "dlist/engine.h"
#include "engine_gl_fixture.h"
#include "geometry/family4.h"
#include "geometry_data.h"
#include "handler_support.h"
#include "texture/texels.h"

namespace kova::test {
namespace {

constexpr uint32_t kRecordAt = 0x2000;
constexpr uint32_t kTexelsAt = 0x10000;

class Background : public EngineGlTest {
 protected:
  // A 16-bit texel image of width x height, texel (x, y) = value(x, y).
  template <typename Value>
  void WriteTexels16(uint32_t width, uint32_t height, Value value) {
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        PokeHalf(host.rdram, kTexelsAt + 2 * (y * width + x), value(x, y));
      }
    }
  }
  static uint32_t Stage16(uint32_t width, uint32_t height) {
    return geometry::StageBackground(kTexelsAt, width, height, 2);
  }
  static Texel Staged(uint32_t x, uint32_t y) {
    return rt.background.Staging[y * kStagingWidth + x];
  }
  void Draw(uint32_t width, uint32_t height, uint8_t texelSize) {
    const auto w = static_cast<uint16_t>(width * 4), h = static_cast<uint16_t>(height * 4);
    PokeBackground(host.rdram, kRecordAt, {0, w, 0, w, 0, h, 0, h, kTexelsAt, texelSize});
    ExecuteRow(4, 0x09000000, kRecordAt);
  }
  // Texel (0, 0) of the current slot's background texture.
  static std::vector<uint8_t> TextureCorner() {
    std::vector<uint8_t> texels(kStagingWidth * kStagingHeight * 4);
    backend::BindTexture(backend::Objects().backgrounds[rs.framebuffer.CurrentSlot]);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return {texels.begin(), texels.begin() + 3};
  }
};

TEST_F(Background, ChecksumSumsTexelValuesInReadingOrder) {
  struct Case {
    std::vector<uint16_t> texels;
    uint32_t checksum;
  };
  const Case cases[] = {
      {{5}, 5u << 14},        // a = 5, b = 5
      {{1, 2}, 4u << 12},     // a = 1, 3; b = 1, 4
      {{2, 1}, 5u << 12},     // the order counts: b = 2, 5
      {{383, 0}, 0},          // a wraps to 0 at 383
      {{0xFFFF}, 42u << 19},  // a = 65535 % 383 = 42
  };
  for (const Case &c : cases) {
    const auto width = static_cast<uint32_t>(c.texels.size());
    WriteTexels16(width, 1, [&](uint32_t x, uint32_t) { return c.texels[x]; });
    EXPECT_EQ(Stage16(width, 1), c.checksum) << c.texels[0];
  }
}

TEST_F(Background, RecordsLargerThanTheStagingImageStageWhatFits) {
  constexpr uint32_t kWidth = 600, kHeight = 300;
  WriteTexels16(kWidth, kHeight, [](uint32_t x, uint32_t y) {
    return static_cast<uint16_t>((x * 7 + y * 131) << 1 | 1);
  });
  const uint32_t checksum = Stage16(kWidth, kHeight);
  // Rows keep the record's stride; the staging image keeps its own.
  const std::pair<uint32_t, uint32_t> samples[] = {
      {0, 0}, {511, 0}, {0, 1}, {300, 255}, {511, 255}};
  for (const auto &[x, y] : samples) {
    EXPECT_EQ(Staged(x, y), texture::Rgba16Table[static_cast<uint16_t>((x * 7 + y * 131) << 1 | 1)])
        << x << ", " << y;
  }
  // Texels beyond the staging image are not counted; those inside are.
  PokeHalf(host.rdram, kTexelsAt + 2 * (0 * kWidth + 550), 0x1234);
  PokeHalf(host.rdram, kTexelsAt + 2 * (280 * kWidth + 10), 0x1234);
  EXPECT_EQ(Stage16(kWidth, kHeight), checksum);
  PokeHalf(host.rdram, kTexelsAt + 2 * (255 * kWidth + 511), 0x1234);
  EXPECT_NE(Stage16(kWidth, kHeight), checksum);

  // The largest record a game can give, at the end of RDRAM.
  geometry::StageBackground(0x7FFFF0, 0xFFFF >> 2, 0xFFFF >> 2, 2);
  geometry::StageBackground(0x7FFFF0, 0xFFFF >> 2, 0xFFFF >> 2, 1);
}

TEST_F(Background, EightBitTexelsArePaletteColorsOfTheRecordedPaletteType) {
  // Byte t reads slot t ^ 1: byte 4 the colour in slot 5.
  rs.textures.Tlut.slots[5] = 0xF801;
  rs.textures.Tlut.slots[4] = 0x07C1;
  PokeBytes(host.rdram, kTexelsAt, {4, 5, 0, 0});
  struct Case {
    uint32_t tlutType;
    Texel first, second;
  };
  const Case cases[] = {
      {0, texture::Rgba5551(0xF801), texture::Rgba5551(0x07C1)},
      {3, {0xF8, 0xF8, 0xF8, 0x01}, {0x07, 0x07, 0x07, 0xC1}},  // IA 8.8
  };
  for (const Case &c : cases) {
    rs.textures.TlutType = c.tlutType;
    geometry::StageBackground(kTexelsAt, 2, 1, 1);
    EXPECT_EQ(Staged(0, 0), c.first) << c.tlutType;
    EXPECT_EQ(Staged(1, 0), c.second) << c.tlutType;
    EXPECT_EQ(Staged(2, 0), Texel{}) << c.tlutType;  // cleared before staging
  }
  // Other texel sizes stage nothing: the previous image stays.
  EXPECT_EQ(geometry::StageBackground(kTexelsAt, 2, 1, 3), 0u);
  EXPECT_EQ(Staged(0, 0), cases[1].first);
}

TEST_F(Background, IdenticalBackgroundsUploadOnceAndChangedTexelsAgain) {
  constexpr uint16_t kRed = 31 << 11 | 1;
  WriteTexels16(4, 4, [](uint32_t, uint32_t) { return kRed; });
  rs.framebuffer.CurrentSlot = 0;
  Draw(4, 4, 2);
  const BackgroundTexture &slot0 = rs.framebuffer.BackgroundStore[0];
  ASSERT_TRUE(slot0.created);
  EXPECT_EQ(TextureCorner(), (std::vector<uint8_t>{248, 0, 0}));

  // Paint the uploaded texture: an upload would paint over it again.
  const uint8_t blue[4] = {0, 0, 255, 255};
  backend::BindTexture(backend::Objects().backgrounds[0]);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, blue);
  Draw(4, 4, 2);
  EXPECT_EQ(TextureCorner(), (std::vector<uint8_t>{0, 0, 255}));

  PokeHalf(host.rdram, kTexelsAt + 2 * 5, 31 << 6 | 1);
  Draw(4, 4, 2);
  EXPECT_EQ(TextureCorner(), (std::vector<uint8_t>{248, 0, 0}));

  // Another slot has its own texture; a closed cartridge's textures are gone.
  rs.framebuffer.CurrentSlot = 3;
  Draw(4, 4, 2);
  EXPECT_TRUE(rs.framebuffer.BackgroundStore[3].created);
  EXPECT_NE(backend::Objects().backgrounds[3], backend::Objects().backgrounds[0]);
  dlist::ResetEngineState();
  for (const BackgroundTexture &texture : rs.framebuffer.BackgroundStore)
    EXPECT_FALSE(texture.created);
}

TEST_F(Background, DrawingLeavesEnablesAndMatricesAsItFoundThem) {
  WriteTexels16(2, 2, [](uint32_t, uint32_t) { return uint16_t{0xFFFF}; });
  backend::SetCapability(kCapDepthTest, true);
  backend::SetCapability(kCapBlend, false);
  backend::SetCapability(kCapCullFace, true);
  backend::SetMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glScalef(2, 2, 2);
  float before[16], after[16];
  glGetFloatv(GL_PROJECTION_MATRIX, before);
  Draw(2, 2, 2);
  glGetFloatv(GL_PROJECTION_MATRIX, after);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(std::vector<float>(before, before + 16), std::vector<float>(after, after + 16));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_PROJECTION);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace kova::test
