// PNG files through libpng: frames written by the replay tool, golden
// images read by the tests.
#pragma once

#include <string>

#include "frame.h"

namespace kova::replay {

// png_file.cpp

// 8-bit RGB.
bool WritePngFile(const std::string &path, const Frame &frame, std::string &error);
// Any PNG, converted to 8-bit RGB.
bool ReadPngFile(const std::string &path, Frame &frame, std::string &error);

}  // namespace kova::replay
