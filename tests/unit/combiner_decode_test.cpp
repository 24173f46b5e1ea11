// G_SETCOMBINE and the combiner decode: selector fields, the two-cycle
// substitution and rules, the fallback and the one-entry cache.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "engine_fixture.h"
#include "pixel/combiner.h"
#include "plugin_reset.h"

namespace kova {
// Found by argument-dependent lookup when a result is printed on failure.
void PrintTo(const CombinerResult &r, std::ostream *out) {
  *out << std::hex << "{passes " << r.PassCount << ", colour 0x" << r.ColorFlags1 << " / 0x"
       << r.ColorFlags2 << ", alpha 0x" << r.AlphaFlags1 << " / 0x" << r.AlphaFlags2 << "}";
}
}  // namespace kova

namespace kova::test {
namespace {

void SetKeys(uint32_t color1, uint32_t alpha1, uint32_t color2, uint32_t alpha2) {
  CombinerKeys &keys = rs.combiner.keys;
  keys = {color1, alpha1, color2, alpha2, color1 | alpha1 << 16, color2 | alpha2 << 16};
}

void RunSetCombine(uint32_t w0, uint32_t w1) {
  rs.engine.w0 = w0;
  rs.engine.w1 = w1;
  pixel::SetCombine();
}

// Each selector field alone at its widest value lands in one key only.
TEST(SetCombine, EachSelectorFieldLandsInItsKey) {
  struct Field {
    const char *name;
    uint32_t w0, w1;
    uint32_t ColorKey1, AlphaKey1, ColorKey2, AlphaKey2;
  };
  const Field fields[] = {
      {"colour A1", 0xF << 20, 0, 0xF, 0, 0, 0},
      {"colour B1", 0, 0xFu << 28, 0xF << 4, 0, 0, 0},
      {"colour C1", 0x1F << 15, 0, 0x1F << 8, 0, 0, 0},
      {"colour D1", 0, 7 << 15, 7 << 13, 0, 0, 0},
      {"alpha A1", 7 << 12, 0, 0, 7, 0, 0},
      {"alpha B1", 0, 7 << 12, 0, 7 << 3, 0, 0},
      {"alpha C1", 7 << 9, 0, 0, 7 << 6, 0, 0},
      {"alpha D1", 0, 7 << 9, 0, 7 << 9, 0, 0},
      {"colour A2", 0xF << 5, 0, 0, 0, 0xF, 0},
      {"colour B2", 0, 0xF << 24, 0, 0, 0xF << 4, 0},
      {"colour C2", 0x1F, 0, 0, 0, 0x1F << 8, 0},
      {"colour D2", 0, 7 << 6, 0, 0, 7 << 13, 0},
      {"alpha A2", 0, 7 << 21, 0, 0, 0, 7},
      {"alpha B2", 0, 7 << 3, 0, 0, 0, 7 << 3},
      {"alpha C2", 0, 7 << 18, 0, 0, 0, 7 << 6},
      {"alpha D2", 0, 7, 0, 0, 0, 7 << 9},
  };
  for (const Field &f : fields) {
    RunSetCombine(0xFC000000 | f.w0, f.w1);
    const CombinerKeys &keys = rs.combiner.keys;
    EXPECT_EQ(keys.ColorKey1, f.ColorKey1) << f.name;
    EXPECT_EQ(keys.AlphaKey1, f.AlphaKey1) << f.name;
    EXPECT_EQ(keys.ColorKey2, f.ColorKey2) << f.name;
    EXPECT_EQ(keys.AlphaKey2, f.AlphaKey2) << f.name;
    EXPECT_EQ(keys.CycleWord1, f.ColorKey1 | f.AlphaKey1 << 16) << f.name;
    EXPECT_EQ(keys.CycleWord2, f.ColorKey2 | f.AlphaKey2 << 16) << f.name;
  }
}

using SetCombineCommand = EngineTest;

// Texture 0 times shade in both cycles, colour and alpha, as games encode it.
TEST_F(SetCombineCommand, RunsFromTheDisplayListInEveryFamily) {
  for (int family = 0; family < dlist::kFamilyCount; ++family) {
    rs.combiner.keys = {};
    List(family, 0x1000).raw(0xFC121824, 0xFF33FFFF).enddl();
    RunList(family, 0x1000);
    const CombinerKeys &keys = rs.combiner.keys;
    EXPECT_EQ(keys.ColorKey1, 0xE4F1u) << "family " << family;
    EXPECT_EQ(keys.AlphaKey1, 0xF39u) << "family " << family;
    EXPECT_EQ(keys.ColorKey2, 0xE4F1u) << "family " << family;
    EXPECT_EQ(keys.AlphaKey2, 0xF39u) << "family " << family;
    EXPECT_EQ(keys.CycleWord1, 0x0F39E4F1u) << "family " << family;
  }
}

class CombinerDecode : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlugin(); }
};

struct DecodeCase {
  const char *what;
  uint32_t mode;
  uint32_t color1, alpha1, color2, alpha2;
  CombinerResult expected;
};

constexpr uint32_t T0Shade = UseT0 | UseShade;
constexpr uint32_t T0ShadeAlpha = UseT0Alpha | UseShadeAlpha;
constexpr CombinerResult kFallback = pixel::kFallbackCombinerResult;

