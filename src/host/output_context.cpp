// The OpenGL context of the output window: preparation when a cartridge
// opens, release when it closes.
#include <cstdio>

#include "backend/backend.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "framebuffer/presentation.h"
#include "framebuffer/render_targets.h"
#include "host/output.h"
#include "settings/plugin_name.h"
#include "settings/settings_file.h"

namespace kova::host {

namespace {

void ShowError(const char *text) {
  platform::ShowMessage(rs.output.OutputWindow, text, rs.output.Caption,
                        platform::MessageButtons::Ok, platform::MessageIcon::Error);
}

}  // namespace

void SizeOutputForWindowMode() {
  // The window mode comes from the file: no task has read the settings yet
  // when the first cartridge opens.
  settings::ReadWindowMode();
  SizeOutputWindow();
}

bool PrepareOutput(void (*sizeOutput)()) {
  OutputState &out = rs.output;
  std::snprintf(out.Caption, sizeof out.Caption, "%s", settings::PluginName());
  out.OutputWindow = rs.host.hWnd;
  if (!platform::HasOutputWindow(out.OutputWindow)) {
    platform::ShowMessage(nullptr, "Could not create edit box.", "Error",
                          platform::MessageButtons::Ok, platform::MessageIcon::Error);
  }

  platform::GlContext device;
  if (!platform::OpenGlDevice(out.OutputWindow, device)) {
    ShowError("GetDC on main window failed");
    return false;
  }
  framebuffer::ClearColorImageSlots();
  if (rs.host.ContextReady) {
    // The context of the previous cartridge stays; a second device context
    // of the same window would only leak.
    platform::ReleaseGlDevice(device);
    return true;
  }
  out.Gl = device;

  sizeOutput();
  if (!platform::ChooseGlPixelFormat(out.Gl)) {
    ShowError("ChoosePixelFormat failed\n");
    return false;
  }
  if (!platform::SetGlPixelFormat(out.Gl, {rs.screen.OutputWidth, rs.screen.OutputHeight})) {
    ShowError("SetPixelFormat failed\n");
    return false;
  }
  if (!platform::CreateGlRenderContext(out.Gl)) {
    ShowError("wglCreateContext failed!\n");
    ReleaseOutput();
    return false;
  }
  if (!platform::MakeGlContextCurrent(out.Gl)) {
    ShowError("wglMakeCurrent failed!\n");
    ReleaseOutput();
    return false;
  }
  backend::LoadEntryPoints();
  // A new context: nothing of its state is known yet.
  backend::ForgetGlState();
  if (!framebuffer::CreateRenderTargets()) return false;
  rs.host.ContextReady = 1;
  return true;
}

void ReleaseOutput() {
  OutputState &out = rs.output;
  platform::ClearCurrentGlContext();
  platform::ReleaseGlDevice(out.Gl);
  framebuffer::ReleaseRenderTargets();
  platform::DeleteGlRenderContext(out.Gl);
  // The kept picture and every other object went with the context.
  backend::ForgetObjects();
  framebuffer::ForgetKeptPicture();
  rs.host.ContextReady = 0;
}

}  // namespace kova::host
