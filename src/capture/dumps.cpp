/*
 * Describes decoded tiles and uploaded textures as text and writes that text beside a colour and
 * an alpha bitmap. Each of the two writers takes a number from its own counter, has the text built
 * piece by piece by the Append helpers, and hands text and texels to WriteDump, which forms the
 * paths and writes the files. Much of the text is read from rs at the moment of the call, so a
 * dump has to be made while the state belonging to the image is still in place.
 */
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <utility>

#include "capture/capture.h"
#include "platform/platform.h"

namespace kova::capture {

namespace {

// Looked up with the low three bits of the format, so the table needs all eight entries; 5 to 7
// print as "?".
constexpr const char *kFormatNames[8] = {"RGBA", "YUV", "CI", "IA", "I", "?", "?", "?"};
constexpr const char *kSizeNames[4] = {"4bit", "8bit", "16bit", "32bit"};

// The blender's selector names per cycle, as the dumps print them.
struct BlenderNames {
  const char *color[4];   // P and M
  const char *alpha[4];   // A
  const char *factor[4];  // B
};
constexpr BlenderNames kBlenderCycle1 = {
    {"        bl_clr_in (1)", "        bl_clr_mem (1)", "        bl_clr_bl (1)",
     "        bl_clr_fog (1)"},
    {"        bl_a_in (1)", "        bl_a_fog (1)", "        bl_a_shade (1)", "        bl_0 (1)"},
    {"        bl_1ma (1)", "        bl_a_mem (1)", "        bl_1 (1)", "        bl_0 (1)"},
};
constexpr BlenderNames kBlenderCycle2 = {
    {"        bl_clr_in (2)", "        bl_clr_mem (2)", "        bl_clr_bl (2)",
     "        bl_clr_fog (2)"},
    {"        bl_a_in (2)", "        bl_a_fog (2)", "        bl_a_shade (2)", "        bl_0 (2)"},
    {"        bl_1ma (2)", "        bl_a_mem (2)", "        bl_1 (2)", "        bl_0 (2)"},
};

// Adds one formatted piece of at most 255 characters. The attribute lets the compiler check the
// arguments against the format.
__attribute__((format(printf, 2, 3))) void Append(std::string &text, const char *format, ...) {
  char line[256];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length <= 0) return;
  // vsnprintf returns the length it wanted, not what it stored: for a piece of 300 characters only
  // the 255 in the buffer may be copied.
  text.append(line, std::min(static_cast<size_t>(length), sizeof line - 1));
}

// The %i conversions take a signed int, while many of the printed fields are unsigned.
int Int(uint32_t value) { return static_cast<int>(value); }

// The caller passes the line end because a tile's text goes straight on, while a texture's leaves
// an empty line.
void AppendModeLine(std::string &text, const char *end) {
  const CombinerKeys &keys = rs.combiner.keys;
  Append(text, "Mode = %i, cycle1C = %x, cycle2C = %x, cycle1A = %x, cycle2A = %x%s",
         rs.rdp.CycleType, keys.ColorKey1, keys.ColorKey2, keys.AlphaKey1, keys.AlphaKey2, end);
}

void AppendFormatLine(std::string &text, const TileDescriptor &tile, bool withLength) {
  Append(text, "format = %s, size = %s, line = %i, tmem = %08x, Palette = %i",
         kFormatNames[tile.format & 7], kSizeNames[tile.size & 3], Int(tile.line), tile.tmem,
         tile.palette);
  if (withLength) Append(text, ", Length = %i", Int(tile.length));
  text += "\r\n";
}

// Wrapping, bounds and the load that filled the tile.
void AppendSamplingLines(std::string &text, const TileDescriptor &tile) {
  Append(text, "clamp_s = %x, mirror_s = %x, mask_s = %x, shift_s = %x\r\n", tile.clamp_s,
         tile.mirror_s, tile.mask_s, tile.shift_s);
  Append(text, "clamp_t = %x, mirror_t = %x, mask_t = %x, shift_t = %x\r\n", tile.clamp_t,
         tile.mirror_t, tile.mask_t, tile.shift_t);
  Append(text, "uls = %x, ult = %x, lrs = %x, lrt = %x\r\n", tile.uls, tile.ult, tile.lrs,
         tile.lrt);
  Append(text, "Swaped = %x, Pitch = %x, LineWidth = %x\r\n", tile.swapped, tile.pitch,
         tile.line_width);
}

void AppendCrcLine(std::string &text, const TileDescriptor &tile) {
  // A 4-bit tile reads one bank of the palette, an 8-bit tile all of it.
  const PaletteStore &palette = rs.textures.Tlut;
  const uint32_t paletteCrc =
      tile.size == kSize4Bit ? palette.BankCrc[tile.palette & 15] : palette.PaletteCrc;
  Append(text, "CRC = %08x, Palette CRC = %08x\r\n", static_cast<uint32_t>(tile.crc), paletteCrc);
}

void AppendOriginLines(std::string &text, const TileDescriptor &tile) {
  // The host address is diagnostic only: its low 32 bits are printed.
  const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tile.address));
  Append(text, "Address = %08x, Offset = %08x\r\n", address, tile.offset);
  // The load bounds come from tile 7 as it stands now, whichever tile is being described.
  const TileDescriptor &load = rs.textures.Tiles[7];
  Append(text, "load_tile:\r\nuls = %x, ult = %x, lrs = %x, lrt = %x\r\n", load.uls, load.ult,
         load.lrs, load.lrt);
}

