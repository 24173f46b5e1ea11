#include "dlist/dispatch.h"
#include "framebuffer/color_image.h"
#include "pixel/combiner.h"
#include "rdp/rectangles.h"
#include "rdp/state_commands.h"
#include "texture/tiles.h"

namespace kova::dlist {

void EmptyCommand() {}

void FillShared(CommandRows &t) {
  // Every slot starts empty: G_NOOP 0xC0, 0xC1-0xC7, the RDP triangles
  // 0xC8-0xCF (never drawn) and 0xD0-0xE3 wherever a family puts no
  // geometry command there.
  t.fill(EmptyCommand);
  t[0xE4] = rdp::TextureRectangleCommand;                   // G_TEXRECT
  t[0xE5] = rdp::TextureRectangleFlipCommand;               // G_TEXRECTFLIP
  t[0xE6] = EmptyCommand;                                   // G_RDPLOADSYNC
  t[0xE7] = EmptyCommand;                                   // G_RDPPIPESYNC
  t[0xE8] = EmptyCommand;                                   // G_RDPTILESYNC
  t[0xE9] = rdp::FullSyncCommand;                           // G_RDPFULLSYNC
  t[0xEA] = EmptyCommand;                                   // G_SETKEYGB
  t[0xEB] = EmptyCommand;                                   // G_SETKEYR
  t[0xEC] = EmptyCommand;                                   // G_SETCONVERT
  t[0xED] = rdp::SetScissorCommand;                         // G_SETSCISSOR
  t[0xEE] = rdp::SetPrimDepthCommand;                       // G_SETPRIMDEPTH
  t[0xEF] = rdp::SetOtherModeCommand;                       // G_RDPSETOTHERMODE
  t[0xF0] = texture::LoadTlutCommand;                       // G_LOADTLUT
  t[0xF1] = EmptyCommand;                                   // (unused)
  t[0xF2] = texture::SetTileSizeCommand;                    // G_SETTILESIZE
  t[0xF3] = texture::LoadBlockCommand;                      // G_LOADBLOCK
  t[0xF4] = texture::LoadTileCommand;                       // G_LOADTILE
  t[0xF5] = texture::SetTileCommand;                        // G_SETTILE
  t[0xF6] = rdp::FillRectangleCommand;                      // G_FILLRECT
  t[0xF7] = rdp::SetFillColorCommand;                       // G_SETFILLCOLOR
  t[0xF8] = rdp::SetFogColorCommand;                        // G_SETFOGCOLOR
  t[0xF9] = rdp::SetBlendColorCommand;                      // G_SETBLENDCOLOR
  t[0xFA] = rdp::SetPrimColorCommand;                       // G_SETPRIMCOLOR
  t[0xFB] = rdp::SetEnvColorCommand;                        // G_SETENVCOLOR
  t[0xFC] = pixel::SetCombine;                              // G_SETCOMBINE
  t[0xFD] = rdp::SetTextureImageCommand;                    // G_SETTIMG
  t[0xFE] = rdp::SetDepthImageCommand;                      // G_SETZIMG
  t[0xFF] = {framebuffer::SetColorImage, kRewritesQueued};  // G_SETCIMG
}

}  // namespace kova::dlist
