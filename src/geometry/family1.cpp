// Family 1: entries up to 127 addressed by their doubled index, so each
// command byte holds twice the entry number.
#include "geometry/family1.h"

#include "core/render_state.h"
#include "geometry/family0.h"
#include "pixel/batch.h"

namespace kova::geometry {

namespace {

// The three index bytes below the top byte of a word, each halved.
pixel::TriangleEntries HalvedEntries(uint32_t word) {
  return {(word >> 17) & 0x7F, (word >> 9) & 0x7F, (word >> 1) & 0x7F};
}

}  // namespace

void Triangle1_Family1() {
  const pixel::TriangleEntries t = HalvedEntries(rs.engine.w1);
  pixel::AppendTriangle(t.a, t.b, t.c);
}

void Triangle2_Family1() {
  pixel::AppendTrianglePair(HalvedEntries(rs.engine.w0), HalvedEntries(rs.engine.w1));
}

// Four doubled entries in w1, first on top. The microcode shifts the whole
// word and keeps eight bits for the last three, so an odd byte above one of
// them adds 128 to it; a doubled index is never odd.
void Quad_Family1() {
  const uint32_t w1 = rs.engine.w1;
  const uint32_t q1 = w1 >> 25;
  const uint32_t q2 = (w1 >> 17) & 0xFF;
  const uint32_t q3 = (w1 >> 9) & 0xFF;
  const uint32_t q4 = (w1 >> 1) & 0xFF;
  pixel::AppendTriangle(q1, q2, q3);
  pixel::AppendTriangle(q4, q1, q3);
}

// This microcode leaves the depth write mask to the low word's command.
void SetOtherModeH_Family1() { SetOtherModeHField((rs.engine.w0 >> 8) & 0xFF); }

}  // namespace kova::geometry
