// Without a window system the dialog cannot open; the same choices are made
// by editing the settings file, which every task reads again.
#include <string>

#include "core/render_state.h"
#include "host/dialog.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

namespace kova::host {

namespace {

// Starts with the newline, so each entry added after it opens its own indented line under its key,
// and an empty list leaves no blank line.
constexpr char kIndent[] = "\n                    ";

}  // namespace

// Works down the settings file in order: the cartridge's section first, then [Configuration]. The
// lists are filled from tables and live settings at the time of the call.
std::string ConfigurationHelpText() {
  std::string text = "There is no configuration window here: edit the settings file\n  ";
  text += settings::SettingsPath();
  text += "\nwhich is read again at every graphics task.\n\nIn the cartridge's section, ";
  // With no section name to quote yet, the text explains how a section is named instead.
  const char *section = rs.settings.SectionName;
  if (section[0] != '\0') {
    text += '[';
    text += section;
    text += ']';
  } else {
    text +=
        "named after the header checksums and country code (for example "
        "[0A1B2C3D-4E5F6071-C:45])";
  }
  text += ":\n  UCode=<n>       the microcode family, -1 while unknown:";
  for (const char *name : kFamilyNames) {
    text += kIndent;
    text += name;
  }
  text +=
      "\n  FrameBuffer=-1  framebuffer emulation on (0 off)\n"
      "  FogEmulation=-1 fog emulation on (0 off)\n"
      "  ForceDepth=-1   forced depth compare on (0 off)\n"
      "  Comments=<text>\n\n"
      "In the section [Configuration]:\n"
      "  WindowModeNo=<n> window size:";
  // The index printed is the value to write: 3 selects 640 by 480 in kWindowModes. The bound is
  // written out, so a mode added to that table needs it raised here too.
  for (int i = 0; i < 9; ++i) {
    text += ' ';
    text += std::to_string(i);
    text += ' ';
    text += settings::kWindowModeNames[i];
  }
  text += "\n  FullScreenNo=<n> full-screen display mode:";
  // The position in this list is the number FullScreenNo takes, so the lines must stay in the
  // system's order.
  const std::vector<std::string> modes = DisplayModeLines();
  for (size_t i = 0; i < modes.size(); ++i) {
    text += kIndent;
    text += std::to_string(i);
    text += ' ';
    text += modes[i];
  }
  text +=
      "\n  DumpTexture=1    texture and tile dumps on (0 off)\n"
      "  VRMLOutput=1     turned on (from 0), the next frame is written as a VRML97 world\n"
      "                   into the folder VRML beside Captures; while on, every captured\n"
      "                   frame is written as one too (0 off)\n"
      "  RenderResolution=<n> the size frames are drawn at (now ";
  // The live value and the one used without the key are both bare indices; the list that follows
  // gives their names.
  text += std::to_string(rs.settings.RenderResolution);
  text += ", without the key ";
  text += std::to_string(platform::DefaultRenderResolution());
  text += "):";
  for (int i = 0; i < settings::kRenderResolutionCount; ++i) {
    text += kIndent;
    text += std::to_string(i);
    text += ' ';
    text += settings::kRenderResolutionNames[i];
  }
  text += '\n';
  text +=
      "  CaptureFrames=<n> capture the graphics tasks of the next n frames (1 to 600) as a\n"
      "                   scene file in the folder Captures of\n                   ";
  text += platform::ExecutableFolder();
  text += "\n                   and set this back to 0 when it is written; kova-replay plays it\n";
  return text;
}

}  // namespace kova::host
