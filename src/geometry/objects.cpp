// The later layout's object commands: the object matrix, the object palette
// and the block of YUV pixels written straight into the colour image.
#include <algorithm>
#include <cmath>

#include "core/engine_api.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "geometry/family4.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova::geometry {

namespace {

// Object records are handed over by their KSEG0 address.
constexpr uint32_t kKseg0 = 0x80;
// The exact first words of the two object-matrix memory commands.
constexpr uint32_t kFullObjectMatrixWord = 0xDC170000;
constexpr uint32_t kShortObjectMatrixWord = 0xDC070002;

constexpr uint32_t kPaletteEntries = 256;

// A YUV block is 16 rows of 8 words, two pixels per word.
constexpr int32_t kYuvRows = 16;
constexpr int32_t kYuvWordsPerRow = 8;

int32_t Signed16(uint32_t address) { return static_cast<int16_t>(mem::Rdram16(address)); }

void SetObjectPosition(int32_t x, int32_t y) {
  rs.matrices.ObjectPosition = {static_cast<float>(x), static_cast<float>(y)};
}

// 5.5 bits per component from one luminance and the shared chroma, in
// 32-bit floats as the conversion was measured.
uint32_t Component(float value) { return static_cast<uint32_t>(std::clamp(value, 0.0f, 31.0f)); }

uint16_t YuvPixel(float y, float u, float v) {
  const uint32_t red = Component((y + 1.370705f * v) * 0.125f);
  const uint32_t green = Component((y - 0.698001f * v - 0.337633f * u) * 0.125f);
  const uint32_t blue = Component((y + 1.732446f * u) * 0.125f);
  return static_cast<uint16_t>(red << 11 | green << 6 | blue << 1 | 1);
}

// A pixel that would land outside RDRAM is not written.
void WritePixel(int64_t address, uint16_t pixel) {
  if (address < 0 || address > int64_t{mem::kRdramSize} - 2) return;
  mem::WriteRdram16(static_cast<uint32_t>(address), pixel);
}

}  // namespace

void MoveMemoryOrObjectMatrix_Family4() {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  switch (w0 & 0xFF) {
    case 0:  // the full object record, unless the family's microcode moves none
      if (w0 == kFullObjectMatrixWord && !rs.engine.Traits.IgnoresFullObjectMove &&
          (w1 >> 24) == kKseg0)
        LoadObjectMatrix();
      break;
    case 2:  // the short object record: position and scales only
      if (w0 == kShortObjectMatrixWord && (w1 >> 24) == kKseg0) LoadObjectMatrix();
      break;
    default: MoveMemory_Family4(); break;
  }
}

void LoadObjectMatrix() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t a = (w0 >> 16) & 0xFF;
  const uint32_t b = w0 & 0xFFFF;
  const uint32_t record = ResolveSegment(rs.engine.w1);
  // Only the position is drawn with: the YUV block is placed by it. The
  // matrix coefficients and scales have no use here.
  if (b == 0 && a == 23) {  // 24 bytes: A, B, C, D in 16.16, position, scales
    SetObjectPosition(Signed16(record + 16) >> 2, Signed16(record + 18) >> 2);
  } else if (b == 2 && a == 7) {  // 8 bytes: position, scales
    SetObjectPosition(Signed16(record) >> 2, Signed16(record + 2) >> 2);
  }
}

// The record holds the palette's address at byte 4, its entry count less
// one at byte 8 and its first entry, counted from 256, at byte 12. Entries
// that would lie past the palette's end are not loaded.
void LoadObjectPalette(uint32_t record) {
  const uint32_t data = ResolveSegment(mem::Rdram32(record + 4));
  int64_t count = (int64_t{mem::Rdram32(record + 8)} + 1) & 0xFFFFF;
  const int64_t start = int64_t{mem::Rdram32(record + 12)} - 256;
  if (start + count > kPaletteEntries) count = kPaletteEntries - start;
  count = std::min<int64_t>(count, kPaletteEntries);
  // Stored as the palette load stores entries: slot i takes the half at the
  // host offset of entry i, which is entry i ^ 1.
  texture::CopyPalette(0, 0, data, static_cast<int32_t>(std::max<int64_t>(count, 0)));
}

// Each source word holds U, Y0, V, Y1: two pixels sharing their chroma.
void WriteYuvBlock() {
  const TextureImage &source = rs.rdp.textureImage;
  const ColorImage &image = rs.framebuffer.colorImage;
  const int64_t x = static_cast<int64_t>(std::trunc(rs.matrices.ObjectPosition.x));
  const int64_t y = static_cast<int64_t>(std::trunc(rs.matrices.ObjectPosition.y));
  for (int32_t r = 0; r < kYuvRows; ++r) {
    const int64_t rowStart = image.address + ((y + r) * image.width + x) * 2;
    for (int32_t k = 0; k < kYuvWordsPerRow; ++k) {
      const uint32_t word = source.address + static_cast<uint32_t>(r) * 2 * source.width + 4 * k;
      const float u = mem::Rdram8(word) - 128.0f;
      const float v = mem::Rdram8(word + 2) - 128.0f;
      WritePixel(rowStart + 4 * k, YuvPixel(mem::Rdram8(word + 1), u, v));
      WritePixel(rowStart + 4 * k + 2, YuvPixel(mem::Rdram8(word + 3), u, v));
    }
  }
}

}  // namespace kova::geometry
