// Matrices, vertices and light records written into emulated RDRAM in the
// console's formats.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "emulated_memory.h"

namespace kova::scene {

using Elements = std::array<float, 16>;

inline constexpr Elements kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A 15.16 fixed-point matrix: integer halves in bytes 0-31, fractions after.
inline void PokeFixedMatrix(Memory &rdram, uint32_t address, const Elements &m) {
  for (uint32_t k = 0; k < 16; ++k) {
    const auto fixed = static_cast<int32_t>(std::lround(m[k] * 65536.0));
    PokeHalf(rdram, address + 2 * k, static_cast<uint16_t>(static_cast<uint32_t>(fixed) >> 16));
    PokeHalf(rdram, address + 32 + 2 * k, static_cast<uint16_t>(fixed & 0xFFFF));
  }
}

// A viewport over the whole 320 x 240 screen (scale and translation in 10.2)
// and a projection under which model units are console pixels from the
// screen's centre, y up.
inline void PokeScreenViewport(Memory &rdram, uint32_t address) {
  const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
  for (uint32_t i = 0; i < 8; ++i) {
    PokeHalf(rdram, address + 2 * i, static_cast<uint16_t>(viewport[i]));
  }
}
// Console pixels from the screen's centre to clip space, y up, z / 1024.
inline constexpr Elements kCentredPixelProjection = {
    1 / 160.0f, 0, 0, 0, 0, 1 / 120.0f, 0, 0, 0, 0, 1 / 1024.0f, 0, 0, 0, 0, 1};
// Console pixels from the top left corner to clip space, y down, z / 1024.
inline constexpr Elements kTopLeftPixelProjection = {
    1 / 160.0f, 0, 0, 0, 0, -1 / 120.0f, 0, 0, 0, 0, 1 / 1024.0f, 0, -1, 1, 0, 1};

// Vertical field of view 45 degrees (1 / tan 22.5 degrees), 4:3, near 10,
// far 1000; w = -z. The constants are written out so that every build
// makes the same matrix.
inline constexpr float kPerspectiveFocal = 2.41421356f;
inline constexpr float kPerspectiveNear = 10.0f, kPerspectiveFar = 1000.0f;
inline constexpr Elements kPerspectiveProjection = {
    kPerspectiveFocal * 0.75f,
    0,
    0,
    0,
    0,
    kPerspectiveFocal,
    0,
    0,
    0,
    0,
    -(kPerspectiveFar + kPerspectiveNear) / (kPerspectiveFar - kPerspectiveNear),
    -1,
    0,
    0,
    -2 * kPerspectiveFar *kPerspectiveNear / (kPerspectiveFar - kPerspectiveNear),
    0};

struct InputVertex {
  int16_t x, y, z;
  uint16_t flag;
  int16_t s, t;
  uint8_t color[4];  // red, green, blue, alpha or normal x, y, z, alpha
};

// The 16-byte vertex of families 0 to 4 and 8.
inline void PokeVertex(Memory &rdram, uint32_t address, const InputVertex &v) {
  PokeHalf(rdram, address + 0, static_cast<uint16_t>(v.x));
  PokeHalf(rdram, address + 2, static_cast<uint16_t>(v.y));
  PokeHalf(rdram, address + 4, static_cast<uint16_t>(v.z));
  PokeHalf(rdram, address + 6, v.flag);
  PokeHalf(rdram, address + 8, static_cast<uint16_t>(v.s));
  PokeHalf(rdram, address + 10, static_cast<uint16_t>(v.t));
  PokeBytes(rdram, address + 12, v.color, 4);
}

// Consecutive vertices from address on.
inline void PokeVertices(Memory &rdram, uint32_t address, std::span<const InputVertex> vertices) {
  for (const InputVertex &v : vertices) {
    PokeVertex(rdram, address, v);
    address += 16;
  }
}

// A 16-byte light record: colour, copy, signed direction bytes.
inline void PokeLight(Memory &rdram, uint32_t address, std::array<uint8_t, 3> color,
                      std::array<int8_t, 3> direction, std::array<uint8_t, 3> copy = {}) {
  PokeBytes(rdram, address, {color[0], color[1], color[2], 0, copy[0], copy[1], copy[2], 0});
  for (uint32_t i = 0; i < 3; ++i) {
    PokeByte(rdram, address + 8 + i, static_cast<uint8_t>(direction[i]));
  }
}

// Family 5's 12-byte vertex: the colour is the four bytes at the vertex
// colour base plus colorOffset.
inline void PokeIndexedVertex(Memory &rdram, uint32_t address, int16_t x, int16_t y, int16_t z,
                              uint8_t colorOffset, int16_t s = 0, int16_t t = 0) {
  PokeHalf(rdram, address + 0, static_cast<uint16_t>(x));
  PokeHalf(rdram, address + 2, static_cast<uint16_t>(y));
  PokeHalf(rdram, address + 4, static_cast<uint16_t>(z));
  PokeByte(rdram, address + 7, colorOffset);
  PokeHalf(rdram, address + 8, static_cast<uint16_t>(s));
  PokeHalf(rdram, address + 10, static_cast<uint16_t>(t));
}

// Family 6's 10-byte vertex: position and four colour (or normal) bytes.
inline void PokeShortVertex(Memory &rdram, uint32_t address, int16_t x, int16_t y, int16_t z,
                            std::array<uint8_t, 4> color) {
  PokeHalf(rdram, address + 0, static_cast<uint16_t>(x));
  PokeHalf(rdram, address + 2, static_cast<uint16_t>(y));
  PokeHalf(rdram, address + 4, static_cast<uint16_t>(z));
  PokeBytes(rdram, address + 6, color.data(), 4);
}

// Family 6's 16-byte triangle record: flags (0x40 both faces), three vertex
// entries and s, t of each corner.
inline void PokeTriangleRecord(Memory &rdram, uint32_t address, uint8_t flags,
                               std::array<uint8_t, 3> entries, std::array<int16_t, 6> st = {}) {
  PokeBytes(rdram, address, {flags, entries[0], entries[1], entries[2]});
  for (uint32_t i = 0; i < 6; ++i) {
    PokeHalf(rdram, address + 4 + 2 * i, static_cast<uint16_t>(st[i]));
  }
}

// The 24-byte record of G_BG_1CYC and G_BG_COPY. Positions and sizes in
// 10.2 (pixels and texels times four).
struct BackgroundImage {
  uint16_t imageX, imageWidth, frameX, frameWidth;
  uint16_t imageY, imageHeight, frameY, frameHeight;
  uint32_t imageAddress;  // segmented
  uint8_t texelSize;      // 1: 8-bit palette indices, 2: RGBA 5551
};

inline void PokeBackground(Memory &rdram, uint32_t address, const BackgroundImage &b) {
  const uint16_t halves[8] = {b.imageX, b.imageWidth,  b.frameX, b.frameWidth,
                              b.imageY, b.imageHeight, b.frameY, b.frameHeight};
  for (uint32_t i = 0; i < 8; ++i) PokeHalf(rdram, address + 2 * i, halves[i]);
  PokeWord(rdram, address + 16, b.imageAddress);
  PokeBytes(rdram, address + 20, {0, 0, 0, b.texelSize});
}

}  // namespace kova::scene
