// OpenGL through EGL on Mesa's surfaceless platform: no window system, the
// output is a pbuffer surface of the output size.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include "platform/platform.h"

namespace kova::platform {

namespace {

// Prefers the surfaceless platform, then EGL's default display. Initializing a display that is
// already initialized is allowed, so each new context can come through here again.
EGLDisplay OpenDisplay() {
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display = EGL_NO_DISPLAY;
  if (getPlatformDisplay != nullptr) {
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    return EGL_NO_DISPLAY;
  }
  return display;
}

// Needs gl.display and gl.config to be set. Dimensions of zero or less become one pixel; on
// failure the result is EGL_NO_SURFACE and gl is untouched.
EGLSurface CreateSurface(const GlContext &gl, Size size) {
  const EGLint attributes[] = {EGL_WIDTH, size.width > 0 ? size.width : 1, EGL_HEIGHT,
                               size.height > 0 ? size.height : 1, EGL_NONE};
  return eglCreatePbufferSurface(gl.display, gl.config, attributes);
}

}  // namespace

// The display is shared by every context of the process; it is never
// terminated, so other contexts on it stay valid.
bool OpenGlDevice(void *window, GlContext &gl) {
  // Any handles still in gl are forgotten here, not released, so an old context has to be
  // destroyed before gl is used again.
  gl = {};
  EGLDisplay display = OpenDisplay();
  if (display == EGL_NO_DISPLAY) return false;
  gl.display = display;
  gl.window = window;
  return true;
}

// Second step, after OpenGlDevice. The colour, alpha and depth sizes are minimums, and only the
// first match is taken. A call that succeeds with no matching configuration still counts as a
// failure.
bool ChooseGlPixelFormat(GlContext &gl) {
  const EGLint attributes[] = {
      EGL_SURFACE_TYPE,
      EGL_PBUFFER_BIT,
      EGL_RENDERABLE_TYPE,
      EGL_OPENGL_BIT,
      EGL_RED_SIZE,
      8,
      EGL_GREEN_SIZE,
      8,
      EGL_BLUE_SIZE,
      8,
      EGL_ALPHA_SIZE,
      8,
      EGL_DEPTH_SIZE,
      24,
      EGL_NONE,
  };
  EGLConfig config;
  EGLint count = 0;
  if (gl.display == nullptr || !eglChooseConfig(gl.display, attributes, &config, 1, &count) ||
      count < 1) {
    return false;
  }
  gl.config = config;
  return true;
}

// Third step: for a pbuffer, setting the format means creating the surface with the chosen
// configuration. The size is recorded as requested, before the one-pixel minimum of CreateSurface.
bool SetGlPixelFormat(GlContext &gl, Size size) {
  if (gl.config == nullptr) return false;
  EGLSurface surface = CreateSurface(gl, size);
  if (surface == EGL_NO_SURFACE) return false;
  gl.surface = surface;
  gl.size = size;
  return true;
}

// Last step, which needs the display, configuration and surface of the earlier ones. The API is
// bound first because eglCreateContext follows the calling thread's binding.
bool CreateGlRenderContext(GlContext &gl) {
  if (gl.surface == nullptr || !eglBindAPI(EGL_OPENGL_API)) return false;
  // A compatibility profile: every fixed-function call of OpenGL 1.x works.
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(gl.display, gl.config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return false;
  gl.context = context;
  return true;
}

bool MakeGlContextCurrent(const GlContext &gl) {
  return gl.context != nullptr && eglMakeCurrent(gl.display, gl.surface, gl.surface, gl.context);
}

// Takes the display from the calling thread's current context, so it needs no GlContext and does
// nothing when none is current.
void ClearCurrentGlContext() {
  EGLDisplay display = eglGetCurrentDisplay();
  if (display != EGL_NO_DISPLAY) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
}

// Releases the surface alone. The display stays in gl because DeleteGlRenderContext still needs it
// to destroy the context.
void ReleaseGlDevice(GlContext &gl) {
  if (gl.surface != nullptr) eglDestroySurface(gl.display, gl.surface);
  gl.surface = nullptr;
  gl.size = {0, 0};
}

void DeleteGlRenderContext(GlContext &gl) {
  if (gl.context != nullptr) eglDestroyContext(gl.display, gl.context);
  gl = {};
}

// Runs the four steps in order and stops at the first failure. The context comes last, so a failed
// run can leave at most a surface to release.
bool CreateGlContext(void *window, Size size, GlContext &gl) {
  if (OpenGlDevice(window, gl) && ChooseGlPixelFormat(gl) && SetGlPixelFormat(gl, size) &&
      CreateGlRenderContext(gl)) {
    return true;
  }
  ReleaseGlDevice(gl);
  gl = {};
  return false;
}

// The context is made non-current only if it is this one, so another context current on the thread
// stays so. The surface goes before the context because DeleteGlRenderContext clears the display
// as well.
void DestroyGlContext(GlContext &gl) {
  if (eglGetCurrentContext() == gl.context) ClearCurrentGlContext();
  ReleaseGlDevice(gl);
  DeleteGlRenderContext(gl);
}

// A pbuffer cannot grow: a surface of the new size replaces it.
bool FitGlSurface(GlContext &gl, Size size) {
  if (gl.context == nullptr) return false;
  if (gl.size.width == size.width && gl.size.height == size.height) return true;
  EGLSurface surface = CreateSurface(gl, size);
  if (surface == EGL_NO_SURFACE) return false;
  // The new surface becomes current before the old one is destroyed. If that fails, only the new
  // surface is dropped, and gl keeps its old surface and size. Going from 640 x 480 to 800 x 600
  // briefly holds both; the old pixels are not copied.
  if (!eglMakeCurrent(gl.display, surface, surface, gl.context)) {
    eglDestroySurface(gl.display, surface);
    return false;
  }
  eglDestroySurface(gl.display, gl.surface);
  gl.surface = surface;
  gl.size = size;
  return true;
}

void SwapGlBuffers(const GlContext &gl) {
  if (gl.context != nullptr) eglSwapBuffers(gl.display, gl.surface);
}

// The size last requested through SetGlPixelFormat or FitGlSurface, not one queried from EGL.
Size GlDrawableSize(const GlContext &gl) { return gl.size; }

void *GetGlProcAddress(const char *name) {
  return reinterpret_cast<void *>(eglGetProcAddress(name));
}

}  // namespace kova::platform