const char *LoadKindText(int32_t kind) {
  switch (kind) {
    case RDP_LOADBLOCK: return "set by: RDP_LOADBLOCK\r\n";
    case RDP_LOADTILE: return "set by: RDP_LOADTILE\r\n";
    default: return "set by: RDP_LOAD_NOT_SET\r\n";
  }
}

// The index shown is passed apart from the tile, so the block for tile 7 prints 7 whatever its
// slot field holds.
void AppendTileBlock(std::string &text, uint32_t shownIndex, const TileDescriptor &tile) {
  Append(text, "\r\nTile = %i\r\n", Int(shownIndex));
  Append(text, "Width = %i, Height = %i\r\n", Int(tile.width), Int(tile.height));
  AppendFormatLine(text, tile, false);
  AppendSamplingLines(text, tile);
  AppendCrcLine(text, tile);
  AppendOriginLines(text, tile);
}

void AppendBlenderLines(std::string &text) {
  // The blender selectors fill the upper half of the word.
  const uint32_t word = rs.rdp.OtherModeL >> 16;
  // Cycle 1 selects P, A, M, B in bits 14-15, 10-11, 6-7, 2-3; cycle 2 in
  // the two bits below each.
  const auto names = [word](const BlenderNames &n, uint32_t shift) {
    // A word of c811 gives cycle 1 the selectors 3, 2, 0, 0 (bl_clr_fog, bl_a_shade, bl_clr_in,
    // bl_1ma) and cycle 2 the selectors 0, 0, 1, 1 (bl_clr_in, bl_a_in, bl_clr_mem, bl_a_mem).
    return std::array<const char *, 4>{
        n.color[(word >> (12 + shift)) & 3], n.alpha[(word >> (8 + shift)) & 3],
        n.color[(word >> (4 + shift)) & 3], n.factor[(word >> shift) & 3]};
  };
  const auto c1 = names(kBlenderCycle1, 2);
  const auto c2 = names(kBlenderCycle2, 0);
  Append(text, "BLENDER: %04x\r\n", word);
  Append(text, "c1: %s, %s, %s, %s\r\n", c1[0], c1[1], c1[2], c1[3]);
  Append(text, "c2: %s, %s, %s, %s\r\n", c2[0], c2[1], c2[2], c2[3]);
}

// Writes <folder>/<name>NNNN_RGB.bmp, _Alpha.bmp and _Info.txt.
void WriteDump(const char *folderName, const char *fileName, int32_t number, const Texel *texels,
               uint32_t width, uint32_t height, const std::string &info) {
  const char *base = ExecutableFolderText();
  if (base == nullptr) return;
  const std::string folder = std::string(base) + folderName;
  // The result is not needed: without the folder the writes below fail and are skipped.
  EnsureFolder(folder.c_str());
  char stem[32];
  // Pads to at least four digits, so number 12 of "Tile" gives Tile0012, and 10000 simply grows to
  // five.
  std::snprintf(stem, sizeof stem, "%c%s%04i", platform::kPathSeparator, fileName, number);
  const std::string path = folder + stem;
  for (const auto &[suffix, picture] : {std::pair{"_RGB.bmp", BitmapPicture::Color},
                                        std::pair{"_Alpha.bmp", BitmapPicture::Alpha}}) {
    // Without texels the description is still written, alone.
    if (texels == nullptr) break;
    const std::vector<uint8_t> bitmap = EncodeBitmap(texels, width, height, picture);
    WriteWholeFile(path + suffix, bitmap.data(), bitmap.size());
  }
  WriteWholeFile(path + "_Info.txt", info.data(), info.size());
}

