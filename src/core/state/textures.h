// Tiles, texture memory and the palette.
#pragma once

#include <cstdint>

namespace kova {

// The rasteriser's texture memory.
inline constexpr uint32_t kTmemSize = 16384;
inline constexpr uint32_t kTileCount = 8;
inline constexpr uint32_t kLoadRecordCount = 1024;
// Room in a tile's texel buffer: mirrored and repeated copies of a decoded
// tile are built in place by the texture cache.
inline constexpr uint32_t kTileTexelCapacity = 1048576;

// Texel formats and sizes of tiles and texture images.
enum TexelFormat : uint8_t {
  kFormatRgba = 0,
  kFormatYuv = 1,
  kFormatCi = 2,  // colour indexed: entries of the palette in Tmem
  kFormatIa = 3,
  kFormatI = 4,
};
enum TexelSize : uint8_t {
  kSize4Bit = 0,
  kSize8Bit = 1,
  kSize16Bit = 2,
  kSize32Bit = 3,
};

// The TLUT type, OtherModeH bits 14-15: type 3 reads palette entries as
// IA 8.8, any other as RGBA 5551.
inline constexpr uint32_t kTlutTypeIa16 = 3;
inline uint32_t TlutTypeOf(uint32_t otherModeH) { return (otherModeH >> 14) & 3; }

// Load kind of a tile descriptor: which command last filled its texels.
enum TileLoadKind : int32_t {
  RDPTD_LOAD_NOT_SET = -1,
  RDP_LOADBLOCK = 1,
  RDP_LOADTILE = 2,
};

// One decoded texel, bytes in the order OpenGL's RGBA / unsigned byte reads.
struct Texel {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
  friend bool operator==(const Texel &, const Texel &) = default;
};

struct TileDescriptor {
  uint8_t format = 0;   // a TexelFormat
  uint8_t size = 0;     // a TexelSize
  uint32_t line = 0;    // bytes per texel row in Tmem
  uint32_t tmem = 0;    // start of the tile's data, in 64-bit words
  uint8_t palette = 0;  // palette bank of a 4-bit colour-indexed tile
  uint8_t clamp_t = 0;
  uint8_t mirror_t = 0;
  uint8_t mask_t = 0;   // 0: no wrap
  uint8_t shift_t = 0;  // 10-15: a right shift by 16 - value
  uint8_t clamp_s = 0;
  uint8_t mirror_s = 0;
  uint8_t mask_s = 0;
  uint8_t shift_s = 0;
  uint32_t width = 0;  // texel columns decoded for the tile
  uint32_t height = 0;
  float scale_s = 0.0f;
  float scale_t = 0.0f;
  int32_t load_kind = 0;  // a TileLoadKind once a cartridge has closed
  // Set from the load history before a tile is decoded.
  const uint8_t *address = nullptr;  // start of RDRAM in host memory
  uint32_t offset = 0;               // RDRAM address of the tile's first byte
  uint16_t uls = 0;                  // bounds in whole texels
  uint16_t ult = 0;
  uint16_t lrs = 0;
  uint16_t lrt = 0;
  int32_t crc = 0;          // last texture checksum; -2 when the tile is too large
  uint32_t swapped = 0;     // odd rows are stored with 32-bit words exchanged
  uint32_t pitch = 0;       // texel width of the load that filled the tile
  uint16_t line_width = 0;  // bytes per row of the load that filled the tile
  uint16_t slot = 0;        // tile index the tile was last decoded under
  uint32_t length = 0;      // size of the load that filled the tile, in 64-bit words
};

// Palette store. Slots are filled from the host's word-swapped RDRAM image
// two bytes at a time, so slot s holds palette entry s ^ 1.
struct PaletteStore {
  uint16_t slots[256] = {};
  uint32_t BankCrc[16] = {};  // one checksum per bank of 16 slots
  uint32_t PaletteCrc = 0;    // over all 256 slots
  uint32_t PaletteCrcComplement = 0;
  Texel PaletteRgbaTable[256] = {};  // per slot, RGBA 5551 entries
  Texel PaletteIaTable[256] = {};    // per slot, IA 8.8 entries
};

// One load into Tmem, kept so a tile can later be traced to its RDRAM source.
struct LoadRecord {
  uint32_t imageAddress = 0;  // TextureImage address at the time of the load
  uint32_t source = 0;        // first byte loaded (tile loads) or the image address
  uint32_t tmemStart = 0;     // first 64-bit word written
  uint32_t tmemEnd = 0;       // one past the last word
  uint32_t width = 0;         // tile loads: texel width; block loads: 0
  uint16_t lineBytes = 0;
  uint16_t dxtZero = 0;  // block loads with a zero line step
  uint32_t kind = 0;     // RDP_LOADBLOCK or RDP_LOADTILE
  uint32_t words = 0;
};

// Factors that turn a tile's texel coordinates into OpenGL coordinates.
struct CoordScale {
  float scaleT = 0.0f;
  float scaleS = 0.0f;
  float widthFactor = 0.0f;  // 1 / (width scaled by shift_s)
  float heightFactor = 0.0f;
};

// TexMode bits: which parts of the two textures the combiner uses. Texture
// 0 is the current tile, texture 1 the tile after it; bits 0-5 are texture
// 0's, bits 8-13 the same for texture 1. (The combiner's flag words use
// other bit positions for the same factors.)
namespace texmode {
inline constexpr uint32_t UseT0 = 0x0001;          // texture colour
inline constexpr uint32_t UseT0Alpha = 0x0002;     // texture alpha
inline constexpr uint32_t UseMT0Alpha = 0x0004;    // colour times texture alpha
inline constexpr uint32_t UseT0Iv = 0x0008;        // 255 - texture colour
inline constexpr uint32_t UseT0AlphaIv = 0x0010;   // 255 - texture alpha
inline constexpr uint32_t UseMT0AlphaIv = 0x0020;  // colour times (255 - texture alpha)
inline constexpr uint32_t UseT1 = 0x0100;
inline constexpr uint32_t UseT1Alpha = 0x0200;
inline constexpr uint32_t UseMT1Alpha = 0x0400;
inline constexpr uint32_t UseT1Iv = 0x0800;
inline constexpr uint32_t UseT1AlphaIv = 0x1000;
inline constexpr uint32_t UseMT1AlphaIv = 0x2000;
inline constexpr uint32_t Texture0 = 0x003F;  // any use of texture 0
inline constexpr uint32_t Texture1 = 0x3F00;  // any use of texture 1
}  // namespace texmode

struct TextureState {
  uint8_t Tmem[kTmemSize] = {};  // bytes in RDRAM (big-endian) order
  TileDescriptor Tiles[kTileCount] = {};
  PaletteStore Tlut;
  LoadRecord LoadRecords[kLoadRecordCount] = {};
  uint32_t NextLoadRecord = 0;
  CoordScale TileCoordScale[kTileCount] = {};
  int32_t CurrentTileIndex = 0;  // tile the next draw samples from
  uint32_t TlutType = 0;         // TlutTypeOf the OtherModeH at the last tile decode
  uint32_t TexMode = 0;          // texmode bits: the parts of both textures the combiner uses
  // Set by every successful bind: the draw divides its s and t coordinates
  // by the divisors and takes its coordinate factors from the current tile
  // plus the tile offsets (1 when only the second texture is bound).
  float CoordDivisorS = 1.0f;
  float CoordDivisorT = 1.0f;
  uint32_t CoordTileS = 0;
  uint32_t CoordTileT = 0;
};

}  // namespace kova
