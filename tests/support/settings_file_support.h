// The settings file of in-process tests: kova_ogl.ini in a temporary folder
// of the test program, never beside the library or in a user's folder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/render_state.h"
#include "dl_encoder.h"
#include "kova/plugin.h"
#include "plugin_reset.h"
#include "settings/identify.h"
#include "settings/settings_file.h"
#include "temp_files.h"
#include "test_host.h"

namespace kova::test {

// How long in-process tests let an unknown microcode wait for the user, in
// prompts: a test that forgot to choose a family ends instead of hanging.
// The prompts pass at once on the test clock; a test that plays the user
// from another thread holds the clock while it acts.
inline constexpr uint32_t kTestPromptsBeforeGivingUp = 5;

inline const std::string &TestSettingsFolder() {
  static const TemporaryFolder folder;
  return folder.path;
}

// Points the plugin at the test settings folder and removes any file a
// previous test left there.
inline void UseFreshSettingsFile() {
  settings::UseSettingsFolder(TestSettingsFolder());
  std::error_code ignored;
  std::filesystem::remove(settings::SettingsPath(), ignored);
}

// Writes "UCode" for the cartridge in the host's header, so that the next
// task runs in that family without asking the user.
inline void WriteCartridgeFamily(int family) {
  settings::CopyCartridgeHeader();
  settings::WriteSetting(rs.settings.SectionName, "UCode", std::to_string(family));
}

// Sets a per-cartridge option in the settings file, where the next task
// reads it from.
inline void WriteCartridgeOption(const char *key, const std::string &value) {
  settings::CopyCartridgeHeader();
  settings::WriteSetting(rs.settings.SectionName, key, value);
}

// Where the microcode fixtures lie in RDRAM.
inline constexpr uint32_t kMicrocodeAddress = 0x200000;

// A halfword as the host stores it, at a host offset: the microcode checksum
// reads the memory this way, without the word-swapped half order.
inline void StoreHostHalf(Memory &memory, uint32_t offset, uint16_t half) {
  std::memcpy(memory.data() + offset, &half, 2);
}

// Microcodes of known checksums.
enum class Microcode {
  Unknown,   // every half 0x0001: checksum 0xCAF08AEE, in no table
  BuiltIn4,  // checksum 0xDED257F8, family 4 in the built-in table
};

// A fresh RenderState and settings file, and a test host with a cartridge.
class CartridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlugin();
    InterruptLog().clear();
    UseFreshSettingsFile();
    path = settings::SettingsPath();
    InitiateGFX(host.Info());
  }

  void SetCartridge(uint32_t checksum1, uint32_t checksum2, uint8_t country, const char *name) {
    PokeWord(host.header, 0x10, checksum1);
    PokeWord(host.header, 0x14, checksum2);
    for (uint32_t i = 0x20; i < 0x40; ++i) PokeByte(host.header, i, 0);
    PokeBytes(host.header, 0x20, reinterpret_cast<const uint8_t *>(name), std::strlen(name));
    PokeByte(host.header, 0x3E, country);
  }

  // The cartridge 033F4C13-319EE7A7-C:45 "TEST CART" and a family-0 list
  // that ends at once.
  void UseTestCartridge() {
    SetCartridge(0x033F4C13, 0x319EE7A7, 0x45, "TEST CART");
    DisplayListEncoder(host.rdram, 0, 0x1000).spnoop().raw(0xC0000000, 0).enddl();
    host.SetDisplayList(0x1000);
  }

  void PlaceMicrocode(Microcode microcode) {
    PokeWord(host.dmem, 0xFD0, kMicrocodeAddress);
    for (uint32_t i = 0; i < 3072; i += 2) {
      StoreHostHalf(host.rdram, kMicrocodeAddress + i, microcode == Microcode::Unknown ? 1 : 0);
    }
    if (microcode == Microcode::BuiltIn4) {
      // Found by searching the last two halves of an otherwise empty microcode.
      StoreHostHalf(host.rdram, kMicrocodeAddress + 3068, 0x79D4);
      StoreHostHalf(host.rdram, kMicrocodeAddress + 3070, 0x565F);
    }
  }

  std::string FileText() const { return ReadWholeFile(path); }
  bool FileExists() const { return std::filesystem::exists(path); }

  TestHost host;
  std::string path;
};

}  // namespace kova::test
