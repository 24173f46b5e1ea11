// One cartridge and its graphics tasks, played the same way by the native
// reference program and by the Windows test host, so that the frames the two
// builds present can be compared pixel for pixel.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dl_encoder.h"
#include "emulated_memory.h"
#include "test_host.h"

namespace kova::test {

inline constexpr uint32_t kTaskList = 0x1000;
inline constexpr uint32_t kTaskFrame = 0x100000;
inline constexpr uint32_t kTaskMicrocode = 0x200000;
inline constexpr uint32_t kTaskImageWidth = 320;
// The cartridge's section in the settings file: its two header checksums and
// its country code.
inline constexpr char kTaskSection[] = "4B4F5641-54455354-C:45";
// The checksum of a microcode whose every 16-bit half is 0x0001; no built-in
// entry knows it, so the plugin learns it from the cartridge's "UCode".
inline constexpr char kTaskChecksumKey[] = "uCodeCRC-CAF08AEE";

// The two colours of the frame, as RGBA 5551 fill words and as the 8-bit
// channels they expand to (each 5-bit channel times 255 / 31, rounded).
inline constexpr uint32_t kTaskOrange = DisplayListEncoder::FillColor16(31, 16, 0, 1);
inline constexpr uint32_t kTaskBlue = DisplayListEncoder::FillColor16(0, 0, 12, 1);
inline constexpr uint8_t kTaskOrangeRgb[3] = {255, 132, 0};
inline constexpr uint8_t kTaskBlueRgb[3] = {0, 0, 99};
// The blue rectangle, in image pixels, inclusive as fill mode draws them.
inline constexpr uint32_t kTaskBlueLeft = 80, kTaskBlueTop = 60;
inline constexpr uint32_t kTaskBlueRight = 239, kTaskBlueBottom = 179;

// The cartridge header, the microcode, a display list that selects a 320-pixel
// 16-bit colour image, sets the scissor to the whole image and fills it
// orange with a dark blue rectangle in the middle, and the video registers
// of a 320 x 240 picture whose origin does not yet point at the image.
inline void PrepareFrameTask(TestHost &host) {
  PokeWord(host.header, 0x10, 0x4B4F5641);
  PokeWord(host.header, 0x14, 0x54455354);
  PokeByte(host.header, 0x3E, 0x45);
  const char name[] = "KOVA WINE TEST";
  PokeBytes(host.header, 0x20, reinterpret_cast<const uint8_t *>(name), sizeof name - 1);
  for (uint32_t i = 0; i < 3072; i += 2) PokeHalf(host.rdram, kTaskMicrocode + i, 1);
  PokeWord(host.dmem, 0xFD0, kTaskMicrocode);
  host.SetDisplayList(kTaskList);
  DisplayListEncoder(host.rdram, 0, kTaskList)
      .setcimg(0, 2, kTaskImageWidth, kTaskFrame)
      .setscissor(0, 0, 0, kTaskImageWidth * 4, 240 * 4)
      .setcycletype(DisplayListEncoder::G_CYC_FILL)
      .setfillcolor(kTaskOrange)
      .fillrect(0, 0, (kTaskImageWidth - 1) * 4, 239 * 4)
      .setfillcolor(kTaskBlue)
      .fillrect(kTaskBlueLeft * 4, kTaskBlueTop * 4, kTaskBlueRight * 4, kTaskBlueBottom * 4)
      .enddl();
  host.VI_ORIGIN_REG = 0;
  host.VI_WIDTH_REG = kTaskImageWidth;
  host.VI_X_SCALE_REG = 0x200;
  host.VI_Y_SCALE_REG = 0x400;
  host.VI_H_START_REG = 108u << 16 | 748u;
  host.VI_V_START_REG = 37u << 16 | 511u;
}

// Settings text for the plugin's file: the cartridge runs family 0.
inline std::string FrameTaskSettings(int windowMode, int fullScreenMode) {
  return "[Configuration]\r\nWindowModeNo=" + std::to_string(windowMode) +
         "\r\nFullScreenNo=" + std::to_string(fullScreenMode) + "\r\n[" + kTaskSection +
         "]\r\nUCode=0\r\n";
}

// A frame as ReadScreen2 returns it: 24-bit RGB, top row first.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// Binary PPM, the simplest file any image viewer opens.
inline bool WriteFrame(const std::string &path, const Frame &frame) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", frame.width, frame.height);
  const bool written = std::fwrite(frame.rgb.data(), 1, frame.rgb.size(), file) == frame.rgb.size();
  return std::fclose(file) == 0 && written;
}

