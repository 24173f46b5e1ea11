// Tiles, texture memory and the texture cache.
#pragma once

#include <cstdint>

namespace kova {

// Load kind of a tile descriptor: which command last filled its texels.
enum TileLoadKind : int32_t {
  RDPTD_LOAD_NOT_SET = -1,
  RDP_LOADBLOCK = 1,
  RDP_LOADTILE = 2,
};

struct TileDescriptor {
  int32_t LoadKind = 0;
};

struct TextureState {
  TileDescriptor Tiles[8] = {};
  int32_t CurrentTileIndex = 0;  // tile the next draw samples from
  int32_t LoadTileIndex = 0;     // tile the load commands use
};

}  // namespace kova
