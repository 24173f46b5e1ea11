#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <string>

#include "capture/capture.h"
#include "platform/platform.h"

namespace kova::capture {

namespace {

constexpr int kJpegQuality = 75;

// The standard error manager, whose fatal exit jumps back into WriteJpeg
// instead of ending the process.
struct ErrorManager {
  jpeg_error_mgr standard;  // first, so libjpeg's pointer is also ours
  std::jmp_buf escape;
};

[[noreturn]] void ReturnToWriter(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->escape, 1);
}

// No object with a destructor lives in this function: the error exit
// leaves libjpeg's frames and this one's by longjmp.
bool EncodeJpeg(std::FILE *file, uint32_t width, uint32_t height, const uint8_t *rows) {
  jpeg_compress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.standard);
  errors.standard.error_exit = ReturnToWriter;
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kJpegQuality, TRUE);  // baseline-compatible tables
  jpeg_start_compress(&info, TRUE);
  const size_t rowBytes = size_t{width} * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rows + info.next_scanline * rowBytes);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool WriteJpeg(const char *path, uint32_t width, uint32_t height, const uint8_t *rows) {
  if (rows == nullptr || width == 0 || height == 0) return false;
  platform::FileReplacement replacement;
  std::string reason;
  if (!platform::BeginFileReplacement(path, replacement, reason)) return false;
  if (!EncodeJpeg(replacement.file, width, height, rows)) {
    platform::AbandonFileReplacement(replacement);
    return false;
  }
  return platform::CommitFileReplacement(replacement, reason);
}

}  // namespace kova::capture
