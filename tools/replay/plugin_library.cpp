/*
 * Loads the plugin library and fills a PluginLibrary with typed pointers to its exports, on top of
 * the system's OpenLibrary, FindSymbol and CloseLibrary. A record either has a handle and all
 * required exports or is entirely null.
 */
#include "plugin_library.h"

namespace kova::replay {

namespace {

// The function type is deduced from the field passed in, so the field's declaration must match the
// export's real signature.
template <typename Function>
bool Bind(void *library, const char *name, Function &function, std::string &error) {
  function = reinterpret_cast<Function>(FindSymbol(library, name));
  if (function == nullptr) error = std::string("missing export ") + name;
  return function != nullptr;
}

}  // namespace

bool LoadPlugin(const std::string &path, PluginLibrary &plugin, std::string &error) {
  plugin = {};
  plugin.handle = OpenLibrary(path, error);
  if (plugin.handle == nullptr) return false;
  void *l = plugin.handle;
  // The chain stops at the first missing export, and error names that one.
  const bool bound = Bind(l, "GetDllInfo", plugin.GetDllInfo, error) &&
                     Bind(l, "InitiateGFX", plugin.InitiateGFX, error) &&
                     Bind(l, "RomOpen", plugin.RomOpen, error) &&
                     Bind(l, "ProcessDList", plugin.ProcessDList, error) &&
                     Bind(l, "RomClosed", plugin.RomClosed, error) &&
                     Bind(l, "CloseDLL", plugin.CloseDLL, error) &&
                     Bind(l, "ChangeWindow", plugin.ChangeWindow, error) &&
                     Bind(l, "GetFullScreenStatus", plugin.GetFullScreenStatus, error) &&
                     Bind(l, "CaptureScreen", plugin.CaptureScreen, error) &&
                     Bind(l, "ReadScreen2", plugin.ReadScreen2, error);
  if (!bound) UnloadPlugin(plugin);
  if (bound) {
    // Looked up without Bind, so a missing optional export leaves error untouched.
    plugin.RecordVrmlWorlds =
        reinterpret_cast<decltype(plugin.RecordVrmlWorlds)>(FindSymbol(l, "RecordVrmlWorlds"));
    plugin.WriteVrmlWorld =
        reinterpret_cast<decltype(plugin.WriteVrmlWorld)>(FindSymbol(l, "WriteVrmlWorld"));
  }
  return bound;
}

void UnloadPlugin(PluginLibrary &plugin) {
  if (plugin.handle != nullptr) CloseLibrary(plugin.handle);
  // The pointers lead into unloaded code now; clearing them also makes a second call harmless.
  plugin = {};
}

}  // namespace kova::replay
