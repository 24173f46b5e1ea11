// Decoding a tile: twenty converters, indexed by format x 4 + texel size,
// read Tmem through the tile's masks and row layout and write RGBA8888.
//
// Every byte index is wrapped within the 16 KiB of Tmem: a tall tile or a
// large line reads round to the start, as the rasteriser's address lines
// wrap, and never leaves the buffer.
#include <algorithm>
#include <new>

#include "capture/capture.h"
#include "core/render_state.h"
#include "texture/texels.h"
#include "texture/tiles.h"

namespace kova::texture {

namespace {

constexpr std::array<Texel, 65536> BuildRgba16Table() {
  std::array<Texel, 65536> table{};
  for (uint32_t value = 0; value < 65536; ++value) {
    table[value] = Rgba5551(static_cast<uint16_t>(value));
  }
  return table;
}

// Everything a converter needs of the tile, taken once per decode.
struct TileReader {
  const uint8_t *tmem;
  uint32_t base;  // byte index of the tile's first row
  uint32_t smask;
  uint32_t tmask;
  uint32_t line;
  uint32_t width;
  uint32_t height;
  bool swapped;
  bool narrowerThanLoad;  // the tile's rows are shorter than the load's
  const Texel *palette;   // the table chosen by the TLUT type
  uint32_t paletteBank;   // first palette entry of a 4-bit tile's bank
};

using TexelConverter = void (*)(const TileReader &, Texel *);

// Odd rows of a block load with no line step lie with the 32-bit words of
// each 64-bit word exchanged (for 32-bit texels, the 64-bit halves of each
// 128-bit pair): the XOR to apply to every byte index of row y.
uint32_t RowExchange(const TileReader &reader, uint32_t y, uint32_t exchange) {
  return (reader.swapped && (y & 1)) ? exchange : 0;
}

// An I 4 tile narrower than the load that filled it has its rows exchanged
// in the pattern of the load's longer rows; when the load itself was stored
// swapped, no exchange is made.
uint32_t Intensity4RowExchange(const TileReader &reader, uint32_t y) {
  if (!reader.narrowerThanLoad) return RowExchange(reader, y, 4);
  if (reader.swapped) return 0;
  return ((y ^ (y >> 2)) & 1) ? 4 : 0;
}

uint8_t Times17(uint32_t nibble) { return static_cast<uint8_t>(nibble * 17); }
Texel Grey(uint8_t intensity, uint8_t alpha) { return {intensity, intensity, intensity, alpha}; }

// Texel colours, by the unit each converter reads.
Texel Intensity4(const TileReader &, uint32_t n) { return Grey(Times17(n), Times17(n)); }
Texel IntensityAlpha4(const TileReader &, uint32_t n) {
  // Three bits of intensity stretched to 0..255: floor(i * 255 / 7).
  static constexpr uint8_t kIntensity[8] = {0, 36, 72, 109, 145, 182, 218, 255};
  return Grey(kIntensity[n >> 1], (n & 1) ? 255 : 0);
}
// The palette stores entry n in slot n ^ 1.
Texel Palette4(const TileReader &reader, uint32_t n) {
  return reader.palette[reader.paletteBank + (n ^ 1)];
}
Texel Intensity8(const TileReader &, uint32_t b) { return Grey(b, b); }
Texel IntensityAlpha8(const TileReader &, uint32_t b) {
  return Grey(Times17(b >> 4), Times17(b & 15));
}
Texel Palette8(const TileReader &reader, uint32_t b) { return reader.palette[b ^ 1]; }
Texel Intensity16(const TileReader &, uint32_t v) { return Grey(v >> 8, v >> 8); }
Texel IntensityAlpha16(const TileReader &, uint32_t v) { return Grey(v >> 8, v & 0xFF); }
Texel Rgba16(const TileReader &, uint32_t v) { return Rgba16Table[v]; }
Texel Rgba32(const TileReader &, uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

using ColorOf = Texel (*)(const TileReader &, uint32_t);

// 4-bit texels: the byte addressed by an even column holds that texel in its
// high nibble and the next one in its low nibble.
template <ColorOf Color, bool kIntensity4 = false>
void Convert4(const TileReader &reader, Texel *out) {
  for (uint32_t y = 0; y < reader.height; ++y, out += reader.width) {
    const uint32_t exchange =
        kIntensity4 ? Intensity4RowExchange(reader, y) : RowExchange(reader, y, 4);
    const uint32_t row = reader.base + (y & reader.tmask) * reader.line;
    for (uint32_t x = 0; x < reader.width; x += 2) {
      const uint8_t byte = reader.tmem[((row + ((x & reader.smask) >> 1)) ^ exchange) & kTmemMask];
      out[x] = Color(reader, byte >> 4);
      if (x + 1 < reader.width) out[x + 1] = Color(reader, byte & 15);
    }
  }
}

// 8-, 16- and 32-bit texels: kBytes bytes, big-endian, at a multiple of
// kBytes. An aligned index stays aligned after the wrap, so every byte of a
// texel comes from inside Tmem. Odd rows of 32-bit texels exchange the 64-bit
// halves of each 128-bit pair.
template <uint32_t kBytes, ColorOf Color>
void ConvertWhole(const TileReader &reader, Texel *out) {
  const uint32_t rowTexels = reader.line / kBytes;
  for (uint32_t y = 0; y < reader.height; ++y, out += reader.width) {
    const uint32_t exchange = RowExchange(reader, y, kBytes == 4 ? 8 : 4);
    const uint32_t row = (y & reader.tmask) * rowTexels;
    for (uint32_t x = 0; x < reader.width; ++x) {
      const uint32_t k =
          ((reader.base + kBytes * ((x & reader.smask) + row)) ^ exchange) & kTmemMask;
      uint32_t value = 0;
      for (uint32_t i = 0; i < kBytes; ++i) value = (value << 8) | reader.tmem[k + i];
      out[x] = Color(reader, value);
    }
  }
}

// YUV texels are not decoded.
void ConvertPlaceholder(const TileReader &reader, Texel *out) {
  std::fill_n(out, size_t{reader.width} * reader.height, kPlaceholderTexel);
}

constexpr TexelConverter kPalette4 = Convert4<Palette4>;
constexpr TexelConverter kPalette8 = ConvertWhole<1, Palette8>;
constexpr TexelConverter kRgba16 = ConvertWhole<2, Rgba16>;
constexpr TexelConverter kRgba32 = ConvertWhole<4, Rgba32>;
constexpr TexelConverter kYuv = ConvertPlaceholder;
constexpr TexelConverter kIa4 = Convert4<IntensityAlpha4>;
constexpr TexelConverter kIa8 = ConvertWhole<1, IntensityAlpha8>;
constexpr TexelConverter kIa16 = ConvertWhole<2, IntensityAlpha16>;
constexpr TexelConverter kI4 = Convert4<Intensity4, true>;
constexpr TexelConverter kI8 = ConvertWhole<1, Intensity8>;
constexpr TexelConverter kI16 = ConvertWhole<2, Intensity16>;

// Index format x 4 + size. RGBA and CI share their converters (a 4- or 8-bit
// RGBA tile goes through the palette, a 16-bit CI tile is RGBA 5551), and
// 32-bit IA and I tiles use the 4-bit converters.
// clang-format off
constexpr TexelConverter kConverters[20] = {
 // 4-bit      8-bit      16-bit   32-bit
    kPalette4, kPalette8, kRgba16, kRgba32,  // 0 RGBA
    kYuv,      kYuv,      kYuv,    kYuv,     // 1 YUV
    kPalette4, kPalette8, kRgba16, kRgba32,  // 2 CI
    kIa4,      kIa8,      kIa16,   kIa4,     // 3 IA
    kI4,       kI8,       kI16,    kI4,      // 4 I
};
// clang-format on

// Formats 5 to 7 have no converter; they decode like YUV.
TexelConverter ConverterFor(const TileDescriptor &tile) {
  const uint32_t index = uint32_t{tile.format} * 4 + (tile.size & 3);
  return index < std::size(kConverters) ? kConverters[index] : ConvertPlaceholder;
}

uint32_t MaskOf(uint8_t mask) { return mask == 0 ? ~0u : (1u << mask) - 1; }

// The second texture of a two-texture draw is shifted by its tile origin
// within its mask, so that it lines up with the first.
void RealignSecondTexture(uint32_t index, TileDescriptor &tile) {
  const TextureState &textures = rs.textures;
  const bool bothTextures =
      (textures.TexMode & texmode::Texture0) != 0 && (textures.TexMode & texmode::Texture1) != 0;
  if (!bothTextures) return;
  if (index != ((static_cast<uint32_t>(textures.CurrentTileIndex) + 1) & 7)) return;
  const uint32_t uls = tile.uls & ((1u << tile.mask_s) - 1);
  const uint32_t ult = tile.ult & ((1u << tile.mask_t) - 1);
  if (uls == 0 && ult == 0) return;

  const uint32_t width = tile.width;
  const uint32_t height = tile.height;
  std::vector<Texel> &scratch = rt.textures.RealignScratch;
  std::vector<Texel> &texels = rt.textures.TileTexels[index];
  scratch.assign(texels.begin(), texels.begin() + size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    Texel *row = texels.data() + size_t{(y + tile.ult) & (height - 1)} * width;
    for (uint32_t x = 0; x < width; ++x) row[(x + tile.uls) & (width - 1)] = scratch[y * width + x];
  }
}

}  // namespace

constinit const std::array<Texel, 65536> Rgba16Table = BuildRgba16Table();

int32_t DecodeTile(uint32_t index) {
  TileDescriptor &tile = rs.textures.Tiles[index & 7];
  rs.textures.TlutType = TlutTypeOf(rs.rdp.OtherModeH);
  if (uint64_t{tile.width} * tile.height > kMaxDecodedTexels) {
    tile.crc = kDecodeTooLarge;
    return kDecodeTooLarge;
  }
  try {
    std::vector<Texel> &texels = rt.textures.TileTexels[index & 7];
    if (texels.size() < kTileTexelCapacity) texels.resize(kTileTexelCapacity);
    const PaletteStore &tlut = rs.textures.Tlut;
    const TileReader reader = {
        .tmem = rs.textures.Tmem,
        .base = 8 * tile.tmem,
        .smask = MaskOf(tile.mask_s),
        .tmask = MaskOf(tile.mask_t),
        .line = tile.line,
        .width = tile.width,
        .height = tile.height,
        .swapped = tile.swapped != 0,
        .narrowerThanLoad = tile.line < tile.line_width,
        .palette =
            rs.textures.TlutType == kTlutTypeIa16 ? tlut.PaletteIaTable : tlut.PaletteRgbaTable,
        .paletteBank = 16u * (tile.palette & 15),
    };
    ConverterFor(tile)(reader, texels.data());
    RealignSecondTexture(index & 7, tile);
  } catch (const std::bad_alloc &) {
    return kDecodeNoMemory;
  }
  if (rs.settings.DumpTexture) {
    capture::WriteTileDump(index & 7, tile, rt.textures.TileTexels[index & 7].data(), tile.width,
                           tile.height);
  }
  return 0;
}

}  // namespace kova::texture
