// Two textures merged into one RGBA image on the processor: fixed-function
// OpenGL as drawn here samples one texture per pass, so a combiner that uses
// both textures gets their product, inverse or alpha-weighted mix baked in.
#include <algorithm>
#include <array>

#include "core/engine_api.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "texture/cache.h"
#include "texture/tiles.h"

namespace kova::texture {

namespace {

constexpr uint32_t Inv(uint32_t x) { return 255 - x; }

// A merged channel from the same channel of both texels and their alphas.
using ColorRule = uint8_t (*)(uint32_t c0, uint32_t c1, uint32_t a0, uint32_t a1);
using AlphaRule = uint8_t (*)(uint32_t a0, uint32_t a1);

struct ColorRow {
  uint32_t bits;  // TexMode colour bits of both textures
  ColorRule rule;
};
struct AlphaRow {
  uint32_t bits;  // TexMode alpha bits of both textures
  AlphaRule rule;
};

// clang-format off
constexpr uint32_t T0 = texmode::UseT0, MA0 = texmode::UseMT0Alpha;
constexpr uint32_t I0 = texmode::UseT0Iv, MI0 = texmode::UseMT0AlphaIv;
constexpr uint32_t T1 = texmode::UseT1, MA1 = texmode::UseMT1Alpha;
constexpr uint32_t I1 = texmode::UseT1Iv, MI1 = texmode::UseMT1AlphaIv;
// clang-format on
constexpr uint32_t kColorBits = T0 | MA0 | I0 | MI0 | T1 | MA1 | I1 | MI1;
constexpr uint32_t A0 = texmode::UseT0Alpha, AI0 = texmode::UseT0AlphaIv;
constexpr uint32_t A1 = texmode::UseT1Alpha, AI1 = texmode::UseT1AlphaIv;
constexpr uint32_t kAlphaBits = A0 | AI0 | A1 | AI1;

#define RULE(expression)                                              \
  [](uint32_t c0, uint32_t c1, uint32_t a0, uint32_t a1) -> uint8_t { \
    (void)c0, (void)c1, (void)a0, (void)a1;                           \
    return static_cast<uint8_t>(expression);                          \
  }

// Every combination not listed leaves colour 255.
// clang-format off
constexpr ColorRow kColorRows[] = {
    {T0,                 RULE(c0)},
    {MA0,                RULE(a0)},
    {T0 | MA0,           RULE(Mul8(c0, a0))},
    {I0,                 RULE(Inv(c0))},
    {T0 | I0,            RULE(Mul8(Inv(c0), c0))},
    {MA0 | I0,           RULE(Mul8(Inv(c0), a0))},
    {T0 | MA0 | I0,      RULE(Mul8(Mul8(Inv(c0), c0), a0))},
    {MI0,                RULE(Inv(a0))},
    {T0 | MI0,           RULE(Mul8(c0, Inv(a0)))},
    {I0 | MI0,           RULE(Inv(Mul8(c0, a0)))},
    {T0 | I0 | MI0,      RULE(Mul8(Mul8(Inv(c0), c0), Inv(a0)))},
    {T1,                 RULE(c1)},
    {T0 | T1,            RULE(Mul8(c0, c1))},
    {MA0 | T1,           RULE(Mul8(c1, a0))},
    {T0 | MA0 | T1,      RULE(Mul8(c0, c1))},
    {I0 | T1,            RULE(Mul8(Inv(c0), c1))},
    {MA0 | I0 | T1,      RULE(Mul8(Mul8(Inv(c0), c1), a0))},
    {MI0 | T1,           RULE(Mul8(c1, Inv(a0)))},
    {T0 | MI0 | T1,      RULE(Mul8(c0, c1))},
    {I0 | MI0 | T1,      RULE(Mul8(Mul8(Inv(c0), c1), Inv(a0)))},
    {MA1,                RULE(a1)},
    {T0 | MA1,           RULE(Mul8(c0, a1))},
    {I0 | MA1,           RULE(Mul8(Inv(c0), a1))},
    {T0 | I0 | MA1,      RULE(Mul8(Mul8(Inv(c0), c0), a1))},
    {T1 | MA1,           RULE(Mul8(c1, a1))},
    {T0 | T1 | MA1,      RULE(Mul8(c0, c1))},
    {I0 | T1 | MA1,      RULE(Mul8(Mul8(Inv(c0), c1), a1))},
    {I1,                 RULE(Inv(c1))},
    {T0 | I1,            RULE(Mul8(c0, Inv(c1)))},
    {MA0 | I1,           RULE(Mul8(Inv(c1), a0))},
    {T0 | MA0 | I1,      RULE(Mul8(Mul8(c0, Inv(c1)), a0))},
    {I0 | I1,            RULE(Inv(Mul8(c0, c1)))},
    {MA0 | I0 | I1,      RULE(Mul8(Inv(Mul8(c0, c1)), a0))},
    {MI0 | I1,           RULE(Inv(Mul8(c1, a0)))},
    {T0 | MI0 | I1,      RULE(Mul8(Mul8(c0, Inv(c1)), Inv(a0)))},
    {I0 | MI0 | I1,      RULE(Mul8(Inv(Mul8(c0, c1)), Inv(a0)))},
    {T1 | I1,            RULE(Mul8(c1, Inv(c1)))},
    {MA0 | T1 | I1,      RULE(Mul8(Mul8(c1, Inv(c1)), a0))},
    {MI0 | T1 | I1,      RULE(Mul8(Mul8(c1, Inv(c1)), Inv(a0)))},
    {MA1 | I1,           RULE(Mul8(Inv(c1), a1))},
    {T0 | MA1 | I1,      RULE(Mul8(Mul8(c0, Inv(c1)), a1))},
    {I0 | MA1 | I1,      RULE(Mul8(Inv(Mul8(c0, c1)), a1))},
    {T1 | MA1 | I1,      RULE(Mul8(Mul8(c1, Inv(c1)), a1))},
    {MI1,                RULE(Inv(a1))},
    {T0 | MI1,           RULE(Mul8(c0, Inv(a1)))},
    {I0 | MI1,           RULE(Inv(Mul8(c0, a1)))},
    {T0 | I0 | MI1,      RULE(Mul8(Mul8(Inv(c0), c0), Inv(a1)))},
    {T1 | MI1,           RULE(Mul8(c1, Inv(a1)))},
    {T0 | T1 | MI1,      RULE(Mul8(c0, c1))},
    {I0 | T1 | MI1,      RULE(Mul8(Mul8(Inv(c0), c1), Inv(a1)))},
    {I1 | MI1,           RULE(Inv(Mul8(c1, a1)))},
    {T0 | I1 | MI1,      RULE(Mul8(Mul8(c0, Inv(c1)), Inv(a1)))},
    {I0 | I1 | MI1,      RULE(Mul8(Inv(Mul8(c0, c1)), Inv(a1)))},
    {T1 | I1 | MI1,      RULE(Mul8(Mul8(c1, Inv(c1)), Inv(a1)))},
};

#define ALPHA(expression)                    \
  [](uint32_t a0, uint32_t a1) -> uint8_t {  \
    (void)a0, (void)a1;                      \
    return static_cast<uint8_t>(expression); \
  }

// Every combination not listed leaves alpha 255.
constexpr AlphaRow kAlphaRows[] = {
    {0,          ALPHA(255)},
    {A0,         ALPHA(a0)},
    {AI0,        ALPHA(Inv(a0))},
    {A0 | AI0,   ALPHA(((256 - a0) * a0) >> 8)},
    {A1,         ALPHA(a1)},
    {A0 | A1,    ALPHA(Mul8(a1, a0))},
    {AI0 | A1,   ALPHA((a1 * (256 - a0)) >> 8)},
    {AI1,        ALPHA(Inv(a1))},
    {A0 | AI1,   ALPHA((a0 * (256 - a1)) >> 8)},
    {A1 | AI1,   ALPHA(255 - Mul8(a1, a1))},
};
// clang-format on

#undef RULE
#undef ALPHA

uint8_t White(uint32_t, uint32_t, uint32_t, uint32_t) { return 255; }
uint8_t OpaqueAlpha(uint32_t, uint32_t) { return 255; }

// The colour bits of both textures packed into 8 bits: texture 0's four in
// bits 0-3, texture 1's in bits 4-7.
constexpr uint32_t PackColorBits(uint32_t bits) {
  return (bits & T0) | (bits & MA0) >> 1 | (bits & I0) >> 1 | (bits & MI0) >> 2;
}
constexpr uint32_t ColorIndex(uint32_t mode) {
  return PackColorBits(mode) | PackColorBits(mode >> 8) << 4;
}
// The alpha bits of both textures packed into 4 bits.
constexpr uint32_t AlphaIndex(uint32_t mode) {
  return (mode & A0) >> 1 | (mode & AI0) >> 3 | (mode & A1) >> 7 | (mode & AI1) >> 9;
}

constexpr std::array<ColorRule, 256> BuildColorRules() {
  std::array<ColorRule, 256> rules{};
  rules.fill(White);
  for (const ColorRow &row : kColorRows) rules[ColorIndex(row.bits)] = row.rule;
  return rules;
}
constexpr std::array<AlphaRule, 16> BuildAlphaRules() {
  std::array<AlphaRule, 16> rules{};
  rules.fill(OpaqueAlpha);
  for (const AlphaRow &row : kAlphaRows) rules[AlphaIndex(row.bits)] = row.rule;
  return rules;
}
constexpr std::array<ColorRule, 256> kColorRules = BuildColorRules();
constexpr std::array<AlphaRule, 16> kAlphaRules = BuildAlphaRules();

Texel Merge(Texel t0, Texel t1, ColorRule color, AlphaRule alpha) {
  return {color(t0.r, t1.r, t0.a, t1.a), color(t0.g, t1.g, t0.a, t1.a),
          color(t0.b, t1.b, t0.a, t1.a), alpha(t0.a, t1.a)};
}

// A shift field of 10-15 shifts right by 16 - value.
int32_t SignedShift(uint8_t field) { return field < 10 ? field : field - 16; }

uint64_t Shifted(uint64_t size, int32_t shift) {
  return shift >= 0 ? size << shift : size >> -shift;
}

// How often texture 0 and texture 1 repeat along one axis so that their
// periods, scaled by their shifts, line up.
struct Repeats {
  uint64_t count[2] = {1, 1};
};
Repeats RepeatCounts(uint64_t scaled0, uint64_t scaled1) {
  scaled0 = std::max<uint64_t>(scaled0, 1);
  scaled1 = std::max<uint64_t>(scaled1, 1);
  Repeats repeats;
  if (scaled0 > scaled1) repeats.count[1] = scaled0 / scaled1;
  if (scaled1 > scaled0) repeats.count[0] = scaled1 / scaled0;
  return repeats;
}

// Target sizes of the two textures along one axis before repetition: the
// texture with the larger shift is stretched by the difference. A repeated
// width above 512 scales both down to fit 1024.
void TargetSizes(uint64_t size[2], int32_t shiftDifference, const Repeats &repeats) {
  size[0] <<= std::max(shiftDifference, 0);
  size[1] <<= std::max(-shiftDifference, 0);
  const uint64_t widest = std::max(size[0] * repeats.count[0], size[1] * repeats.count[1]);
  if (widest <= 512) return;
  for (int k = 0; k < 2; ++k) size[k] = std::max<uint64_t>(size[k] * 1024 / widest, 1);
}

}  // namespace

Texel MergeTexel(Texel t0, Texel t1, uint32_t texMode) {
  return Merge(t0, t1, kColorRules[ColorIndex(texMode & kColorBits)],
               kAlphaRules[AlphaIndex(texMode & kAlphaBits)]);
}

MergedImage MergeTextures(TileDescriptor &t0, TileDescriptor &t1) {
  TextureRuntime &scratch = rt.textures;
  TileDescriptor *tiles[2] = {&t0, &t1};
  // Each texture mirrored and continued to its clamped bounds first; its
  // power-of-two sizes then follow what it became.
  Image decoded[2];
  BoundsGrowth growth[2];
  uint64_t widths[2], heights[2];
  Repeats repeatS, repeatT;
  {
    uint64_t scaledWidth[2], scaledHeight[2];
    for (int k = 0; k < 2; ++k) {
      TileDescriptor &tile = *tiles[k];
      decoded[k] = {TileTexels(tile).data(), tile.width, tile.height};
      if (tile.mirror_s) MirrorS(decoded[k]);
      if (tile.mirror_t) MirrorT(decoded[k]);
      growth[k] = ExtendToBounds(tile, decoded[k]);
      widths[k] = growth[k].s != 1.0f
                      ? PowerOfTwoSize(decoded[k].width)
                      : uint64_t{PowerOfTwoSize(tile.width)} << (tile.mirror_s ? 1 : 0);
      heights[k] = growth[k].t != 1.0f
                       ? PowerOfTwoSize(decoded[k].height)
                       : uint64_t{PowerOfTwoSize(tile.height)} << (tile.mirror_t ? 1 : 0);
      scaledWidth[k] = Shifted(widths[k], SignedShift(tile.shift_s));
      scaledHeight[k] = Shifted(heights[k], SignedShift(tile.shift_t));
    }
    repeatS = RepeatCounts(scaledWidth[0], scaledWidth[1]);
    repeatT = RepeatCounts(scaledHeight[0], scaledHeight[1]);
  }
  TargetSizes(widths, SignedShift(t0.shift_s) - SignedShift(t1.shift_s), repeatS);
  TargetSizes(heights, SignedShift(t0.shift_t) - SignedShift(t1.shift_t), repeatT);

  Image images[2];
  for (int k = 0; k < 2; ++k) {
    TileDescriptor &tile = *tiles[k];
    // Both sizes are at most 1024 here, so the image fits its buffer.
    images[k] = {scratch.MergeBuffers[k].data(), static_cast<uint32_t>(widths[k]),
                 static_cast<uint32_t>(heights[k])};
    if (!RescaleImage(decoded[k].texels, decoded[k].width, decoded[k].height, images[k])) {
      return {};
    }
    const auto countS = static_cast<uint32_t>(std::min<uint64_t>(repeatS.count[k], UINT32_MAX));
    const auto countT = static_cast<uint32_t>(std::min<uint64_t>(repeatT.count[k], UINT32_MAX));
    if (countS > 1) tile.clamp_s ? ClampExtendS(images[k], countS) : RepeatS(images[k], countS);
    if (countT > 1) tile.clamp_t ? ClampExtendT(images[k], countT) : RepeatT(images[k], countT);
  }

  MergedImage merged = {
      .width = std::max(images[0].width, images[1].width),
      .height = std::max(images[0].height, images[1].height),
      // Texture 0's coordinates count periods of its mask.
      .CoordDivisorS = static_cast<float>(repeatS.count[0]) * growth[0].s,
      .CoordDivisorT = static_cast<float>(repeatT.count[0]) * growth[0].t,
  };
  // Texel i of one buffer meets texel i of the other; the rows kept are
  // those the buffers hold.
  merged.height = std::min<uint32_t>(merged.height, kTileTexelCapacity / merged.width);
  const ColorRule color = kColorRules[ColorIndex(rs.textures.TexMode & kColorBits)];
  const AlphaRule alpha = kAlphaRules[AlphaIndex(rs.textures.TexMode & kAlphaBits)];
  const Texel *first = scratch.MergeBuffers[0].data();
  const Texel *second = scratch.MergeBuffers[1].data();
  Texel *out = scratch.UploadBuffer.data();
  const size_t count = size_t{merged.width} * merged.height;
  CountWork(WorkKind::MergedTexel, count);
  for (size_t i = 0; i < count; ++i) out[i] = Merge(first[i], second[i], color, alpha);
  return merged;
}

}  // namespace kova::texture
