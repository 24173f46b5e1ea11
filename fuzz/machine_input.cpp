/*
 * Reads a byte string as a machine header followed by records, and writes headers, records and
 * whole scenes in the same format. A reader calls ReadHeader once, then NextRecord repeatedly with
 * an offset that starts at kHeaderBytes, until it returns false. Nothing is rejected on the way:
 * choices wrap by modulo, missing numbers read as zero and lengths are cut to what is left. The
 * Append functions and NextRecord must agree on field order and widths, so a change to one side
 * needs the same change to the other. No state is kept between calls except the caller's offset.
 */
#include "machine_input.h"

#include <algorithm>
#include <cstdlib>

namespace kova::fuzz {

namespace {

// Big-endian number of count bytes at offset; bytes past the end read 0.
uint32_t ReadNumber(std::span<const uint8_t> input, size_t offset, size_t count) {
  // The first byte ends up highest, so a two-byte read with just 0x12 left gives 0x1200, not 0x12.
  // An offset already past the end gives 0. More than four bytes would push the first ones out of
  // the result.
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    value = value << 8 | (offset + i < input.size() ? input[offset + i] : 0u);
  }
  return value;
}

// Writes the low count bytes, highest first, and drops the rest: 0x01234567 with count 3 becomes
// 23 45 67. The shift has to be signed, as the loop ends when it drops below zero.
void AppendNumber(std::vector<uint8_t> &input, uint32_t value, int count) {
  for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) {
    input.push_back(static_cast<uint8_t>(value >> shift));
  }
}

// The inverse of the choice in ReadHeader: family -2 gives selector 10. A family not in the table,
// such as -1, gives 0 and so reads back as family 0.
uint8_t FamilySelector(int32_t family) {
  for (size_t i = 0; i < std::size(kFamilyChoices); ++i) {
    if (kFamilyChoices[i] == family) return static_cast<uint8_t>(i);
  }
  return 0;
}

constexpr size_t kVideoWords = 7;

}  // namespace

MachineHeader ReadHeader(std::span<const uint8_t> input) {
  MachineHeader header;
  // A selector of 255 gives 255 % 12 = 3, hence family 3.
  header.family = kFamilyChoices[ReadNumber(input, 0, 1) % std::size(kFamilyChoices)];
  header.options = static_cast<uint8_t>(ReadNumber(input, 1, 1));
  // The cast restores the sign: byte 0xFF becomes -1.
  header.windowMode = static_cast<int8_t>(ReadNumber(input, 2, 1));
  header.fullScreenMode = static_cast<int8_t>(ReadNumber(input, 3, 1));
  header.listAddress = ReadNumber(input, 4, 4);
  return header;
}

bool NextRecord(std::span<const uint8_t> input, size_t &offset, Record &record) {
  if (offset >= input.size()) return false;
  // Clears what the previous record left, since each kind fills only its own fields.
  record = {};
  record.kind = static_cast<RecordKind>(input[offset++] % 4);
  switch (record.kind) {
    case kRdramBytes:
    case kDmemBytes: {
      const size_t addressBytes = record.kind == kRdramBytes ? 3 : 2;
      record.address = ReadNumber(input, offset, addressBytes);
      const size_t length = ReadNumber(input, offset + addressBytes, 2);
      // Clamped before the subtraction below, which is unsigned and would wrap to a huge count if
      // offset passed the end.
      offset = std::min(input.size(), offset + addressBytes + 2);
      const size_t available = std::min(length, input.size() - offset);
      // A view into the input, not a copy, so the input must outlive the record. With length 100
      // and 10 bytes left it holds 10, and the next call returns false.
      record.bytes = input.subspan(offset, available);
      offset += available;
      break;
    }
    case kVideo: {
      scene::VideoRegisters &v = record.video;
      // This order is the order in the input and must match AppendVideo.
      uint32_t *const words[kVideoWords] = {&v.VI_STATUS_REG,  &v.VI_ORIGIN_REG,  &v.VI_WIDTH_REG,
                                            &v.VI_H_START_REG, &v.VI_V_START_REG, &v.VI_X_SCALE_REG,
                                            &v.VI_Y_SCALE_REG};
      for (size_t i = 0; i < kVideoWords; ++i) *words[i] = ReadNumber(input, offset + 4 * i, 4);
      offset = std::min(input.size(), offset + 4 * kVideoWords);
      break;
    }
    case kRunTask: break;
  }
  return true;
}

