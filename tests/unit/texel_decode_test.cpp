// Texel decoding: every converter, the masks and row layout, the palette
// choice, the size limit, the second-texture realignment and the dump hook.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "plugin_reset.h"
#include "texture/texels.h"
#include "texture/tiles.h"
#include "texture_fixture.h"

namespace kova::test {
namespace {

constexpr Texel Grey(uint8_t intensity, uint8_t alpha) {
  return {intensity, intensity, intensity, alpha};
}

class TexelDecode : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlugin(); }

  TileDescriptor &Tile(uint32_t index, uint8_t format, uint8_t size, uint32_t width,
                       uint32_t height, uint32_t line) {
    TileDescriptor &tile = rs.textures.Tiles[index];
    tile.format = format;
    tile.size = size;
    tile.width = width;
    tile.height = height;
    tile.line = line;
    return tile;
  }
  void PutBytes(uint32_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t byte : bytes) rs.textures.Tmem[at++ & texture::kTmemMask] = byte;
  }
  // The decoded texels of a tile, row after row.
  std::vector<Texel> Decoded(uint32_t index) {
    const TileDescriptor &tile = rs.textures.Tiles[index];
    EXPECT_EQ(texture::DecodeTile(index), 0);
    return {texture::TileTexels(tile).begin(),
            texture::TileTexels(tile).begin() + tile.width * tile.height};
  }
};

TEST_F(TexelDecode, EveryConverterOnSampleTexels) {
  struct Case {
    const char *name;
    uint8_t format, size;
    std::initializer_list<uint8_t> bytes;
    Texel first, second;
  };
  const Texel white = Grey(255, 255);
  const Case cases[] = {
      {"I 4", 4, 0, {0xF0}, white, Grey(0, 0)},
      {"I 4 mid", 4, 0, {0x7A}, Grey(119, 119), Grey(170, 170)},
      {"IA 4", 3, 0, {0xFE}, white, Grey(255, 0)},
      {"IA 4 low", 3, 0, {0x15}, Grey(0, 255), Grey(72, 255)},
      {"IA 4 as 32-bit", 3, 3, {0xFE}, white, Grey(255, 0)},
      {"I 4 as 32-bit", 4, 3, {0xF0}, white, Grey(0, 0)},
      {"I 8", 4, 1, {0x7B, 0x01}, Grey(0x7B, 0x7B), Grey(1, 1)},
      {"IA 8", 3, 1, {0x8F, 0x3C}, Grey(136, 255), Grey(51, 204)},
      {"I 16", 4, 2, {0xAB, 0xCD, 0x00, 0xFF}, Grey(0xAB, 0xAB), Grey(0, 0)},
      {"IA 16", 3, 2, {0x12, 0x34, 0xFF, 0x00}, Grey(0x12, 0x34), Grey(0xFF, 0)},
      {"RGBA 16", 0, 2, {0xFF, 0xFF, 0xF8, 0x00}, {248, 248, 248, 255}, {248, 0, 0, 0}},
      {"RGBA 16 low bits", 0, 2, {0x00, 0x01, 0x07, 0xFE}, {0, 0, 0, 255}, {0, 248, 248, 0}},
      {"CI 16 as RGBA", 2, 2, {0xF8, 0x00, 0x00, 0x01}, {248, 0, 0, 0}, {0, 0, 0, 255}},
      {"RGBA 32", 0, 3, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}},
      {"CI 32 as RGBA", 2, 3, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(rs.textures.Tmem, 0, kTmemSize);
    PutBytes(0x40, c.bytes);
    Tile(0, c.format, c.size, 2, 1, 8).tmem = 8;
    EXPECT_EQ(Decoded(0), (std::vector<Texel>{c.first, c.second}));
  }
}

TEST_F(TexelDecode, FormatsWithoutADecoderComeOutInThePlaceholderColor) {
  PutBytes(0, {0x12, 0x34, 0x56, 0x78});
  for (uint8_t format : {1, 5, 6, 7}) {
    for (uint8_t size = 0; size < 4; ++size) {
      Tile(1, format, size, 3, 2, 8);
      EXPECT_EQ(Decoded(1), std::vector<Texel>(6, texture::kPlaceholderTexel))
          << "format " << int{format} << " size " << int{size};
    }
  }
}

TEST_F(TexelDecode, FourBitTileOfOddWidthKeepsItsWidthPerRow) {
  PutBytes(0, {0x12, 0x34, 0, 0, 0, 0, 0, 0, 0x56, 0x78});
  Tile(0, 4, 0, 3, 2, 8);
  const std::vector<Texel> expected = {Grey(0x11, 0x11), Grey(0x22, 0x22), Grey(0x33, 0x33),
                                       Grey(0x55, 0x55), Grey(0x66, 0x66), Grey(0x77, 0x77)};
  EXPECT_EQ(Decoded(0), expected);
}

