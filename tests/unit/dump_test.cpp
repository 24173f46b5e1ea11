// Texture and tile dumps: bitmap bytes, file names and counters, the info
// texts line by line, and files that cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "plugin_reset.h"
#include "temp_folder.h"
#include "texture/texels.h"
#include "texture/tiles.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

// The text split at its "\r\n" line ends; a last line without one is kept.
std::vector<std::string> Lines(const std::string &text) {
  // Empty lines are kept, and a line end that closes the text adds none after it: "a\r\n\r\nb\r\n"
  // gives "a", "" and "b".
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Compares line by line, so a failure names the line, then byte for byte.
void ExpectSameText(const std::string &actual, const std::string &expected) {
  const std::vector<std::string> a = Lines(actual), e = Lines(expected);
  for (size_t i = 0; i < std::max(a.size(), e.size()); ++i) {
    EXPECT_EQ(i < a.size() ? a[i] : "<missing>", i < e.size() ? e[i] : "<missing>")
        << "line " << i + 1;
  }
  // The lines alone would hide a difference in the last line end, which Lines drops.
  EXPECT_EQ(actual, expected);
}

// Runs each test with dumping on and a temporary folder as the executable's folder, where Tiles
// and Textures then appear. ResetPlugin comes first because the tests expect dump numbers to start
// at 0 and unset tile fields to hold their defaults.
class DumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlugin();
    // A fatal failure here ends the set-up and skips the test body, so no dump goes to a folder
    // with an empty path.
    ASSERT_FALSE(temp.path.empty());
    std::snprintf(rt.capture.ExecutableFolder, sizeof rt.capture.ExecutableFolder, "%s",
                  temp.Text().c_str());
    rs.settings.DumpTexture = 1;
  }
  // rs outlives the test, so dumping is switched off before later tests decode tiles.
  void TearDown() override { rs.settings.DumpTexture = 0; }

  // The fixture does not create these folders: a dump does, and tests check that a folder is
  // absent when nothing should have been written to it.
  fs::path Tiles() const { return temp.path / "Tiles"; }
  fs::path Textures() const { return temp.path / "Textures"; }

  TempFolder temp;
};

// Two rows of three texels, top row first.
const std::vector<Texel> kImage3x2 = {
    {1, 2, 3, 4},     {5, 6, 7, 8},     {9, 10, 11, 12},
    {13, 14, 15, 16}, {17, 18, 19, 20}, {21, 22, 23, 24},
};

// The 54 bytes in front of the pixels: a file header of 14 and an info header of 40. The pixels
// count as 3 x 2 x 3 = 18 bytes, so the file size says 54 + 18 = 72, though each 9-byte row is
// padded to 12 and the file holds 78. Numbers are little-endian: C4 0E is 0x0EC4 = 3780.
std::vector<uint8_t> BitmapHeader3x2() {
  return {
      'B',  'M',  72, 0, 0, 0,  // file size without the row padding
      0,    0,    0,  0,        //
      54,   0,    0,  0,        // pixel data offset
      40,   0,    0,  0,        // info header size
      3,    0,    0,  0,        // width
      2,    0,    0,  0,        // height
      1,    0,                  // planes
      24,   0,                  // bits per pixel
      0,    0,    0,  0,        // no compression
      18,   0,    0,  0,        // pixel bytes without the padding
      0xC4, 0x0E, 0,  0,        // 3780 pixels per metre
      0xC4, 0x0E, 0,  0,        //
      0,    0,    0,  0, 0, 0, 0, 0,
  };
}

