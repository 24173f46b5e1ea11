// In-process fixture: a fresh RenderState and a test host handed to the
// plugin through InitiateGFX. No OpenGL context is current (a GL test
// deletes its own): what the commands hand to OpenGL goes nowhere, whatever
// test ran before; EngineGlTest gives a context.
#pragma once

#include <gtest/gtest.h>

#include "core/render_state.h"
#include "dl_encoder.h"
#include "kova/plugin.h"
#include "plugin_reset.h"
#include "settings_file_support.h"
#include "test_host.h"

namespace kova::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlugin();
    InterruptLog().clear();
    UseFreshSettingsFile();
    InitiateGFX(host.Info());
  }

  // Runs one graphics task of the given family on the list at address. The
  // family is chosen the way a user does: "UCode" in the settings file.
  void RunList(int family, uint32_t address) {
    WriteCartridgeFamily(family);
    host.SetDisplayList(address);
    ProcessDList();
  }

  DisplayListEncoder List(int family, uint32_t address) {
    return DisplayListEncoder(host.rdram, family, address);
  }

  TestHost host;
};

}  // namespace kova::test
