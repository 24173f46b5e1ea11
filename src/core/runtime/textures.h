// What the texture room keeps for itself: the textures it uploaded and
// their index, the checksums it remembers, and the buffers it decodes,
// merges and resamples texels in. None of it is the console's.
#pragma once

#include <cstdint>
#include <vector>

#include "core/state/textures.h"

namespace kova {

// One uploaded texture, found again by its key and mode.
struct CachedTexture {
  uint32_t key = 0;         // checksums of the textures' Tmem bytes, palettes and modes
  uint32_t mode = 0;        // TexMode & 0xFF when the entry was made
  uint32_t CoordTileS = 0;  // restored on a hit
  uint32_t CoordTileT = 0;
  float CoordDivisorS = 1.0f;
  float CoordDivisorT = 1.0f;
  uint32_t clampS = 0;  // wrap flags of the upload
  uint32_t clampT = 0;
  uint32_t next = 0;   // 1 + index of the next entry of the chain; 0 ends it
  uint32_t bytes = 0;  // texels uploaded, four bytes each
  // 1 + index of the entry used just after and just before this one; 0 at
  // either end of the order of use.
  uint32_t newer = 0;
  uint32_t older = 0;
};

inline constexpr uint32_t kTextureCacheChains = 65536;

// The textures uploaded since the cartridge opened, up to the budget of the
// "TextureCacheMB" setting: beyond it the textures used least recently are
// freed, to be built again if they come back. Entries live in one heap block
// and are chained by index; a freed entry's place is used again.
struct TextureCache {
  uint32_t ChainHeads[kTextureCacheChains] = {};  // 1 + index of the first entry; 0: empty
  std::vector<CachedTexture> Entries;
  std::vector<uint32_t> FreeEntries;  // 1 + index of each freed entry
  uint32_t Newest = 0;                // 1 + index of the entry used last; 0: none
  uint32_t Oldest = 0;
  uint64_t ResidentBytes = 0;  // texels of every entry held, four bytes each
};

// A texture checksum taken before over the same Tmem bytes, with the same
// seed and row layout, has the same value: a game that binds one texture for
// many draws, or loads the same bytes again every frame, pays a comparison
// of bytes instead of the checksum's serial chain of rotations.
struct ChecksumMemo {
  bool used = false;
  uint32_t seed = 0;
  uint32_t base = 0;  // byte index of the first word read
  uint32_t rows = 0;
  uint32_t columns = 0;
  uint32_t stride = 0;  // words from one row to the next
  uint32_t checksum = 0;
  uint32_t lastUse = 0;        // ChecksumMemoClock when last made or found
  std::vector<uint8_t> bytes;  // the Tmem bytes the checksum read, from base on
};
inline constexpr uint32_t kChecksumMemos = 256;  // a power of two

struct TextureRuntime {
  TextureCache cache;
  ChecksumMemo ChecksumMemos[kChecksumMemos];
  uint32_t ChecksumMemoClock = 0;  // counts the memos looked up
  // Decoded texels of each tile, width x height, row after row. Empty until
  // the tile is first decoded; then room for kTileTexelCapacity texels.
  std::vector<Texel> TileTexels[kTileCount];
  // RGBA8888 images of the texture cache, kTileTexelCapacity texels each;
  // allocated on the first bind and released when the cartridge closes.
  std::vector<Texel> MergeBuffers[2];
  std::vector<Texel> UploadBuffer;
  std::vector<Texel> RealignScratch;  // the second texture's realignment
};

}  // namespace kova
