// Loads into texture memory and the palette, the load history, and the
// tracing of a tile back to its load.
#include <gtest/gtest.h>

#include <cstring>

#include "texture/texels.h"
#include "texture/tiles.h"
#include "texture_fixture.h"

namespace kova::test {
namespace {

using TextureLoads = TextureTest;

uint8_t Pattern(uint32_t row, uint32_t column) {
  return static_cast<uint8_t>(row * 13 + column + 1);
}

// An RDRAM image whose byte (row, column) is Pattern(row, column).
void WriteImage(Memory &rdram, uint32_t address, uint32_t lineSize, uint32_t rows) {
  for (uint32_t row = 0; row < rows; ++row) {
    for (uint32_t column = 0; column < lineSize; ++column) {
      PokeByte(rdram, address + row * lineSize + column, Pattern(row, column));
    }
  }
}

// Palette entry i at address + 2i, big-endian as the console stores it.
void WritePalette(Memory &rdram, uint32_t address, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) PokeHalf(rdram, address + 2 * i, 0x8000 | (i * 0x111));
}
TileDescriptor TileAt(uint8_t size, uint32_t tmem) {
  TileDescriptor tile;
  tile.size = size;
  tile.tmem = tmem;
  return tile;
}

uint16_t PaletteEntry(uint32_t i) { return static_cast<uint16_t>(0x8000 | (i * 0x111)); }

TEST_F(TextureLoads, BlockLoadCopiesRawBytesFromTheImageOriginAndRecordsTheLoad) {
  SetTextureImage(0, 2, 32, 0x10000);  // 64 bytes a row
  WriteImage(host.rdram, 0x10000, 64, 4);
  Run(Commands()
          .settile(0, 2, 0, 0x10, 7, 0, 0, 0, 0, 0, 0, 0)
          .loadblock(7, /*uls*/ 4, /*ult*/ 2, /*texels*/ 32, /*dxt*/ 256));
  // Row 2, from texel 4: 64 bytes into Tmem from word 0x10.
  for (uint32_t i = 0; i < 64; ++i) {
    ASSERT_EQ(rs.textures.Tmem[0x80 + i], Pattern(2 + (8 + i) / 64, (8 + i) % 64)) << "byte " << i;
  }
  EXPECT_EQ(rs.textures.Tmem[0x7F], 0);
  EXPECT_EQ(rs.textures.Tmem[0xC0], 0);

  const LoadRecord &record = rs.textures.LoadRecords[0];
  EXPECT_EQ(rs.textures.NextLoadRecord, 1u);
  EXPECT_EQ(record.imageAddress, 0x10000u);
  EXPECT_EQ(record.source, 0x10000u);
  EXPECT_EQ(record.tmemStart, 0x10u);
  EXPECT_EQ(record.words, 9u);
  EXPECT_EQ(record.tmemEnd, 0x19u);
  EXPECT_EQ(record.width, 0u);
  EXPECT_EQ(record.lineBytes, 64);
  EXPECT_EQ(record.dxtZero, 0);
  EXPECT_EQ(record.kind, uint32_t{RDP_LOADBLOCK});
}

TEST_F(TextureLoads, BlockLoadSizesFollowTheTileAndTheImage) {
  struct Case {
    uint8_t imageSize;
    uint32_t imageWidth;
    uint8_t tileSize;
    uint32_t dxt;
    uint32_t bytes;  // copied for 64 texels
    uint32_t words;
    uint16_t lineBytes;
  };
  const Case cases[] = {
      {2, 1, 2, 0, 128, 17, 0},     // one texel wide: rows from the line step
      {2, 1, 2, 256, 128, 17, 64},  // 2048 / 256 words
      {2, 1, 2, 3, 128, 17, 5464},  // 2048 / 3 rounded: 683 words
      {3, 10, 3, 0, 256, 33, 40},   // 32-bit texels count twice
      {1, 10, 1, 0, 64, 17, 10},   {0, 10, 0, 0, 32, 17, 10}, {2, 10, 2, 0, 128, 17, 20},
  };
  for (const Case &c : cases) {
    std::memset(rs.textures.Tmem, 0, kTmemSize);
    SetTextureImage(0, c.imageSize, c.imageWidth, 0x10000);
    for (uint32_t i = 0; i < 512; ++i) PokeByte(host.rdram, 0x10000 + i, 0xEE);
    Run(Commands()
            .settile(0, c.tileSize, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
            .loadblock(7, 0, 0, 64, c.dxt));
    SCOPED_TRACE(testing::Message() << "image size " << int{c.imageSize} << " dxt " << c.dxt);
    EXPECT_EQ(rs.textures.Tmem[c.bytes - 1], 0xEE);
    EXPECT_EQ(rs.textures.Tmem[c.bytes], 0);
    const LoadRecord &record = rs.textures.LoadRecords[rs.textures.NextLoadRecord - 1];
    EXPECT_EQ(record.words, c.words);
    EXPECT_EQ(record.lineBytes, c.lineBytes);
    EXPECT_EQ(record.dxtZero, c.dxt == 0 ? 1 : 0);
  }
}

TEST_F(TextureLoads, BlockLoadIntoTheUpperHalfAlsoFillsAPaletteBank) {
  SetTextureImage(0, 2, 1, 0x20000);
  WritePalette(host.rdram, 0x20000, 64);
  // Tmem word 304 is palette bank 3; 64 texels end at 10.2 column 15.
  Run(Commands().settile(0, 2, 0, 304, 7, 0, 0, 0, 0, 0, 0, 0).loadblock(7, 0, 0, 64, 0));
  const PaletteStore &tlut = rs.textures.Tlut;
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(tlut.slots[48 + (i ^ 1)], PaletteEntry(i)) << "entry " << i;
  }
  EXPECT_EQ(tlut.slots[47], 0);
  EXPECT_EQ(tlut.slots[64], 0);
  EXPECT_EQ(rs.textures.Tmem[8 * 304], 0x80);  // the bytes land in Tmem as well
  EXPECT_EQ(tlut.PaletteRgbaTable[49], texture::Rgba5551(PaletteEntry(0)));
  EXPECT_NE(tlut.BankCrc[3], 0u);
  EXPECT_EQ(tlut.BankCrc[2], 0u);

  // From texel 8 (10.2 column 2): two entries in, two fewer loaded.
  std::memset(rs.textures.Tlut.slots, 0, sizeof rs.textures.Tlut.slots);
  Run(Commands().settile(0, 2, 0, 304, 7, 0, 0, 0, 0, 0, 0, 0).loadblock(7, 8, 0, 64, 0));
  EXPECT_EQ(tlut.slots[48], PaletteEntry(3));
  EXPECT_EQ(tlut.slots[49], PaletteEntry(2));
  EXPECT_EQ(tlut.slots[61], PaletteEntry(14));
  EXPECT_EQ(tlut.slots[62], 0);
}

TEST_F(TextureLoads, PaletteLoadsStopAtTheEndOfThePalette) {
  SetTextureImage(0, 2, 1, 0x30000);
  WritePalette(host.rdram, 0x30000, 256);
  // Bank 15 with 256 entries: only 16 fit.
  Run(Commands().settile(0, 2, 0, 496, 7, 0, 0, 0, 0, 0, 0, 0).loadtlut(7, 0, 255));
  for (uint32_t slot = 0; slot < 240; ++slot) ASSERT_EQ(rs.textures.Tlut.slots[slot], 0) << slot;
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(rs.textures.Tlut.slots[240 + (i ^ 1)], PaletteEntry(i)) << "entry " << i;
  }
  // Bank 0 takes the whole palette.
  Run(Commands().settile(0, 2, 0, 256, 7, 0, 0, 0, 0, 0, 0, 0).loadtlut(7, 0, 255));
  for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(rs.textures.Tlut.slots[i ^ 1], PaletteEntry(i)) << i;
}