inline bool ReadFrame(const std::string &path, Frame &frame) {
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  int maximum = 0;
  bool read = std::fscanf(file, "P6 %d %d %d", &frame.width, &frame.height, &maximum) == 3 &&
              maximum == 255 && std::fgetc(file) == '\n' && frame.width > 0 && frame.height > 0 &&
              frame.width <= 8192 && frame.height <= 8192;
  if (read) {
    frame.rgb.resize(static_cast<size_t>(frame.width) * frame.height * 3);
    read = std::fread(frame.rgb.data(), 1, frame.rgb.size(), file) == frame.rgb.size();
  }
  std::fclose(file);
  return read;
}

// Pixels whose red, green or blue differ by more than the tolerance; frames
// of different sizes differ everywhere.
inline size_t DifferingPixels(const Frame &a, const Frame &b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) {
    return static_cast<size_t>(a.width) * a.height + static_cast<size_t>(b.width) * b.height;
  }
  size_t differing = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int{a.rgb[i + c]} - int{b.rgb[i + c]}) > tolerance) {
        ++differing;
        break;
      }
    }
  }
  return differing;
}

// How the pixels of a frame of the task fall into its colours: the orange
// fill, the blue rectangle, the black bars around a letterboxed picture, and
// everything else (blends along the blue rectangle's edges, where the picture
// is scaled, and anything that should not be there).
struct FrameColors {
  size_t orange = 0;
  size_t blue = 0;
  size_t black = 0;
  size_t other = 0;
};

inline bool NearColor(const uint8_t *pixel, const uint8_t (&color)[3], int tolerance) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int{pixel[c]} - int{color[c]}) > tolerance) return false;
  }
  return true;
}

inline FrameColors CountFrameColors(const Frame &frame, int tolerance) {
  constexpr uint8_t kBlack[3] = {0, 0, 0};
  FrameColors counts;
  for (size_t i = 0; i + 2 < frame.rgb.size(); i += 3) {
    const uint8_t *pixel = &frame.rgb[i];
    if (NearColor(pixel, kTaskOrangeRgb, tolerance)) {
      ++counts.orange;
    } else if (NearColor(pixel, kTaskBlueRgb, tolerance)) {
      ++counts.blue;
    } else if (NearColor(pixel, kBlack, tolerance)) {
      ++counts.black;
    } else {
      ++counts.other;
    }
  }
  return counts;
}

// Whether a frame shows the task's picture: the blue rectangle covers a
// quarter of the picture (160 x 120 of 320 x 240), the orange the rest, and
// only the rectangle's edges may blend. The frame may be cut to a window's
// client area, so the shares are loose; a blank, black or wrongly coloured
// frame fails.
inline bool ShowsFramePicture(const FrameColors &counts) {
  const size_t picture = counts.orange + counts.blue + counts.other;
  return picture > 0 && counts.blue * 6 > picture && counts.blue * 3 < picture &&
         counts.orange * 2 > picture && counts.other * 50 < picture;
}

inline std::string Describe(const FrameColors &counts) {
  return std::to_string(counts.orange) + " orange, " + std::to_string(counts.blue) + " blue, " +
         std::to_string(counts.black) + " black, " + std::to_string(counts.other) + " other";
}

}  // namespace kova::test