TEST_F(DumpTest, ATextureOfThreeByTwoGivesPaddedBottomUpBitmaps) {
  capture::WriteTextureDump(kImage3x2.data(), 3, 2, 0, 0);

  // Bitmap pixels are stored blue, green, red, so the texel 13, 14, 15, 16 that opens the lower
  // row becomes 15, 14, 13. Three zero bytes bring each row of 9 to a multiple of 4.
  std::vector<uint8_t> color = BitmapHeader3x2();
  color.insert(color.end(), {15, 14, 13, 19, 18, 17, 23, 22, 21, 0, 0, 0,  // bottom row first
                             3,  2,  1,  7,  6,  5,  11, 10, 9,  0, 0, 0});
  // The alpha picture repeats a texel's fourth value in all three channels: 13, 14, 15, 16 gives
  // 16, 16, 16.
  std::vector<uint8_t> alpha = BitmapHeader3x2();
  alpha.insert(alpha.end(), {16, 16, 16, 20, 20, 20, 24, 24, 24, 0, 0, 0,  //
                             4,  4,  4,  8,  8,  8,  12, 12, 12, 0, 0, 0});
  EXPECT_EQ(ReadFileBytes(Textures() / "Texture0000_RGB.bmp"), color);
  EXPECT_EQ(ReadFileBytes(Textures() / "Texture0000_Alpha.bmp"), alpha);
  EXPECT_EQ(rt.capture.TextureDumpNumber, 1);
}

TEST_F(DumpTest, DecodedTilesAreDumpedUnderTheNextNumberWhileDumpingIsOn) {
  TileDescriptor &tile = rs.textures.Tiles[1];
  tile.format = 4;  // I 8
  tile.size = 1;
  tile.width = 2;
  tile.height = 1;
  tile.line = 8;
  rs.textures.Tmem[0] = 0x7B;
  rs.textures.Tmem[1] = 0x01;

  // The dump is made by decoding itself: a DecodeTile that succeeds, returning 0, writes two
  // pictures and a text under one number.
  ASSERT_EQ(texture::DecodeTile(1), 0);
  EXPECT_EQ(FileNames(Tiles()), (std::vector<std::string>{"Tile0000_Alpha.bmp", "Tile0000_Info.txt",
                                                          "Tile0000_RGB.bmp"}));
  EXPECT_EQ(
      ReadFileBytes(Tiles() / "Tile0000_RGB.bmp"),
      capture::EncodeBitmap(texture::TileTexels(tile).data(), 2, 1, capture::BitmapPicture::Color));
  EXPECT_EQ(
      ReadFileBytes(Tiles() / "Tile0000_Alpha.bmp"),
      capture::EncodeBitmap(texture::TileTexels(tile).data(), 2, 1, capture::BitmapPicture::Alpha));
  const std::vector<uint8_t> color = ReadFileBytes(Tiles() / "Tile0000_RGB.bmp");
  ASSERT_GT(color.size(), 54u);
  // The comparisons above use the dump's own encoder, so one byte is checked against texture
  // memory: offset 54 is the first pixel's blue, which the intensity 0x7B fills.
  EXPECT_EQ(color[54], 0x7B);

  // The same tile decoded again gets a second set of files under number 1, and the third decode,
  // with dumping off, adds nothing: 2 x 3 = 6 files.
  ASSERT_EQ(texture::DecodeTile(1), 0);
  rs.settings.DumpTexture = 0;
  ASSERT_EQ(texture::DecodeTile(1), 0);
  EXPECT_EQ(FileNames(Tiles()).size(), 6u);
  EXPECT_TRUE(fs::exists(Tiles() / "Tile0001_Info.txt"));
  EXPECT_EQ(rt.capture.TileDumpNumber, 2);
  EXPECT_FALSE(fs::exists(Textures()));
}

// Tile index of 8-bit intensity texels, width x height, one line of texture
// memory a row.
TileDescriptor &IntensityTile(uint32_t index, uint32_t width, uint32_t height) {
  TileDescriptor &tile = rs.textures.Tiles[index];
  tile.format = 4;  // I
  tile.size = 1;    // 8 bits
  tile.width = width;
  tile.height = height;
  tile.line = 8;
  return tile;
}

