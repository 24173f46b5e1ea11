// The scene file (.kscene) as a capture writes it and the replay tool reads
// it. All numbers are little-endian; texts are a 32-bit length and bytes.
//
//   "KOVASCN" and a zero byte, version (u32)
//   version 1: the records of a scene built in code, uncompressed
//   version 2: compression (u32, 1 = zlib), payload length (u64), then the
//     payload as one zlib stream that ends the file:
//       name, description, cartridge header (64 bytes)
//       setting count, settings (section, key, value)
//       frame width, frame height, frames (u32 each): the frames as the
//         game showed them
//       page size (u32), RDRAM length (u32), RDRAM at the start of the
//         first task (console byte order)
//       task count (u32), then per task: 14 video registers, DMEM
//         (4096 bytes, console byte order), changed page count, and per
//         changed page its number (u32, rising) and its bytes XOR its
//         previous bytes, so that the few words a game rewrites in a page
//         leave it nearly all zero and it compresses to almost nothing
#pragma once

#include <cstdint>

namespace kova::capture {

inline constexpr uint8_t kMagic[8] = {'K', 'O', 'V', 'A', 'S', 'C', 'N', 0};
inline constexpr uint32_t kBuiltSceneVersion = 1;
inline constexpr uint32_t kCapturedSceneVersion = 2;
inline constexpr uint32_t kCompressionZlib = 1;

// RDRAM is compared and stored in pages of this size.
inline constexpr uint32_t kPageSize = 4096;
inline constexpr uint32_t kVideoRegisterCount = 14;
inline constexpr uint32_t kDmemBytes = 0x1000;
inline constexpr uint32_t kHeaderBytes = 0x40;
inline constexpr uint32_t kMaxRdramBytes = 0x800000;

// Bounds a reader checks before it allocates.
inline constexpr uint64_t kMaxPayloadBytes = uint64_t{512} << 20;
inline constexpr uint32_t kMaxNameBytes = 64;
inline constexpr uint32_t kMaxDescriptionBytes = 1024;
inline constexpr uint32_t kMaxSettingBytes = 255;

}  // namespace kova::capture
