/*
 * Forwards the frame file functions to the PNG reader and writer, whose results and error texts
 * reach the caller unchanged.
 */
#include "frame.h"
#include "png_file.h"

namespace kova::replay {

const char *FrameFileExtension() { return ".png"; }

bool WriteFrameFile(const std::string &path, const Frame &frame, std::string &error) {
  return WritePngFile(path, frame, error);
}

bool ReadFrameFile(const std::string &path, Frame &frame, std::string &error) {
  return ReadPngFile(path, frame, error);
}

}  // namespace kova::replay
