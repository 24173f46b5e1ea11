// OpenGL through the core's video extension: the core makes the window and
// its context together, current on the emulation thread, and swaps its
// buffers. The handles of GlContext only mark which steps were taken.
#include <GL/gl.h>

#include "kova/mupen64plus.h"
#include "platform/mupen64plus/core_functions.h"
#include "platform/platform.h"

namespace kova::platform {

namespace {

// What the records point at: the core's window and context have no handle
// the plugin could use.
char coreWindowMark;

bool SetAttribute(int attribute, int value) {
  return core::TheCore().functions.VidExt_GL_SetAttribute(attribute, value) == KOVA_M64ERR_SUCCESS;
}

}  // namespace

bool OpenGlDevice(void *window, GlContext &gl) {
  gl = {};
  core::Connection &connection = core::TheCore();
  if (!connection.connected) return false;
  if (!connection.videoStarted) {
    if (connection.functions.VidExt_Init() != KOVA_M64ERR_SUCCESS) return false;
    connection.videoStarted = true;
  }
  gl.display = &coreWindowMark;
  gl.window = window;
  return true;
}

// RGB of 8 bits each in a 32-bit pixel, a depth buffer, double-buffered,
// and a context with every fixed-function call (an older core that does
// not know the profile attribute gives such a context anyway).
bool ChooseGlPixelFormat(GlContext &gl) {
  if (gl.display == nullptr) return false;
  SetAttribute(KOVA_M64P_GL_CONTEXT_PROFILE_MASK, KOVA_M64P_GL_CONTEXT_PROFILE_COMPATIBILITY);
  if (!SetAttribute(KOVA_M64P_GL_DOUBLEBUFFER, 1) || !SetAttribute(KOVA_M64P_GL_BUFFER_SIZE, 32) ||
      !SetAttribute(KOVA_M64P_GL_DEPTH_SIZE, 24)) {
    return false;
  }
  gl.config = &coreWindowMark;
  return true;
}

bool SetGlPixelFormat(GlContext &gl, Size size) {
  if (gl.config == nullptr || size.width <= 0 || size.height <= 0) return false;
  const int mode =
      core::ReadVideoSettings().fullScreen ? KOVA_M64VIDEO_FULLSCREEN : KOVA_M64VIDEO_WINDOWED;
  if (core::TheCore().functions.VidExt_SetVideoMode(size.width, size.height, 32, mode,
                                                    KOVA_M64VIDEOFLAG_SUPPORT_RESIZING) !=
      KOVA_M64ERR_SUCCESS) {
    return false;
  }
  gl.surface = &coreWindowMark;
  gl.size = size;
  RecordWindowSize(size);
  return true;
}

// The video mode came with its context, already current.
bool CreateGlRenderContext(GlContext &gl) {
  if (gl.surface == nullptr) return false;
  gl.context = &coreWindowMark;
  return true;
}

bool MakeGlContextCurrent(const GlContext &gl) { return gl.context != nullptr; }

void ClearCurrentGlContext() {}

void ReleaseGlDevice(GlContext &gl) {
  gl.surface = nullptr;
  gl.size = {0, 0};
}

// The window and its context go together.
void DeleteGlRenderContext(GlContext &gl) {
  core::Connection &connection = core::TheCore();
  if (connection.connected && connection.videoStarted) {
    connection.functions.VidExt_Quit();
    connection.videoStarted = false;
  }
  RecordWindowSize({0, 0});
  gl = {};
}

bool CreateGlContext(void *window, Size size, GlContext &gl) {
  if (OpenGlDevice(window, gl) && ChooseGlPixelFormat(gl) && SetGlPixelFormat(gl, size) &&
      CreateGlRenderContext(gl)) {
    return true;
  }
  DeleteGlRenderContext(gl);
  return false;
}

void DestroyGlContext(GlContext &gl) {
  ReleaseGlDevice(gl);
  DeleteGlRenderContext(gl);
}

// The window's buffers follow the window: only the size is noted.
bool FitGlSurface(GlContext &gl, Size size) {
  if (gl.context == nullptr) return false;
  gl.size = size;
  RecordWindowSize(size);
  return true;
}

void SwapGlBuffers(const GlContext &gl) {
  if (gl.context != nullptr) core::TheCore().functions.VidExt_GL_SwapBuffers();
}

Size GlDrawableSize(const GlContext &gl) { return gl.size; }

void *GetGlProcAddress(const char *name) {
  const core::Connection &connection = core::TheCore();
  if (!connection.connected) return nullptr;
  return reinterpret_cast<void *>(connection.functions.VidExt_GL_GetProcAddress(name));
}

}  // namespace kova::platform
