// A presented frame as the plugin's read-back gives it, and its files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kova::replay {

struct Frame {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // 24-bit RGB, top row first
};

// Whether the frame holds width x height pixels, and at least one.
inline bool HasPicture(const Frame &frame) {
  return frame.width > 0 && frame.height > 0 &&
         frame.rgb.size() ==
             static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3;
}

// frame_file_png.cpp (Linux) or frame_file_ppm.cpp (Windows)

// ".png", or ".ppm" where the build has no PNG library.
const char *FrameFileExtension();
bool WriteFrameFile(const std::string &path, const Frame &frame, std::string &error);
// A frame file of the same kind, as 8-bit RGB.
bool ReadFrameFile(const std::string &path, Frame &frame, std::string &error);

}  // namespace kova::replay
