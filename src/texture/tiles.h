// Tile descriptors, texture-memory loads and the palette store.
#pragma once

#include <cstdint>
#include <vector>

#include "core/render_state.h"
#include "core/runtime.h"

namespace kova::texture {

// Byte addresses into Tmem wrap within its 16 KiB, as the rasteriser's
// address lines do.
inline constexpr uint32_t kTmemMask = kTmemSize - 1;

// The decoded texels of one of rs.textures.Tiles, width x height, row after
// row; empty until the tile is first decoded.
inline std::vector<Texel> &TileTexels(const TileDescriptor &tile) {
  return rt.textures.TileTexels[&tile - rs.textures.Tiles];
}

// tile_commands.cpp
void SetTileCommand();          // G_SETTILE
void SetTileSizeCommand();      // G_SETTILESIZE
void TextureCommand();          // G_TEXTURE
void TextureCommand_Family7();  // UC7_TEXTURE: scales for tiles 0 to 6 only
// Recomputes TileCoordScale[tile] from the tile's size, shifts, mirrors and scales.
void RescaleTile(uint32_t tile);

// loads.cpp
void LoadBlockCommand();  // G_LOADBLOCK
void LoadTileCommand();   // G_LOADTILE
void LoadTlutCommand();   // G_LOADTLUT
// Fills count palette slots from firstSlot on (modulo 256), at most up to the
// end of the palette counted from bank, and sums the palette again. Each
// slot takes the 16 bits at the next host offset of the word-swapped RDRAM
// image, so slot s receives palette entry s ^ 1.
void CopyPalette(uint32_t firstSlot, uint32_t bank, uint32_t source, int32_t count);
// Traces a tile to the load that filled it: sets address, offset, pitch,
// line_width, swapped, load_kind and length from the load history.
void FindLoadOrigin(TileDescriptor &tile);
// Cartridge close: every tile forgets its load and releases its texels, and
// tile 0 is the current one again.
void ResetTilesAtCartridgeClose();

// palette.cpp
// Checksums of the palette banks and of the whole palette, and the two colour
// tables the palette converters read; run after every palette load.
void RecomputePaletteChecksums();

}  // namespace kova::texture
