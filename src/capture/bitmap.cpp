/*
 * Builds a complete 24-bit bitmap file in memory: a 14-byte file header, a 40-byte info header,
 * then the pixel rows. Writing it to disk is left to the caller.
 */
#include "capture/capture.h"

namespace kova::capture {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch

void Put16(uint8_t *at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// Low half first, so the bytes land little-endian whatever the host's order: 0x12345678 is stored
// as 78 56 34 12.
void Put32(uint8_t *at, uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

}  // namespace

std::vector<uint8_t> EncodeBitmap(const Texel *texels, uint32_t width, uint32_t height,
                                  BitmapPicture picture) {
  const uint32_t headerSize = kFileHeaderSize + kInfoHeaderSize;
  // The size fields count three bytes a pixel; the row padding is not in them.
  const uint32_t pixelBytes = width * height * 3;
  // Rounds the row up to a multiple of four: a width of 5 gives 15 bytes of pixels and a 16-byte
  // row.
  const size_t rowBytes = (size_t{width} * 3 + 3) & ~size_t{3};
  // The vector starts zeroed, so the row padding and the header fields not set below are already
  // 0.
  std::vector<uint8_t> file(headerSize + rowBytes * height);
  uint8_t *header = file.data();
  header[0] = 'B';
  header[1] = 'M';
  Put32(header + 2, pixelBytes + headerSize);
  Put32(header + 10, headerSize);
  Put32(header + 14, kInfoHeaderSize);
  Put32(header + 18, width);
  Put32(header + 22, height);
  Put16(header + 26, 1);   // planes
  Put16(header + 28, 24);  // bits per pixel
  Put32(header + 34, pixelBytes);
  Put32(header + 38, kPixelsPerMetre);
  Put32(header + 42, kPixelsPerMetre);
  // The bottom image row is stored first.
  for (uint32_t row = 0; row < height; ++row) {
    // Row 0 of the file reads image row height - 1.
    const Texel *source = texels + size_t{height - 1 - row} * width;
    uint8_t *target = file.data() + headerSize + row * rowBytes;
    for (uint32_t x = 0; x < width; ++x, target += 3) {
      const Texel &t = source[x];
      if (picture == BitmapPicture::Color) {
        target[0] = t.b;
        target[1] = t.g;
        target[2] = t.r;
      } else {
        target[0] = target[1] = target[2] = t.a;
      }
    }
  }
  return file;
}

}  // namespace kova::capture