TEST_F(TexelDecode, OddRowsOfASwappedTileReadExchangedWords) {
  for (uint32_t i = 0; i < 64; ++i) rs.textures.Tmem[i] = static_cast<uint8_t>(i);
  // 8-bit: row 1 column 0 reads byte 4 of the row.
  TileDescriptor &tile = Tile(0, 4, 1, 8, 2, 8);
  tile.swapped = 1;
  std::vector<Texel> texels = Decoded(0);
  EXPECT_EQ(texels[0], Grey(0, 0));
  EXPECT_EQ(texels[8], Grey(12, 12));
  EXPECT_EQ(texels[12], Grey(8, 8));
  tile.swapped = 0;
  EXPECT_EQ(Decoded(0)[8], Grey(8, 8));

  // 16-bit: the same exchange of 32-bit words.
  Tile(0, 4, 2, 4, 2, 8).swapped = 1;
  texels = Decoded(0);
  EXPECT_EQ(texels[4], Grey(12, 12));
  EXPECT_EQ(texels[6], Grey(8, 8));

  // 32-bit: 64-bit halves of each 16 bytes exchanged.
  Tile(0, 0, 3, 4, 2, 16).swapped = 1;
  texels = Decoded(0);
  EXPECT_EQ(texels[0], (Texel{0, 1, 2, 3}));
  EXPECT_EQ(texels[4], (Texel{24, 25, 26, 27}));
  EXPECT_EQ(texels[6], (Texel{16, 17, 18, 19}));
}

TEST_F(TexelDecode, IntensityFourNarrowerThanItsLoadExchangesInTheLoadsPattern) {
  // Row y starts at byte 8y; its first byte is y + 1, the byte four on 0xF0 | y.
  for (uint32_t y = 0; y < 8; ++y) {
    PutBytes(8 * y, {static_cast<uint8_t>(y + 1), 0, 0, 0, static_cast<uint8_t>(0xF0 | y)});
  }
  TileDescriptor &tile = Tile(0, 4, 0, 2, 8, 8);
  tile.line_width = 16;
  // Rows with (y ^ (y >> 2)) odd: 1, 3, 4, 6.
  const bool exchanged[8] = {false, true, false, true, true, false, true, false};
  std::vector<Texel> texels = Decoded(0);
  for (uint32_t y = 0; y < 8; ++y) {
    const uint8_t high = exchanged[y] ? 255 : 0;  // high nibble of 0xF0 | y, or of y + 1
    EXPECT_EQ(texels[2 * y], Grey(high, high)) << "row " << y;
  }
  // A swapped load exchanges nothing in such a tile.
  tile.swapped = 1;
  texels = Decoded(0);
  for (uint32_t y = 0; y < 8; ++y) EXPECT_EQ(texels[2 * y], Grey(0, 0)) << "row " << y;
  // As wide as its load, the usual odd-row rule holds.
  tile.line_width = 8;
  texels = Decoded(0);
  EXPECT_EQ(texels[2], Grey(255, 255));
  EXPECT_EQ(texels[8], Grey(0, 0));
}

TEST_F(TexelDecode, MasksRepeatColumnsAndRows) {
  for (uint32_t i = 0; i < 64; ++i) rs.textures.Tmem[i] = static_cast<uint8_t>(i);
  TileDescriptor &tile = Tile(0, 4, 1, 16, 4, 16);
  tile.mask_s = 3;
  tile.mask_t = 1;
  const std::vector<Texel> texels = Decoded(0);
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      const uint8_t byte = static_cast<uint8_t>(16 * (y & 1) + (x & 7));
      ASSERT_EQ(texels[16 * y + x], Grey(byte, byte)) << x << "," << y;
    }
  }
}

