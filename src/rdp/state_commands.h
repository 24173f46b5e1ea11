// Rasteriser state commands: mode words, colours, depth and texture images,
// scissor and synchronisation. They record state; none of them draws.
#pragma once

namespace kova::rdp {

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
