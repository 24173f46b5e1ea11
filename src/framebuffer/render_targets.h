// The ten 1024 x 1024 render targets that mirror the game's colour images.
#pragma once

#include <cstdint>

#include "core/gl.h"

namespace kova::framebuffer {

// render_targets.cpp

// A 1024 x 1024 texture of a target's colour (RGBA, linear filtering) or
// depth (nearest); left unbound.
GLuint CreateTargetTexture(bool depth);
// Creates the framebuffer object, colour and depth textures of every slot,
// initialising the OpenGL state of each; false when one is not complete.
bool CreateRenderTargets();
// Draws into the slot's target: its framebuffer, colour attachment 0 alone,
// the whole 1024 x 1024 viewport.
void BindRenderTarget(int32_t slot);
// The picture last shown is drawn from its target when it is asked for, so
// it must be taken before anything draws into that target: every draw into a
// slot's target (the current slot's, for BeforeDrawing) calls one of these
// first.
void BeforeDrawingInto(int32_t slot);
void BeforeDrawing();
// Draws into the window's own framebuffer with the plugin's context.
void BindWindow();
void BindTargetTexture(int32_t slot);
// Forgets the targets' framebuffer names; the objects go with the context.
void ReleaseRenderTargets();
// Frees every slot (address and width 0) and forgets the image last selected.
void ClearColorImageSlots();

}  // namespace kova::framebuffer
