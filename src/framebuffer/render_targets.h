// The ten render targets that mirror the game's colour images: the image
// targets at the size "RenderResolution" gives, the scratch target (slot 9)
// at 1024 x 1024.
#pragma once

#include <cstdint>

#include "core/gl.h"

namespace kova::framebuffer {

// render_targets.cpp

// The size of a slot's target.
int32_t TargetWidth(int32_t slot);
int32_t TargetHeight(int32_t slot);
// Creates the framebuffer object, colour and depth textures of every slot,
// initialising the OpenGL state of each; false when one is not complete.
bool CreateRenderTargets();
// Gives the image targets the size of the screen geometry's targets, when
// it has changed; what they held is lost.
void ResizeRenderTargets();
// At the start of a task: the targets take the size "RenderResolution" asks
// for now, and every image's scale factors follow.
void FollowRenderResolution();
// Draws into the slot's target from now on: its framebuffer (bound when
// something is drawn), the whole target as the viewport.
void BindRenderTarget(int32_t slot);
// What a target holds is owed to the picture last shown and to the scratch
// target's copy, and its pending clears come before anything else: every
// draw into a slot's target (the current slot's, for BeforeDrawing) calls
// one of these first.
void BeforeDrawingInto(int32_t slot);
void BeforeDrawing();
// The same before a target's pixels are read or its texture sampled.
void BeforeReading(int32_t slot);
// Draws into the window's own framebuffer with the plugin's context.
void BindWindow();
// Binds a slot's colour texture for sampling, its pixels made first.
void BindTargetTexture(int32_t slot);
// RGBA pixels of a slot's target, y from the bottom.
void ReadTargetPixels(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height,
                      void *rgba);
// Forgets the targets' framebuffer names; the objects go with the context.
void ReleaseRenderTargets();
// Frees every slot (address and width 0) and forgets the image last selected.
void ClearColorImageSlots();

}  // namespace kova::framebuffer
