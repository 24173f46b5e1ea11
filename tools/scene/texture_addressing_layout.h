// Where the texture-addressing demo draws each of its cases, in console
// pixels of its 320 x 240 image, and the texels it draws them with. The
// demo scene and the tests that read its frames back share them.
#pragma once

#include <cstdint>

namespace kova::scene::addressing {

// A console rectangle: left and top included, right and bottom excluded.
struct Box {
  uint32_t left, top, right, bottom;
};

struct Rgb {
  uint8_t r, g, b;
};
// RGBA 5551 channels as a texel decodes them: shifted, not replicated.
constexpr Rgb Expand(uint8_t r5, uint8_t g5, uint8_t b5) {
  return {static_cast<uint8_t>(r5 << 3), static_cast<uint8_t>(g5 << 3),
          static_cast<uint8_t>(b5 << 3)};
}
constexpr Rgb Expand(const uint8_t (&c)[3]) { return Expand(c[0], c[1], c[2]); }
// A fill colour's channels: v / 31 of full scale, rounded.
constexpr uint8_t FillLevel(uint8_t v5) { return static_cast<uint8_t>((v5 * 255 + 15) / 31); }
constexpr Rgb ExpandFill(const uint8_t (&c)[3]) {
  return {FillLevel(c[0]), FillLevel(c[1]), FillLevel(c[2])};
}

// Frame 0: a one-cycle rectangle over the whole image in the stale colour,
// then the game's whole-screen clear, (0, 0) to (319, 239) in fill mode.
// Frame 1 draws the cases over the same two steps in the background colour.
constexpr Rgb kStale = {255, 0, 0};  // the one-cycle rectangle's primitive colour
constexpr uint8_t kClear5[3] = {0, 24, 8};
constexpr uint8_t kBackground5[3] = {6, 6, 8};

// A fill-mode divider from (8, 4) to (11, 235): 4 pixels wide.
constexpr Box kDivider = {8, 4, 12, 236};
constexpr uint8_t kDivider5[3] = {31, 31, 31};

// A 16 x 16 clamped tile with mask 3 over an 8 x 8 pattern of four 4 x 4
// quadrants, drawn at two pixels a texel over 32 x 32 texels: the pattern
// twice each way inside the tile, its edge texels stretched beyond.
constexpr Box kMasked = {24, 24, 88, 88};
constexpr uint8_t kQuadrant5[2][2][3] = {{{31, 0, 0}, {0, 31, 0}},     // top: red, green
                                         {{0, 0, 31}, {31, 31, 31}}};  // bottom: blue, white

// A 24 x 20 clamped tile whose last column is cyan, the rest orange: at two
// pixels a texel with 8 x 4 texels beyond its edges, and its last two
// columns from s = 22 at sixteen pixels a texel.
constexpr Box kEdgeTile = {104, 24, 168, 72};
constexpr Box kEdgeStrip = {184, 24, 232, 72};
constexpr float kEdgeStripStartS = 22.0f;
constexpr float kEdgeStripStepS = 1.0f / 16;
constexpr uint8_t kEdgeColumn5[3] = {0, 31, 31};
constexpr uint8_t kEdgeRest5[3] = {31, 16, 0};

// A 16 x 16 texture of 8 x 8 blocks of 2 x 2 texels, block (bx, by) with
// red 4 bx + 2 and green 4 by + 2 (5-bit), drawn at two pixels a texel as
// it is and flipped, and at its own size in copy mode.
constexpr Box kUnflipped = {24, 120, 56, 152};
constexpr Box kFlipped = {72, 120, 104, 152};
constexpr Box kCopied = {120, 120, 136, 136};
constexpr uint8_t kBlockBlue5 = 8;
constexpr Rgb BlockColor(uint32_t bx, uint32_t by) {
  return Expand(static_cast<uint8_t>(4 * bx + 2), static_cast<uint8_t>(4 * by + 2), kBlockBlue5);
}

}  // namespace kova::scene::addressing
