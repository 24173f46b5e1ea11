// The platform built on an emulator core's video extension (mupen64plus):
// what it offers beyond platform.h. The core owns the window and the OpenGL
// context; the plugin reaches them, the core's configuration and its
// message log through functions it looks up in the core's library.
#pragma once

#include <cstdint>
#include <string>

namespace kova::platform::core {

using DebugCallback = void (*)(void *context, int level, const char *message);

// Looks up the core's configuration and video-extension functions in its
// library and checks their interface versions. On failure says why in
// problem and keeps nothing.
bool Connect(void *coreLibrary, void *debugContext, DebugCallback debug, std::string &problem);
void Disconnect();
bool Connected();
// The core's own version (0x020509 for 2.5.9), 0 when it does not say.
int32_t CoreVersion();

// A line in the core's message log at one of its levels (KOVA_M64MSG_*).
void DebugMessage(int level, const char *text);

// The output the user chose in the core's "Video-General" section.
struct VideoSettings {
  int32_t width;
  int32_t height;
  bool fullScreen;
};
VideoSettings ReadVideoSettings();

// The core's folder for the user's configuration files, with a trailing
// separator; empty when the core names none.
std::string UserConfigFolder();

// Whether the core is stopping: asked by a wait that holds the emulation
// thread, which then gives up so that the stop can complete.
bool StopRequested();

// The plugin's own section of the core's configuration ("Video-KOVA"),
// opened once; the core makes it when its file has none.
bool OpenPluginSection(const char *name);
// A parameter of that section as the core holds it.
struct ConfigParameter {
  enum class Kind { Missing, Number, Text };
  Kind kind = Kind::Missing;
  int32_t number = 0;  // an integer or boolean parameter
  std::string text;    // a text parameter, or a number with a fraction
};
ConfigParameter ReadPluginParameter(const char *key);
// The value and help text of a parameter the section lacks; a parameter it
// has keeps its value (and the core gives it the help text if it had none).
void ProposePluginParameter(const char *key, bool boolean, int32_t value, const char *help);
void WritePluginParameter(const char *key, bool boolean, int32_t value);
// Writes the section into the core's configuration file.
bool SavePluginSection();

// The title of the core's window.
void SetWindowCaption(const char *caption);

// Switches the core's window between windowed and full screen.
void ToggleFullScreen();

}  // namespace kova::platform::core
