// The triangle batch: indices queued by triangle commands, drawn at a flush
// with one vertex-array draw per combiner pass.
#pragma once

#include <cstdint>

#include "core/render_state.h"
#include "core/state/combiner.h"

namespace kova::pixel {

// Bits 0-7 of a flag word name texture factors.
inline constexpr uint32_t kTextureFlags = 0xFF;

// The TexMode that asks the texture cache for the texture factors of a
// pass's colour and alpha words.
uint32_t TexModeFromFlags(uint32_t colorFlags, uint32_t alphaFlags);

// Queues one triangle of VertexBuffer indices, in the order given. A
// triangle naming an entry outside the vertex buffer, or one that would not
// fit in the batch, is dropped. Returns the batch position of its first
// entry (families 5 and 6 write their s and t there), or -1 when dropped.
// Inline: every triangle command of a frame comes here. The triangles count
// toward the task's bound when a flush draws them.
inline int32_t AppendTriangle(uint32_t a, uint32_t b, uint32_t c) {
  TriangleBatch &batch = rs.batch;
  if (a >= kVertexBufferSize || b >= kVertexBufferSize || c >= kVertexBufferSize) return -1;
  const int32_t first = batch.count;
  if (first < 0 || first > kBatchCapacity - 3) return -1;
  batch.index[first] = static_cast<uint16_t>(a);
  batch.index[first + 1] = static_cast<uint16_t>(b);
  batch.index[first + 2] = static_cast<uint16_t>(c);
  batch.count = first + 3;
  return first;
}

// The texture coordinates a command carries for a queued entry (families 5
// and 6), drawn instead of its vertex's.
inline void SetEntryTexCoords(int32_t entry, float s, float t) {
  rs.batch.s[entry] = s;
  rs.batch.t[entry] = t;
}

// A triangle's three VertexBuffer entries, in the order given.
struct TriangleEntries {
  uint32_t a, b, c;
};

// Two triangles, as two AppendTriangle calls queue them: the commands that
// carry two triangles come here, most of a frame's triangles.
inline void AppendTrianglePair(TriangleEntries one, TriangleEntries two) {
  TriangleBatch &batch = rs.batch;
  const int32_t first = batch.count;
  // Every entry is at most their bitwise or; when that is too large the
  // triangles go one by one, each checked on its own.
  const uint32_t bound = one.a | one.b | one.c | two.a | two.b | two.c;
  if (first < 0 || first > kBatchCapacity - 6 || bound >= kVertexBufferSize) {
    AppendTriangle(one.a, one.b, one.c);
    AppendTriangle(two.a, two.b, two.c);
    return;
  }
  uint16_t *index = batch.index + first;
  index[0] = static_cast<uint16_t>(one.a);
  index[1] = static_cast<uint16_t>(one.b);
  index[2] = static_cast<uint16_t>(one.c);
  index[3] = static_cast<uint16_t>(two.a);
  index[4] = static_cast<uint16_t>(two.b);
  index[5] = static_cast<uint16_t>(two.c);
  batch.count = first + 6;
}

// Draws the queued entries as the cycle type and combiner say, and leaves
// them queued.
void FlushTriangles();
// The flush: draws the queued entries and empties the batch. Only the flush
// empties it. Inline: the engine flushes before many commands of a frame.
inline void FlushBatch() {
  FlushTriangles();
  rs.batch.count = 0;
}
// The cartridge-close reset of the batch: nothing queued, and the next
// flush sets the vertex arrays up again.
void ResetBatch();
// Draws the queued entries with one or two additive passes.
void DrawBatch(const CombinerResult &result);
// Hands the backend the culling and shading the commands recorded; every
// drawn batch does it first.
void ApplyPassState();
// Points the OpenGL client arrays at VertexArrays and enables them.
void SetUpVertexArrays();
// Cartridge close: the client arrays went with the context; they are set up
// again before the next draw.
void ForgetVertexArrays();

}  // namespace kova::pixel
