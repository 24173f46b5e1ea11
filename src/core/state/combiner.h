// Colour combiner: the keys of the last G_SETCOMBINE, the decode cache and
// the flag words that say how a combiner setting is drawn.
#pragma once

#include <cstdint>

namespace kova {

// ColorFlags bits: the factors multiplied together in one pass. "Iv" flags of
// the constant colours go into an inverse product v and the pass is scaled by
// 1 - v; the texture "Iv" flags ask for an inverted texture.
inline constexpr uint32_t UseT0 = 1u << 0;
inline constexpr uint32_t UseT0Iv = 1u << 1;
inline constexpr uint32_t UseMT0Alpha = 1u << 2;
inline constexpr uint32_t UseMT0AlphaIv = 1u << 3;
inline constexpr uint32_t UseT1 = 1u << 4;
inline constexpr uint32_t UseT1Iv = 1u << 5;
inline constexpr uint32_t UseMT1Alpha = 1u << 6;
inline constexpr uint32_t UseMT1AlphaIv = 1u << 7;
inline constexpr uint32_t UsePrim = 1u << 8;
inline constexpr uint32_t UsePrimIv = 1u << 9;
inline constexpr uint32_t UseMPrimAlpha = 1u << 10;
inline constexpr uint32_t UseMPrimAlphaIv = 1u << 11;
inline constexpr uint32_t UseShade = 1u << 12;
inline constexpr uint32_t UseShadeIv = 1u << 13;
inline constexpr uint32_t UseMShadeAlpha = 1u << 14;
inline constexpr uint32_t UseMShadeAlphaIv = 1u << 15;
inline constexpr uint32_t UseEnv = 1u << 16;
inline constexpr uint32_t UseEnvIv = 1u << 17;
inline constexpr uint32_t UseMEnvAlpha = 1u << 18;
inline constexpr uint32_t UseMEnvAlphaIv = 1u << 19;
// Only ever alone: the colour is zero and nothing is drawn.
inline constexpr uint32_t UseZeroAlpha = 1u << 31;

// AlphaFlags bits. An empty alpha word means an alpha of 1.
inline constexpr uint32_t UseT0Alpha = 1u << 0;
inline constexpr uint32_t UseT0AlphaIv = 1u << 1;
inline constexpr uint32_t UseT1Alpha = 1u << 4;
inline constexpr uint32_t UseT1AlphaIv = 1u << 5;
inline constexpr uint32_t UsePrimAlpha = 1u << 8;
inline constexpr uint32_t UsePrimAlphaIv = 1u << 9;
inline constexpr uint32_t UseShadeAlpha = 1u << 12;
inline constexpr uint32_t UseShadeAlphaIv = 1u << 13;
inline constexpr uint32_t UseEnvAlpha = 1u << 16;
inline constexpr uint32_t UseEnvAlphaIv = 1u << 17;

// The factors of a pass that go into its inverse product.
inline constexpr uint32_t kColorInverseFlags =
    UsePrimIv | UseMPrimAlphaIv | UseShadeIv | UseMShadeAlphaIv | UseEnvIv | UseMEnvAlphaIv;
inline constexpr uint32_t kAlphaInverseFlags = UsePrimAlphaIv | UseShadeAlphaIv | UseEnvAlphaIv;

// How to draw the current combiner setting: one or two additive passes.
struct CombinerResult {
  uint32_t PassCount = 1;
  uint32_t ColorFlags1 = 0;
  uint32_t AlphaFlags1 = 0;
  uint32_t ColorFlags2 = 0;
  uint32_t AlphaFlags2 = 0;

  bool operator==(const CombinerResult &) const = default;
};

// Selectors packed per cycle: colour A | B << 4 | C << 8 | D << 13, alpha
// A | B << 3 | C << 6 | D << 9.
struct CombinerKeys {
  uint32_t ColorKey1 = 0;
  uint32_t AlphaKey1 = 0;
  uint32_t ColorKey2 = 0;
  uint32_t AlphaKey2 = 0;
  uint32_t CycleWord1 = 0;  // ColorKey1 | AlphaKey1 << 16
  uint32_t CycleWord2 = 0;  // ColorKey2 | AlphaKey2 << 16
};

struct CombinerState {
  CombinerKeys keys;  // written only by G_SETCOMBINE
  // One-entry decode cache. The words start at a value no key can take (a
  // cycle word has 28 bits), so the first decode always computes.
  uint32_t CachedCycleWord1 = 0xFFFFFFFF;
  uint32_t CachedCycleWord2 = 0xFFFFFFFF;
  uint32_t CachedMode = 0xFFFFFFFF;
  CombinerResult result;  // the result for the cached words and mode
};

}  // namespace kova
