/*
 * Looks up the colour and alpha keys separately in sorted tables and joins the two parts into one
 * CombinerResult. In two-cycle mode a few rules go first, several of them reusing the one-cycle
 * lookup, and the table of key pairs is searched only when none of them decides. If either part
 * has no match, the whole result is the fallback, not a mix of the two. The last result stays in
 * rs.combiner beside the cycle words and mode it was computed for.
 */
#include <algorithm>

#include "core/render_state.h"
#include "pixel/combiner.h"
#include "pixel/combiner_tables.h"

namespace kova::pixel {

namespace {

constexpr uint32_t kColorPassThrough = 0x1FFF;  // (0 - 0) * 0 + COMBINED
constexpr uint32_t kAlphaPassThrough = 0x1FF;
constexpr uint32_t kColorZero = 0xFFFF;  // (0 - 0) * 0 + 0

// Second cycles that ignore the first: (TEXEL1 - TEXEL0) * LOD_FRACTION +
// TEXEL0, or just TEXEL0, PRIMITIVE, SHADE, ENVIRONMENT or 1. The first cycle
// is then drawn as the second.
constexpr uint16_t kColorReplacesFirst[] = {0x2D12, 0x3FFF, 0x7FFF, 0x9FFF, 0xBFFF, 0xDFFF};
constexpr uint16_t kAlphaReplacesFirst[] = {0x3FF, 0x7FF, 0x9FF, 0xBFF, 0xDFF};

// Binary search: a list out of ascending order would miss keys without any error.
bool Contains(std::span<const uint16_t> sortedKeys, uint32_t key) {
  return std::binary_search(sortedKeys.begin(), sortedKeys.end(), key);
}

std::optional<CombinerPart> Find(std::span<const CombinerRow> table, uint32_t key) {
  auto row = std::lower_bound(table.begin(), table.end(), key,
                              [](const CombinerRow &r, uint32_t k) { return r.key < k; });
  // The search stops at the first key not below the wanted one, which may be a different key.
  if (row == table.end() || row->key != key) return std::nullopt;
  return CombinerPart{row->PassCount, row->Flags1, row->Flags2};
}

// The second cycle takes the high half, so 0x1234 and 0x00AB give 0x00AB1234, and rows sort by
// second cycle first. The first key must fit in 16 bits.
uint32_t PairKey(uint32_t first, uint32_t second) { return second << 16 | first; }

// Keeps "no rule applied" apart from "a rule decided there is no match"; the latter ends the
// lookup.
struct RuleOutcome {
  bool applies;                      // false: the next rule decides
  std::optional<CombinerPart> part;  // no value: no match
};

// The rules both parts share: pass-through, a second cycle equal to the
// first, and a second cycle that multiplies the first by one factor.
RuleOutcome SharedTwoCycleRules(uint32_t first, uint32_t second, uint32_t passThrough,
                                std::span<const uint16_t> sameNoMatch,
                                std::span<const ModulatingCycle> modulators,
                                std::optional<CombinerPart> (*oneCycle)(uint32_t)) {
  if (second == passThrough) return {true, oneCycle(first)};
  // Replaced first cycles arrive here too: with c2 = 0x9FFF, ComputeResult has already made c1
  // 0x9FFF.
  if (second == first) {
    if (Contains(sameNoMatch, first)) return {true, std::nullopt};
    return {true, oneCycle(first)};
  }
  for (const ModulatingCycle &modulator : modulators) {
    if (modulator.key != second || !Contains(modulator.accepted, first)) continue;
    std::optional<CombinerPart> part = oneCycle(first);
    if (part) {
      // The passes add up, so multiplying their sum by a factor means multiplying each pass by it.
      part->Flags1 |= modulator.AddedFlag;
      part->Flags2 |= modulator.AddedFlag;
    }
    return {true, part};
  }
  return {false, std::nullopt};
}

CombinerResult ComputeResult(uint32_t mode) {
  const CombinerKeys &keys = rs.combiner.keys;
  uint32_t c1 = keys.ColorKey1, a1 = keys.AlphaKey1;
  const uint32_t c2 = keys.ColorKey2, a2 = keys.AlphaKey2;
  const bool twoCycle = mode == 1;

  std::optional<CombinerPart> color, alpha;
  if (twoCycle) {
    if (Contains(kColorReplacesFirst, c2)) c1 = c2;
    if (Contains(kAlphaReplacesFirst, a2)) a1 = a2;
    color = TwoCycleColor(c1, c2);
    alpha = TwoCycleAlpha(a1, a2);
  } else {
    color = OneCycleColor(c1);
    alpha = OneCycleAlpha(a1);
  }
  if (!color || !alpha) return kFallbackCombinerResult;
  // With two colour passes and one alpha pass the count is 2, so even a one-pass part needs a
  // meaningful Flags2.
  return CombinerResult{std::max(color->PassCount, alpha->PassCount), color->Flags1, alpha->Flags1,
                        color->Flags2, alpha->Flags2};
}

}  // namespace

std::optional<CombinerPart> OneCycleColor(uint32_t c1) { return Find(OneCycleColorTable(), c1); }

std::optional<CombinerPart> OneCycleAlpha(uint32_t a1) { return Find(OneCycleAlphaTable(), a1); }

std::optional<CombinerPart> TwoCycleColor(uint32_t c1, uint32_t c2) {
  RuleOutcome shared = SharedTwoCycleRules(c1, c2, kColorPassThrough, SameColorNoMatch(),
                                           ColorModulators(), OneCycleColor);
  if (shared.applies) return shared.part;
  // A zero first cycle under a second cycle that multiplies it by a constant
  // colour: the constant alone.
  if (c1 == kColorZero && (c2 == 0xE3F0 || c2 == 0xE0F3)) return CombinerPart{1, UsePrim, UsePrim};
  if (c1 == kColorZero && c2 == 0xE0F5) return CombinerPart{1, UseEnv, UseEnv};
  return Find(TwoCycleColorTable(), PairKey(c1, c2));
}

std::optional<CombinerPart> TwoCycleAlpha(uint32_t a1, uint32_t a2) {
  RuleOutcome shared = SharedTwoCycleRules(a1, a2, kAlphaPassThrough, SameAlphaNoMatch(),
                                           AlphaModulators(), OneCycleAlpha);
  if (shared.applies) return shared.part;
  return Find(TwoCycleAlphaTable(), PairKey(a1, a2));
}

CombinerResult DecodeCombiner(uint32_t mode) {
  CombinerState &combiner = rs.combiner;
  // The words are compared, not the keys: a key changed without its cycle word would still get the
  // old result.
  if (combiner.keys.CycleWord1 == combiner.CachedCycleWord1 &&
      combiner.keys.CycleWord2 == combiner.CachedCycleWord2 && mode == combiner.CachedMode) {
    return combiner.result;
  }
  combiner.CachedCycleWord1 = combiner.keys.CycleWord1;
  combiner.CachedCycleWord2 = combiner.keys.CycleWord2;
  combiner.CachedMode = mode;
  combiner.result = ComputeResult(mode);
  return combiner.result;
}

}  // namespace kova::pixel
