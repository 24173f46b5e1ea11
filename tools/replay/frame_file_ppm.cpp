// Windows builds have no PNG library: frames are written as binary PPM.
#include <cstdio>
#include <fstream>

#include "frame.h"

namespace kova::replay {

const char *FrameFileExtension() { return ".ppm"; }

bool WriteFrameFile(const std::string &path, const Frame &frame, std::string &error) {
  if (!HasPicture(frame)) {
    error = path + ": no picture to write";
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // A 2 x 3 frame gives the header lines "P6", "2 3" and "255", then 18 raw bytes; the check above
  // keeps the announced size and the data in step.
  file << "P6\n" << frame.width << ' ' << frame.height << "\n255\n";
  file.write(reinterpret_cast<const char *>(frame.rgb.data()),
             static_cast<std::streamsize>(frame.rgb.size()));
  // Closed before the test, since buffered bytes may fail only when they are flushed here.
  file.close();
  if (!file) {
    error = path + ": cannot write";
    return false;
  }
  return true;
}

bool ReadFrameFile(const std::string &path, Frame &frame, std::string &error) {
  // Larger pictures are refused before anything is allocated.
  constexpr int kMaxSide = 16384;
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = path + ": cannot open";
    return false;
  }
  int maximum = 0;
  // The format ends at the last number so that fgetc takes exactly one newline; white space at its
  // end would also swallow leading pixel bytes such as 10 or 32.
  bool read = std::fscanf(file, "P6 %d %d %d", &frame.width, &frame.height, &maximum) == 3 &&
              maximum == 255 && std::fgetc(file) == '\n' && frame.width > 0 && frame.height > 0 &&
              frame.width <= kMaxSide && frame.height <= kMaxSide;
  if (read) {
    frame.rgb.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3);
    // A short file fails here, while bytes after the picture are ignored.
    read = std::fread(frame.rgb.data(), 1, frame.rgb.size(), file) == frame.rgb.size();
  }
  std::fclose(file);
  if (!read) error = path + ": not a binary PPM picture of 8-bit RGB";
  return read;
}

}  // namespace kova::replay
