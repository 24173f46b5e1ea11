// Inside the mupen64plus platform: the core's functions and the state of
// the connection to it.
#pragma once

#include <cstdint>
#include <string>

#include "kova/mupen64plus.h"
#include "platform/core_host.h"
#include "platform/platform.h"

namespace kova::platform::core {

// Larger sides are taken for a mistake in the configuration.
inline constexpr int kMaxOutputSide = 16384;

// The core's window and events are SDL's: the library's event pump and its
// test for an event of one type (SDL_PumpEvents, SDL_HasEvent), and the type
// of the quit request.
using SdlPumpEvents = void (*)();
using SdlHasEvent = int (*)(uint32_t type);
inline constexpr uint32_t kSdlQuit = 0x100;

struct CoreFunctions {
  KovaM64CoreGetAPIVersions CoreGetAPIVersions = nullptr;
  KovaM64CoreDoCommand CoreDoCommand = nullptr;
  KovaM64ConfigOpenSection ConfigOpenSection = nullptr;
  KovaM64ConfigSetDefaultInt ConfigSetDefaultInt = nullptr;
  KovaM64ConfigSetDefaultBool ConfigSetDefaultBool = nullptr;
  KovaM64ConfigGetParamInt ConfigGetParamInt = nullptr;
  KovaM64ConfigGetParamBool ConfigGetParamBool = nullptr;
  KovaM64ConfigGetParamString ConfigGetParamString = nullptr;
  KovaM64ConfigGetParameterType ConfigGetParameterType = nullptr;
  KovaM64ConfigSetParameter ConfigSetParameter = nullptr;
  KovaM64ConfigSaveSection ConfigSaveSection = nullptr;
  KovaM64ConfigGetPath ConfigGetUserConfigPath = nullptr;
  KovaM64ConfigGetPath ConfigGetUserDataPath = nullptr;
  KovaM64VidExtInit VidExt_Init = nullptr;
  KovaM64VidExtQuit VidExt_Quit = nullptr;
  KovaM64VidExtSetVideoMode VidExt_SetVideoMode = nullptr;
  KovaM64VidExtSetCaption VidExt_SetCaption = nullptr;
  KovaM64VidExtToggleFullScreen VidExt_ToggleFullScreen = nullptr;
  KovaM64VidExtGlGetProcAddress VidExt_GL_GetProcAddress = nullptr;
  KovaM64VidExtGlSetAttribute VidExt_GL_SetAttribute = nullptr;
  KovaM64VidExtGlSwapBuffers VidExt_GL_SwapBuffers = nullptr;
  // Null for a core that does not use SDL.
  SdlPumpEvents PumpEvents = nullptr;
  SdlHasEvent HasEvent = nullptr;
};

struct Connection {
  bool connected = false;
  CoreFunctions functions;
  void *debugContext = nullptr;
  DebugCallback debug = nullptr;
  int32_t version = 0;
  bool videoStarted = false;  // between VidExt_Init and VidExt_Quit
  // The plugin's own section of the core's configuration, once opened.
  KovaM64Handle pluginSection = nullptr;
  std::string pluginSectionName;
};

// core_connection.cpp

Connection &TheCore();
// The core's folder for files the user keeps (screenshots, dumps), with a
// trailing separator; empty when the core names none.
std::string UserDataFolder();

}  // namespace kova::platform::core

namespace kova::platform {

// platform_core.cpp

// The size the core's window was given, for the size queries.
void RecordWindowSize(Size size);

}  // namespace kova::platform
