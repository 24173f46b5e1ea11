// Settings and microcode identification: live copies of the settings file,
// refreshed from it at every task.
#pragma once

#include <cstdint>

namespace kova {

// Enough for any game's textures: a texture is at most 512 x 512 texels
// (1 MiB), a frame binds a few hundred at most, mostly of 64 x 64 or less
// (16 KiB).
inline constexpr int32_t kDefaultTextureCacheMB = 256;

// What "RenderResolution" selects: the size of every render target.
inline constexpr int32_t kRenderSquare = 0;           // 1024 x 1024, whatever the screen
inline constexpr int32_t kRenderWindow = 1;           // the window's 4:3 picture area
inline constexpr int32_t kRenderConsoleSingle = 2;    // the console's own resolution;
inline constexpr int32_t kRenderConsoleFourfold = 5;  // 3, 4 and 5 are 2x, 3x and 4x it

// A choice of the dialog's fog check box: made, on or off, and the file's
// value when it was made. One word, so that the dialog's thread publishes
// it with one store.
inline constexpr uint32_t kFogChoiceMade = 1;
inline constexpr uint32_t kFogChoiceOn = 2;
inline constexpr uint32_t kFogChoiceFileOn = 4;

// The most frames one capture records: "CaptureFrames" above it asks for
// this many.
inline constexpr uint32_t kMaxCaptureFrames = 600;

struct SettingsState {
  int32_t MicrocodeFamily = -1;  // selected family, -1 = unknown
  uint32_t SavePending = 0;      // a family chosen in the dialog awaits saving
  // Per-cartridge options.
  uint32_t FrameBuffer = 0;   // write finished colour images back into RDRAM
  uint32_t FogEmulation = 0;  // draw fog where the game asks for it
  uint32_t ForceDepth = 0;
  char Comments[1024] = {};
  // Global options.
  int32_t WindowModeNo = 0;
  int32_t FullScreenNo = 0;
  uint32_t DumpTexture = 0;
  uint32_t VRMLOutput = 0;
  // "RenderResolution": the size of the render targets, kRenderSquare to
  // kRenderConsoleFourfold; the build's default when absent.
  int32_t RenderResolution = 0;
  // "CaptureFrames": a number from 1 starts a scene capture of that many
  // frames; the plugin writes 0 back once the file is written.
  int32_t CaptureFrames = 0;
  // "TextureCacheMB": mebibytes of texels the texture cache may hold before
  // it frees the textures used least recently.
  int32_t TextureCacheMB = kDefaultTextureCacheMB;
  // Fog emulation as the dialog last set it (kFogChoice bits; 0 while there
  // is no choice): it holds over the file's value until that value changes
  // or the cartridge closes. Beside it the file's value at the last read.
  uint32_t FogEmulationChoice = 0;
  uint32_t FogEmulationInFile = 0;

  // Identification of the current task's microcode.
  uint8_t HeaderCopy[64] = {};     // cartridge header, in cartridge byte order
  uint32_t MicrocodeChecksum = 0;  // of the current task's microcode
  int32_t LastIdentifiedFamily = -1;
  // The cartridge whose header checksums are 0x033F4C13 and 0x319EE7A7
  // needs its own handling of the geometry mode.
  uint32_t CartridgeSwitch = 0;
  char SectionName[24] = {};  // "%08X-%08X-C:%02X": header checksums, country
  char ChecksumKey[24] = {};  // "uCodeCRC-%08X": microcode checksum
};

}  // namespace kova
