// Rasteriser state commands: mode words, colours, depth and texture images,
// scissor and synchronisation. They record state; none of them draws.
#pragma once

#include <cstdint>

namespace kova::rdp {

// The cycle-type field of OtherModeH, bits 20-21.
inline constexpr uint32_t kCycleTypeBits = 0x00300000;

// state_commands.cpp
// The field commands of the geometry microcodes: the bits of mask in the
// other-mode word replaced by those of the command's w1. A change of the
// cycle-type field sets CycleType too.
void ReplaceOtherModeL(uint32_t mask);
void ReplaceOtherModeH(uint32_t mask);
// Task start: the texture image is not the frame being drawn, and depth
// compare and update are on until the task's modes say otherwise.
void BeginTaskModes();

// colors.cpp
void SetFillColorCommand();   // G_SETFILLCOLOR
void SetFogColorCommand();    // G_SETFOGCOLOR
void SetBlendColorCommand();  // G_SETBLENDCOLOR
void SetPrimColorCommand();   // G_SETPRIMCOLOR
void SetEnvColorCommand();    // G_SETENVCOLOR

// state_commands.cpp
void SetOtherModeCommand();     // G_RDPSETOTHERMODE
void SetPrimDepthCommand();     // G_SETPRIMDEPTH
void SetDepthImageCommand();    // G_SETZIMG
void SetTextureImageCommand();  // G_SETTIMG
void FullSyncCommand();         // G_RDPFULLSYNC

// scissor.cpp
void SetScissorCommand();  // G_SETSCISSOR

}  // namespace kova::rdp