TEST_F(TexelDecode, PaletteTilesReadTheirBankThroughTheChosenTable) {
  // Every slot a distinct value.
  for (uint32_t slot = 0; slot < 256; ++slot) {
    rs.textures.Tlut.slots[slot] = static_cast<uint16_t>(0x0101 * slot + 0x4001);
  }
  texture::RecomputePaletteChecksums();
  const auto slotValue = [](uint32_t slot) {
    return static_cast<uint16_t>(0x0101 * slot + 0x4001);
  };
  const auto ia = [&](uint32_t slot) {
    const uint16_t v = slotValue(slot);
    return Texel{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 8),
                 static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  };
  PutBytes(0, {0x01, 0xF5});
  // 4-bit, bank 2: nibbles 0 and 1 are entries 32 and 33, in slots 33 and 32.
  TileDescriptor &ci4 = Tile(0, 2, 0, 4, 1, 8);
  ci4.palette = 2;
  const std::vector<Texel> rgba = {
      texture::Rgba5551(slotValue(33)), texture::Rgba5551(slotValue(32)),
      texture::Rgba5551(slotValue(46)), texture::Rgba5551(slotValue(36))};
  for (uint32_t type : {0u, 2u}) {
    rs.rdp.OtherModeH = type << 14;
    EXPECT_EQ(Decoded(0), rgba) << "TLUT type " << type;
  }
  rs.rdp.OtherModeH = 3u << 14;  // IA 8.8 palette
  EXPECT_EQ(Decoded(0), (std::vector<Texel>{ia(33), ia(32), ia(46), ia(36)}));
  EXPECT_EQ(rs.textures.TlutType, 3u);

  // A 4-bit RGBA tile goes through the palette too.
  Tile(0, 0, 0, 4, 1, 8);
  EXPECT_EQ(Decoded(0)[0], ia(33));

  // 8-bit: byte 0x01 is entry 1 in slot 0, 0xF5 entry 245 in slot 244.
  rs.rdp.OtherModeH = 0;
  Tile(1, 2, 1, 2, 1, 8);
  EXPECT_EQ(Decoded(1), (std::vector<Texel>{texture::Rgba5551(slotValue(0)),
                                            texture::Rgba5551(slotValue(244))}));
}

TEST_F(TexelDecode, TilesAboveTheTexelLimitAreRefused) {
  TileDescriptor &tile = Tile(3, 0, 2, 512, 512, 1024);
  EXPECT_EQ(texture::DecodeTile(3), texture::kDecodeTooLarge);
  EXPECT_EQ(tile.crc, -2);
  EXPECT_TRUE(texture::TileTexels(tile).empty());

  Tile(3, 0, 2, 512, 256, 1024).crc = 5;
  EXPECT_EQ(texture::DecodeTile(3), 0);
  EXPECT_EQ(tile.crc, 5);
}

TEST_F(TexelDecode, ReadsPastTheEndOfTmemWrapToItsStart) {
  // An 8-bit tile at byte 4088 with rows 4088 bytes apart: row 3 starts at
  // byte 16352, and its column 32 is byte 16384, that is byte 0.
  PutBytes(16352, {0xA0});
  PutBytes(16383, {0xA1, 0xA2});
  TileDescriptor &tile = Tile(0, 4, 1, 40, 4, 4088);
  tile.tmem = 511;
  std::vector<Texel> texels = Decoded(0);
  EXPECT_EQ(texels[3 * 40 + 0], Grey(0xA0, 0xA0));
  EXPECT_EQ(texels[3 * 40 + 31], Grey(0xA1, 0xA1));
  EXPECT_EQ(texels[3 * 40 + 32], Grey(0xA2, 0xA2));

  // A 16-bit texel never straddles the end: texel 6147 of a tile at byte
  // 4088 is bytes 16382 and 16383, texel 6148 bytes 0 and 1.
  PutBytes(16382, {0xF8, 0x01, 0x07, 0xC0});
  Tile(0, 0, 2, 6149, 1, 8).tmem = 511;
  texels = Decoded(0);
  EXPECT_EQ(texels[6147], (Texel{248, 0, 0, 255}));
  EXPECT_EQ(texels[6148], (Texel{0, 248, 0, 0}));
}

TEST_F(TexelDecode, SecondTextureIsShiftedByItsTileOriginWithinItsMask) {
  PutBytes(0, {10, 11, 12, 13, 0, 0, 0, 0, 20, 21, 22, 23});
  rs.textures.TexMode = 0x0101;  // both textures' colours
  rs.textures.CurrentTileIndex = 0;
  for (uint32_t index : {1u, 2u}) {
    TileDescriptor &tile = Tile(index, 4, 1, 4, 2, 8);
    tile.mask_s = 2;
    tile.mask_t = 1;
    tile.uls = 1;
    tile.ult = 1;
  }
  const std::vector<Texel> plain = {Grey(10, 10), Grey(11, 11), Grey(12, 12), Grey(13, 13),
                                    Grey(20, 20), Grey(21, 21), Grey(22, 22), Grey(23, 23)};
  const std::vector<Texel> shifted = {Grey(23, 23), Grey(20, 20), Grey(21, 21), Grey(22, 22),
                                      Grey(13, 13), Grey(10, 10), Grey(11, 11), Grey(12, 12)};
  EXPECT_EQ(Decoded(1), shifted);
  EXPECT_EQ(Decoded(2), plain);  // not the tile after the current one

  rs.textures.TexMode = 0x0100;  // only the second texture
  EXPECT_EQ(Decoded(1), plain);
  rs.textures.TexMode = 0x0101;
  rs.textures.Tiles[1].uls = 4;  // origins on the mask: nothing to shift
  rs.textures.Tiles[1].ult = 2;
  EXPECT_EQ(Decoded(1), plain);
}

}  // namespace
}  // namespace kova::test
