// Windows builds have no PNG library: frames are written as binary PPM.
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
  file << "P6\n" << frame.width << ' ' << frame.height << "\n255\n";
  file.write(reinterpret_cast<const char *>(frame.rgb.data()),
             static_cast<std::streamsize>(frame.rgb.size()));
  file.close();
  if (!file) {
    error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace kova::replay