TEST_F(DumpTest, ADecodedTileIsDumpedWithItsIndexAndSizeButARefusedOneIsNot) {
  const TileDescriptor &tile = IntensityTile(2, 3, 5);
  ASSERT_EQ(texture::DecodeTile(2), 0);
  ExpectSameText(ReadFileText(Tiles() / "Tile0000_Info.txt"), capture::TileInfoText(2, tile, 3, 5));
  EXPECT_EQ(
      ReadFileBytes(Tiles() / "Tile0000_RGB.bmp"),
      capture::EncodeBitmap(texture::TileTexels(tile).data(), 3, 5, capture::BitmapPicture::Color));

  // Refused for its size, this tile uses up no number, so the counter stays at 1 with the first
  // tile's three files.
  IntensityTile(4, 512, 512);
  EXPECT_EQ(texture::DecodeTile(4), texture::kDecodeTooLarge);
  EXPECT_EQ(rt.capture.TileDumpNumber, 1);
  EXPECT_EQ(FileNames(Tiles()).size(), 3u);
}

TEST_F(DumpTest, TileInfoListsEveryFieldInOrder) {
  TileDescriptor tile;
  tile.format = 2;
  tile.size = 1;
  tile.line = 16;
  tile.tmem = 0x100;
  tile.palette = 5;
  tile.length = 33;
  tile.clamp_s = 1;
  tile.mask_s = 5;
  tile.shift_s = 10;
  tile.mirror_t = 1;
  tile.mask_t = 4;
  tile.uls = 2;
  tile.ult = 3;
  tile.lrs = 0x21;
  tile.lrt = 0x12;
  tile.swapped = 1;
  tile.pitch = 0x20;
  tile.line_width = 0x40;
  tile.load_kind = RDP_LOADTILE;
  tile.crc = static_cast<int32_t>(0x89ABCDEF);
  // A made-up address: it is there to be printed, as the texels are handed to the dump separately.
  tile.address = reinterpret_cast<const uint8_t *>(uintptr_t{0x1234ABCD});
  tile.offset = 0x123456;
  rs.rdp.CycleType = 1;
  rs.combiner.keys = {
      .ColorKey1 = 0x8F1F, .AlphaKey1 = 0x1FF, .ColorKey2 = 0x1234, .AlphaKey2 = 0x3A};
  rs.textures.TexMode = 0x103;
  rs.textures.Tlut.PaletteCrc = 0xCAFEF00D;
  // Different from PaletteCrc, so an 8-bit tile that showed its bank's checksum would fail the
  // comparison.
  rs.textures.Tlut.BankCrc[5] = 0x0BADBEEF;
  TileDescriptor &load = rs.textures.Tiles[7];
  load.uls = 1;
  load.ult = 0x22;
  load.lrs = 0x3F;
  load.lrt = 0x1F;
  rt.capture.TextureDumpNumber = 7;
  const std::vector<Texel> texels(16 * 8);

  // The descriptor's own width and height are not set; the size in the text comes from the
  // arguments 16 and 8.
  capture::WriteTileDump(3, tile, texels.data(), 16, 8);

  ExpectSameText(
      ReadFileText(Tiles() / "Tile0000_Info.txt"),
      "Tile = 3\r\n"
      "Width = 16, Height = 8\r\n"
      "Mode = 1, cycle1C = 8f1f, cycle2C = 1234, cycle1A = 1ff, cycle2A = 3a\r\n"
      "format = CI, size = 8bit, line = 16, tmem = 00000100, Palette = 5, Length = 33\r\n"
      "clamp_s = 1, mirror_s = 0, mask_s = 5, shift_s = a\r\n"
      "clamp_t = 0, mirror_t = 1, mask_t = 4, shift_t = 0\r\n"
      "uls = 2, ult = 3, lrs = 21, lrt = 12\r\n"
      "Swaped = 1, Pitch = 20, LineWidth = 40\r\n"
      "set by: RDP_LOADTILE\r\n"
      "CRC = 89abcdef, Palette CRC = cafef00d\r\n"  // 8-bit: the whole palette's
      "TexMode = 00000103\r\n"
      "Address = 1234abcd, Offset = 00123456\r\n"
      "load_tile:\r\n"
      "uls = 1, ult = 22, lrs = 3f, lrt = 1f\r\n"
      "Texture = 0007");
}

