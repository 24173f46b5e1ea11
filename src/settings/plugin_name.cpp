#include "settings/plugin_name.h"

#include <cstdio>

namespace kova::settings {

namespace {

constexpr char kProductName[] = "KOVA OpenGL";
constexpr int kMajorVersion = 0;
constexpr int kMinorVersion = 9;
constexpr char kVersionSuffix[] = ".5 02/13/2016";

struct NameText {
  char text[100];
};

}  // namespace

const char *PluginName() {
  static const NameText name = [] {
    NameText text = {};
    std::snprintf(text.text, sizeof text.text, "%s v%i.%i%s", kProductName, kMajorVersion,
                  kMinorVersion, kVersionSuffix);
    return text;
  }();
  return name.text;
}

}  // namespace kova::settings
