// Tile set-up commands, texture scales and the texture-coordinate factors.
#include <gtest/gtest.h>

#include "dlist/dispatch.h"
#include "texture/tiles.h"
#include "texture_fixture.h"

namespace kova::test {
namespace {

using TileCommands = TextureTest;

TEST_F(TileCommands, SetTileDecodesEveryField) {
  // Has to be set before the commands run, since TlutType is expected to hold these two mode bits
  // afterwards.
  rs.rdp.OtherModeH = 3u << 14;  // IA 8.8 palette
  Run(Commands().settile(/*format*/ 2, /*size*/ 1, /*line*/ 5, /*tmem*/ 0x1A3, /*tile*/ 4,
                         /*palette*/ 9, /*cmt*/ 2, /*maskt*/ 3, /*shiftt*/ 11, /*cms*/ 1,
                         /*masks*/ 4, /*shifts*/ 7));
  const TileDescriptor &tile = rs.textures.Tiles[4];
  EXPECT_EQ(tile.format, 2);
  EXPECT_EQ(tile.size, 1);
  // The line field counts 8-byte words and is stored in bytes: 5 x 8 = 40.
  EXPECT_EQ(tile.line, 40u);
  EXPECT_EQ(tile.tmem, 0x1A3u);
  EXPECT_EQ(tile.palette, 9);
  // In the cms and cmt fields bit 1 is clamp and bit 0 is mirror, so cmt 2 clamps t and cms 1
  // mirrors s.
  EXPECT_EQ(tile.clamp_t, 1);
  EXPECT_EQ(tile.mirror_t, 0);
  EXPECT_EQ(tile.mask_t, 3);
  EXPECT_EQ(tile.shift_t, 11);
  EXPECT_EQ(tile.clamp_s, 0);
  EXPECT_EQ(tile.mirror_s, 1);
  EXPECT_EQ(tile.mask_s, 4);
  EXPECT_EQ(tile.shift_s, 7);
  // The size comes from the masks as a power of two: 1 << 4 wide and 1 << 3 high.
  EXPECT_EQ(tile.width, 16u);
  EXPECT_EQ(tile.height, 8u);
  EXPECT_EQ(rs.textures.TlutType, 3u);
  for (uint32_t other = 0; other < kTileCount; ++other) {
    if (other != 4) {
      EXPECT_EQ(rs.textures.Tiles[other].line, 0u) << "tile " << other;
    }
  }
}

TEST_F(TileCommands, LineOfA32BitTileCountsBothHalvesOfTmem) {
  Run(Commands()
          .settile(0, 3, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0)
          .settile(0, 2, 4, 0, 2, 0, 0, 0, 0, 0, 0, 0));
  // Both tiles ask for 4 words, or 32 bytes. Size 3 is 32-bit, whose line is doubled to 64; the
  // 16-bit tile keeps 32.
  EXPECT_EQ(rs.textures.Tiles[1].line, 64u);
  EXPECT_EQ(rs.textures.Tiles[2].line, 32u);
}

TEST_F(TileCommands, SetTileTakesItsSizeOnlyFromMasksOneToEight) {
  struct Case {
    uint8_t mask;
    uint32_t before;
    uint32_t after;
  };
  // A mask from 1 to 8 replaces the old size with 1 << mask, so 8 gives 256. With other masks an
  // existing size survives, and only a size of 0 is raised to 1.
  const Case cases[] = {
      {0, 40, 40}, {9, 40, 40},  {15, 40, 40},  // no mask, or too large: size kept
      {0, 0, 1},   {12, 0, 1},                  // a fresh tile becomes 1 wide
      {1, 40, 2},  {8, 40, 256},
  };
  for (const Case &c : cases) {
    // The outcome depends on the size already in the tile, so it is put back before each command
    // rather than inherited from the previous case.
    rs.textures.Tiles[3].width = c.before;
    rs.textures.Tiles[3].height = c.before;
    Run(Commands().settile(0, 2, 8, 0, 3, 0, 0, c.mask, 0, 0, c.mask, 0));
    EXPECT_EQ(rs.textures.Tiles[3].width, c.after) << "mask " << int{c.mask};
    EXPECT_EQ(rs.textures.Tiles[3].height, c.after) << "mask " << int{c.mask};
  }
}

TEST_F(TileCommands, SetTileSizeTakesWholeTexelsAndTheMaskedSize) {
  struct Case {
    // Two fraction bits are dropped before the size is taken, and both bounds are inclusive: 252
    // >> 2 is 63, and 0 to 63 makes 64 texels.
    uint32_t ul, lr;  // 10.2, used for both s and t
    uint8_t mask;
    uint32_t size;
    uint8_t clamp;  // after the command; set before it
    uint16_t lower, upper;
  };
  // In the fractional case 6 >> 2 is 1 and 255 >> 2 is 63, which leaves 63 texels. In the last
  // case 32 >> 2 is 8, below 1000, so 1024 is added and 1032 - 1000 + 1 gives 33. The stored
  // bounds are the unmasked ones, even where the mask makes the size smaller.
  const Case cases[] = {
      {0, 252, 5, 32, 1, 0, 63},         // 64 texels masked to 32: clamp kept for the bounds
      {0, 252, 7, 64, 1, 0, 63},         // mask above 6: the bounds decide
      {0, 124, 5, 32, 1, 0, 31},         // exactly the masked size: clamp kept
      {0, 252, 0, 64, 1, 0, 63},         // no mask
      {6, 255, 0, 63, 1, 1, 63},         // fractions truncated
      {4000, 32, 0, 33, 1, 1000, 1032},  // lower-right before upper-left: +1024
  };
  for (const Case &c : cases) {
    // The tile is set first because the size command works from the mask and the clamp flags left
    // there; cms and cmt 2 set clamp in both directions.
    Run(Commands()
            .settile(0, 2, 8, 0, 5, 0, 2, c.mask, 0, 2, c.mask, 0)
            .settilesize(5, c.ul, c.ul, c.lr, c.lr));
    const TileDescriptor &tile = rs.textures.Tiles[5];
    SCOPED_TRACE(testing::Message() << "ul " << c.ul << " lr " << c.lr << " mask " << int{c.mask});
    EXPECT_EQ(tile.uls, c.lower);
    EXPECT_EQ(tile.ult, c.lower);
    EXPECT_EQ(tile.lrs, c.upper);
    EXPECT_EQ(tile.lrt, c.upper);
    EXPECT_EQ(tile.width, c.size);
    EXPECT_EQ(tile.height, c.size);
    EXPECT_EQ(tile.clamp_s, c.clamp);
    EXPECT_EQ(tile.clamp_t, c.clamp);
    // With no shift the factor is the reciprocal of the final size, so it must be recomputed after
    // the mask has been applied.
    EXPECT_FLOAT_EQ(rs.textures.TileCoordScale[5].widthFactor, 1.0f / c.size);
  }
}

TEST_F(TileCommands, TextureScalesEveryTileAndSelectsTheCurrentOne) {
  struct Case {
    uint16_t raw;
    float scale;
  };
  // The raw value is a fraction of 65536, further divided by 32: 0x4000 is a quarter, hence 1/128.
  // 0xFFFF counts as a full 1, and so do 0 and 1, while 2 is already taken literally.
  const Case cases[] = {
      {0xFFFF, 1.0f / 32}, {0x8000, 1.0f / 64},    {0, 1.0f / 32},
      {1, 1.0f / 32},      {2, 2.0f / 65536 / 32}, {0x4000, 1.0f / 128},
  };
  for (const Case &c : cases) {
    // The t scale stays at one half throughout, so a mix-up of s and t would show. The tile
    // argument 5 selects the current tile but does not limit which tiles are scaled.
    Run(Commands().texture(c.raw, 0x8000, 5, 0x81));
    for (uint32_t i = 0; i < kTileCount; ++i) {
      SCOPED_TRACE(testing::Message() << "raw " << c.raw << " tile " << i);
      EXPECT_EQ(rs.textures.Tiles[i].scale_s, c.scale);
      EXPECT_EQ(rs.textures.Tiles[i].scale_t, 1.0f / 64);
      EXPECT_EQ(rs.textures.TileCoordScale[i].scaleS, c.scale);
      EXPECT_EQ(rs.textures.TileCoordScale[i].scaleT, 1.0f / 64);
    }
  }
  EXPECT_EQ(rs.textures.CurrentTileIndex, 5);
}

TEST_F(TileCommands, CoordinateFactorsFollowShiftsAndMirrors) {
  struct Case {
    uint8_t shift;
    uint8_t mirror;  // cms / cmt bit 0
    float factor;    // 1 / (32 scaled by the shift)
    float scale;
  };
  // Mask 5 makes the tile 32 wide. Shift 1 doubles that to 64, while fields 15 and 11 shift right
  // by 16 minus the field: 15 halves it to 16 and 11 brings it down to 1. Mirroring leaves the
  // factor alone and halves the scale instead.
  const Case cases[] = {
      {0, 0, 1.0f / 32, 1.0f / 32}, {1, 0, 1.0f / 64, 1.0f / 32}, {15, 0, 1.0f / 16, 1.0f / 32},
      {11, 0, 1.0f, 1.0f / 32},     {0, 1, 1.0f / 32, 1.0f / 64},
  };
  for (const Case &c : cases) {
    // The texture command comes first to give a base scale of 1/32, from which the set-tile
    // command then derives the mirrored scale.
    Run(Commands()
            .texture(0xFFFF, 0xFFFF, 0, 1)
            .settile(0, 2, 8, 0, 2, 0, c.mirror, 5, c.shift, c.mirror, 5, c.shift));
    const CoordScale &scale = rs.textures.TileCoordScale[2];
    SCOPED_TRACE(testing::Message() << "shift " << int{c.shift} << " mirror " << int{c.mirror});
    EXPECT_FLOAT_EQ(scale.widthFactor, c.factor);
    EXPECT_FLOAT_EQ(scale.heightFactor, c.factor);
    EXPECT_FLOAT_EQ(scale.scaleS, c.scale);
    EXPECT_FLOAT_EQ(scale.scaleT, c.scale);
  }
}

TEST_F(TileCommands, RightShiftOfANarrowTileGivesAFiniteFactor) {
  // One texel shifted right by 6 would truncate to nothing.
  rs.textures.Tiles[1].width = 1;
  rs.textures.Tiles[1].height = 2;
  rs.textures.Tiles[1].shift_s = 10;
  rs.textures.Tiles[1].shift_t = 15;
  // The fields were written directly, without a command, so the factors have to be recomputed by
  // hand. Field 10 is a right shift by 6, giving 1/64 of a texel and a factor of 64; field 15
  // halves the height of 2 to 1.
  texture::RescaleTile(1);
  EXPECT_FLOAT_EQ(rs.textures.TileCoordScale[1].widthFactor, 64.0f);
  EXPECT_FLOAT_EQ(rs.textures.TileCoordScale[1].heightFactor, 1.0f);
}

TEST_F(TileCommands, TheLoadingTileKeepsItsFactorsAtSetTile) {
  Run(Commands().settile(0, 2, 8, 0, 7, 0, 0, 5, 0, 0, 5, 0));
  // Mask 5 would give 1/32 on another tile, but tile 7 still holds its initial zero here. Its
  // factor appears only once the size command has run, with 124 >> 2 = 31 as the last texel.
  EXPECT_EQ(rs.textures.TileCoordScale[7].widthFactor, 0.0f);
  Run(Commands().settilesize(7, 0, 0, 124, 124));
  EXPECT_FLOAT_EQ(rs.textures.TileCoordScale[7].widthFactor, 1.0f / 32);
}

TEST_F(TileCommands, EveryFamilyMapsTheTileAndLoadCommands) {
  // Lists the opcodes that must reach the texture command in each family. Family 2 answers to both
  // 0xBB and 0xD7; the others have one of them.
  const struct {
    int family;
    std::initializer_list<uint8_t> texture;
  } families[] = {{0, {0xBB}}, {1, {0xBB}}, {2, {0xBB, 0xD7}}, {3, {0xBB}},
                  {4, {0xD7}}, {5, {0xBB}}, {6, {0xBB}},       {8, {0xD7}}};
  for (const auto &f : families) {
    const dlist::DispatchTable &t = dlist::FamilyTableFor(f.family)->handlers;
    for (uint8_t opcode : f.texture) {
      EXPECT_EQ(t[opcode], &texture::TextureCommand)
          << "family " << f.family << " opcode " << int{opcode};
    }
    // These five opcodes are the same in all the listed families; only the texture command moves.
    EXPECT_EQ(t[0xF0], &texture::LoadTlutCommand);
    EXPECT_EQ(t[0xF2], &texture::SetTileSizeCommand);
    EXPECT_EQ(t[0xF3], &texture::LoadBlockCommand);
    EXPECT_EQ(t[0xF4], &texture::LoadTileCommand);
    EXPECT_EQ(t[0xF5], &texture::SetTileCommand);
  }
  // The later layout's 0xBB is another command.
  EXPECT_NE(dlist::FamilyTableFor(4)->handlers[0xBB], &texture::TextureCommand);
  EXPECT_NE(dlist::FamilyTableFor(0)->handlers[0xD7], &texture::TextureCommand);

  // The checks above only compare handler pointers. This one runs a texture command built with
  // Commands(8) and looks for its effect, tile 6 becoming current.
  Run(Commands(8).texture(0xFFFF, 0xFFFF, 6, 1));
  EXPECT_EQ(rs.textures.CurrentTileIndex, 6);
}

}  // namespace
}  // namespace kova::test
