/*
 * Gathers the selector fields that the command scatters over w0 and w1 into one compact key per
 * part and cycle, so that the decoder can compare and search plain integers.
 */
#include "core/render_state.h"
#include "pixel/combiner.h"

namespace kova::pixel {

void SetCombine() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t w1 = rs.engine.w1;

  // clang-format off
  const uint32_t colorA1 = (w0 >> 20) & 0xF;
  const uint32_t colorB1 = (w1 >> 28) & 0xF;
  const uint32_t colorC1 = (w0 >> 15) & 0x1F;
  const uint32_t colorD1 = (w1 >> 15) & 0x7;
  const uint32_t alphaA1 = (w0 >> 12) & 0x7;
  const uint32_t alphaB1 = (w1 >> 12) & 0x7;
  const uint32_t alphaC1 = (w0 >>  9) & 0x7;
  const uint32_t alphaD1 = (w1 >>  9) & 0x7;

  // Alpha A and C of this cycle sit in w1, unlike those of the first cycle.
  const uint32_t colorA2 = (w0 >>  5) & 0xF;
  const uint32_t colorB2 = (w1 >> 24) & 0xF;
  const uint32_t colorC2 =  w0        & 0x1F;
  const uint32_t colorD2 = (w1 >>  6) & 0x7;
  const uint32_t alphaA2 = (w1 >> 21) & 0x7;
  const uint32_t alphaB2 = (w1 >>  3) & 0x7;
  const uint32_t alphaC2 = (w1 >> 18) & 0x7;
  const uint32_t alphaD2 =  w1        & 0x7;
  // clang-format on

  CombinerKeys &keys = rs.combiner.keys;
  // A fills bits 0-3, B 4-7, C 8-12 and D 13-15: selectors 15, 15, 31, 0 pack to 0x1FFF.
  keys.ColorKey1 = colorA1 | colorB1 << 4 | colorC1 << 8 | colorD1 << 13;
  keys.AlphaKey1 = alphaA1 | alphaB1 << 3 | alphaC1 << 6 | alphaD1 << 9;
  keys.ColorKey2 = colorA2 | colorB2 << 4 | colorC2 << 8 | colorD2 << 13;
  keys.AlphaKey2 = alphaA2 | alphaB2 << 3 | alphaC2 << 6 | alphaD2 << 9;
  // DecodeCombiner compares these words but decodes from the separate keys, so both must change
  // together or a stale result is served.
  keys.CycleWord1 = keys.ColorKey1 | keys.AlphaKey1 << 16;
  keys.CycleWord2 = keys.ColorKey2 | keys.AlphaKey2 << 16;
}

}  // namespace kova::pixel
