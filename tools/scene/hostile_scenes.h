// Hostile graphics tasks: display lists that ask one task for far more work
// than any game's frame, each as a scene of one task. A bounded task ends
// them early; the benchmark times them, the fuzzers start from them and the
// robustness tests check where they end.
#pragma once

#include <cstdint>
#include <span>

#include "scene.h"

namespace kova::scene {

// hostile_scenes.cpp

// One million triangles covering the whole screen, textured, shaded and
// depth-tested (family 0).
Scene ScreenTriangles();
// One million quadrangles covering the whole screen (family 4's G_QUAD).
Scene ScreenQuads();
// Texture rectangles each on a new tile of 361 x 361 texels, which the
// texture cache resamples to 512 x 512 (family 4).
Scene RescaledTiles();
// 150,000 texture loads, each drawn once, each a new texture (family 0).
Scene TextureChurn();
// Texture rectangles each on a new tile of 131,072 four-bit palette texels,
// the most a tile decodes (family 4).
Scene DecodeHeavyTiles();
// One million texture rectangles, fill rectangles or lines across the
// whole screen.
Scene ScreenTextureRectangles();
Scene ScreenFillRectangles();
Scene ScreenLines();
// Texture rectangles each on two new tiles of 361 x 361 texels merged into
// one texture.
Scene MergedTiles();
// A million switches between two colour images.
Scene ColorImageSwitches();
// Backgrounds over the whole screen, each a new image (family 4).
Scene Backgrounds();
// Fill rectangles across the whole screen, a quarter of a billion of them in
// runs of inline commands nested as deep as they go (family 6).
Scene InlineFillRectangles();
// One million of one command each: two triangles of a pixel or two, vertex
// loads (of 16 vertices in family 0, 32 in family 7), 4 KiB texture-memory
// loads, whole-palette loads, and one-pixel texture rectangles that bind the
// same 4 KiB tile again and again.
Scene TinyTriangles();
Scene VertexLoads(int family);
Scene BlockLoads();
Scene PaletteLoads();
Scene RepeatedBinds();
// Random words over the first bytes of RDRAM (all of it by default) and a
// list at a random address among them, in the given family, from the given
// seed.
Scene RandomCommands(int family, uint32_t seed, uint32_t bytes = kRdramSize);

// Every hostile scene above; the random commands in families 4 and 7 with
// a few seeds each.
struct HostileScene {
  const char *name;
  Scene (*build)();
};
std::span<const HostileScene> HostileScenes();

}  // namespace kova::scene