TEST_F(TextureLoads, PaletteLoadBelowTheUpperHalfStartsAtItsSlotAndWraps) {
  SetTextureImage(0, 2, 1, 0x30000);
  WritePalette(host.rdram, 0x30000, 64);
  // Entries 2 to 5 into slots 0x20 on.
  Run(Commands().settile(0, 2, 0, 0x20, 7, 0, 0, 0, 0, 0, 0, 0).loadtlut(7, 2, 5));
  const PaletteStore &tlut = rs.textures.Tlut;
  EXPECT_EQ(tlut.slots[0x20], PaletteEntry(3));
  EXPECT_EQ(tlut.slots[0x21], PaletteEntry(2));
  EXPECT_EQ(tlut.slots[0x22], PaletteEntry(5));
  EXPECT_EQ(tlut.slots[0x23], PaletteEntry(4));
  EXPECT_EQ(tlut.slots[0x24], 0);
  const uint16_t entry3 = PaletteEntry(3);
  const Texel ia = {static_cast<uint8_t>(entry3 >> 8), static_cast<uint8_t>(entry3 >> 8),
                    static_cast<uint8_t>(entry3 >> 8), static_cast<uint8_t>(entry3)};
  EXPECT_EQ(tlut.PaletteIaTable[0x20], ia);
  EXPECT_EQ(tlut.PaletteRgbaTable[0x20], texture::Rgba5551(entry3));

  // From slot 240, 32 entries run round to slot 15.
  Run(Commands().settile(0, 2, 0, 0xF0, 7, 0, 0, 0, 0, 0, 0, 0).loadtlut(7, 0, 31));
  EXPECT_EQ(tlut.slots[0xF0], PaletteEntry(1));
  EXPECT_EQ(tlut.slots[0x00], PaletteEntry(17));
  EXPECT_EQ(tlut.slots[0x0F], PaletteEntry(30));
  EXPECT_EQ(tlut.slots[0x10], 0);
}

