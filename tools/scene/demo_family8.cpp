// Family 8's demo: a fan of shaded triangles queued across state commands
// and drawn together, triangles through both of each opcode's entries, a
// back-face-culled triangle and a segment set by the word command.
#include <cmath>

#include "demo_layout.h"
#include "geometry_data.h"
#include "scene_builder.h"

namespace kova::scene {

namespace {

constexpr uint32_t kData = 0x020000;
constexpr uint32_t kSegment2 = 0x02000000;
constexpr uint32_t kViewportAt = 0x0000;
constexpr uint32_t kProjectionAt = 0x0100;
constexpr uint32_t kModelviewAt = 0x0200;
constexpr uint32_t kFanAt = 0x0400;
constexpr uint32_t kPanelsAt = 0x0800;

constexpr uint32_t kFanTriangles = 24;
constexpr float kPi = 3.14159265f;

// A colour wheel: the fan's rim goes round the hues.
InputVertex RimVertex(uint32_t k) {
  const float angle = 2 * kPi * k / kFanTriangles;
  const auto channel = [angle](float offset) {
    return static_cast<uint8_t>(127.5f + 127.5f * std::cos(angle - offset));
  };
  return {static_cast<int16_t>(std::lround(-70 + 70 * std::cos(angle))),
          static_cast<int16_t>(std::lround(70 * std::sin(angle))),
          0,
          0,
          0,
          0,
          {channel(0), channel(2 * kPi / 3), channel(4 * kPi / 3), 255}};
}

void WriteGeometry(Memory &rdram) {
  PokeScreenViewport(rdram, kData + kViewportAt);
  PokeFixedMatrix(rdram, kData + kProjectionAt, kCentredPixelProjection);
  PokeFixedMatrix(rdram, kData + kModelviewAt, kIdentity);
  PokeVertex(rdram, kData + kFanAt, {-70, 0, 0, 0, 0, 0, {255, 255, 255, 255}});
  for (uint32_t k = 0; k < kFanTriangles; ++k) {
    PokeVertex(rdram, kData + kFanAt + 16 * (k + 1), RimVertex(k));
  }
  const InputVertex panels[] = {
      // 0-3 and 4-7: two quadrangles stacked on the right
      {30, 10, 0, 0, 0, 0, {255, 80, 0, 255}},
      {140, 10, 0, 0, 0, 0, {255, 200, 0, 255}},
      {140, 90, 0, 0, 0, 0, {255, 255, 120, 255}},
      {30, 90, 0, 0, 0, 0, {200, 40, 0, 255}},
      {30, -90, 0, 0, 0, 0, {0, 60, 200, 255}},
      {140, -90, 0, 0, 0, 0, {0, 160, 255, 255}},
      {140, -10, 0, 0, 0, 0, {160, 240, 255, 255}},
      {30, -10, 0, 0, 0, 0, {0, 30, 120, 255}},
      // 8-10: wound clockwise, culled
      {85, -5, 0, 0, 0, 0, {255, 0, 255, 255}},
      {30, 5, 0, 0, 0, 0, {255, 0, 255, 255}},
      {140, 5, 0, 0, 0, 0, {255, 0, 255, 255}},
  };
  PokeVertices(rdram, kData + kPanelsAt, panels);
}

}  // namespace

Scene DemoFamily8() {
  SceneBuilder b = StartScene(
      "family8",
      "family 8: a colour-wheel fan queued across state commands and drawn together, two "
      "quadrangles through both triangle opcodes, a back-facing triangle culled",
      8);
  WriteGeometry(b.rdram);

  using E = DisplayListEncoder;
  auto list = ListAt(b, kFrameList);
  list.segment(2, kData)
      .setcimg(0, 2, 320, kColorImage)
      .setscissor(0, 0, 0, 320 * 4, 240 * 4)
      .setcycletype(E::G_CYC_FILL)
      .setfillcolor(E::FillColor16(3, 3, 6, 1))
      .fillrect(0, 0, 319 * 4, 239 * 4)
      .setcycletype(E::G_CYC_1CYCLE)
      .setrendermode(0)
      .viewport(kSegment2 + kViewportAt)
      .mtx(kSegment2 + kProjectionAt, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
      .mtx(kSegment2 + kModelviewAt, E::G_MTX_LOAD)
      .cleargeometrymode(0xFFFFFFFF)
      .setgeometrymode(E::G_SHADE | E::G_CULL_BACK)
      .setcombine1(E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_SHADE, E::G_ACMUX_0,
                   E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_SHADE)
      .vtx(0, kFanTriangles + 1, kSegment2 + kFanAt);
  // The fan, with other commands between its triangles: they are drawn
  // together at the first vertex load.
  for (uint32_t k = 0; k < kFanTriangles; ++k) {
    list.tri1(0, k + 1, (k + 1) % kFanTriangles + 1);
    if (k % 6 == 5) list.texture(0x8000, 0x8000, 0, 0).numlight(1);
  }
  // A vertex load through 0x04, triangles through G_TRI2's two entries, 0x07
  // and 0xB1.
  list.op(0x04, 11 << 12 | 11 << 1, kSegment2 + kPanelsAt)
      .tri2(0, 1, 2, 0, 2, 3)
      .op(0xB1, E::Doubled(4, 5, 6), E::Doubled(4, 6, 7))
      .tri1(8, 9, 10)  // culled
      .enddl();
  AddTask(b, kFrameList);
  ShowImage(b, kColorImage, kShowList);
  return b.scene;
}

}  // namespace kova::scene