TEST_F(DumpTest, TileInfoNamesTheFormatSizeLoadAndPaletteChecksum) {
  // Each bank gets its own checksum, 0xB0 plus its number, so the text shows which was read:
  // palette 5 gives b5. The 4-bit cases expect the bank's checksum whatever their format, the
  // larger sizes that of the whole palette.
  for (uint32_t bank = 0; bank < 16; ++bank) rs.textures.Tlut.BankCrc[bank] = 0xB0 + bank;
  rs.textures.Tlut.PaletteCrc = 0x600D;
  struct Case {
    uint8_t format, size, palette;
    int32_t loadKind;
    const char *formatLine, *loadLine, *crcLine;
  } cases[] = {
      {2, 0, 5, RDP_LOADBLOCK, "format = CI, size = 4bit", "set by: RDP_LOADBLOCK",
       "Palette CRC = 000000b5"},
      {0, 0, 0, RDP_LOADTILE, "format = RGBA, size = 4bit", "set by: RDP_LOADTILE",
       "Palette CRC = 000000b0"},
      {2, 1, 5, RDPTD_LOAD_NOT_SET, "format = CI, size = 8bit", "set by: RDP_LOAD_NOT_SET",
       "Palette CRC = 0000600d"},
      {3, 2, 5, 0, "format = IA, size = 16bit", "set by: RDP_LOAD_NOT_SET",
       "Palette CRC = 0000600d"},
      {4, 3, 0, 0, "format = I, size = 32bit", "set by: RDP_LOAD_NOT_SET",
       "Palette CRC = 0000600d"},
      {1, 2, 0, 0, "format = YUV, size = 16bit", "set by: RDP_LOAD_NOT_SET",
       "Palette CRC = 0000600d"},
      {5, 2, 0, 0, "format = ?, size = 16bit", "set by: RDP_LOAD_NOT_SET",
       "Palette CRC = 0000600d"},
  };
  for (const Case &c : cases) {
    TileDescriptor tile;
    tile.format = c.format;
    tile.size = c.size;
    tile.palette = c.palette;
    tile.load_kind = c.loadKind;
    const std::vector<std::string> lines = Lines(capture::TileInfoText(0, tile, 1, 1));
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[3].substr(0, lines[3].find(", line")), c.formatLine);
    EXPECT_EQ(lines[8], c.loadLine);
    EXPECT_EQ(lines[9].substr(lines[9].find("Palette CRC")), c.crcLine) << c.formatLine;
  }
}