std::vector<uint8_t> EncodeHeader(const MachineHeader &header) {
  // Four single bytes and one word make up the eight of kHeaderBytes.
  std::vector<uint8_t> input = {FamilySelector(header.family), header.options,
                                static_cast<uint8_t>(header.windowMode),
                                static_cast<uint8_t>(header.fullScreenMode)};
  AppendNumber(input, header.listAddress, 4);
  return input;
}

void AppendBytes(std::vector<uint8_t> &input, scene::Target memory, uint32_t address,
                 std::span<const uint8_t> bytes) {
  constexpr size_t kMaxRecordBytes = 0xFFFF;
  const bool rdram = memory == scene::Target::Rdram;
  // The length field has two bytes, hence the split. 70,000 bytes at 0x1000 become 65,535 at
  // 0x1000 and 4,465 at 0x10FFF; an empty run writes no record.
  for (size_t done = 0; done < bytes.size(); done += kMaxRecordBytes) {
    const size_t count = std::min(kMaxRecordBytes, bytes.size() - done);
    input.push_back(rdram ? kRdramBytes : kDmemBytes);
    AppendNumber(input, address + static_cast<uint32_t>(done), rdram ? 3 : 2);
    AppendNumber(input, static_cast<uint32_t>(count), 2);
    input.insert(input.end(), bytes.begin() + static_cast<std::ptrdiff_t>(done),
                 bytes.begin() + static_cast<std::ptrdiff_t>(done + count));
  }
}

void AppendVideo(std::vector<uint8_t> &input, const scene::VideoRegisters &v) {
  input.push_back(kVideo);
  for (uint32_t word : {v.VI_STATUS_REG, v.VI_ORIGIN_REG, v.VI_WIDTH_REG, v.VI_H_START_REG,
                        v.VI_V_START_REG, v.VI_X_SCALE_REG, v.VI_Y_SCALE_REG}) {
    AppendNumber(input, word, 4);
  }
}

void AppendTask(std::vector<uint8_t> &input) { input.push_back(kRunTask); }

std::vector<uint8_t> EncodeScene(const scene::Scene &scene) {
  MachineHeader header;
  header.family = std::atoi(scene::CartridgeSetting(scene, "UCode").c_str());
  const auto on = [&scene](const char *key) {
    // Any nonzero number counts as on, -1 included; text that is no number counts as off.
    return std::atoi(scene::CartridgeSetting(scene, key).c_str()) != 0;
  };
  header.options = static_cast<uint8_t>((on("FrameBuffer") ? kOptionFrameBuffer : 0) |
                                        (on("FogEmulation") ? kOptionFogEmulation : 0) |
                                        (on("ForceDepth") ? kOptionForceDepth : 0));
  // When a mode key is repeated the last one wins, but a VRMLOutput once on is not switched off by
  // a later 0.
  for (const scene::SceneSetting &setting : scene.settings) {
    if (setting.section != "Configuration") continue;
    const int8_t value = static_cast<int8_t>(std::atoi(setting.value.c_str()));
    if (setting.key == "WindowModeNo") header.windowMode = value;
    if (setting.key == "FullScreenNo") header.fullScreenMode = value;
    if (setting.key == "VRMLOutput" && value != 0) header.options |= kOptionVrmlOutput;
  }
  std::vector<uint8_t> input = EncodeHeader(header);
  // The reader applies records in sequence, so a task's memory and registers must come before the
  // task itself.
  for (const scene::SceneTask &task : scene.tasks) {
    for (const scene::MemoryWrite &write : task.writes) {
      AppendBytes(input, write.memory, write.address, write.bytes);
    }
    AppendVideo(input, task.video);
    AppendTask(input);
  }
  return input;
}

}  // namespace kova::fuzz