// Result fields in order: passes, colour 1, alpha 1, colour 2, alpha 2.
const DecodeCase kCases[] = {
    {"one cycle, texture times shade",
     0,
     0xE4F1,
     0xF39,
     0,
     0,
     {1, T0Shade, T0ShadeAlpha, T0Shade, T0ShadeAlpha}},
    {"one cycle, unknown alpha falls back", 0, 0xE4F1, 0x123, 0, 0, kFallback},
    {"one cycle, unknown colour falls back", 0, 0x1234, 0xF39, 0, 0, kFallback},
    {"one cycle, lerp of two textures by shade",
     0,
     0x2412,
     0xF39,
     0,
     0,
     {2, UseT1 | UseShade, T0ShadeAlpha, UseT0 | UseShadeIv, T0ShadeAlpha}},
    {"one cycle, two-pass alpha draws the colour's second pass",
     0,
     0xE4F1,
     0xABE,
     0,
     0,
     {2, T0Shade, UseT1Alpha, T0Shade, UseEnvAlpha}},
    {"one cycle, zero colour",
     0,
     0xFFFF,
     0xF39,
     0,
     0,
     {1, UseZeroAlpha, T0ShadeAlpha, 0, T0ShadeAlpha}},
    {"modes other than 1 are one cycle",
     2,
     0xE4F1,
     0xF39,
     0x2412,
     0x123,
     {1, T0Shade, T0ShadeAlpha, T0Shade, T0ShadeAlpha}},
    {"two cycle, shade replaces any first cycle",
     1,
     0x2412,
     0xF39,
     0x9FFF,
     0x1FF,
     {1, UseShade, T0ShadeAlpha, UseShade, T0ShadeAlpha}},
    {"two cycle, shade replaces an unknown first cycle",
     1,
     0x0000,
     0x000,
     0x9FFF,
     0x9FF,
     {1, UseShade, UseShadeAlpha, UseShade, UseShadeAlpha}},
    {"two cycle, pass-through",
     1,
     0xE4F1,
     0xF39,
     0x1FFF,
     0x1FF,
     {1, T0Shade, T0ShadeAlpha, T0Shade, T0ShadeAlpha}},
    {"two cycle, second cycle times shade",
     1,
     0x2312,
     0xF39,
     0xE4F0,
     0x1FF,
     {2, UseT1 | UsePrim | UseShade, T0ShadeAlpha, UseT0 | UsePrimIv | UseShade, T0ShadeAlpha}},
    {"two cycle, modulator refuses the first cycle", 1, 0xE4F4, 0xF39, 0xE4F0, 0x1FF, kFallback},
    {"two cycle, equal cycles listed as no match", 1, 0x2412, 0xF39, 0x2412, 0xF39, kFallback},
    {"two cycle, equal cycles",
     1,
     0xE4F1,
     0xF39,
     0xE4F1,
     0xF39,
     {1, T0Shade, T0ShadeAlpha, T0Shade, T0ShadeAlpha}},
    {"two cycle, alpha times environment",
     1,
     0xE4F1,
     0xF39,
     0x1FFF,
     0xF78,
     {1, T0Shade, T0ShadeAlpha | UseEnvAlpha, T0Shade, T0ShadeAlpha | UseEnvAlpha}},
    {"two cycle, two-pass alpha times environment",
     1,
     0xE4F1,
     0xABE,
     0x1FFF,
     0xF78,
     {2, T0Shade, UseT1Alpha | UseEnvAlpha, T0Shade, UseEnvAlpha}},
    {"two cycle, prim-lod modulator adds no flag",
     1,
     0xE4F1,
     0xF39,
     0x1FFF,
     0xFB8,
     {1, T0Shade, T0ShadeAlpha, T0Shade, T0ShadeAlpha}},
    {"two cycle, zero first cycle times primitive",
     1,
     0xFFFF,
     0xF39,
     0xE3F0,
     0x1FF,
     {1, UsePrim, T0ShadeAlpha, UsePrim, T0ShadeAlpha}},
    {"two cycle, zero first cycle times environment",
     1,
     0xFFFF,
     0xF39,
     0xE0F5,
     0x1FF,
     {1, UseEnv, T0ShadeAlpha, UseEnv, T0ShadeAlpha}},
    {"two cycle, specific pairs",
     1,
     0xE4F1,
     0x209,
     0x0C05,
     0x738,
     {2, UseEnv | UseMEnvAlpha, T0ShadeAlpha, UseT0 | UseShade | UseMEnvAlphaIv, T0ShadeAlpha}},
    {"two cycle, unlisted pair falls back", 1, 0xE4F4, 0xF39, 0x0C05, 0x1FF, kFallback},
};

TEST_F(CombinerDecode, Cases) {
  for (const DecodeCase &c : kCases) {
    SetKeys(c.color1, c.alpha1, c.color2, c.alpha2);
    EXPECT_EQ(pixel::DecodeCombiner(c.mode), c.expected) << c.what;
  }
}

TEST_F(CombinerDecode, SecondDecodeOfTheSameWordsAndModeComesFromTheCache) {
  // The first decode computes although the keys are zero: zero keys are not
  // in the tables, so the result is the fallback, not the empty start value.
  EXPECT_EQ(pixel::DecodeCombiner(0), kFallback);

  SetKeys(0xE4F1, 0xF39, 0, 0);
  const CombinerResult first = pixel::DecodeCombiner(0);
  EXPECT_EQ(first.ColorFlags1, T0Shade);

  // Keys changed behind the cycle words' back are not seen while the words
  // and mode match: the result is the cached one.
  rs.combiner.keys.ColorKey1 = 0x9FFF;
  EXPECT_EQ(pixel::DecodeCombiner(0), first);

  // A change of mode alone recomputes, from the keys as they now are (mode 2
  // is one-cycle too, so only the cache key differs).
  EXPECT_EQ(pixel::DecodeCombiner(2).ColorFlags1, UseShade);

  // New cycle words recompute.
  SetKeys(0x2412, 0xF39, 0, 0);
  EXPECT_EQ(pixel::DecodeCombiner(2).PassCount, 2u);
}

}  // namespace
}  // namespace kova::test
