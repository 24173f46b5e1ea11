// The built-in demo scenes: what the replay tool renders by default and what
// the golden-image tests compare.
#pragma once

#include <span>
#include <string_view>

#include "scene.h"

namespace kova::scene {

// demo_scenes.cpp

using SceneFunction = Scene (*)();
std::span<const SceneFunction> DemoScenes();
// The demo scene of that name; false when there is none.
bool FindDemoScene(std::string_view name, Scene &scene);

}  // namespace kova::scene