// Returns the number to use and moves the counter on. The addition is unsigned because a signed
// overflow at the largest value would be undefined.
int32_t NextNumber(int32_t &counter) {
  const int32_t number = counter;
  counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1);
  return number;
}

}  // namespace

// Width and height are those of the decoded image, passed by the caller; the tile's own fields are
// not used for them.
std::string TileInfoText(uint32_t index, const TileDescriptor &tile, uint32_t width,
                         uint32_t height) {
  std::string text;
  Append(text, "Tile = %i\r\n", Int(index));
  Append(text, "Width = %i, Height = %i\r\n", Int(width), Int(height));
  AppendModeLine(text, "\r\n");
  AppendFormatLine(text, tile, true);
  AppendSamplingLines(text, tile);
  text += LoadKindText(tile.load_kind);
  AppendCrcLine(text, tile);
  Append(text, "TexMode = %08x\r\n", rs.textures.TexMode);
  AppendOriginLines(text, tile);
  // The counter moves only in WriteTextureDump, so this is the number the next texture dump will
  // take. At 5 the tile's text says 0005, which links it to a texture dumped after it.
  Append(text, "Texture = %04i", rt.capture.TextureDumpNumber);
  return text;
}

std::string TextureInfoText(uint32_t width, uint32_t height, int32_t bufferIndex,
                            uint32_t bufferAddress) {
  const TextureState &textures = rs.textures;
  // The mask keeps the index within the eight tiles.
  const uint32_t current = static_cast<uint32_t>(textures.CurrentTileIndex) & 7;
  std::string text;
  Append(text, "Width = %i, Height = %i, Tile no. = %i\r\n", Int(width), Int(height), Int(current));
  AppendModeLine(text, "\r\n\r\n");
  AppendBlenderLines(text);
  Append(text, "BufferIdx = %i, BufferAddr = %x\r\n", bufferIndex, bufferAddress);
  // The two flags are tested apart, so the text may hold both blocks, one or neither before the
  // one for tile 7.
  if (textures.TexMode & texmode::Texture0) {
    const TileDescriptor &tile = textures.Tiles[current];
    AppendTileBlock(text, tile.slot, tile);
  }
  if (textures.TexMode & texmode::Texture1) {
    // The second texture uses the tile after the current one, and tile 7 wraps round to tile 0.
    const TileDescriptor &tile = textures.Tiles[(current + 1) & 7];
    AppendTileBlock(text, tile.slot, tile);
  }
  AppendTileBlock(text, 7, textures.Tiles[7]);
  Append(text, "\r\nTexMode = %08x\r\n", textures.TexMode);
  return text;
}

void WriteTileDump(uint32_t index, const TileDescriptor &tile, const Texel *texels, uint32_t width,
                   uint32_t height) {
  // Taken before anything can fail, so a skipped dump leaves a gap in the numbers rather than
  // sharing one with the next tile. The DumpTexture setting is not tested here; the caller does
  // that.
  const int32_t number = NextNumber(rt.capture.TileDumpNumber);
  try {
    const std::string info = TileInfoText(index, tile, width, height);
    WriteDump("Tiles", "Tile", number, texels, width, height, info);
  } catch (const std::bad_alloc &) {
    // A dump that does not fit in memory is skipped; the game goes on.
  }
}

void WriteTextureDump(const Texel *image, uint32_t width, uint32_t height, int32_t bufferIndex,
                      uint32_t bufferAddress) {
  // Leaves before the counter moves, so numbers are used up only while dumping is on.
  if (!rs.settings.DumpTexture) return;
  // The same value a caller sees in TextureDumpNumber just before the call.
  const int32_t number = NextNumber(rt.capture.TextureDumpNumber);
  try {
    const std::string info = TextureInfoText(width, height, bufferIndex, bufferAddress);
    WriteDump("Textures", "Texture", number, image, width, height, info);
  } catch (const std::bad_alloc &) {
    // As for tiles.
  }
}

}  // namespace kova::capture
