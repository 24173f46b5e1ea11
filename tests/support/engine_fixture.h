// In-process fixture: a fresh RenderState and a test host handed to the
// plugin through InitiateGFX.
#pragma once

#include <gtest/gtest.h>

#include "core/render_state.h"
#include "dl_encoder.h"
#include "kova/plugin.h"
#include "test_host.h"

namespace kova::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRenderState();
    InterruptLog().clear();
    InitiateGFX(host.Info());
  }

  // Runs one graphics task of the given family on the list at address.
  void RunList(int family, uint32_t address) {
    rs.settings.MicrocodeFamily = family;
    host.SetDisplayList(address);
    ProcessDList();
  }

  DisplayListEncoder List(int family, uint32_t address) {
    return DisplayListEncoder(host.rdram, family, address);
  }

  TestHost host;
};

}  // namespace kova::test
