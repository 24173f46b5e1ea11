// Whole graphics tasks on a machine state the fuzzer makes: RDRAM and DMEM
// bytes, video registers, the microcode family and the options of the
// settings file (see machine_input.h). Each input opens a cartridge on the
// headless context, runs its tasks through ProcessDList and closes the
// cartridge again. Every task must end and raise both interrupts; the
// sanitizers catch any read or write outside a buffer.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/render_state.h"
#include "core/runtime.h"
#include "framebuffer/render_targets.h"
#include "kova/plugin.h"
#include "machine_input.h"
#include "settings/identify.h"
#include "settings/settings_file.h"
#include "temp_files.h"
#include "test_host.h"
#include "texture/cache.h"

namespace kova::fuzz {

namespace {

constexpr uint32_t kTaskListAddress = 0xFF0;
// Both interrupts of a finished task: display processor and signal processor.
constexpr uint32_t kTaskInterrupts = 0x21;

test::TestHost &Host() {
  static test::TestHost host;
  return host;
}

void ClearHost(test::TestHost &host) {
  std::fill(host.rdram.begin(), host.rdram.end(), 0);
  std::fill(host.dmem.begin(), host.dmem.end(), 0);
  std::fill(host.imem.begin(), host.imem.end(), 0);
  std::fill(host.header.begin(), host.header.end(), 0);
  host.MI_INTR_REG = 0;
  host.SetVideo({});
}

// The texture cache's budget while fuzzing: small, so that memory an input
// holds beyond it is a finding under libFuzzer's memory limit.
constexpr int kTextureCacheMB = 64;

// The settings file as a user leaves it: the cartridge's family and options
// and the global options. Texture dumps stay off: they fill the disk.
void WriteSettings(const MachineHeader &header) {
  settings::CopyCartridgeHeader();
  const auto flag = [&header](uint8_t bit) { return (header.options & bit) != 0 ? "1" : "0"; };
  std::string text = "[Configuration]\r\nWindowModeNo=" + std::to_string(header.windowMode) +
                     "\r\nFullScreenNo=" + std::to_string(header.fullScreenMode) +
                     "\r\nDumpTexture=0\r\nVRMLOutput=" + flag(kOptionVrmlOutput) +
                     "\r\nTextureCacheMB=" + std::to_string(kTextureCacheMB) + "\r\n[" +
                     rs.settings.SectionName + "]\r\nUCode=" + std::to_string(header.family) +
                     "\r\nFrameBuffer=" + flag(kOptionFrameBuffer) +
                     "\r\nFogEmulation=" + flag(kOptionFogEmulation) +
                     "\r\nForceDepth=" + flag(kOptionForceDepth) + "\r\n";
  test::WriteWholeFile(settings::SettingsPath(), text);
}

// Inputs played on one context between two real closes of the cartridge.
// The quick reset between them forgets the driver's objects a cartridge made
// besides the render targets and cached textures (background and
// presentation textures, say), which only the context's end releases: a
// real close now and then keeps what they hold bounded.
constexpr int kInputsPerContext = 16;

// The state of a fresh cartridge on the context the first one made, as a
// host that opens another game sees it: the context, its render targets and
// the screen stay, every emulated record starts again. Making a context and
// ten 1024 x 1024 targets for each input would cost far more than the tasks.
void OpenNextCartridge(test::TestHost &host) {
  static int inputs = 0;
  if (inputs++ % kInputsPerContext == 0) {
    if (inputs > 1) RomClosed();
    ResetRenderState();
    InitiateGFX(host.Info());
    RomOpen();
  }
  texture::FreeTextures();
  const OutputState output = rs.output;
  const ScreenGeometry screen = rs.screen;
  const uint32_t contextReady = rs.host.ContextReady;
  // The working images (megabytes each) are kept too: the plugin allocates
  // them once per cartridge and overwrites what it uses.
  std::vector<Texel> images[kTileCount + 4];
  const auto swapImages = [&images] {
    TextureRuntime &scratch = rt.textures;
    for (uint32_t i = 0; i < kTileCount; ++i) std::swap(images[i], scratch.TileTexels[i]);
    std::swap(images[kTileCount], scratch.MergeBuffers[0]);
    std::swap(images[kTileCount + 1], scratch.MergeBuffers[1]);
    std::swap(images[kTileCount + 2], scratch.UploadBuffer);
    std::swap(images[kTileCount + 3], scratch.RealignScratch);
  };
  swapImages();
  ResetRenderState();
  swapImages();
  rs.output = output;
  rs.screen = screen;
  rs.host.ContextReady = contextReady;
  InitiateGFX(host.Info());
  RomOpen();
}

void RunTask(test::TestHost &host) {
  test::InterruptLog().clear();
  host.MI_INTR_REG = 0;
  ProcessDList();
  if (test::InterruptLog().size() != 2 || (host.MI_INTR_REG & kTaskInterrupts) != kTaskInterrupts) {
    std::fprintf(stderr, "a task ended without raising both interrupts\n");
    std::abort();
  }
}

void ApplyRecord(test::TestHost &host, const Record &record) {
  switch (record.kind) {
    case kRdramBytes: {
      uint32_t address = record.address & 0x7FFFFF;
      for (uint8_t byte : record.bytes) {
        if (address >= host.rdram.size()) break;
        scene::PokeByte(host.rdram, address++, byte);
      }
      break;
    }
    case kDmemBytes: {
      uint32_t address = record.address & 0xFFF;
      for (uint8_t byte : record.bytes) {
        if (address >= host.dmem.size()) break;
        scene::PokeByte(host.dmem, address++, byte);
      }
      break;
    }
    case kVideo: host.SetVideo(record.video); break;
    case kRunTask: RunTask(host); break;
  }
}

}  // namespace

}  // namespace kova::fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  static const kova::test::TemporaryFolder folder;
  kova::settings::UseSettingsFolder(folder.path);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace kova;
  using namespace kova::fuzz;
  const std::span<const uint8_t> input(data, size);
  test::TestHost &host = Host();
  ClearHost(host);
  const MachineHeader header = ReadHeader(input);
  scene::PokeWord(host.dmem, kTaskListAddress, header.listAddress);
  OpenNextCartridge(host);
  WriteSettings(header);

  int tasks = 0;
  bool ranLast = false;
  size_t offset = kHeaderBytes;
  Record record;
  while (tasks < kMaxTasks && NextRecord(input, offset, record)) {
    ApplyRecord(host, record);
    ranLast = record.kind == kRunTask;
    if (ranLast) ++tasks;
  }
  if (!ranLast && tasks < kMaxTasks) fuzz::RunTask(host);
  return 0;
}
