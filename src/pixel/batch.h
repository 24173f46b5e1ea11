// The triangle batch: indices queued by triangle commands, drawn at a flush.
#pragma once

namespace kova {

// Draws the queued triangles and empties the batch.
void FlushTriangles();

}  // namespace kova
