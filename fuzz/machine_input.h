// The engine fuzzer's input: a machine state and the tasks to run on it,
// written as a header and a sequence of records. Every byte string is a
// valid input: a record cut short by the end of the input keeps what is
// there, and unknown record kinds wrap around to known ones, so the
// fuzzer's mutations never produce something the reader refuses.
//
//   header   family selector, option bits, WindowModeNo, FullScreenNo (one
//            byte each), then the display-list address for DMEM 0xFF0
//            (big-endian word)
//   records  a kind byte, taken modulo 4:
//            0 RDRAM bytes: address (3 bytes), length (2), bytes in console
//              order
//            1 DMEM bytes: address (2 bytes, 12 bits used), length (2),
//              bytes
//            2 video registers: status, origin, width, h start, v start,
//              x scale, y scale (big-endian words; missing bytes read 0)
//            3 run one graphics task
//   A task runs at the end when the last record is not one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scene.h"

namespace kova::fuzz {

// The families the selector byte chooses from, by selector % 9: the nine
// microcode families. The unknown family -1 is left out, and with it the
// values outside 0 to 8 that only a hand-edited settings file holds: they
// count as not set and wait for the user.
inline constexpr int32_t kFamilyChoices[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// Option bits of the header.
inline constexpr uint8_t kOptionFrameBuffer = 1;
inline constexpr uint8_t kOptionFogEmulation = 2;
inline constexpr uint8_t kOptionForceDepth = 4;
inline constexpr uint8_t kOptionVrmlOutput = 8;

inline constexpr size_t kHeaderBytes = 8;
// Tasks beyond this many are not run: an input is a short burst of frames.
inline constexpr int kMaxTasks = 8;

enum RecordKind : uint8_t { kRdramBytes = 0, kDmemBytes = 1, kVideo = 2, kRunTask = 3 };

struct MachineHeader {
  int32_t family = 0;
  uint8_t options = 0;
  int8_t windowMode = 0;
  int8_t fullScreenMode = 0;
  uint32_t listAddress = 0;
};

struct Record {
  RecordKind kind = kRunTask;
  uint32_t address = 0;
  std::span<const uint8_t> bytes;  // within the input
  scene::VideoRegisters video;
};

// machine_input.cpp

// The header; missing bytes read 0.
MachineHeader ReadHeader(std::span<const uint8_t> input);
// The record at offset (start at kHeaderBytes), moving offset past it; false
// at the end of the input.
bool NextRecord(std::span<const uint8_t> input, size_t &offset, Record &record);

// Writing inputs (the seed corpus).
std::vector<uint8_t> EncodeHeader(const MachineHeader &header);
// Long runs are split into several records of at most 65535 bytes.
void AppendBytes(std::vector<uint8_t> &input, scene::Target memory, uint32_t address,
                 std::span<const uint8_t> bytes);
void AppendVideo(std::vector<uint8_t> &input, const scene::VideoRegisters &video);
void AppendTask(std::vector<uint8_t> &input);

// A recorded scene as an input: its family and options from its settings,
// then each task's writes, registers and the task itself.
std::vector<uint8_t> EncodeScene(const scene::Scene &scene);

}  // namespace kova::fuzz
