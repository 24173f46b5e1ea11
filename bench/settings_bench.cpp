// The settings read every task does: unchanged files must cost a file-time
// check, not a parse.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/render_state.h"
#include "kova/plugin.h"
#include "settings/identify.h"
#include "settings/settings_file.h"
#include "settings_file_support.h"
#include "temp_files.h"
#include "test_host.h"

namespace kova::test {
namespace {

// A settings file of a long-used install: the global options, 300 learnt
// checksums and 300 cartridges, the current one last.
std::string LargeSettingsFile() {
  std::string text = "[Configuration]\r\nWindowModeNo=3\r\nFullScreenNo=0\r\nDumpTexture=0\r\n";
  text += "VRMLOutput=0\r\n[uCodeCRC]\r\n";
  for (int i = 0; i < 300; ++i) text += "uCodeCRC-" + std::to_string(10000000 + i) + "=1\r\n";
  for (int i = 0; i < 300; ++i) {
    text += "[" + std::to_string(10000000 + i) + "-00000000-C:45]\r\nInternal Name=GAME " +
            std::to_string(i) +
            "\r\nUCode=1\r\nFrameBuffer=0\r\nFogEmulation=0\r\nForceDepth=0\r\n"
            "Comments=a line of notes about this game\r\n";
  }
  return text;
}

// Identification of a task whose cartridge is the last of the file, as
// ProcessDList runs it. Arg 0: the file is old and unchanged (the parse is
// skipped); arg 1: the file was just written (parsed at every task); arg 2:
// the file is read-only, so the microcode's checksum cannot be learnt and
// every task would write it again.
void BM_IdentifyMicrocodeWithSettingsRead(benchmark::State &state) {
  ResetRenderState();
  TestHost host;
  InitiateGFX(host.Info());
  UseFreshSettingsFile();
  PokeWord(host.header, 0x10, 10000299);
  PokeByte(host.header, 0x3E, 0x45);
  // The header's first word is the number, not its decimal text: name the
  // section as the plugin formats it.
  settings::CopyCartridgeHeader();
  std::string text = LargeSettingsFile();
  text += "[" + std::string(rs.settings.SectionName) + "]\r\nUCode=1\r\n";
  const std::string path = settings::SettingsPath();
  WriteWholeFile(path, text);
  if (state.range(0) == 2) std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  settings::IdentifyMicrocode();  // learns the microcode's checksum: a write
  if (state.range(0) != 1) {
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  for (auto _ : state) benchmark::DoNotOptimize(settings::IdentifyMicrocode());
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  state.counters["file_bytes"] = static_cast<double>(text.size());
  if (rs.settings.MicrocodeFamily != 1) state.SkipWithError("cartridge not found in the file");
}
BENCHMARK(BM_IdentifyMicrocodeWithSettingsRead)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kova::test
