// Scene files on any bytes, either version: decoding returns, reads nothing
// outside the bytes or the payload it inflated (the sanitizers watch), and
// a scene it accepts has a valid name, settings that fit a settings file,
// and every write inside its memory.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace kova::scene;
  Scene scene;
  std::string reason;
  if (!DecodeScene(std::span<const uint8_t>(data, size), scene, reason)) {
    if (reason.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (!ValidSceneName(scene.name)) std::abort();
  for (const SceneSetting &setting : scene.settings) {
    if (!SettingProblem(setting).empty()) std::abort();
  }
  for (const SceneTask &task : scene.tasks) {
    for (const MemoryWrite &write : task.writes) {
      const uint64_t end = uint64_t{write.address} + write.bytes.size();
      if (end > (write.memory == Target::Dmem ? kDmemSize : kRdramSize)) std::abort();
    }
  }
  return 0;
}
