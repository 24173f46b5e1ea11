// A stand-in for the mupen64plus core: this test program exports the core's
// configuration and video-extension functions itself, so a plugin started
// with PluginStartup(dlopen(NULL), ...) finds them as it finds a real
// core's. The configuration lives in memory; the "window" is an EGL pbuffer
// on Mesa's surfaceless platform with a desktop compatibility context.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kova/mupen64plus.h"

namespace kova::test::core {

struct Message {
  int level;
  std::string text;
};

// One parameter of the configuration: its type (KOVA_M64TYPE_*), its value
// and its help text. A bare number makes an integer parameter.
struct Parameter {
  Parameter(int value = 0) : number(value) {}
  int type = 1;  // KOVA_M64TYPE_INT
  int number = 0;
  std::string text;  // of a text parameter
  std::string help;
  bool operator==(const Parameter &) const = default;
};
// What --set gives a key the section lacks: text, as the user typed it.
Parameter TextParameter(const std::string &text);
Parameter BoolParameter(bool on);

using Section = std::map<std::string, Parameter>;

// What the plugin asked of the core, for the tests to check.
struct TestCore {
  std::string configFolder;  // what ConfigGetUserConfigPath returns
  std::string dataFolder;    // what ConfigGetUserDataPath returns
  std::map<std::string, Section> config;
  // What each ConfigSaveSection wrote into the file, and how often.
  std::map<std::string, Section> saved;
  std::map<std::string, int> saves;
  std::map<int, int> glAttributes;
  int inits = 0;
  int quits = 0;
  int swaps = 0;
  int toggles = 0;
  bool videoActive = false;  // between VidExt_Init and VidExt_Quit
  int videoWidth = 0;
  int videoHeight = 0;
  int videoMode = 0;
  int videoFlags = 0;
  std::string caption;
  // What the state query reports (KOVA_M64EMU_*), set from any thread.
  std::atomic<int> emulationState = KOVA_M64EMU_RUNNING;
  std::atomic<int> stateQueries = 0;
  // The debug callback's lines, from any thread.
  std::mutex messageLock;
  std::condition_variable messageAdded;
  std::vector<Message> messages;
};

// test_core.cpp

TestCore &TheTestCore();
// Forgets everything and uses the folder for the user's configuration and
// data. Releases a window the previous run left.
void ResetTestCore(const std::string &folder);
// The callback the test passes to PluginStartup; context is ignored.
void DebugCallback(void *context, int level, const char *message);
std::vector<Message> MessagesSoFar();
// Waits until a line of the debug callback matches; false when none has
// within the timeout.
bool WaitForMessage(bool (*matches)(const Message &), std::chrono::milliseconds timeout);

}  // namespace kova::test::core
