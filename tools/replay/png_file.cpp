// libpng's simplified interface reports errors in the image record instead
// of jumping out of the caller.
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace kova::replay {

namespace {

struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool WritePngFile(const std::string &path, const Frame &frame, std::string &error) {
  if (!HasPicture(frame)) {
    error = path + ": no picture to write";
    return false;
  }
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = path + ": cannot create";
    return false;
  }
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  const bool written =
      png_image_write_to_stdio(&image, file.get(), 0, frame.rgb.data(), 0, nullptr) != 0;
  // Closing flushes buffered bytes, so a full disk may show only here. release() gives up
  // ownership first, or the deleter would close the file a second time.
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed) {
    error = path + ": " + (written ? "cannot write" : image.message);
    return false;
  }
  return true;
}

bool ReadPngFile(const std::string &path, Frame &frame, std::string &error) {
  frame = {};
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    error = path + ": " + image.message;
    return false;
  }
  // Must precede PNG_IMAGE_SIZE, which depends on the format: 320 x 240 in RGB gives 320 * 3 * 240
  // = 230400 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // With no background colour given, libpng blends transparent pixels onto what the buffer holds,
  // here the vector's zeros, so they come out over black.
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  // The frame is filled only after a complete read; on failure it stays as cleared at the start.
  frame.width = static_cast<int32_t>(image.width);
  frame.height = static_cast<int32_t>(image.height);
  frame.rgb = std::move(rgb);
  return true;
}

}  // namespace kova::replay
