// The demo scenes. Adding one: write a function that builds it with
// StartScene, ListAt, AddTask and ShowImage (one file per microcode family,
// demo_familyN.cpp), declare it in demo_layout.h and add it to kDemoScenes.
// Its golden images are then made by scripts/bless-goldens.sh.
#include "demo_scenes.h"

#include "demo_layout.h"
#include "scene_builder.h"

namespace kova::scene {

// A 320 x 240 RGBA16 colour image selected by G_SETCIMG and then shown by
// the video interface. Nothing is drawn into it: the frame shows the image
// as the plugin creates it, black.
Scene BlankFrame() {
  SceneBuilder b =
      StartScene("blank-frame", "a 320 x 240 colour image selected and shown, nothing drawn", 0);
  ListAt(b, kFrameList).setcimg(0, 2, 320, kColorImage).enddl();
  AddTask(b, kFrameList);
  ShowImage(b, kColorImage, kShowList);
  return b.scene;
}

namespace {

constexpr SceneFunction kDemoScenes[] = {
    BlankFrame,         DemoFamily0,         DemoFamily1,           DemoFamily2,
    DemoFamily3,        DemoFamily4,         DemoFamily5,           DemoFamily6,
    DemoFamily7,        DemoFamily8,         DemoAnimation,         DemoFog,
    DemoFogOff,         DemoWorld,           DemoTextureAddressing, DemoFamily0Window,
    DemoFamily0Console, DemoFamily4Window,   DemoFamily4Console,    DemoFamily5Window,
    DemoFamily5Console, DemoAnimationWindow, DemoAnimationConsole,
};

}  // namespace

std::span<const SceneFunction> DemoScenes() { return kDemoScenes; }

bool FindDemoScene(std::string_view name, Scene &scene) {
  for (SceneFunction build : kDemoScenes) {
    Scene candidate = build();
    if (candidate.name == name) {
      scene = std::move(candidate);
      return true;
    }
  }
  return false;
}

}  // namespace kova::scene
