// The plugin's name and version, as hosts and message boxes show it.
#pragma once

namespace kova::settings {

// plugin_name.cpp

// "KOVA OpenGL v0.9.5 02/13/2016": the plugin name, also the caption of its
// message boxes.
const char *PluginName();

}  // namespace kova::settings
