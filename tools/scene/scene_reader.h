// Reading scene files: a cursor over bytes from anywhere, which checks
// every count and length against what is left before anything is allocated
// or copied, and the records both versions share.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "capture/scene_format.h"
#include "scene.h"

namespace kova::scene {

struct Reader {
  std::span<const uint8_t> bytes;
  size_t offset = 0;
  std::string &reason;

  size_t Left() const { return bytes.size() - offset; }

  bool Fail(const std::string &why) {
    reason = why;
    return false;
  }
  bool Truncated(const char *what, size_t needed) {
    return Fail("truncated: " + std::string(what) + " at byte " + std::to_string(offset) +
                " needs " + std::to_string(needed) + " bytes, " + std::to_string(Left()) + " left");
  }
  bool Take(const char *what, size_t count, const uint8_t *&data) {
    if (count > Left()) return Truncated(what, count);
    data = bytes.data() + offset;
    offset += count;
    return true;
  }
  bool Word(const char *what, uint32_t &word) {
    const uint8_t *data = nullptr;
    if (!Take(what, 4, data)) return false;
    word = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
           uint32_t{data[3]} << 24;
    return true;
  }
  bool String(const char *what, size_t limit, std::string &text) {
    uint32_t length = 0;
    if (!Word(what, length)) return false;
    if (length > limit) {
      return Fail(std::string(what) + " of " + std::to_string(length) + " bytes, at most " +
                  std::to_string(limit));
    }
    const uint8_t *data = nullptr;
    if (!Take(what, length, data)) return false;
    text.assign(reinterpret_cast<const char *>(data), length);
    return true;
  }
  // A count of records of at least minBytes each.
  bool Count(const char *what, size_t minBytes, uint32_t &count) {
    if (!Word(what, count)) return false;
    if (count > Left() / minBytes) {
      return Fail(std::string(what) + " " + std::to_string(count) + " cannot fit in the " +
                  std::to_string(Left()) + " bytes left");
    }
    return true;
  }
};

// The registers in file order, which is the host record's order.
inline constexpr uint32_t VideoRegisters::*kVideoFields[capture::kVideoRegisterCount] = {
    &VideoRegisters::VI_STATUS_REG,         &VideoRegisters::VI_ORIGIN_REG,
    &VideoRegisters::VI_WIDTH_REG,          &VideoRegisters::VI_INTR_REG,
    &VideoRegisters::VI_V_CURRENT_LINE_REG, &VideoRegisters::VI_TIMING_REG,
    &VideoRegisters::VI_V_SYNC_REG,         &VideoRegisters::VI_H_SYNC_REG,
    &VideoRegisters::VI_LEAP_REG,           &VideoRegisters::VI_H_START_REG,
    &VideoRegisters::VI_V_START_REG,        &VideoRegisters::VI_V_BURST_REG,
    &VideoRegisters::VI_X_SCALE_REG,        &VideoRegisters::VI_Y_SCALE_REG,
};

// scene_file.cpp

// Name, description, cartridge header and settings: the start of both
// versions' records.
bool ReadSceneStart(Reader &in, Scene &scene);
bool ReadVideoRegisters(Reader &in, VideoRegisters &video);

// scene_capture_file.cpp

// The rest of a version-2 file, after its version: the compressed payload,
// inflated within its bounds, as the scene's tasks.
bool DecodeCapturedScene(Reader &in, Scene &scene);

}  // namespace kova::scene
