// Loads into texture memory and the palette, and the history that traces a
// tile back to the load that filled it. Loads copy raw bytes; texels are only
// interpreted when a tile is decoded.
#include <algorithm>

#include "core/engine_api.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "texture/tiles.h"

namespace kova::texture {

namespace {

// Copies count bytes of RDRAM into Tmem from byte start on; the copy ends at
// the last byte of Tmem.
void CopyIntoTmem(uint32_t start, uint32_t source, uint32_t count) {
  if (start >= kTmemSize) return;
  const uint32_t copied = std::min(count, kTmemSize - start);
  CountWork(WorkKind::LoadedByte, copied);
  mem::CopyRdramBytes(rs.textures.Tmem + start, source, copied);
}

void AppendLoadRecord(const LoadRecord &record) {
  rs.textures.LoadRecords[rs.textures.NextLoadRecord % kLoadRecordCount] = record;
  rs.textures.NextLoadRecord = (rs.textures.NextLoadRecord + 1) % kLoadRecordCount;
}

// Bytes per RDRAM row of a block load: from the line step when the image is
// one texel wide (a block load of a whole texture), else from the image.
uint16_t BlockLineBytes(const TextureImage &image, uint32_t dxt) {
  if (image.width == 1) {
    const uint32_t words = dxt == 0 ? 0 : static_cast<uint32_t>(2048.0 / dxt + 0.5);
    return static_cast<uint16_t>(words * 8);
  }
  const uint32_t bytesPerTexel = image.size == kSize16Bit ? 2 : image.size == kSize32Bit ? 4 : 1;
  return static_cast<uint16_t>(image.width * bytesPerTexel);
}

}  // namespace

void CopyPalette(uint32_t firstSlot, uint32_t bank, uint32_t source, int32_t count) {
  count = std::min(count, 256);
  count = std::min(count, 256 - 16 * static_cast<int32_t>(bank));
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t hostOffset = source + 2 * static_cast<uint32_t>(i);
    rs.textures.Tlut.slots[(firstSlot + i) & 255] = mem::Rdram16(hostOffset ^ 2);
  }
  RecomputePaletteChecksums();
}

void LoadBlockCommand() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t w1 = rs.engine.w1;
  const TileDescriptor &tile = rs.textures.Tiles[(w1 >> 24) & 7];
  const TextureImage &image = rs.rdp.textureImage;
  const uint32_t texels = ((w1 >> 12) & 0xFFF) + 1;
  const uint32_t dxt = w1 & 0xFFF;
  const uint32_t uls = (w0 >> 12) & 0xFFF;
  const uint32_t ult = w0 & 0xFFF;

  const uint32_t bytes = (texels << tile.size) >> 1;
  const uint32_t source = image.lineSize * ult + ((uls << image.size) >> 1) + image.address;
  CopyIntoTmem(8 * tile.tmem, source, bytes);

  const uint32_t counted = tile.size == kSize32Bit ? texels * 2 : texels;
  const uint32_t words = 1 + (counted >> 2);
  AppendLoadRecord({
      .imageAddress = image.address,
      .source = image.address,
      .tmemStart = tile.tmem,
      .tmemEnd = tile.tmem + words,
      .width = 0,
      .lineBytes = BlockLineBytes(image, dxt),
      .dxtZero = static_cast<uint16_t>(dxt == 0),
      .kind = RDP_LOADBLOCK,
      .words = words,
  });

  // The upper half of Tmem holds the palette: a block loaded there also
  // fills the palette bank it covers.
  if (tile.tmem >= 256) {
    const uint32_t bank = (tile.tmem >> 4) & 15;
    const uint32_t paletteSource = image.address + 2 * ((ult >> 2) + (uls >> 2));
    const int32_t count =
        static_cast<int32_t>((w1 >> 14) & 0x3FF) - static_cast<int32_t>(uls >> 2) + 1;
    CopyPalette(tile.tmem & 0xF0, bank, paletteSource, count);
  }
}