TEST_F(TextureLoads, PaletteChecksumsOfASingleEntry) {
  rs.textures.Tlut.slots[0] = 1;
  texture::RecomputePaletteChecksums();
  // Bank 0: rotr(1, 11) ^ (1 << 16), then fifteen empty slots rotate it right by 6 each.
  EXPECT_EQ(rs.textures.Tlut.BankCrc[0], 0x08400000u);
  // Whole palette: rotl(1, 15) ^ (1 << 16), then rotated left by 26 + column for
  // each later slot, 6 in all modulo 32.
  EXPECT_EQ(rs.textures.Tlut.PaletteCrc, 0x00600000u);
  EXPECT_EQ(rs.textures.Tlut.PaletteCrcComplement, ~0x00600000u);
  for (uint32_t bank = 1; bank < 16; ++bank) EXPECT_EQ(rs.textures.Tlut.BankCrc[bank], 0u);
}

TEST_F(TextureLoads, TileLoadCopiesRowsAtTheTileLine) {
  SetTextureImage(0, 2, 64, 0x40000);  // 128 bytes a row
  WriteImage(host.rdram, 0x40000, 128, 8);
  // Texels 4-11 of rows 2-5 into a tile of 16-byte rows at word 4.
  Run(Commands()
          .settile(0, 2, 2, 4, 7, 0, 0, 0, 0, 0, 0, 0)
          .loadtile(7, 4 << 2, 2 << 2, 11 << 2, 5 << 2));
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t i = 0; i < 16; ++i) {
      ASSERT_EQ(rs.textures.Tmem[32 + 16 * y + i], Pattern(2 + y, 8 + i)) << y << "," << i;
    }
  }
  EXPECT_EQ(rs.textures.Tmem[32 + 64], 0);

  const LoadRecord &record = rs.textures.LoadRecords[0];
  EXPECT_EQ(record.imageAddress, 0x40000u);
  EXPECT_EQ(record.source, 0x40000u + (2 * 64 + 4) * 2);
  EXPECT_EQ(record.tmemStart, 4u);
  EXPECT_EQ(record.words, 9u);  // 32 16-bit texels, four a word, plus one
  EXPECT_EQ(record.tmemEnd, 13u);
  EXPECT_EQ(record.width, 64u);
  EXPECT_EQ(record.lineBytes, 128);
  EXPECT_EQ(record.dxtZero, 0);
  EXPECT_EQ(record.kind, uint32_t{RDP_LOADTILE});

  // An image one texel wide is taken to be as wide as the load.
  SetTextureImage(0, 2, 1, 0x40000);
  Run(Commands().loadtile(7, 0, 0, 7 << 2, 1 << 2));
  EXPECT_EQ(rs.textures.LoadRecords[1].width, 8u);
  EXPECT_EQ(rs.textures.LoadRecords[1].lineBytes, 16);
}

TEST_F(TextureLoads, LoadsThatRunPastTheEndOfTmemStopThere) {
  // Tile 0 lies right after Tmem.
  rs.textures.Tiles[0].format = 0xEE;
  rs.textures.Tiles[0].line = 0xDEAD;

  // 16384 bytes from byte 4088.
  SetTextureImage(0, 3, 4096, 0x100000);
  for (uint32_t i = 0; i < 16384; ++i) PokeByte(host.rdram, 0x100000 + i, 0x5A);
  Run(Commands().settile(0, 3, 0, 511, 7, 0, 0, 0, 0, 0, 0, 0).loadblock(7, 0, 0, 4096, 0));
  EXPECT_EQ(rs.textures.Tmem[4087], 0);
  EXPECT_EQ(rs.textures.Tmem[4088], 0x5A);
  EXPECT_EQ(rs.textures.Tmem[kTmemSize - 1], 0x5A);
  EXPECT_EQ(rs.textures.Tiles[0].format, 0xEE);
  EXPECT_EQ(rs.textures.Tiles[0].line, 0xDEADu);

  // Ten rows of 2048 bytes, 4088 bytes apart, from byte 3200: the fourth row
  // is cut, the rest dropped.
  std::memset(rs.textures.Tmem, 0, kTmemSize);
  SetTextureImage(0, 2, 1024, 0x100000);
  Run(Commands()
          .settile(0, 2, 511, 400, 7, 0, 0, 0, 0, 0, 0, 0)
          .loadtile(7, 0, 0, 1023 << 2, 9 << 2));
  EXPECT_EQ(rs.textures.Tmem[3199], 0);
  EXPECT_EQ(rs.textures.Tmem[3200], 0x5A);
  EXPECT_EQ(rs.textures.Tmem[15464], 0x5A);
  EXPECT_EQ(rs.textures.Tmem[kTmemSize - 1], 0x5A);
  EXPECT_EQ(rs.textures.Tmem[0], 0);
  EXPECT_EQ(rs.textures.Tiles[0].format, 0xEE);
  EXPECT_EQ(rs.textures.Tiles[0].line, 0xDEADu);
}

