// What the geometry demo scenes share: a cleared 320 x 240 colour image with
// its scissor, a viewport over the whole screen, and matrices that place
// vertices at console pixels.
#pragma once

#include <cstdint>
#include <span>

#include "dl_encoder.h"
#include "geometry_data.h"
#include "scene_builder.h"

namespace kova::scene {

constexpr uint32_t kViewportAt = 0x020000;
constexpr uint32_t kScreenProjectionAt = 0x020100;
constexpr uint32_t kIdentityAt = 0x020200;

// Which way console y runs into clip y: a microcode that negates clip y in
// its vertex load is given the mirrored projection.
enum class ClipY { Up, Negated };

// demo_frame.cpp

// Writes the viewport record and the two matrices the frame loads.
void WriteScreenSpace(SceneBuilder &builder, ClipY clipY);
// A matrix that moves vertices by (x, y) console pixels.
void WriteTranslation(SceneBuilder &builder, uint32_t address, float x, float y);
// Selects the colour image and scissor, clears to clear (an RGBA 5551 fill
// word), loads viewport and matrices and leaves one-cycle mode drawing the
// vertex shade without depth.
DisplayListEncoder &BeginFrame(DisplayListEncoder &list, uint32_t clear);
// The combiner equations the scenes draw with.
DisplayListEncoder &CombineShade(DisplayListEncoder &list);
DisplayListEncoder &CombineTextureTimesShade(DisplayListEncoder &list);
// An opaque vertex at console pixel (x, y) with texture coordinates s, t
// (10.5 fixed point).
InputVertex ScreenVertex(int16_t x, int16_t y, uint8_t r, uint8_t g, uint8_t b, int16_t s = 0,
                         int16_t t = 0);
// Standard 16-byte vertices one after another from address.
void WriteVertices(SceneBuilder &builder, uint32_t address, std::span<const InputVertex> vertices);

}  // namespace kova::scene