TEST_F(DumpTest, TextureInfoDescribesBlenderBufferAndTheTilesInUse) {
  rs.rdp.CycleType = 1;
  rs.combiner.keys = {
      .ColorKey1 = 0xE4F1, .AlphaKey1 = 0x1F1, .ColorKey2 = 0x1FFF, .AlphaKey2 = 0xFFF};
  // Blender word 0xDB79: cycle 1 = fog x shade + mem x 1, cycle 2 = mem x 0 + fog x a_mem.
  rs.rdp.OtherModeL = 0xDB790000 | 0x0C30;
  // Texture 0 is the current tile and texture 1 the one after it, here tiles 2 and 3, filled
  // differently to keep their blocks apart.
  rs.textures.CurrentTileIndex = 2;
  rs.textures.TexMode = 0x0301;  // texture 0's colour, texture 1's colour and alpha
  rs.textures.Tlut.PaletteCrc = 0x11112222;
  rs.textures.Tlut.BankCrc[2] = 0x33334444;
  TileDescriptor *tiles = rs.textures.Tiles;
  TileDescriptor &t0 = tiles[2];
  t0.size = 2;
  t0.line = 16;
  t0.width = 8;
  t0.height = 4;
  t0.slot = 2;
  t0.crc = 0x2222;
  t0.offset = 0x1000;
  TileDescriptor &t1 = tiles[3];
  t1.format = 2;
  t1.line = 8;
  t1.tmem = 0x80;
  t1.palette = 2;
  t1.clamp_t = 1;
  t1.width = 16;
  t1.height = 16;
  t1.slot = 3;
  t1.uls = 4;
  t1.crc = 0x3333;
  t1.swapped = 1;
  // Tile 7 has a block of its own and also supplies the load_tile lines that end each block. Its
  // load kind and length are set, yet this text shows neither, unlike a tile's info.
  tiles[7].uls = 0;
  tiles[7].lrs = 0x7F;
  tiles[7].lrt = 0xF;
  tiles[7].load_kind = RDP_LOADBLOCK;
  tiles[7].length = 0x41;

  // 3 x 2 is the picture's size and heads the text, while the tile blocks print the descriptors'
  // own sizes. 4 and 0x12C000 appear as BufferIdx and BufferAddr.
  capture::WriteTextureDump(kImage3x2.data(), 3, 2, 4, 0x12C000);

  const std::string loadTile = "load_tile:\r\nuls = 0, ult = 0, lrs = 7f, lrt = f\r\n";
  // The blender word is read from the top in two-bit fields, cycle 1 and cycle 2 in turn. 0xDB79
  // is 3 1 2 3 1 3 2 1, so cycle 1 gets 3 2 1 2 (fog, shade alpha, memory, 1) and cycle 2 gets 1 3
  // 3 1 (memory, 0, fog, memory alpha).
  ExpectSameText(
      ReadFileText(Textures() / "Texture0000_Info.txt"),
      "Width = 3, Height = 2, Tile no. = 2\r\n"
      "Mode = 1, cycle1C = e4f1, cycle2C = 1fff, cycle1A = 1f1, cycle2A = fff\r\n"
      "\r\n"
      "BLENDER: db79\r\n"
      "c1:         bl_clr_fog (1),         bl_a_shade (1),         bl_clr_mem (1),         "
      "bl_1 (1)\r\n"
      "c2:         bl_clr_mem (2),         bl_0 (2),         bl_clr_fog (2),         "
      "bl_a_mem (2)\r\n"
      "BufferIdx = 4, BufferAddr = 12c000\r\n"
      // Texture 0: the current tile.
      "\r\nTile = 2\r\n"
      "Width = 8, Height = 4\r\n"
      "format = RGBA, size = 16bit, line = 16, tmem = 00000000, Palette = 0\r\n"
      "clamp_s = 0, mirror_s = 0, mask_s = 0, shift_s = 0\r\n"
      "clamp_t = 0, mirror_t = 0, mask_t = 0, shift_t = 0\r\n"
      "uls = 0, ult = 0, lrs = 0, lrt = 0\r\n"
      "Swaped = 0, Pitch = 0, LineWidth = 0\r\n"
      "CRC = 00002222, Palette CRC = 11112222\r\n"
      "Address = 00000000, Offset = 00001000\r\n" +
          loadTile +
          // Texture 1: the tile after it, 4-bit, so its palette bank's checksum.
          "\r\nTile = 3\r\n"
          "Width = 16, Height = 16\r\n"
          "format = CI, size = 4bit, line = 8, tmem = 00000080, Palette = 2\r\n"
          "clamp_s = 0, mirror_s = 0, mask_s = 0, shift_s = 0\r\n"
          "clamp_t = 1, mirror_t = 0, mask_t = 0, shift_t = 0\r\n"
          "uls = 4, ult = 0, lrs = 0, lrt = 0\r\n"
          "Swaped = 1, Pitch = 0, LineWidth = 0\r\n"
          "CRC = 00003333, Palette CRC = 33334444\r\n"
          "Address = 00000000, Offset = 00000000\r\n" +
          loadTile +
          // Tile 7, the load tile.
          "\r\nTile = 7\r\n"
          "Width = 0, Height = 0\r\n"
          "format = RGBA, size = 4bit, line = 0, tmem = 00000000, Palette = 0\r\n"
          "clamp_s = 0, mirror_s = 0, mask_s = 0, shift_s = 0\r\n"
          "clamp_t = 0, mirror_t = 0, mask_t = 0, shift_t = 0\r\n"
          "uls = 0, ult = 0, lrs = 7f, lrt = f\r\n"
          "Swaped = 0, Pitch = 0, LineWidth = 0\r\n"
          "CRC = 00000000, Palette CRC = 00000000\r\n"
          "Address = 00000000, Offset = 00000000\r\n" +
          loadTile + "\r\nTexMode = 00000301\r\n");
}

