// Demo scenes drawn at another render resolution: the same lists, with the
// "RenderResolution" of the window's picture (640 x 480 off screen) or of
// the console's own 320 x 240. Fills, rectangles and triangles must meet on
// the same pixels at every size, and the frame sampled back or written into
// the colour image must land where it does at 1024 x 1024.
#include <string>

#include "demo_layout.h"

namespace kova::scene {

namespace {

Scene AtResolution(Scene scene, const char *suffix, const char *resolution, const char *what) {
  scene.name += suffix;
  scene.description = std::string(what) + ": " + scene.description;
  scene.settings.push_back({"Configuration", "RenderResolution", resolution});
  return scene;
}

constexpr char kWindow[] = "drawn at the window's size";
constexpr char kConsole[] = "drawn at the console's 320 x 240";

}  // namespace

Scene DemoFamily0Window() { return AtResolution(DemoFamily0(), "-window", "1", kWindow); }
Scene DemoFamily0Console() { return AtResolution(DemoFamily0(), "-console", "2", kConsole); }
Scene DemoFamily4Window() { return AtResolution(DemoFamily4(), "-window", "1", kWindow); }
Scene DemoFamily4Console() { return AtResolution(DemoFamily4(), "-console", "2", kConsole); }
Scene DemoFamily5Window() { return AtResolution(DemoFamily5(), "-window", "1", kWindow); }
Scene DemoFamily5Console() { return AtResolution(DemoFamily5(), "-console", "2", kConsole); }
Scene DemoAnimationWindow() { return AtResolution(DemoAnimation(), "-window", "1", kWindow); }
Scene DemoAnimationConsole() { return AtResolution(DemoAnimation(), "-console", "2", kConsole); }

}  // namespace kova::scene
