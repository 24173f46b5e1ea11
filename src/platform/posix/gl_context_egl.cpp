// OpenGL through EGL on Mesa's surfaceless platform: no window system, the
// output is a pbuffer surface of the output size.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/platform.h"

namespace kova::platform {

namespace {

// Prefers a display on the surfaceless platform and falls back to EGL's default one. The result is
// already initialized; EGL_NO_DISPLAY covers both finding no display and failing to initialize it.
EGLDisplay OpenDisplay() {
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display = EGL_NO_DISPLAY;
  // A non-null address does not prove that the platform is supported, so the display it yields is
  // tested again before the fallback.
  if (getPlatformDisplay != nullptr) {
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    return EGL_NO_DISPLAY;
  }
  return display;
}

}  // namespace

// Builds display, surface and context in that order and fills gl only once all of them exist, so a
// failure leaves gl cleared. The new context is not made current here.
bool CreateGlContext(void *window, Size size, GlContext &gl) {
  gl = {};
  EGLDisplay display = OpenDisplay();
  if (display == EGL_NO_DISPLAY) return false;
  // The bound API belongs to the calling thread and starts as OpenGL ES; eglCreateContext below
  // creates a context for whatever is bound.
  if (!eglBindAPI(EGL_OPENGL_API)) return false;

  const EGLint configAttributes[] = {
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
  EGLint configCount = 0;
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
    return false;
  }
  // A size of zero or less is raised to one pixel, so 0 x 480 becomes 1 x 480.
  const EGLint surfaceAttributes[] = {EGL_WIDTH, size.width > 0 ? size.width : 1, EGL_HEIGHT,
                                      size.height > 0 ? size.height : 1, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
  if (surface == EGL_NO_SURFACE) return false;
  // A compatibility profile: every fixed-function call of OpenGL 1.x works.
  const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  // The surface is not yet recorded in gl, so nothing else could destroy it after this return.
  if (context == EGL_NO_CONTEXT) {
    eglDestroySurface(display, surface);
    return false;
  }
  gl = {display, surface, context, window};
  return true;
}

// Does nothing but clear gl when it holds no context, so a second call is harmless.
void DestroyGlContext(GlContext &gl) {
  if (gl.context != nullptr) {
    // EGL defers the destruction of a context or surface that is still current, so the calling
    // thread lets go of its context first.
    eglMakeCurrent(gl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(gl.display, gl.context);
    eglDestroySurface(gl.display, gl.surface);
  }
  gl = {};
}

bool MakeGlContextCurrent(const GlContext &gl) {
  return gl.context != nullptr && eglMakeCurrent(gl.display, gl.surface, gl.surface, gl.context);
}

void SwapGlBuffers(const GlContext &gl) {
  if (gl.context != nullptr) eglSwapBuffers(gl.display, gl.surface);
}

void *GetGlProcAddress(const char *name) {
  return reinterpret_cast<void *>(eglGetProcAddress(name));
}

}  // namespace kova::platform
