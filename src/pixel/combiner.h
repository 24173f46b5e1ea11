// Colour combiner: the G_SETCOMBINE command and the decode of its keys into
// fixed-function passes.
#pragma once

#include <cstdint>
#include <optional>

#include "core/state/combiner.h"

namespace kova::pixel {

// combiner_command.cpp
// G_SETCOMBINE (0xFC): stores the packed selectors; the next draw decodes them.
void SetCombine();

// combiner_decode.cpp
// Cycle mode 1 is two-cycle, any other value one-cycle. Served from a
// one-entry cache keyed by both cycle words and the mode.
CombinerResult DecodeCombiner(uint32_t mode);

// Texture 0 colour and alpha alone, one pass: the drawing of any setting the
// tables do not know.
inline constexpr CombinerResult kFallbackCombinerResult{1, UseT0, UseT0Alpha, UseT0, UseT0Alpha};

// One part (colour or alpha) of a result.
struct CombinerPart {
  uint32_t PassCount;
  uint32_t Flags1;
  uint32_t Flags2;
};

// The table lookups behind the decode, on keys after the second-cycle
// substitution; no value means no match.
std::optional<CombinerPart> OneCycleColor(uint32_t c1);
std::optional<CombinerPart> OneCycleAlpha(uint32_t a1);
std::optional<CombinerPart> TwoCycleColor(uint32_t c1, uint32_t c2);
std::optional<CombinerPart> TwoCycleAlpha(uint32_t a1, uint32_t a2);

}  // namespace kova::pixel
