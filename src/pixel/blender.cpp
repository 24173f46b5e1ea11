// The blender word is not translated equation by equation: the words games
// use map to hand-chosen OpenGL blend functions, every other word to alpha
// blending.
#include "pixel/blender.h"

#include <algorithm>
#include <iterator>

#include "backend/backend.h"
#include "core/render_state.h"

namespace kova::pixel {

namespace {

static_assert(GL_SRC_ALPHA == 0x0302 && GL_ONE_MINUS_SRC_ALPHA == 0x0303,
              "BlendSrc and BlendDst start as alpha blending");

// What a row does besides setting its blend function. Rows name the blender
// inputs by their dump labels without the bl_ and clr_ prefixes; two-cycle
// rows show cycle 1 | cycle 2.
enum class Rule : uint8_t {
  Blend,           // blending on
  CoverageSelect,  // blending only with alpha coverage select
  // As above, and the alpha test on exactly for the threshold compare.
  CoverageSelectThreshold,
  // Alpha blending when coverage times alpha and alpha coverage select are
  // both set, otherwise the row's factors; blending on.
  FullCoverageAlpha,
  AlphaTestOn,  // blending on and the alpha test on
};

struct BlenderRow {
  uint16_t key;
  GLenum source;
  GLenum destination;
  Rule rule;
};

constexpr GLenum kSrcAlpha = GL_SRC_ALPHA;
constexpr GLenum kInvSrcAlpha = GL_ONE_MINUS_SRC_ALPHA;

// Keyed by the cycle-1 selectors, w & 0xCCCC; sorted.
// clang-format off
constexpr BlenderRow kOneCycleTable[] = {
    {0x0000, GL_ONE,       GL_ZERO,       Rule::Blend},           // in * a_in + in * 1ma
    {0x0040, kSrcAlpha,    kInvSrcAlpha,  Rule::Blend},           // in * a_in + mem * 1ma
    {0x0044, GL_ONE,       GL_ZERO,       Rule::Blend},           // in * a_in + mem * a_mem
    {0x00C0, kSrcAlpha,    kInvSrcAlpha,  Rule::Blend},           // in * a_in + fog * 1ma
    {0x0440, kSrcAlpha,    kInvSrcAlpha,  Rule::Blend},           // in * a_fog + mem * 1ma
    {0x0C08, GL_ONE,       GL_ZERO,       Rule::CoverageSelect},  // in * 0 + in * 1
    {0x0C48, GL_ZERO,      GL_ONE,        Rule::Blend},           // in * 0 + mem * 1
    {0x4044, GL_ZERO,      GL_DST_ALPHA,  Rule::Blend},           // mem * a_in + mem * a_mem
    {0x44C0, GL_ONE,       GL_ZERO,       Rule::Blend},           // mem * a_fog + fog * 1ma
    {0x4C40, GL_ZERO,      GL_ONE,        Rule::Blend},           // mem * 0 + mem * 1ma
    {0x8040, kSrcAlpha,    kInvSrcAlpha,  Rule::Blend},           // bl * a_in + mem * 1ma
    {0x8400, GL_ONE,       GL_ZERO,       Rule::Blend},           // bl * a_fog + in * 1ma
    {0x8C88, kSrcAlpha,    kInvSrcAlpha,  Rule::Blend},           // bl * 0 + bl * 1
    {0xC400, kInvSrcAlpha, GL_ZERO,       Rule::Blend},           // fog * a_fog + in * 1ma
    {0xC440, kSrcAlpha,    kInvSrcAlpha,  Rule::Blend},           // fog * a_fog + mem * 1ma
    {0xC800, GL_ONE,       GL_ZERO,       Rule::Blend},           // fog * a_shade + in * 1ma
    {0xCC48, GL_ZERO,      GL_ONE,        Rule::Blend},           // fog * 0 + mem * 1
};
// clang-format on
constexpr BlenderRow kOneCycleOther = {0, kSrcAlpha, kInvSrcAlpha, Rule::AlphaTestOn};

// Keyed by the whole blender word; sorted.
// clang-format off
constexpr BlenderRow kTwoCycleTable[] = {
    {0x0011, GL_ONE,    GL_ZERO,      Rule::Blend},                    // in*a_in + in*1ma     | in*a_in + mem*a_mem
    {0x04D1, GL_ONE,    GL_ZERO,      Rule::Blend},                    // in*a_fog + fog*1ma   | in*a_in + mem*a_mem
    {0x07C2, kSrcAlpha, kInvSrcAlpha, Rule::Blend},                    // in*a_fog + fog*1ma   | in*0 + in*1
    {0x0C19, GL_ONE,    GL_ZERO,      Rule::FullCoverageAlpha},        // in*0 + in*1          | in*a_in + mem*a_mem
    {0x0F0A, GL_ONE,    GL_ZERO,      Rule::CoverageSelectThreshold},  // in*0 + in*1          | in*0 + in*1
    {0x1D19, GL_ZERO,   GL_DST_ALPHA, Rule::Blend},                    // in*0 + in*1          | mem*a_fog + mem*a_mem
    {0x8411, GL_ONE,    GL_ZERO,      Rule::Blend},                    // bl*a_fog + in*1ma    | in*a_in + mem*a_mem
    {0xC411, GL_ONE,    GL_ZERO,      Rule::Blend},                    // fog*a_fog + in*1ma   | in*a_in + mem*a_mem
    {0xC702, GL_ONE,    GL_ZERO,      Rule::CoverageSelectThreshold},  // fog*a_fog + in*1ma   | in*0 + in*1
    {0xC800, GL_ONE,    GL_ZERO,      Rule::Blend},                    // fog*a_shade + in*1ma | in*a_in + in*1ma
    {0xC811, GL_ONE,    GL_ZERO,      Rule::Blend},                    // fog*a_shade + in*1ma | in*a_in + mem*a_mem
    {0xCB01, kSrcAlpha, GL_ZERO,      Rule::Blend},                    // fog*a_shade + in*1ma | in*0 + in*a_mem
    {0xCC08, GL_ONE,    GL_ZERO,      Rule::Blend},                    // fog*0 + in*1         | in*a_in + in*1ma
};
// clang-format on
// Cycle 2 = in * 0 + in * 1 passes cycle 1 on: opaque unless a row above
// (0x07C2) says otherwise.
constexpr uint32_t kCycle2Mask = 0x3333;
constexpr uint32_t kCycle2PassThrough = 0x0302;
constexpr BlenderRow kTwoCyclePassThrough = {0, GL_ONE, GL_ZERO, Rule::Blend};
constexpr BlenderRow kTwoCycleOther = {0, kSrcAlpha, kInvSrcAlpha, Rule::Blend};

constexpr BlenderRow kAlphaBlending = {0, kSrcAlpha, kInvSrcAlpha, Rule::Blend};

template <size_t N>
constexpr bool SortedByKey(const BlenderRow (&table)[N]) {
  for (size_t i = 1; i < N; ++i)
    if (table[i - 1].key >= table[i].key) return false;
  return true;
}
static_assert(SortedByKey(kOneCycleTable) && SortedByKey(kTwoCycleTable));

template <size_t N>
const BlenderRow *Find(const BlenderRow (&table)[N], uint32_t key) {
  const BlenderRow *row =
      std::lower_bound(std::begin(table), std::end(table), key,
                       [](const BlenderRow &r, uint32_t k) { return r.key < k; });
  return row != std::end(table) && row->key == key ? row : nullptr;
}

bool ForceBlendWithDepthCompare(uint32_t otherModeL) {
  return (otherModeL & kForceBlend) && (otherModeL & kDepthCompare);
}

const BlenderRow &OneCycleRow(uint32_t otherModeL) {
  const uint32_t k = (otherModeL >> kBlenderWordShift) & 0xCCCC;
  // Fog over the shade alpha keeps its opaque draw even with force blend.
  if (ForceBlendWithDepthCompare(otherModeL) && k != 0xC800) return kAlphaBlending;
  const BlenderRow *row = Find(kOneCycleTable, k);
  return row != nullptr ? *row : kOneCycleOther;
}

const BlenderRow &TwoCycleRow(uint32_t otherModeL) {
  if (ForceBlendWithDepthCompare(otherModeL)) return kAlphaBlending;
  const uint32_t w = (otherModeL >> kBlenderWordShift) & 0xFFFF;
  if (const BlenderRow *row = Find(kTwoCycleTable, w)) return *row;
  if ((w & kCycle2Mask) == kCycle2PassThrough) return kTwoCyclePassThrough;
  return kTwoCycleOther;
}

void ApplyRow(const BlenderRow &row, uint32_t otherModeL) {
  const bool coverageSelect = otherModeL & kAlphaCoverageSelect;
  switch (row.rule) {
    case Rule::Blend:
      SetBlendFunction(row.source, row.destination);
      backend::SetCapability(kCapBlend, true);
      break;
    case Rule::CoverageSelect:
      SetBlendFunction(row.source, row.destination);
      backend::SetCapability(kCapBlend, coverageSelect);
      break;
    case Rule::CoverageSelectThreshold:
      SetBlendFunction(row.source, row.destination);
      backend::SetCapability(kCapBlend, coverageSelect);
      backend::SetCapability(kCapAlphaTest, (otherModeL & kAlphaCompareMask) == 1);
      break;
    case Rule::FullCoverageAlpha:
      if (coverageSelect && (otherModeL & kCoverageTimesAlpha)) {
        SetBlendFunction(kSrcAlpha, kInvSrcAlpha);
      } else {
        SetBlendFunction(row.source, row.destination);
      }
      backend::SetCapability(kCapBlend, true);
      break;
    case Rule::AlphaTestOn:
      SetBlendFunction(row.source, row.destination);
      backend::SetCapability(kCapBlend, true);
      backend::SetCapability(kCapAlphaTest, true);
      break;
  }
}

// Alpha of at least 2/255: coverage from alpha without a threshold still
// drops the fully transparent texels.
constexpr GLfloat kCoverageAlphaReference = 2.0f / 255.0f;

}  // namespace

void SetBlendFunction(GLenum source, GLenum destination) {
  backend::SetBlendFunction(source, destination);
  rs.blender.BlendSrc = source;
  rs.blender.BlendDst = destination;
}

void ResetBlendFactors() {
  rs.blender.BlendSrc = GL_SRC_ALPHA;
  rs.blender.BlendDst = GL_ONE_MINUS_SRC_ALPHA;
}

void ApplyAlphaCompare() {
  const uint32_t l = rs.rdp.OtherModeL;
  const uint32_t compare = l & kAlphaCompareMask;
  const bool coverageTimesAlpha = l & kCoverageTimesAlpha;
  const bool coverageSelect = l & kAlphaCoverageSelect;
  const bool antiAlias = l & kAntiAliasEnable;
  if (compare == 0) {
    if (coverageTimesAlpha && (coverageSelect || antiAlias)) {
      backend::SetAlphaFunction(GL_GEQUAL, kCoverageAlphaReference);
      backend::SetCapability(kCapAlphaTest, true);
    } else {
      backend::SetCapability(kCapAlphaTest, false);
    }
    return;
  }
  // Dither compares against noise: there is no fixed threshold to test.
  // Alpha coverage select without coverage times alpha keeps every pixel.
  if (compare == 3 || (coverageSelect && !coverageTimesAlpha)) {
    backend::SetCapability(kCapAlphaTest, false);
    return;
  }
  // Threshold against the blend colour's alpha; a zero threshold would let
  // fully transparent texels through, so it is raised to 1.
  uint32_t threshold = rs.rdp.BlendColor.raw & 0xFF;
  if (threshold == 0) threshold = 1;
  backend::SetAlphaFunction(GL_GEQUAL, static_cast<GLfloat>(threshold) / 255.0f);
  backend::SetCapability(kCapAlphaTest, true);
}

void ForgetDecalOffset() { rs.blender.DecalOffsetState = kDecalOffsetUnset; }

void ApplyDecalOffset() {
  uint32_t &state = rs.blender.DecalOffsetState;
  // Every nonzero depth mode (interpenetrating, transparent, decal) is pulled
  // towards the viewer so it wins against the surface it lies on.
  if (rs.rdp.OtherModeL & kDepthModeMask) {
    if (state == kDecalOffsetOn) return;
    backend::SetPolygonOffset(-3.0f, -3.0f);
    backend::SetCapability(kCapPolygonOffsetFill, true);
    state = kDecalOffsetOn;
  } else {
    if (state == kDecalOffsetOff) return;
    backend::SetCapability(kCapPolygonOffsetFill, false);
    state = kDecalOffsetOff;
  }
}

void ApplyBlender(uint32_t mode) {
  ApplyAlphaCompare();
  ApplyDecalOffset();
  const uint32_t l = rs.rdp.OtherModeL;
  switch (mode) {
    case kCopyCycle:
      SetBlendFunction(GL_ONE, GL_ZERO);
      backend::SetCapability(kCapBlend, true);
      break;
    case kFillCycle: backend::SetCapability(kCapBlend, false); break;
    case kTwoCycle: ApplyRow(TwoCycleRow(l), l); break;
    default: ApplyRow(OneCycleRow(l), l); break;
  }
}

}  // namespace kova::pixel
