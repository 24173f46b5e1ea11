// OpenGL through WGL on the host's window.
#include <GL/gl.h>
#include <windows.h>

#include "platform/platform.h"

namespace kova::platform {

namespace {

// Double-buffered RGBA 8888 with a 32-bit depth buffer, no stencil,
// accumulation or auxiliary buffers, main layer.
PIXELFORMATDESCRIPTOR RequestedFormat() {
  // Both ChooseGlPixelFormat and SetGlPixelFormat use this description, so they agree on it.
  // Fields not set below stay zero, which requests none of that buffer.
  PIXELFORMATDESCRIPTOR format = {};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cRedBits = 8;
  format.cGreenBits = 8;
  format.cBlueBits = 8;
  format.cAlphaBits = 8;
  format.cDepthBits = 32;
  format.iLayerType = PFD_MAIN_PLANE;
  return format;
}

HDC DeviceOf(const GlContext &gl) { return static_cast<HDC>(gl.display); }

}  // namespace

// First step. The device context is kept in gl.display until ReleaseGlDevice gives it back, and
// the window is kept because ReleaseDC needs it too.
bool OpenGlDevice(void *window, GlContext &gl) {
  gl = {};
  HDC dc = GetDC(static_cast<HWND>(window));
  if (dc == nullptr) return false;
  gl.display = dc;
  gl.window = window;
  return true;
}

bool ChooseGlPixelFormat(GlContext &gl) {
  const PIXELFORMATDESCRIPTOR format = RequestedFormat();
  const int index = gl.display != nullptr ? ChoosePixelFormat(DeviceOf(gl), &format) : 0;
  if (index == 0) return false;
  // Format indices start at 1 and 0 means failure. The index is stored as a pointer value, so
  // format 7 becomes the address 7, which SetGlPixelFormat turns back into 7; it must not be
  // dereferenced.
  gl.config = reinterpret_cast<void *>(static_cast<intptr_t>(index));
  return true;
}

bool SetGlPixelFormat(GlContext &gl, Size size) {
  const PIXELFORMATDESCRIPTOR format = RequestedFormat();
  const int index = static_cast<int>(reinterpret_cast<intptr_t>(gl.config));
  // Windows lets a window's pixel format be set only once, so a later attempt with a different
  // format fails.
  if (index == 0 || !SetPixelFormat(DeviceOf(gl), index, &format)) return false;
  // The same device context under a second name, not a resource of its own; only gl.display is
  // released.
  gl.surface = gl.display;
  gl.size = size;
  return true;
}

// Has to follow SetGlPixelFormat, because wglCreateContext takes the pixel format from the device
// context.
bool CreateGlRenderContext(GlContext &gl) {
  HGLRC context = gl.display != nullptr ? wglCreateContext(DeviceOf(gl)) : nullptr;
  if (context == nullptr) return false;
  gl.context = context;
  return true;
}

bool MakeGlContextCurrent(const GlContext &gl) {
  return gl.context != nullptr && wglMakeCurrent(DeviceOf(gl), static_cast<HGLRC>(gl.context));
}

void ClearCurrentGlContext() { wglMakeCurrent(nullptr, nullptr); }

// Leaves the render context in gl for DeleteGlRenderContext, which does not need the device
// context.
void ReleaseGlDevice(GlContext &gl) {
  if (gl.display != nullptr) ReleaseDC(static_cast<HWND>(gl.window), DeviceOf(gl));
  gl.display = nullptr;
  gl.surface = nullptr;
}

void DeleteGlRenderContext(GlContext &gl) {
  if (gl.context != nullptr) wglDeleteContext(static_cast<HGLRC>(gl.context));
  gl = {};
}

bool CreateGlContext(void *window, Size size, GlContext &gl) {
  if (OpenGlDevice(window, gl) && ChooseGlPixelFormat(gl) && SetGlPixelFormat(gl, size) &&
      CreateGlRenderContext(gl)) {
    return true;
  }
  // The render context is created last, so after a failure only the device context can be left to
  // release.
  ReleaseGlDevice(gl);
  gl = {};
  return false;
}

void DestroyGlContext(GlContext &gl) {
  // The context is detached before its device context is released, and only if it is the current
  // one, so a different current context is left alone.
  if (wglGetCurrentContext() == gl.context) ClearCurrentGlContext();
  ReleaseGlDevice(gl);
  DeleteGlRenderContext(gl);
}

// The window's own buffers follow its size.
bool FitGlSurface(GlContext &gl, Size size) {
  // The size is recorded even without a context; the result then reports that there is nothing to
  // draw with.
  gl.size = size;
  return gl.context != nullptr;
}

void SwapGlBuffers(const GlContext &gl) {
  if (gl.context != nullptr) SwapBuffers(DeviceOf(gl));
}

// Asks the window for its present client area instead of using gl.size, so a resize shows up
// before FitGlSurface is called. Without a window, or if the query fails, the size is 0 x 0.
Size GlDrawableSize(const GlContext &gl) {
  RECT rect = {};
  if (gl.window == nullptr || !GetClientRect(static_cast<HWND>(gl.window), &rect)) return {0, 0};
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void *GetGlProcAddress(const char *name) {
  // WGL resolves names only while a context is current, and it does not return the functions of
  // OpenGL 1.1 that opengl32.dll exports itself.
  const intptr_t address = reinterpret_cast<intptr_t>(wglGetProcAddress(name));
  // Some drivers report a missing entry point as 1, 2, 3 or -1 instead of null.
  if (address >= -1 && address <= 3) return nullptr;
  return reinterpret_cast<void *>(address);
}

}  // namespace kova::platform
