// Working buffers: memory the drawing code reuses from one operation to the
// next. None of it is emulated state; its contents matter only within the
// operation that fills it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/state/batch.h"
#include "core/state/textures.h"

namespace kova {

// The background is staged at a fixed 512 x 256 texels; texture
// coordinates are fractions of it.
inline constexpr uint32_t kStagingWidth = 512;
inline constexpr uint32_t kStagingHeight = 256;

struct ScratchBuffers {
  // The vertex records, fog coordinates and indices a flush hands OpenGL.
  VertexArrayStore VertexArrays;
  // RGBA8888 images of the texture cache, kTileTexelCapacity texels each;
  // allocated on the first bind and released when the cartridge closes.
  std::vector<Texel> MergeBuffers[2];
  std::vector<Texel> UploadBuffer;
  std::vector<Texel> RealignScratch;  // the second texture's realignment
  Texel BackgroundStaging[kStagingWidth * kStagingHeight] = {};
};

}  // namespace kova