TEST_F(DumpTest, TextureInfoHasABlockForEachTextureUsedAndTileSeven) {
  rs.textures.CurrentTileIndex = 7;  // texture 1 is then tile 0
  rs.textures.Tiles[7].slot = 7;
  // 0x0020 is bit 5 and brings in texture 0, here tile 7; 0x2000 is bit 13 and brings in texture
  // 1, tile 0. The load tile's block closes each list whatever the mode, so tile 7 can occur
  // twice.
  struct Case {
    uint32_t texMode;
    std::vector<std::string> tiles;
  } cases[] = {
      {0x0000, {"Tile = 7"}},
      {0x0020, {"Tile = 7", "Tile = 7"}},
      {0x2000, {"Tile = 0", "Tile = 7"}},
      {0x3F3F, {"Tile = 7", "Tile = 0", "Tile = 7"}},
      {0x00C0, {"Tile = 7"}},  // bits 6 and 7 name no texture
  };
  for (const Case &c : cases) {
    rs.textures.TexMode = c.texMode;
    std::vector<std::string> blocks;
    for (const std::string &line : Lines(capture::TextureInfoText(1, 1, 0, 0))) {
      if (line.starts_with("Tile = ")) blocks.push_back(line);
    }
    EXPECT_EQ(blocks, c.tiles) << std::hex << c.texMode;
  }
}

TEST_F(DumpTest, TextureDumpsWaitForTheSetting) {
  rs.settings.DumpTexture = 0;
  capture::WriteTextureDump(kImage3x2.data(), 3, 2, 0, 0);
  EXPECT_FALSE(fs::exists(Textures()));
  // A dump that is skipped uses up no number, so the first one written later would still be 0000.
  EXPECT_EQ(rt.capture.TextureDumpNumber, 0);
}

TEST_F(DumpTest, ExistingFilesAreReplaced) {
  fs::create_directory(Tiles());
  std::FILE *old = std::fopen((Tiles() / "Tile0000_Info.txt").c_str(), "wb");
  ASSERT_NE(old, nullptr);
  // Longer than the text that replaces it, so old bytes left behind its end would break the
  // comparison.
  const std::string filler(4096, 'x');
  std::fwrite(filler.data(), 1, filler.size(), old);
  std::fclose(old);
  const TileDescriptor tile;
  capture::WriteTileDump(0, tile, kImage3x2.data(), 3, 2);
  EXPECT_EQ(ReadFileText(Tiles() / "Tile0000_Info.txt"), capture::TileInfoText(0, tile, 3, 2));
}

TEST_F(DumpTest, FilesThatCannotBeOpenedAreSkipped) {
  const TileDescriptor tile;
  // A plain file where the Tiles folder belongs: nothing can be written.
  std::fclose(std::fopen(Tiles().c_str(), "w"));
  // A dump that fails still takes its number, which is why the next one below is 0001.
  capture::WriteTileDump(0, tile, kImage3x2.data(), 3, 2);
  EXPECT_TRUE(fs::is_regular_file(Tiles()));
  EXPECT_EQ(rt.capture.TileDumpNumber, 1);

  // A folder in place of one file: the other two are still written.
  fs::remove(Tiles());
  // Makes the Tiles folder again, along with a folder that stands where the colour picture's file
  // belongs.
  fs::create_directories(Tiles() / "Tile0001_RGB.bmp");
  capture::WriteTileDump(0, tile, kImage3x2.data(), 3, 2);
  EXPECT_TRUE(fs::is_directory(Tiles() / "Tile0001_RGB.bmp"));
  EXPECT_TRUE(fs::is_regular_file(Tiles() / "Tile0001_Alpha.bmp"));
  EXPECT_TRUE(fs::is_regular_file(Tiles() / "Tile0001_Info.txt"));
  EXPECT_EQ(rt.capture.TileDumpNumber, 2);
}

}  // namespace
}  // namespace kova::test
