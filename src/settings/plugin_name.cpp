/*
 * Formats the name, version and date once, on the first call, into static storage.
 */
#include "settings/plugin_name.h"

#include <cstdio>

#include "core/version.h"

namespace kova::settings {

namespace {

// Wraps the array so the lambda can return it by value.
struct NameText {
  char text[100];
};

}  // namespace

const char *PluginName() {
  static const NameText name = [] {
    NameText text = {};
    std::snprintf(text.text, sizeof text.text, "%s v%i.%i.%i %s", kProductName, kMajorVersion,
                  kMinorVersion, kPatchVersion, kReleaseDate);
    return text;
  }();
  return name.text;
}

}  // namespace kova::settings
