// PNG files through stb's image writer (Debian's libstb-dev): one header,
// compiled into the plugin, so that the Windows DLLs need no library beside
// them. Its deflate is replaced by zlib's, which the plugin links already
// and which packs tighter.
#include <zlib.h>

#include <cstdlib>
#include <vector>

#include "capture/capture.h"

namespace {

// stb's hook for a zlib-style compressor: the result is malloc'ed, and
// freed by the writer.
unsigned char *CompressWithZlib(unsigned char *data, int size, int *outSize, int quality) {
  uLongf bound = compressBound(static_cast<uLong>(size));
  auto *out = static_cast<unsigned char *>(std::malloc(bound));
  if (out == nullptr) return nullptr;
  const int level = quality < 1 ? 1 : quality > 9 ? 9 : quality;
  if (compress2(out, &bound, data, static_cast<uLong>(size), level) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outSize = static_cast<int>(bound);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS CompressWithZlib
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace kova::capture {

namespace {

void Append(void *context, void *data, int size) {
  auto *bytes = static_cast<std::vector<uint8_t> *>(context);
  const auto *from = static_cast<const uint8_t *>(data);
  bytes->insert(bytes->end(), from, from + size);
}

}  // namespace

std::vector<uint8_t> EncodePng(const Texel *texels, uint32_t width, uint32_t height, bool alpha) {
  std::vector<uint8_t> file;
  if (texels == nullptr || width == 0 || height == 0 || width > 65536 || height > 65536) {
    return file;
  }
  const int channels = alpha ? 4 : 3;
  std::vector<uint8_t> pixels(size_t{width} * height * static_cast<size_t>(channels));
  uint8_t *to = pixels.data();
  for (size_t i = 0; i < size_t{width} * height; ++i) {
    *to++ = texels[i].r;
    *to++ = texels[i].g;
    *to++ = texels[i].b;
    if (alpha) *to++ = texels[i].a;
  }
  if (!stbi_write_png_to_func(Append, &file, static_cast<int>(width), static_cast<int>(height),
                              channels, pixels.data(), static_cast<int>(width) * channels)) {
    file.clear();
  }
  return file;
}

}  // namespace kova::capture
