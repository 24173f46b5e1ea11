/*
 * Plays the emulator's side of the plugin interface with the plain members of a TestHost. Info
 * hands out pointers to those members rather than copies, so the host must outlive the record's
 * use and stay at the same address. WriteTask and SetVideo then change the same memories and
 * registers in place.
 */
#include "test_host.h"

namespace kova::test {

namespace {

// The host that last called Info, null before the first call. The interrupt callback takes no
// arguments, so it finds its registers through this.
TestHost *activeHost = nullptr;

void RecordInterrupt() {
  InterruptLog().push_back(activeHost != nullptr ? activeHost->MI_INTR_REG : 0);
}

}  // namespace

// One log for the whole program, shared by all hosts; entries stay until a caller clears it
// through the reference.
std::vector<uint32_t> &InterruptLog() {
  static std::vector<uint32_t> log;
  return log;
}

void TestHost::SetVideo(const scene::VideoRegisters &video) {
  VI_STATUS_REG = video.VI_STATUS_REG;
  VI_ORIGIN_REG = video.VI_ORIGIN_REG;
  VI_WIDTH_REG = video.VI_WIDTH_REG;
  // The slot order must match the VI_OTHER pointers in Info: slot 0 is VI_INTR_REG, slot 5
  // VI_LEAP_REG.
  VI_OTHER[0] = video.VI_INTR_REG;
  VI_OTHER[1] = video.VI_V_CURRENT_LINE_REG;
  VI_OTHER[2] = video.VI_TIMING_REG;
  VI_OTHER[3] = video.VI_V_SYNC_REG;
  VI_OTHER[4] = video.VI_H_SYNC_REG;
  VI_OTHER[5] = video.VI_LEAP_REG;
  VI_H_START_REG = video.VI_H_START_REG;
  VI_V_START_REG = video.VI_V_START_REG;
  VI_V_BURST_REG = video.VI_V_BURST_REG;
  VI_X_SCALE_REG = video.VI_X_SCALE_REG;
  VI_Y_SCALE_REG = video.VI_Y_SCALE_REG;
}

void TestHost::WriteTask(const scene::SceneTask &task) {
  for (const scene::MemoryWrite &write : task.writes) {
    // Any target but Dmem lands in RDRAM. Writes apply in order, so a later one wins where they
    // overlap, and untouched bytes keep their earlier contents.
    Memory &memory = write.memory == scene::Target::Dmem ? dmem : rdram;
    PokeBytes(memory, write.address, write.bytes.data(), write.bytes.size());
  }
  SetVideo(task.video);
}

GfxHostInfo TestHost::Info() {
  activeHost = this;
  GfxHostInfo info = {};
  info.hWnd = &window;
  // Read once here, so withStatusBar must be set before Info is called.
  info.hStatusBar = withStatusBar ? &statusBar : nullptr;
  info.MemoryBswaped = 1;
  info.HEADER = header.data();
  info.RDRAM = rdram.data();
  info.DMEM = dmem.data();
  info.IMEM = imem.data();
  info.MI_INTR_REG = &MI_INTR_REG;
  info.DPC_START_REG = &DPC[0];
  info.DPC_END_REG = &DPC[1];
  info.DPC_CURRENT_REG = &DPC[2];
  info.DPC_STATUS_REG = &DPC[3];
  info.DPC_CLOCK_REG = &DPC[4];
  info.DPC_BUFBUSY_REG = &DPC[5];
  info.DPC_PIPEBUSY_REG = &DPC[6];
  info.DPC_TMEM_REG = &DPC[7];
  info.VI_STATUS_REG = &VI_STATUS_REG;
  info.VI_ORIGIN_REG = &VI_ORIGIN_REG;
  info.VI_WIDTH_REG = &VI_WIDTH_REG;
  info.VI_INTR_REG = &VI_OTHER[0];
  info.VI_V_CURRENT_LINE_REG = &VI_OTHER[1];
  info.VI_TIMING_REG = &VI_OTHER[2];
  info.VI_V_SYNC_REG = &VI_OTHER[3];
  info.VI_H_SYNC_REG = &VI_OTHER[4];
  info.VI_LEAP_REG = &VI_OTHER[5];
  info.VI_H_START_REG = &VI_H_START_REG;
  info.VI_V_START_REG = &VI_V_START_REG;
  info.VI_V_BURST_REG = &VI_V_BURST_REG;
  info.VI_X_SCALE_REG = &VI_X_SCALE_REG;
  info.VI_Y_SCALE_REG = &VI_Y_SCALE_REG;
  info.CheckInterrupts = RecordInterrupt;
  return info;
}

}  // namespace kova::test
