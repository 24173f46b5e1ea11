#include <cstdio>
#include <cstring>
#include <new>

#include "backend/backend.h"
#include "capture/capture.h"
#include "core/gl.h"
#include "core/memory.h"
#include "platform/platform.h"
#include "screen/screen_geometry.h"

namespace kova::capture {

namespace {

bool ReplacedInFileName(uint8_t c) {
  // Control characters and blanks; : ; < = > ? @; and the characters no
  // file name may hold on any system, path separators among them.
  return (c >= 0x01 && c <= 0x20) || (c >= 0x3A && c <= 0x40) || c == '/' || c == '\\' ||
         c == '*' || c == '"' || c == '|';
}

// Reads the picture, the part of the window inside the bars, and writes it;
// the request and the counter are the caller's.
void WriteScreenshot(const screen::PictureArea &picture, const std::string &path) {
  // A letterbox as large as the window leaves no picture.
  if (picture.width < 1 || picture.height < 1) return;
  const size_t w = static_cast<size_t>(picture.width);
  const size_t h = static_cast<size_t>(picture.height);
  std::vector<uint8_t> rgba(w * h * 4);
  std::vector<uint8_t> rgb(w * h * 3);
  // Taken just before the swap, while the back buffer holds the picture that
  // is about to be shown: after the swap the front buffer of a composited
  // window (or one Wine draws elsewhere) may read back as black.
  // The window's back buffer is what a double-buffered window reads anyway.
  const GLuint drawing = backend::SelectedFramebuffer();
  backend::SelectFramebuffer(0);
  backend::ApplyFramebuffer();
  backend::SetReadBuffer(GL_BACK);
  backend::SetPackAlignment(4);
  backend::ReadPixels(picture.x, picture.y, picture.width, picture.height, GL_RGBA,
                      GL_UNSIGNED_BYTE, rgba.data());
  backend::SelectFramebuffer(drawing);
  // OpenGL returns the bottom row first; the file starts with the top row.
  for (size_t k = 0; k < h; ++k) {
    const uint8_t *source = rgba.data() + (h - 1 - k) * w * 4;
    uint8_t *target = rgb.data() + k * w * 3;
    for (size_t x = 0; x < w; ++x) {
      target[3 * x + 0] = source[4 * x + 0];
      target[3 * x + 1] = source[4 * x + 1];
      target[3 * x + 2] = source[4 * x + 2];
    }
  }
  WriteJpeg(path.c_str(), static_cast<uint32_t>(w), static_cast<uint32_t>(h), rgb.data());
}

void TakeScreenshot(const screen::PictureArea &area) {
  const screen::Letterbox bars = screen::LetterboxFor(area.width, area.height);
  const screen::PictureArea picture = {area.x + bars.x0, area.y + bars.y0, area.width - 2 * bars.x0,
                                       area.height - 2 * bars.y0};
  const int32_t number = rt.capture.ScreenshotCounter;
  rt.capture.ScreenshotCounter = static_cast<int32_t>(static_cast<uint32_t>(number) + 1);

  // The host's folder is only created; the file goes beside the host
  // executable, into a Screenshots folder that must already exist.
  const char *base = ExecutableFolderText();
  if (base == nullptr) return;
  char *folder = rt.capture.ScreenshotFolder;
  const int folderLength =
      std::snprintf(folder, sizeof rt.capture.ScreenshotFolder, "%sScreenshots", base);
  if (folderLength < 0 || static_cast<size_t>(folderLength) >= sizeof rt.capture.ScreenshotFolder) {
    return;  // a cut-off folder name would put the file elsewhere
  }
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "_%04i.jpg", number);
  const std::string path =
      std::string(folder) + platform::kPathSeparator + InternalNameStem() + suffix;
  WriteScreenshot(picture, path);
}

}  // namespace

std::string InternalNameStem() {
  uint8_t name[mem::kInternalNameLength];
  for (uint32_t i = 0; i < sizeof name; ++i) {
    name[i] = mem::Read8(mem::Header(), mem::kInternalNameOffset + i);
  }
  return FileStemFromName(name);
}

std::string FileStemFromName(const uint8_t (&name)[mem::kInternalNameLength]) {
  uint8_t text[21] = {};
  std::memcpy(text, name, sizeof name);
  for (size_t i = sizeof name; i-- > 0 && (text[i] == 0 || text[i] == ' ');) text[i] = 0;
  for (size_t i = 0; i < sizeof name; ++i) {
    if (ReplacedInFileName(text[i])) text[i] = '_';
  }
  return std::string(reinterpret_cast<const char *>(text));
}

void RequestScreenshot(const char *folder) {
  if (folder != nullptr) {
    EnsureFolder(folder);
    std::snprintf(rt.capture.ScreenshotFolder, sizeof rt.capture.ScreenshotFolder, "%s", folder);
  }
  rt.capture.ScreenshotRequested = 1;
}

void TakeRequestedScreenshot(const screen::PictureArea &area) {
  if (!rt.capture.ScreenshotRequested) return;
  try {
    TakeScreenshot(area);
  } catch (const std::bad_alloc &) {
    // A picture too large for memory is skipped like any failed screenshot.
  }
  // Several requests before one frame give one screenshot.
  rt.capture.ScreenshotRequested = 0;
}

}  // namespace kova::capture