TEST_F(TextureLoads, LoadOriginIsTheNewestLoadCoveringTheTile) {
  // A block load of 64 16-bit texels with no line step at word 0, then a
  // tile load of 32 x 4 texels at word 0x100.
  SetTextureImage(0, 2, 1, 0x50000);
  Run(Commands().settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0).loadblock(7, 0, 0, 64, 0));
  SetTextureImage(0, 2, 32, 0x60000);
  Run(Commands()
          .settile(0, 2, 8, 0x100, 7, 0, 0, 0, 0, 0, 0, 0)
          .loadtile(7, 0, 0, 31 << 2, 3 << 2));

  TileDescriptor block = TileAt(2, 4);
  texture::FindLoadOrigin(block);
  EXPECT_EQ(block.address, host.rdram.data());
  EXPECT_EQ(block.offset, 0x50000u + 32);
  EXPECT_EQ(block.swapped, 1u);
  EXPECT_EQ(block.load_kind, RDP_LOADBLOCK);
  EXPECT_EQ(block.length, 17u);
  EXPECT_EQ(block.pitch, 0u);
  EXPECT_EQ(block.line_width, 0);

  TileDescriptor tiled = TileAt(0, 0x110);  // 4-bit: two texels a byte
  texture::FindLoadOrigin(tiled);
  EXPECT_EQ(tiled.offset, 0x60000u + 8 * 0x10);
  EXPECT_EQ(tiled.swapped, 0u);
  EXPECT_EQ(tiled.load_kind, RDP_LOADTILE);
  EXPECT_EQ(tiled.length, 33u);
  EXPECT_EQ(tiled.pitch, 64u);
  EXPECT_EQ(tiled.line_width, 64);

  // No load covers word 0x80: the newest load stands in; Length is kept.
  TileDescriptor uncovered = TileAt(2, 0x80);
  uncovered.length = 77;
  texture::FindLoadOrigin(uncovered);
  EXPECT_EQ(uncovered.offset, 0x60000u - 8 * 0x80);
  EXPECT_EQ(uncovered.load_kind, RDP_LOADTILE);
  EXPECT_EQ(uncovered.pitch, 32u);
  EXPECT_EQ(uncovered.length, 77u);

  // A full ring of later loads pushes the block load out of the history.
  rs.engine.w0 = 0xF4000000;
  rs.engine.w1 = 0x07000000 | (31 << 14) | (3 << 2);
  for (uint32_t i = 0; i < kLoadRecordCount; ++i) texture::LoadTileCommand();
  EXPECT_EQ(rs.textures.NextLoadRecord, 2u);
  texture::FindLoadOrigin(block);
  EXPECT_EQ(block.load_kind, RDP_LOADTILE);
  EXPECT_EQ(block.offset, 0x60000u + 8 * (4 - 0x100));
}

TEST_F(TextureLoads, ClosingTheCartridgeForgetsLoadsAndReleasesTexels) {
  rs.textures.Tiles[2].width = 4;
  rs.textures.Tiles[2].height = 4;
  ASSERT_EQ(texture::DecodeTile(2), 0);
  ASSERT_FALSE(rt.textures.TileTexels[2].empty());
  rs.textures.CurrentTileIndex = 3;
  RomClosed();
  for (const TileDescriptor &tile : rs.textures.Tiles) {
    EXPECT_EQ(tile.load_kind, RDPTD_LOAD_NOT_SET);
    EXPECT_EQ(texture::TileTexels(tile).capacity(), 0u);
  }
  EXPECT_EQ(rs.textures.CurrentTileIndex, 0);
  // Decoding after the close allocates again.
  EXPECT_EQ(texture::DecodeTile(2), 0);
  EXPECT_GE(rt.textures.TileTexels[2].size(), size_t{kTileTexelCapacity});
}

}  // namespace
}  // namespace kova::test
