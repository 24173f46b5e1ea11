// Texture tests: commands run through the engine from a list in test RDRAM,
// and texels printed as hex so a failing comparison shows the colours.
#pragma once

#include <cstdio>
#include <ostream>

#include "core/render_state.h"
#include "engine_fixture.h"

namespace kova {

inline void PrintTo(const Texel &texel, std::ostream *os) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", texel.r, texel.g, texel.b, texel.a);
  *os << text;
}

}  // namespace kova

namespace kova::test {

class TextureTest : public EngineTest {
 protected:
  static constexpr uint32_t kListAddress = 0x100;

  // A list at kListAddress for the given family; Run ends and runs it.
  DisplayListEncoder Commands(int family = 0) { return List(family, kListAddress); }
  void Run(DisplayListEncoder &list) {
    list.enddl();
    RunList(list.family, kListAddress);
  }

  // The image the load commands read, as G_SETTIMG sets it.
  void SetTextureImage(uint8_t format, uint8_t size, uint32_t width, uint32_t address) {
    rs.rdp.textureImage = {.format = format,
                           .size = size,
                           .width = width,
                           .address = address,
                           .lineSize = (width << size) >> 1};
  }
};

}  // namespace kova::test
