// What one pass of a flush costs the task: a draw, its triangles and the
// render-target pixels they may cover, estimated from bounding boxes.
#pragma once

#include <cstdint>

#include "core/float4.h"

namespace kova::pixel {

// Lane by lane, a when it is the larger (the smaller), else b: b when
// either is not a number, as the processor's own instructions do.
inline Float4 Largest(Float4 a, Float4 b) {
#if defined(__SSE__)
  return __builtin_ia32_maxps(a, b);
#else
  return a > b ? a : b;
#endif
}
inline Float4 Smallest(Float4 a, Float4 b) {
#if defined(__SSE__)
  return __builtin_ia32_minps(a, b);
#else
  return a < b ? a : b;
#endif
}

// The clip-space box of the positions a pass has filled its records with,
// built as it fills them: two instructions a vertex. A position that is not
// a number may be left out, or leave the box not a number: OpenGL drops a
// triangle with such a corner before it reaches a pixel.
struct ClipBox {
  Float4 low = Float4{} + __builtin_inff();
  Float4 high = Float4{} - __builtin_inff();
  [[gnu::always_inline]] void Add(Float4 position) {
    low = Smallest(low, position);
    high = Largest(high, position);
  }
};

// Render-target pixels within the bounding boxes of the count queued
// entries' triangles (three entries each), whose records' positions lie in
// the box, under the game's viewport. Never below what the triangles cover.
uint64_t TrianglePixels(const ClipBox &box, int32_t count);

// Counts one pass of count entries toward the task's bound.
void CountTrianglePass(const ClipBox &box, int32_t count);

}  // namespace kova::pixel
