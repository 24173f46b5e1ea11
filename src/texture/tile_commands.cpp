// Tile set-up commands and the texture-coordinate factors they feed.
#include "core/render_state.h"
#include "texture/tiles.h"

namespace kova::texture {

namespace {

// A tile's extent in one direction, scaled by its shift field: 0-9 shift the
// coordinates left, 10-15 right by 16 - value.
float ShiftedExtent(uint32_t extent, uint8_t shift) {
  if (extent < 2) extent = 1;
  if (shift < 10) return static_cast<float>(extent << shift);
  const uint32_t divisor = 1u << (16 - shift);
  const uint32_t shifted = extent >> (16 - shift);
  // A tile narrower than the divisor would truncate to 0 and give an
  // infinite factor; its true extent is the fraction.
  if (shifted == 0) return static_cast<float>(extent) / static_cast<float>(divisor);
  return static_cast<float>(shifted);
}

// The 0.16 fraction of G_TEXTURE: 0xFFFF stands for 1.0, which the field
// cannot hold; 0 and 1 also mean 1.0.
float TextureScale(uint32_t raw) {
  const float scale = (raw <= 1 || raw == 0xFFFF) ? 1.0f : static_cast<float>(raw) / 65536.0f;
  return scale / 32.0f;
}

}  // namespace

void RescaleTile(uint32_t index) {
  const TileDescriptor &tile = rs.textures.Tiles[index & 7];
  float scaleS = tile.scale_s;
  float scaleT = tile.scale_t;
  if (tile.mirror_s) scaleS *= 0.5f;
  if (tile.mirror_t) scaleT *= 0.5f;
  rs.textures.TileCoordScale[index & 7] = {
      .scaleT = scaleT,
      .scaleS = scaleS,
      .widthFactor = 1.0f / ShiftedExtent(tile.width, tile.shift_s),
      .heightFactor = 1.0f / ShiftedExtent(tile.height, tile.shift_t),
  };
}

void SetTileCommand() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t w1 = rs.engine.w1;
  const uint32_t index = (w1 >> 24) & 7;
  TileDescriptor &tile = rs.textures.Tiles[index];
  tile.format = (w0 >> 21) & 7;
  tile.size = (w0 >> 19) & 3;
  tile.line = ((w0 >> 9) & 0x1FF) * 8;
  tile.tmem = w0 & 0x1FF;
  tile.palette = (w1 >> 20) & 15;
  tile.clamp_t = (w1 >> 19) & 1;
  tile.mirror_t = (w1 >> 18) & 1;
  tile.mask_t = (w1 >> 14) & 15;
  tile.shift_t = (w1 >> 10) & 15;
  tile.clamp_s = (w1 >> 9) & 1;
  tile.mirror_s = (w1 >> 8) & 1;
  tile.mask_s = (w1 >> 4) & 15;
  tile.shift_s = w1 & 15;
  // The line field of a 32-bit tile counts the words of one half of Tmem;
  // the whole row, red-green and blue-alpha, takes twice that.
  if (tile.size == kSize32Bit) tile.line *= 2;
  rs.textures.TlutType = TlutTypeOf(rs.rdp.OtherModeH);

  if (tile.mask_s >= 1 && tile.mask_s <= 8) tile.width = 1u << tile.mask_s;
  if (tile.mask_t >= 1 && tile.mask_t <= 8) tile.height = 1u << tile.mask_t;
  if (tile.width == 0) tile.width = 1;
  if (tile.height == 0) tile.height = 1;
  // Tile 7 is the loading tile; it is never sampled.
  if (index != 7) RescaleTile(index);
}

void SetTileSizeCommand() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t w1 = rs.engine.w1;
  const uint32_t index = (w1 >> 24) & 7;
  TileDescriptor &tile = rs.textures.Tiles[index];
  // 10.2 coordinates truncated to whole texels.
  tile.uls = ((w0 >> 12) & 0xFFF) >> 2;
  tile.ult = (w0 & 0xFFF) >> 2;
  tile.lrs = ((w1 >> 12) & 0xFFF) >> 2;
  tile.lrt = (w1 & 0xFFF) >> 2;
  // A lower-right corner before the upper-left one wraps around the
  // 1024-texel coordinate space.
  if (tile.lrs < tile.uls) tile.lrs += 1024;
  if (tile.lrt < tile.ult) tile.lrt += 1024;

  // A tile wider than its mask keeps its clamp: the coordinate is clamped
  // at the bounds, then wrapped by the mask (the texture cache builds that).
  tile.width = tile.lrs - tile.uls + 1u;
  if (tile.mask_s >= 1 && tile.mask_s <= 6) tile.width = 1u << tile.mask_s;
  tile.height = tile.lrt - tile.ult + 1u;
  if (tile.mask_t >= 1 && tile.mask_t <= 6) tile.height = 1u << tile.mask_t;
  RescaleTile(index);
}

namespace {

// G_TEXTURE: the named tile becomes current (its on byte has no use here);
// the two scales go to the first scaledTiles tiles.
void ApplyTextureCommand(uint32_t scaledTiles) {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t w1 = rs.engine.w1;
  const uint32_t index = (w0 >> 8) & 7;
  rs.textures.CurrentTileIndex = static_cast<int32_t>(index);
  const float scaleS = TextureScale(w1 >> 16);
  const float scaleT = TextureScale(w1 & 0xFFFF);
  for (uint32_t i = 0; i < scaledTiles && i < kTileCount; ++i) {
    rs.textures.Tiles[i].scale_s = scaleS;
    rs.textures.Tiles[i].scale_t = scaleT;
    RescaleTile(i);
  }
}

}  // namespace

// The scales are shared by every tile, not only the one named.
void TextureCommand() { ApplyTextureCommand(kTileCount); }

// This microcode keeps tile 7 out of the shared scales.
void TextureCommand_Family7() { ApplyTextureCommand(7); }

}  // namespace kova::texture
