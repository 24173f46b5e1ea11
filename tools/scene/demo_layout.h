// Where the demo scenes keep their lists and images in RDRAM, and the
// functions that build each family's demo scene. Every scene is a separate
// cartridge run, so they may all use the same addresses.
#pragma once

#include <cstdint>

#include "scene.h"

namespace kova::scene {

constexpr uint32_t kFrameList = 0x001000;
constexpr uint32_t kShowList = 0x00F000;
constexpr uint32_t kColorImage = 0x100000;
constexpr uint32_t kDepthImage = 0x180000;

// demo_scenes.cpp
Scene BlankFrame();
// demo_family0.cpp
Scene DemoFamily0();
// demo_family1.cpp ... demo_family3.cpp
Scene DemoFamily1();
Scene DemoFamily2();
Scene DemoFamily3();

// demo_family5.cpp
Scene DemoFamily5();

// demo_family6.cpp
Scene DemoFamily6();

// demo_family7.cpp
Scene DemoFamily7();
// demo_family4.cpp
Scene DemoFamily4();
// demo_family8.cpp
Scene DemoFamily8();
// demo_animation.cpp
Scene DemoAnimation();
// demo_fog.cpp: the same scene with the fog option on and off
Scene DemoFog();
Scene DemoFogOff();
// demo_texture_addressing.cpp
Scene DemoTextureAddressing();
// demo_world.cpp: a family-4 scene in perspective, exported as VRML worlds
Scene DemoWorld();
// demo_resolution.cpp: scenes above at the window's and the console's
// render resolution
Scene DemoFamily0Window();
Scene DemoFamily0Console();
Scene DemoFamily4Window();
Scene DemoFamily4Console();
Scene DemoFamily5Window();
Scene DemoFamily5Console();
Scene DemoAnimationWindow();
Scene DemoAnimationConsole();

}  // namespace kova::scene
