/*
 * Records what a caller writes into a builder's emulated memories as a sequence of tasks.
 * StartScene sets the header, settings and video registers; lists and data then go into rdram and
 * dmem, and AddTask stores the list address and records the difference from the recorded copies.
 * Those copies are then brought level, so a task holds changes relative to the one before it, and
 * a replay has to keep the order.
 */
#include "scene_builder.h"

#include <algorithm>
#include <cstring>

namespace kova::scene {

namespace {

// Where the task header lies in DMEM: the display-list address.
constexpr uint32_t kTaskListAddress = 0xFF0;
// Changed words at most this many bytes apart go into one write.
constexpr uint32_t kMergeGap = 16;
// Stays a multiple of 4, because the word comparison in ChangedBytes starts at each block's first
// byte. A block that memcmp finds equal is skipped whole.
constexpr uint32_t kBlock = 4096;

// The demo cartridge: checksums "KOVA" "DEMO", country 'E'.
void WriteDemoHeader(Scene &scene) {
  constexpr uint8_t kPiSettings[4] = {0x80, 0x37, 0x12, 0x40};
  std::memcpy(scene.header.data(), kPiSettings, 4);
  std::memcpy(scene.header.data() + 0x10, "KOVADEMO", 8);
  std::memcpy(scene.header.data() + 0x20, "KOVA DEMO SCENE", 15);
  scene.header[0x3E] = 'E';
}

MemoryWrite ConsoleBytes(const Memory &memory, Target target, uint32_t first, uint32_t end) {
  MemoryWrite write{target, first, {}};
  write.bytes.reserve(end - first);
  for (uint32_t a = first; a < end; ++a) write.bytes.push_back(PeekByte(memory, a));
  return write;
}

// Both differences are taken before the recorded copies are overwritten; the other way round every
// task would come out empty.
void RecordTask(SceneBuilder &builder) {
  SceneTask task;
  task.video = builder.video;
  task.writes = ChangedBytes(builder.recordedDmem, builder.dmem, Target::Dmem);
  std::vector<MemoryWrite> rdram =
      ChangedBytes(builder.recordedRdram, builder.rdram, Target::Rdram);
  task.writes.insert(task.writes.end(), rdram.begin(), rdram.end());
  builder.scene.tasks.push_back(std::move(task));
  builder.recordedDmem = builder.dmem;
  builder.recordedRdram = builder.rdram;
}

}  // namespace

SceneBuilder StartScene(const std::string &name, const std::string &description, int family) {
  SceneBuilder builder;
  builder.family = family;
  builder.scene.name = name;
  builder.scene.description = description;
  WriteDemoHeader(builder.scene);
  builder.scene.settings.push_back({"", "UCode", std::to_string(family)});
  // A 640 x 480 window, so the frames show the 1024 x 1024 target's detail.
  builder.scene.settings.push_back({"Configuration", "WindowModeNo", "3"});
  // A 320 x 240 picture: x scale 0.5, y scale 1.0, 640 clocks across from
  // 108, 480 half-lines down from 37.
  VideoRegisters &video = builder.video;
  video.VI_WIDTH_REG = 320;
  video.VI_X_SCALE_REG = 0x200;
  video.VI_Y_SCALE_REG = 0x400;
  // Start in the upper half, end in the lower: 108 + 640 = 748 here, and 37 + 480 = 517 below.
  video.VI_H_START_REG = 108 << 16 | 748;
  video.VI_V_START_REG = 37 << 16 | 517;
  return builder;
}

DisplayListEncoder ListAt(SceneBuilder &builder, uint32_t address) {
  return DisplayListEncoder(builder.rdram, builder.family, address);
}

void AddTask(SceneBuilder &builder, uint32_t listAddress) {
  PokeWord(builder.dmem, kTaskListAddress, listAddress);
  RecordTask(builder);
}

// The new origin stays in builder.video, so later tasks see it too until it is set again.
void ShowImage(SceneBuilder &builder, uint32_t address, uint32_t listAddress) {
  ListAt(builder, listAddress).enddl();
  builder.video.VI_ORIGIN_REG = address;
  AddTask(builder, listAddress);
}

std::vector<MemoryWrite> ChangedBytes(const Memory &before, const Memory &after, Target memory) {
  std::vector<MemoryWrite> writes;
  const auto size = static_cast<uint32_t>(std::min(before.size(), after.size()) & ~size_t{3});
  bool open = false;
  uint32_t first = 0;
  uint32_t end = 0;
  for (uint32_t block = 0; block < size; block += kBlock) {
    const uint32_t blockEnd = std::min(block + kBlock, size);
    if (std::memcmp(before.data() + block, after.data() + block, blockEnd - block) == 0) continue;
    for (uint32_t a = block; a < blockEnd; a += 4) {
      if (PeekWord(before, a) == PeekWord(after, a)) continue;
      // With a change at word 0, end is 4: a next change at 20 leaves a gap of 16 and joins the
      // run, one at 24 leaves 20 and starts a new write. Merged gaps carry unchanged bytes, which
      // are harmless to write again. A run may also cross blocks, since open, first and end
      // outlive the block loop.
      if (open && a - end > kMergeGap) {
        writes.push_back(ConsoleBytes(after, memory, first, end));
        open = false;
      }
      if (!open) first = a;
      open = true;
      end = a + 4;
    }
  }
  if (open) writes.push_back(ConsoleBytes(after, memory, first, end));
  return writes;
}

}  // namespace kova::scene
