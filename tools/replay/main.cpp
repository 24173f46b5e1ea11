// kova-replay: a host program that loads the plugin through its exports, the
// way an emulator does.
#include <cstdio>
#include <string>

#include "plugin_library.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PLUGIN\n", argv[0]);
    return 2;
  }
  kova::replay::PluginLibrary plugin;
  std::string error;
  if (!kova::replay::LoadPlugin(argv[1], plugin, error)) {
    std::fprintf(stderr, "%s: cannot load plugin: %s\n", argv[1], error.c_str());
    return 1;
  }
  PluginInfo info = {};
  plugin.GetDllInfo(&info);
  std::printf("%s (interface %04X, type %u)\n", info.Name, info.Version, info.Type);
  kova::replay::UnloadPlugin(plugin);
  return 0;
}
