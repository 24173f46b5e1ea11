// OpenGL through WGL on the host's window.
#include <windows.h>

#include "platform/platform.h"

namespace kova::platform {

bool CreateGlContext(void *window, Size, GlContext &gl) {
  gl = {};
  HWND hwnd = static_cast<HWND>(window);
  HDC dc = GetDC(hwnd);
  if (dc == nullptr) return false;
  PIXELFORMATDESCRIPTOR format = {};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cDepthBits = 24;
  format.iLayerType = PFD_MAIN_PLANE;
  const int index = ChoosePixelFormat(dc, &format);
  if (index == 0 || !SetPixelFormat(dc, index, &format)) {
    ReleaseDC(hwnd, dc);
    return false;
  }
  HGLRC context = wglCreateContext(dc);
  if (context == nullptr) {
    ReleaseDC(hwnd, dc);
    return false;
  }
  gl = {dc, dc, context, window};
  return true;
}

void DestroyGlContext(GlContext &gl) {
  if (gl.context != nullptr) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(static_cast<HGLRC>(gl.context));
    ReleaseDC(static_cast<HWND>(gl.window), static_cast<HDC>(gl.display));
  }
  gl = {};
}

bool MakeGlContextCurrent(const GlContext &gl) {
  return gl.context != nullptr &&
         wglMakeCurrent(static_cast<HDC>(gl.display), static_cast<HGLRC>(gl.context));
}

void SwapGlBuffers(const GlContext &gl) {
  if (gl.context != nullptr) SwapBuffers(static_cast<HDC>(gl.display));
}

void *GetGlProcAddress(const char *name) {
  return reinterpret_cast<void *>(wglGetProcAddress(name));
}

}  // namespace kova::platform
