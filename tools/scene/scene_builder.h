// Building a scene in C++: the display lists and data are written into
// emulated memories with the encoder, and each task records the bytes that
// changed since the previous one, as a recording host would.
#pragma once

#include <cstdint>
#include <string>

#include "dl_encoder.h"
#include "emulated_memory.h"
#include "scene.h"

namespace kova::scene {

struct SceneBuilder {
  Scene scene;
  int family = 0;
  // The memories as the host holds them, word-swapped.
  Memory rdram = Memory(kRdramSize);
  Memory dmem = Memory(kDmemSize);
  // What the recorded tasks have written so far.
  Memory recordedRdram = Memory(kRdramSize);
  Memory recordedDmem = Memory(kDmemSize);
  // The registers the next task sees.
  VideoRegisters video;
};

// scene_builder.cpp

// A scene of the demo cartridge whose settings choose the microcode family,
// with the video registers of a 320 x 240 picture.
SceneBuilder StartScene(const std::string &name, const std::string &description, int family);
// A list written at address in the scene's family.
DisplayListEncoder ListAt(SceneBuilder &builder, uint32_t address);
// Records a graphics task that runs the list at listAddress.
void AddTask(SceneBuilder &builder, uint32_t listAddress);
// Records a task that points the video origin at the image at address,
// which shows it if it is a colour image the plugin has seen. Its own list,
// at listAddress, only ends.
void ShowImage(SceneBuilder &builder, uint32_t address, uint32_t listAddress);

// The bytes that differ between two word-swapped memories, as writes in
// console order. Runs closer than a few words are merged into one write.
std::vector<MemoryWrite> ChangedBytes(const Memory &before, const Memory &after, Target memory);

}  // namespace kova::scene
