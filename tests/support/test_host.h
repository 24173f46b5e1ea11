// A test host: the memories and registers an emulator hands to the plugin,
// and an interrupt callback that records each call.
#pragma once

#include <cstdint>
#include <vector>

#include "emulated_memory.h"
#include "kova/plugin.h"
#include "scene.h"

namespace kova::test {

struct TestHost {
  Memory rdram = Memory(0x800000);
  Memory dmem = Memory(0x1000);
  Memory imem = Memory(0x1000);
  Memory header = Memory(0x40);
  uint32_t MI_INTR_REG = 0;
  uint32_t DPC[8] = {};
  uint32_t VI_STATUS_REG = 0;
  uint32_t VI_ORIGIN_REG = 0;
  uint32_t VI_WIDTH_REG = 0;
  uint32_t VI_OTHER[6] = {};
  uint32_t VI_H_START_REG = 0;
  uint32_t VI_V_START_REG = 0;
  uint32_t VI_V_BURST_REG = 0;
  uint32_t VI_X_SCALE_REG = 0;
  uint32_t VI_Y_SCALE_REG = 0;
  KovaWindow window = {640, 480};
  KovaWindow statusBar = {640, 20};
  bool withStatusBar = false;

  // The record for InitiateGFX. Makes this host the one whose interrupt
  // calls are recorded.
  GfxHostInfo Info();

  // Takes every video register from a scene's record.
  void SetVideo(const scene::VideoRegisters &video);
  // The memory a scene's task writes and the registers it sees.
  void WriteTask(const scene::SceneTask &task);

  // Points the task header in DMEM at a display list.
  void SetDisplayList(uint32_t address) { PokeWord(dmem, 0xFF0, address); }
};

// MI_INTR_REG as it stood at each call of CheckInterrupts, oldest first.
std::vector<uint32_t> &InterruptLog();

}  // namespace kova::test
