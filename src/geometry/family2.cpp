// Family 2: the family-0 layout addressing entries by five times their index.
#include "geometry/family2.h"

#include "core/engine_api.h"
#include "core/render_state.h"
#include "pixel/batch.h"

namespace kova::geometry {

namespace {

uint32_t Entry(uint32_t byte) { return (byte & 0xFF) / 5; }

// The three index bytes below the top byte of a word.
void AppendTimesFive(uint32_t word) {
  pixel::AppendTriangle(Entry(word >> 16), Entry(word >> 8), Entry(word));
}

}  // namespace

void Triangle1_Family2() { AppendTimesFive(rs.engine.w1); }

void Triangle2_Family2() {
  AppendTimesFive(rs.engine.w0);
  AppendTimesFive(rs.engine.w1);
}

// Four entries in w1, first on top.
void Quad_Family2() {
  const uint32_t w1 = rs.engine.w1;
  const uint32_t q1 = Entry(w1 >> 24), q2 = Entry(w1 >> 16), q3 = Entry(w1 >> 8), q4 = Entry(w1);
  pixel::AppendTriangle(q1, q2, q3);
  pixel::AppendTriangle(q4, q1, q3);
}

// The low half of w0 counts the commands of the called list; the list runs
// until its own end command instead.
void CallListWithCount() { CallList(ResolveSegment(rs.engine.w1)); }

}  // namespace kova::geometry
