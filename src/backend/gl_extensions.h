// Entry points beyond OpenGL 1.1, looked up by name when the context is
// made. Until then (and where a lookup fails) each framebuffer entry point
// does nothing, so no call can jump through a null pointer; the optional
// ones are null where the context lacks them.
#pragma once

#include "core/gl.h"

#ifndef APIENTRY
#define APIENTRY
#endif

namespace kova::gl {

using GenFramebuffersFn = void(APIENTRY *)(GLsizei count, GLuint *names);
using BindFramebufferFn = void(APIENTRY *)(GLenum target, GLuint name);
using FramebufferTextureFn = void(APIENTRY *)(GLenum target, GLenum attachment, GLuint texture,
                                              GLint level);
using CheckFramebufferStatusFn = GLenum(APIENTRY *)(GLenum target);
using DrawBuffersFn = void(APIENTRY *)(GLsizei count, const GLenum *buffers);
using GenerateMipmapFn = void(APIENTRY *)(GLenum target);
using DeleteRenderbuffersFn = void(APIENTRY *)(GLsizei count, const GLuint *names);
using CopyImageSubDataFn = void(APIENTRY *)(GLuint source, GLenum sourceTarget, GLint sourceLevel,
                                            GLint sourceX, GLint sourceY, GLint sourceZ,
                                            GLuint destination, GLenum destinationTarget,
                                            GLint destinationLevel, GLint destinationX,
                                            GLint destinationY, GLint destinationZ, GLsizei width,
                                            GLsizei height, GLsizei depth);
using FogCoordPointerFn = void(APIENTRY *)(GLenum type, GLsizei stride, const void *pointer);
using BlitFramebufferFn = void(APIENTRY *)(GLint sourceX0, GLint sourceY0, GLint sourceX1,
                                           GLint sourceY1, GLint destinationX0, GLint destinationY0,
                                           GLint destinationX1, GLint destinationY1,
                                           GLbitfield mask, GLenum filter);

extern GenFramebuffersFn GenFramebuffers;
extern BindFramebufferFn BindFramebuffer;
extern FramebufferTextureFn FramebufferTexture;
extern CheckFramebufferStatusFn CheckFramebufferStatus;
extern DrawBuffersFn DrawBuffers;
extern GenerateMipmapFn GenerateMipmap;
extern DeleteRenderbuffersFn DeleteRenderbuffers;
// OpenGL 4.3's copy between textures without drawing; null where the driver
// lacks it, and nothing depends on it but speed.
extern CopyImageSubDataFn CopyImageSubData;
// OpenGL 1.4's per-vertex fog coordinates (or EXT_fog_coord's); null where
// the context has neither, and then fog is not drawn.
extern FogCoordPointerFn FogCoordPointer;
// OpenGL 3.0's copy between framebuffers (or ARB_framebuffer_object's); null
// where the context has neither, and nothing depends on it but speed.
extern BlitFramebufferFn BlitFramebuffer;

// OpenGL 2.0's textures of any size (or ARB_texture_non_power_of_two's);
// false where the context lacks them, and textures are then resampled to
// powers of two. Textures up to MaxTextureSize texels a side can be made.
extern bool NonPowerOfTwoTextures;
extern GLint MaxTextureSize;

// Looks every entry point up in the current context, and its texture sizes
// (LoadTextureSizes); false when one of the framebuffer entry points is
// missing (that one keeps doing nothing).
bool LoadFramebufferEntryPoints();
// Asks the current context which texture sizes it takes.
void LoadTextureSizes();

// Constants beyond OpenGL 1.1 that GL/gl.h 1.x does not define.
inline constexpr GLenum kFramebuffer = 0x8D40;
inline constexpr GLenum kDrawFramebuffer = 0x8CA9;
inline constexpr GLenum kReadFramebuffer = 0x8CA8;
inline constexpr GLenum kFramebufferBinding = 0x8CA6;
inline constexpr GLenum kFramebufferComplete = 0x8CD5;
inline constexpr GLenum kColorAttachment0 = 0x8CE0;
inline constexpr GLenum kDepthAttachment = 0x8D00;
inline constexpr GLenum kClampToEdge = 0x812F;
// Fog coordinates (OpenGL 1.4, with the same values in EXT_fog_coord).
inline constexpr GLenum kFogCoordinateSource = 0x8450;
inline constexpr GLenum kFogCoordinate = 0x8451;
inline constexpr GLenum kFogCoordinateArray = 0x8457;

}  // namespace kova::gl