void LoadTileCommand() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t w1 = rs.engine.w1;
  const TileDescriptor &tile = rs.textures.Tiles[(w1 >> 24) & 7];
  const TextureImage &image = rs.rdp.textureImage;
  // 10.2 corners.
  const int32_t uls = static_cast<int32_t>((w0 >> 12) & 0xFFF);
  const int32_t ult = static_cast<int32_t>(w0 & 0xFFF);
  const int32_t lrs = static_cast<int32_t>((w1 >> 12) & 0xFFF);
  const int32_t lrt = static_cast<int32_t>(w1 & 0xFFF);
  const int32_t cols = (lrs - uls + 4) >> 2;
  const int32_t rows = (lrt - ult + 4) >> 2;
  const int32_t firstColumn = uls >> 2;
  const int32_t firstRow = ult >> 2;
  const int32_t lastColumn = lrs >> 2;

  const int32_t imageWidth = image.width == 1 ? cols : static_cast<int32_t>(image.width);
  const uint32_t size = image.size & 3;
  const int32_t nibbles = 1 << size;
  const int64_t offset = ((int64_t{firstRow} * imageWidth + firstColumn) * nibbles) >> 1;
  const uint32_t loaded = static_cast<uint32_t>(std::max(rows, 0) * std::max(cols, 0));
  const uint32_t words = (loaded >> (4 - size)) + 1;
  static constexpr uint32_t kBytesPerTexel[4] = {1, 1, 2, 4};
  AppendLoadRecord({
      .imageAddress = image.address,
      .source = image.address + static_cast<uint32_t>(offset),
      .tmemStart = tile.tmem,
      .tmemEnd = tile.tmem + words,
      .width = static_cast<uint32_t>(imageWidth),
      .lineBytes = static_cast<uint16_t>(static_cast<uint32_t>(imageWidth) * kBytesPerTexel[size]),
      .dxtZero = 0,
      .kind = RDP_LOADTILE,
      .words = words,
  });

  if (lastColumn < firstColumn) return;
  const uint32_t rowBytes = (static_cast<uint32_t>(lastColumn - firstColumn + 1) << tile.size) >> 1;
  const uint32_t firstSource = image.address + static_cast<uint32_t>(firstRow) * image.lineSize +
                               ((static_cast<uint32_t>(firstColumn) << size) >> 1);
  for (int32_t y = 0; y < rows; ++y) {
    const uint32_t destination = 8 * tile.tmem + static_cast<uint32_t>(y) * tile.line;
    if (destination >= kTmemSize) break;
    CopyIntoTmem(destination, firstSource + static_cast<uint32_t>(y) * image.lineSize, rowBytes);
  }
}

void LoadTlutCommand() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t w1 = rs.engine.w1;
  const TileDescriptor &tile = rs.textures.Tiles[(w1 >> 24) & 7];
  // A palette lives in the upper half of Tmem; a tile below it loads bank 0.
  const uint32_t bank = (std::max(tile.tmem, 256u) >> 4) & 15;
  const uint32_t first = (w0 >> 14) & 0x3FF;
  const int32_t count = static_cast<int32_t>((w1 >> 14) & 0x3FF) - static_cast<int32_t>(first) + 1;
  const uint32_t source = rs.rdp.textureImage.address + 2 * (first + ((w0 >> 2) & 0x3FF));
  CopyPalette(tile.tmem & 0xF0, bank, source, count);
}

void FindLoadOrigin(TileDescriptor &tile) {
  const TextureState &textures = rs.textures;
  const uint32_t newestIndex = (textures.NextLoadRecord + kLoadRecordCount - 1) % kLoadRecordCount;
  const LoadRecord *origin = &textures.LoadRecords[newestIndex];
  bool covered = false;
  for (uint32_t back = 0; back < kLoadRecordCount; ++back) {
    const LoadRecord &entry =
        textures.LoadRecords[(newestIndex + kLoadRecordCount - back) % kLoadRecordCount];
    if (entry.tmemStart <= tile.tmem && tile.tmem < entry.tmemEnd) {
      origin = &entry;
      covered = true;
      break;
    }
  }
  // A tile no recorded load covers is taken to come from the newest load.
  tile.address = rs.host.RDRAM;
  tile.pitch = origin->width;
  tile.line_width = origin->lineBytes;
  tile.offset = origin->source + 8 * (tile.tmem - origin->tmemStart);
  tile.swapped = origin->dxtZero;
  tile.load_kind = static_cast<int32_t>(origin->kind);
  if (covered) tile.length = origin->words;
  if (tile.size == kSize4Bit) tile.pitch *= 2;  // two 4-bit texels per byte
}

void ResetTilesAtCartridgeClose() {
  for (TileDescriptor &tile : rs.textures.Tiles) tile.load_kind = RDPTD_LOAD_NOT_SET;
  rs.textures.CurrentTileIndex = 0;
  for (std::vector<Texel> &texels : rt.textures.TileTexels) std::vector<Texel>().swap(texels);
  std::vector<Texel>().swap(rt.textures.RealignScratch);
}

}  // namespace kova::texture
