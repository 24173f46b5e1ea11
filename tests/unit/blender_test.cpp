// Blender, alpha compare, decal offset and depth state on a real OpenGL
// context, read back with glGet.
#include "pixel/blender.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "backend/backend.h"
#include "core/render_state.h"
#include "gl_fixture.h"
#include "plugin_reset.h"

namespace kova::test {
namespace {

class BlenderGl : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    ResetPlugin();
  }
};

GLint GetInt(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

GLfloat GetFloat(GLenum name) {
  GLfloat value = 0;
  glGetFloatv(name, &value);
  return value;
}

bool Enabled(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// What a draw would see after ApplyBlender.
struct BlendOutcome {
  GLenum source;
  GLenum destination;
  bool blend;
  bool alphaTest;
};

// Runs ApplyBlender from the opposite of the expected state, so that a row
// that leaves something alone shows up, and checks OpenGL and the recorded
// factors.
void ExpectBlender(uint32_t mode, uint32_t otherModeL, const BlendOutcome &expected) {
  SCOPED_TRACE("mode " + std::to_string(mode) + ", OtherModeL " + Hex(otherModeL));
  rs.rdp.OtherModeL = otherModeL;
  backend::SetBlendFunction(GL_DST_COLOR, GL_SRC_COLOR);
  backend::SetCapability(kCapBlend, !expected.blend);
  pixel::ApplyBlender(mode);
  EXPECT_EQ(GetInt(GL_BLEND_SRC), static_cast<GLint>(expected.source));
  EXPECT_EQ(GetInt(GL_BLEND_DST), static_cast<GLint>(expected.destination));
  EXPECT_EQ(Enabled(GL_BLEND), expected.blend);
  EXPECT_EQ(Enabled(GL_ALPHA_TEST), expected.alphaTest);
  EXPECT_EQ(rs.blender.BlendSrc, expected.source);
  EXPECT_EQ(rs.blender.BlendDst, expected.destination);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

constexpr GLenum kSa = GL_SRC_ALPHA;
constexpr GLenum kInvSa = GL_ONE_MINUS_SRC_ALPHA;

struct BlenderCase {
  uint32_t word;  // blender word, OtherModeL >> 16
  uint32_t low;   // OtherModeL bits 0-15
  BlendOutcome expected;
};

constexpr uint32_t kCoverageSelect = 0x2000;
constexpr uint32_t kCoverageTimesAlpha = 0x1000;
constexpr uint32_t kForceBlendDepthCompare = 0x4000 | 0x10;

// With the low bits 0 the alpha compare leaves the alpha test off, so only a
// row that turns it on shows it on.
TEST_F(BlenderGl, EveryOneCycleRow) {
  const BlenderCase cases[] = {
      {0x0000, 0, {GL_ONE, GL_ZERO, true, false}},
      {0x0044, 0, {GL_ONE, GL_ZERO, true, false}},
      {0x44C0, 0, {GL_ONE, GL_ZERO, true, false}},
      {0x8400, 0, {GL_ONE, GL_ZERO, true, false}},
      {0xC800, 0, {GL_ONE, GL_ZERO, true, false}},
      {0x0040, 0, {kSa, kInvSa, true, false}},
      {0x0050, 0, {kSa, kInvSa, true, false}},  // cycle-2 bits do not matter
      {0x00C0, 0, {kSa, kInvSa, true, false}},
      {0x0440, 0, {kSa, kInvSa, true, false}},
      {0x8040, 0, {kSa, kInvSa, true, false}},
      {0x8C88, 0, {kSa, kInvSa, true, false}},
      {0xC440, 0, {kSa, kInvSa, true, false}},
      {0x0C08, 0, {GL_ONE, GL_ZERO, false, false}},
      {0x0C08, kCoverageSelect, {GL_ONE, GL_ZERO, true, false}},
      {0x0C48, 0, {GL_ZERO, GL_ONE, true, false}},
      {0x4C40, 0, {GL_ZERO, GL_ONE, true, false}},
      {0xCC48, 0, {GL_ZERO, GL_ONE, true, false}},
      {0x4044, 0, {GL_ZERO, GL_DST_ALPHA, true, false}},
      {0xC400, 0, {kInvSa, GL_ZERO, true, false}},
      // Words no row knows: alpha blending with the alpha test.
      {0x0004, 0, {kSa, kInvSa, true, true}},
      {0xCCCC, 0, {kSa, kInvSa, true, true}},
  };
  for (const BlenderCase &c : cases) {
    ExpectBlender(kOneCycle, (c.word << 16) | c.low, c.expected);
    // Only the cycle-1 selectors pick the row.
    ExpectBlender(kOneCycle, ((c.word | 0x3333) << 16) | c.low, c.expected);
  }
}

TEST_F(BlenderGl, OneCycleForceBlendWithDepthCompareBlendsAlphaExceptFogOverShade) {
  for (uint32_t word : {0x0000u, 0x0C08u, 0x0C48u, 0x4044u, 0xC400u, 0xCCCCu}) {
    // The alpha test is left as the alpha compare set it, even for words
    // that would otherwise turn it on.
    ExpectBlender(kOneCycle, (word << 16) | kForceBlendDepthCompare, {kSa, kInvSa, true, false});
  }
  for (uint32_t word : {0xC800u, 0xC833u}) {
    ExpectBlender(kOneCycle, (word << 16) | kForceBlendDepthCompare,
                  {GL_ONE, GL_ZERO, true, false});
  }
  // Force blend alone, or depth compare alone, is not enough.
  ExpectBlender(kOneCycle, (0x0C48u << 16) | 0x4000, {GL_ZERO, GL_ONE, true, false});
  ExpectBlender(kOneCycle, (0x0C48u << 16) | 0x10, {GL_ZERO, GL_ONE, true, false});
}

TEST_F(BlenderGl, EveryTwoCycleRow) {
  // Alpha compare 0 with coverage times alpha and anti-aliasing turns the
  // alpha test on before the table runs; alpha compare 1 with coverage
  // select alone leaves it off.
  constexpr uint32_t kAlphaTestOnByCompare = kCoverageTimesAlpha | 0x8;
  constexpr uint32_t kThresholdButOff = 1 | kCoverageSelect;
  const BlenderCase cases[] = {
      {0x0011, 0, {GL_ONE, GL_ZERO, true, false}},
      {0x04D1, 0, {GL_ONE, GL_ZERO, true, false}},
      {0x8411, 0, {GL_ONE, GL_ZERO, true, false}},
      {0xC411, 0, {GL_ONE, GL_ZERO, true, false}},
      {0xC800, 0, {GL_ONE, GL_ZERO, true, false}},
      {0xC811, 0, {GL_ONE, GL_ZERO, true, false}},
      {0xCC08, 0, {GL_ONE, GL_ZERO, true, false}},
      // Cycle 2 passing cycle 1 through.
      {0x0302, 0, {GL_ONE, GL_ZERO, true, false}},
      {0xCF0E, 0, {GL_ONE, GL_ZERO, true, false}},
      // ... except this word.
      {0x07C2, 0, {kSa, kInvSa, true, false}},
      {0x0C19, 0, {GL_ONE, GL_ZERO, true, false}},
      {0x0C19, kCoverageSelect, {GL_ONE, GL_ZERO, true, false}},
      {0x0C19, kCoverageTimesAlpha, {GL_ONE, GL_ZERO, true, false}},
      {0x0C19, kCoverageSelect | kCoverageTimesAlpha, {kSa, kInvSa, true, true}},
      {0x1D19, 0, {GL_ZERO, GL_DST_ALPHA, true, false}},
      {0xCB01, 0, {kSa, GL_ZERO, true, false}},
      // Words no row knows: alpha blending, the alpha test left alone.
      {0x0050, 0, {kSa, kInvSa, true, false}},
      {0xFFFF, kAlphaTestOnByCompare, {kSa, kInvSa, true, true}},
  };
  for (const BlenderCase &c : cases) {
    ExpectBlender(kTwoCycle, (c.word << 16) | c.low, c.expected);
  }
  // The two threshold rows: blending with coverage select, the alpha test
  // exactly when the compare is the threshold.
  for (uint32_t word : {0x0F0Au, 0xC702u}) {
    ExpectBlender(kTwoCycle, (word << 16) | 1, {GL_ONE, GL_ZERO, false, true});
    ExpectBlender(kTwoCycle, (word << 16) | kThresholdButOff, {GL_ONE, GL_ZERO, true, true});
    ExpectBlender(kTwoCycle, (word << 16) | kAlphaTestOnByCompare, {GL_ONE, GL_ZERO, false, false});
    ExpectBlender(kTwoCycle, (word << 16) | 2, {GL_ONE, GL_ZERO, false, false});
  }
}

TEST_F(BlenderGl, TwoCycleForceBlendWithDepthCompareAlwaysBlendsAlpha) {
  for (uint32_t word : {0xC800u, 0x0F0Au, 0x0302u, 0x1D19u}) {
    ExpectBlender(kTwoCycle, (word << 16) | kForceBlendDepthCompare, {kSa, kInvSa, true, false});
  }
}

TEST_F(BlenderGl, CopyFillAndUnknownModes) {
  ExpectBlender(kCopyCycle, 0x0C48u << 16, {GL_ONE, GL_ZERO, true, false});
  // Fill turns blending off and keeps the recorded factors.
  pixel::SetBlendFunction(GL_ZERO, GL_DST_ALPHA);
  rs.rdp.OtherModeL = 0;
  backend::SetCapability(kCapBlend, true);
  pixel::ApplyBlender(kFillCycle);
  EXPECT_FALSE(Enabled(GL_BLEND));
  EXPECT_EQ(rs.blender.BlendSrc, static_cast<uint32_t>(GL_ZERO));
  EXPECT_EQ(rs.blender.BlendDst, static_cast<uint32_t>(GL_DST_ALPHA));
  // Any other mode is one-cycle: 0x0C48 keeps the frame (zero, one); as a
  // two-cycle word it would blend alpha.
  ExpectBlender(7, 0x0C48u << 16, {GL_ZERO, GL_ONE, true, false});
}

TEST_F(BlenderGl, StartsWithAlphaBlendingRecorded) {
  EXPECT_EQ(rs.blender.BlendSrc, static_cast<uint32_t>(GL_SRC_ALPHA));
  EXPECT_EQ(rs.blender.BlendDst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
}

struct AlphaCompareCase {
  uint32_t otherModeL;
  uint32_t blendColor;
  bool on;
  GLfloat reference;  // checked when on
};

TEST_F(BlenderGl, AlphaCompare) {
  constexpr uint32_t kAntiAlias = 0x8;
  const AlphaCompareCase cases[] = {
      {0, 0x000000FF, false, 0},
      {kCoverageTimesAlpha | kCoverageSelect, 0, true, 2.0f / 255},
      {kCoverageTimesAlpha | kAntiAlias, 0, true, 2.0f / 255},
      {kCoverageTimesAlpha, 0, false, 0},
      {kCoverageSelect | kAntiAlias, 0, false, 0},
      {3 | kCoverageTimesAlpha | kCoverageSelect, 0x80, false, 0},  // dither
      {1, 0xFFFFFF00, true, 1.0f / 255},                            // a zero threshold becomes 1
      {1, 0x00000080, true, 128.0f / 255},
      {2, 0x12345640, true, 64.0f / 255},
      {1 | kCoverageTimesAlpha | kCoverageSelect, 0xFF, true, 1.0f},
      {1 | kCoverageSelect, 0x80, false, 0},
  };
  for (const AlphaCompareCase &c : cases) {
    SCOPED_TRACE("OtherModeL " + Hex(c.otherModeL) + ", blend colour " + Hex(c.blendColor));
    rs.rdp.OtherModeL = c.otherModeL;
    rs.rdp.BlendColor.raw = c.blendColor;
    backend::SetAlphaFunction(GL_NEVER, 0.5f);
    backend::SetCapability(kCapAlphaTest, !c.on);
    pixel::ApplyAlphaCompare();
    EXPECT_EQ(Enabled(GL_ALPHA_TEST), c.on);
    if (c.on) {
      EXPECT_EQ(GetInt(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
      EXPECT_FLOAT_EQ(GetFloat(GL_ALPHA_TEST_REF), c.reference);
    } else {
      // Turning the test off leaves its function alone.
      EXPECT_EQ(GetInt(GL_ALPHA_TEST_FUNC), GL_NEVER);
      EXPECT_FLOAT_EQ(GetFloat(GL_ALPHA_TEST_REF), 0.5f);
    }
  }
}

TEST_F(BlenderGl, DecalOffsetFirstCallAlwaysIssuesThenOnlyChanges) {
  // Unset: the first call disables even though the recorded state would
  // not need it.
  backend::SetCapability(kCapPolygonOffsetFill, true);
  rs.rdp.OtherModeL = 0;
  pixel::ApplyDecalOffset();
  EXPECT_FALSE(Enabled(GL_POLYGON_OFFSET_FILL));
  EXPECT_EQ(rs.blender.DecalOffsetState, static_cast<uint32_t>(kDecalOffsetOff));

  // Already off: OpenGL is not touched again.
  backend::SetCapability(kCapPolygonOffsetFill, true);
  pixel::ApplyDecalOffset();
  EXPECT_TRUE(Enabled(GL_POLYGON_OFFSET_FILL));

  // Every nonzero depth mode gets the offset.
  for (uint32_t depthMode : {1u, 2u, 3u}) {
    SCOPED_TRACE("depth mode " + std::to_string(depthMode));
    rs.blender.DecalOffsetState = kDecalOffsetOff;
    backend::SetCapability(kCapPolygonOffsetFill, false);
    backend::SetPolygonOffset(0.0f, 0.0f);
    rs.rdp.OtherModeL = depthMode << 10;
    pixel::ApplyDecalOffset();
    EXPECT_TRUE(Enabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_FLOAT_EQ(GetFloat(GL_POLYGON_OFFSET_FACTOR), -3.0f);
    EXPECT_FLOAT_EQ(GetFloat(GL_POLYGON_OFFSET_UNITS), -3.0f);
    EXPECT_EQ(rs.blender.DecalOffsetState, static_cast<uint32_t>(kDecalOffsetOn));
  }

  // Already on: not issued again.
  backend::SetCapability(kCapPolygonOffsetFill, false);
  pixel::ApplyDecalOffset();
  EXPECT_FALSE(Enabled(GL_POLYGON_OFFSET_FILL));

  // Unset with a nonzero mode: enabled at once.
  rs.blender.DecalOffsetState = kDecalOffsetUnset;
  pixel::ApplyDecalOffset();
  EXPECT_TRUE(Enabled(GL_POLYGON_OFFSET_FILL));
}

TEST_F(BlenderGl, ApplyBlenderAppliesAlphaCompareAndDecalOffset) {
  rs.rdp.OtherModeL = (0x0C48u << 16) | (3u << 10) | 1;
  rs.rdp.BlendColor.raw = 0x40;
  backend::SetCapability(kCapAlphaTest, false);
  backend::SetCapability(kCapPolygonOffsetFill, false);
  pixel::ApplyBlender(kOneCycle);
  EXPECT_TRUE(Enabled(GL_ALPHA_TEST));
  EXPECT_FLOAT_EQ(GetFloat(GL_ALPHA_TEST_REF), 64.0f / 255);
  EXPECT_TRUE(Enabled(GL_POLYGON_OFFSET_FILL));
}

struct DepthCase {
  uint32_t v;
  bool test;
  bool writes;
  GLenum function;
};

void ExpectDepth(const DepthCase &c) {
  EXPECT_EQ(Enabled(GL_DEPTH_TEST), c.test);
  EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), c.writes ? GL_TRUE : GL_FALSE);
  EXPECT_EQ(GetInt(GL_DEPTH_FUNC), static_cast<GLint>(c.function));
}

// Starts from the opposite of what each case expects.
void SetOppositeDepth(const DepthCase &c) {
  backend::SetCapability(kCapDepthTest, !c.test);
  backend::SetDepthMask(!c.writes);
  backend::SetDepthFunction(GL_GREATER);
}

constexpr DepthCase kDepthModes[] = {
    {0, false, false, GL_ALWAYS},
    {1, true, false, GL_LEQUAL},  // compare only
    {2, true, true, GL_ALWAYS},   // update only: written without testing
    {3, true, true, GL_LEQUAL},
};

TEST_F(BlenderGl, DepthMode) {
  for (const DepthCase &c : kDepthModes) {
    SCOPED_TRACE("v " + std::to_string(c.v));
    SetOppositeDepth(c);
    pixel::ApplyDepthMode(c.v);
    ExpectDepth(c);
  }
}

TEST_F(BlenderGl, OtherModeDepthFollowsTheDepthBitsOrForceDepth) {
  for (const DepthCase &c : kDepthModes) {
    SCOPED_TRACE("v " + std::to_string(c.v));
    rs.settings.ForceDepth = 0;
    rs.rdp.OtherModeL = 0xFFFFFFCF | (c.v << 4);
    SetOppositeDepth(c);
    pixel::ApplyOtherModeDepth();
    ExpectDepth(c);
    // ForceDepth compares and writes whatever the bits say.
    rs.settings.ForceDepth = 1;
    backend::SetDepthFunction(GL_GREATER);
    pixel::ApplyOtherModeDepth();
    ExpectDepth({c.v, true, true, GL_LEQUAL});
  }
}

TEST_F(BlenderGl, OtherModeDepthWritesAlone) {
  struct {
    uint32_t otherModeL;
    uint32_t force;
    bool writes;
  } const cases[] = {{0x20, 0, true}, {0x10, 0, false}, {0, 1, true}, {0, 0, false}};
  for (const auto &c : cases) {
    rs.rdp.OtherModeL = c.otherModeL;
    rs.settings.ForceDepth = c.force;
    backend::SetDepthMask(!c.writes);
    backend::SetCapability(kCapDepthTest, false);
    pixel::ApplyOtherModeDepthWrites();
    EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), c.writes ? GL_TRUE : GL_FALSE)
        << Hex(c.otherModeL) << " force " << c.force;
    EXPECT_FALSE(Enabled(GL_DEPTH_TEST));  // the test is not touched
  }
}

}  // namespace
}  // namespace kova::test
