// Writes the fuzzers' seed corpora: every demo scene, a workout scene per
// microcode family, two lists of hostile texture work and the hostile lists
// of hostile_scenes.h (cut to a seed's size) as engine inputs, and a few
// settings files.
//
// Usage: kova-fuzz-seeds ENGINE_FOLDER SETTINGS_FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo_layout.h"
#include "demo_scenes.h"
#include "geometry_data.h"
#include "hostile_scenes.h"
#include "machine_input.h"
#include "scene_builder.h"

namespace kova::fuzz {

namespace {

// RDRAM addresses, spaced so that no block runs into the next: the four 16-byte vertices end at
// 0x3240, before the light, and the 512 texture bytes end at 0x4200.
constexpr uint32_t kSubList = 0x002000;
constexpr uint32_t kViewport = 0x003000;
constexpr uint32_t kMatrix = 0x003100;
constexpr uint32_t kVertices = 0x003200;
constexpr uint32_t kLight = 0x003400;
constexpr uint32_t kTexture = 0x004000;
constexpr uint32_t kBranchTarget = 0x002800;

// One frame through the commands every family shares or the encoder knows
// for it: images, scissor, matrices, vertices, triangles, a light, a loaded
// texture drawn as a rectangle, a fill, a call and a branch.
scene::Scene Workout(int family) {
  using scene::DisplayListEncoder;
  scene::SceneBuilder b =
      scene::StartScene("fuzz-workout-" + std::to_string(family), "commands of every kind", family);
  // A square in the plane z = 0. The same identity matrix serves as projection and modelview, so w
  // stays 1 and corners at 100 lie far outside the clip range of -1 to 1: the triangles have to be
  // clipped.
  const int16_t corners[4][2] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
  for (uint32_t i = 0; i < 4; ++i) {
    scene::PokeVertex(b.rdram, kVertices + 16 * i,
                      {corners[i][0],
                       corners[i][1],
                       0,
                       0,
                       static_cast<int16_t>(i * 512),
                       0,
                       {0xFF, 0x80, static_cast<uint8_t>(i * 60), 0xFF}});
  }
  scene::PokeFixedMatrix(b.rdram, kMatrix, scene::kIdentity);
  // Scale and translation in quarter pixels: the 320 x 240 screen.
  const uint16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
  // 640 quarter pixels are 160 pixels, both as scale and as centre, so x from -1 to 1 spans 0 to
  // 320; 480 does the same for the height of 240.
  for (uint32_t i = 0; i < 8; ++i) scene::PokeHalf(b.rdram, kViewport + 2 * i, viewport[i]);
  scene::PokeLight(b.rdram, kLight, {0xFF, 0xFF, 0xFF}, {0, 0, 127});
  // The cast wraps at 256, so the bytes 0 to 255 appear twice: 512 bytes, or 16 x 16 texels of 16
  // bits.
  for (uint32_t i = 0; i < 512; ++i)
    scene::PokeByte(b.rdram, kTexture + i, static_cast<uint8_t>(i));

  // Called from the frame list just before its fill rectangle, which takes its colour from here.
  // The enddl returns to the caller.
  scene::ListAt(b, kSubList).setfillcolor(DisplayListEncoder::FillColor16(31, 0, 0, 1)).enddl();
  // Reached by a branch, which does not come back, so this enddl finishes the whole task and the
  // frame list has none of its own.
  scene::ListAt(b, kBranchTarget).tri1(0, 2, 3).enddl();
  // Order matters here: images and scissor precede any drawing, and the texture goes in through
  // tile 7 before tile 0 describes it for drawing. Tile 0 has lines of 4 words, 32 bytes or 16
  // texels, and masks of 4 bits that repeat it every 16 texels across the 40-pixel rectangle. The
  // popmtx undoes the push made by the modelview load.
  scene::ListAt(b, scene::kFrameList)
      .setcimg(0, 2, 320, scene::kColorImage)
      .setzimg(scene::kDepthImage)
      .setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .viewport(kViewport)
      .mtx(kMatrix, DisplayListEncoder::G_MTX_PROJECTION | DisplayListEncoder::G_MTX_LOAD)
      .mtx(kMatrix, DisplayListEncoder::G_MTX_LOAD | DisplayListEncoder::G_MTX_PUSH)
      .light(0, kLight)
      .numlight(1)
      .setgeometrymode(DisplayListEncoder::G_SHADE | DisplayListEncoder::G_SHADING_SMOOTH)
      .setcombine1(DisplayListEncoder::G_CCMUX_TEXEL0, DisplayListEncoder::G_CCMUX_0,
                   DisplayListEncoder::G_CCMUX_SHADE, DisplayListEncoder::G_CCMUX_0,
                   DisplayListEncoder::G_ACMUX_0, DisplayListEncoder::G_ACMUX_0,
                   DisplayListEncoder::G_ACMUX_0, DisplayListEncoder::G_ACMUX_1)
      .settimg(0, 2, 16, kTexture)
      .settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadblock(7, 0, 0, 256, 0x800)
      .settile(0, 2, 4, 0, 0, 0, 0, 4, 0, 0, 4, 0)
      .settilesize(0, 0, 0, 15 << 2, 15 << 2)
      .texture(0x8000, 0x8000, 0, 1)
      .vtx(0, 4, kVertices)
      .tri1(0, 1, 2)
      .tri2(0, 1, 2, 0, 2, 3)
      .popmtx()
      .setcycletype(DisplayListEncoder::G_CYC_1CYCLE)
      .texrect(0, 10 << 2, 10 << 2, 50 << 2, 50 << 2, 0, 0, 1 << 10, 1 << 10)
      .dl(kSubList)
      .setcycletype(DisplayListEncoder::G_CYC_FILL)
      .fillrect(100 << 2, 100 << 2, 200 << 2, 200 << 2)
      .branch(kBranchTarget);
  scene::AddTask(b, scene::kFrameList);
  scene::ShowImage(b, scene::kColorImage, scene::kShowList);
  return b.scene;
}

// Hostile texture work. A 1 x 1 texel tile whose mask of 15 rows over lines
// of 511 words would wrap its rows round Tmem 32,768 times, under 400
// texture rectangles: each bind once summed some 16 million words.
scene::Scene WrappingTileRectangles() {
  using E = scene::DisplayListEncoder;
  scene::SceneBuilder b = scene::StartScene(
      "hostile-wrapping-tile", "400 texture rectangles on a tile wrapping round Tmem", 4);
  // Kept in a variable because the loop below goes on adding to the same list.
  E list = scene::ListAt(b, scene::kFrameList);
  // The tile size of all zeros is the single texel, while the mask of 15 stands for 32,768 rows.
  // At 511 words a row that is 16,744,448 words, the 16 million above. No load command is given,
  // so the tile reads whatever Tmem already holds.
  list.setcimg(0, 2, 320, scene::kColorImage)
      .setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .setcycletype(E::G_CYC_1CYCLE)
      .setcombine1(E::G_CCMUX_TEXEL0, E::G_CCMUX_0, E::G_CCMUX_PRIMITIVE, E::G_CCMUX_0,
                   E::G_ACMUX_TEXEL0, E::G_ACMUX_0, E::G_ACMUX_PRIMITIVE, E::G_ACMUX_0)
      .settimg(0, 3, 1, kTexture)
      .settile(0, 3, 511, 0, 0, 0, 0, 15, 0, 0, 0, 0)
      .settilesize(0, 0, 0, 0, 0);
  for (uint32_t i = 0; i < 400; ++i) {
    // A grid of 40 by 10 cells of 8 pixels: the last, i = 399, is at x = 312, y = 72, so all of
    // them fall inside the scissor. The tile does not change between them, yet each rectangle
    // needs its texture.
    const uint32_t x = (i % 40) * 8, y = (i / 40) * 8;
    list.texrect(0, x << 2, y << 2, (x + 8) << 2, (y + 8) << 2, 0, 0, 1 << 10, 1 << 10);
  }
  list.enddl();
  scene::AddTask(b, scene::kFrameList);
  return b.scene;
}

// 300 textures of 256 x 256 texels, each loaded from other RDRAM bytes and
// drawn once: a cache without a budget grew by 256 KiB for each.
scene::Scene ManyDistinctTextures() {
  using E = scene::DisplayListEncoder;
  scene::SceneBuilder b =
      scene::StartScene("hostile-many-textures", "300 distinct 256 x 256 textures in one task", 4);
  constexpr uint32_t kSource = 0x200000;
  // Fills 128 KiB with varied words. The last texture starts 2,392 bytes in and loads about 4 KiB,
  // so no load leaves the filled range.
  for (uint32_t i = 0; i < 0x20000; i += 4) {
    scene::PokeWord(b.rdram, kSource + i, (i * 0x9E3779B1u) ^ (i >> 7));
  }
  E list = scene::ListAt(b, scene::kFrameList);
  list.setcimg(0, 2, 320, scene::kColorImage)
      .setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .setcycletype(E::G_CYC_1CYCLE)
      .setcombine1(E::G_CCMUX_TEXEL0, E::G_CCMUX_0, E::G_CCMUX_PRIMITIVE, E::G_CCMUX_0,
                   E::G_ACMUX_TEXEL0, E::G_ACMUX_0, E::G_ACMUX_PRIMITIVE, E::G_ACMUX_0);
  // Each source starts 8 bytes after the one before, which is enough to change the bytes in Tmem
  // and so the texture. Lines of 64 words are 512 bytes, so Tmem holds 8 rows and the 256 rows
  // repeat it: a 4 KiB load becomes 256 KiB of decoded texels. All 300 come to 75 MiB, more than
  // the 64 MB budget the engine fuzzer sets.
  for (uint32_t i = 0; i < 300; ++i) {
    list.settimg(0, 2, 256, kSource + 8 * i)
        .settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
        .loadblock(7, 0, 0, 2048, 0)
        .settile(0, 2, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0)
        .settilesize(0, 0, 0, 255 << 2, 255 << 2)
        .texrect(0, 0, 0, 16 << 2, 16 << 2, 0, 0, 1 << 10, 1 << 10);
  }
  list.enddl();
  scene::AddTask(b, scene::kFrameList);
  return b.scene;
}

// The hostile lists of hostile_scenes.h cut to a seed's size. Each write
// keeps its first bytes, so that a list of one new texture after another
// keeps its start and the texels its first loads read; the random words
// cover a part of RDRAM, with the list among them.
constexpr size_t kSeedWriteBytes = 48 * 1024;
std::vector<scene::Scene> HostileSeeds() {
  std::vector<scene::Scene> seeds;
  for (const scene::HostileScene &hostile : scene::HostileScenes()) {
    if (std::string_view(hostile.name).starts_with("random")) continue;
    scene::Scene seed = hostile.build();
    for (scene::SceneTask &task : seed.tasks) {
      for (scene::MemoryWrite &write : task.writes) {
        if (write.bytes.size() > kSeedWriteBytes) write.bytes.resize(kSeedWriteBytes);
      }
    }
    seeds.push_back(std::move(seed));
  }
  for (int family : {4, 7}) {
    for (uint32_t seed : {7u, 24u, 34u, 111u}) {
      seeds.push_back(scene::RandomCommands(family, seed, 2 * kSeedWriteBytes));
    }
  }
  return seeds;
}

bool WriteFile(const std::filesystem::path &path, const std::string &bytes) {
  // Replaces a file of the same name. Binary mode matters: the inputs are raw bytes and the
  // settings texts carry their own line ends.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

// The scene's name is the file name, so two scenes sharing a name would leave one file. Building
// the string from iterators keeps zero bytes.
bool WriteInput(const std::filesystem::path &folder, const std::string &name,
                const std::vector<uint8_t> &input) {
  return WriteFile(folder / name, std::string(input.begin(), input.end()));
}

// Settings seeds: a section choice, a key choice, a value, then the text.
std::string SettingsSeed(uint8_t section, uint8_t key, const std::string &value,
                         const std::string &text) {
  // The value's length takes one byte, so a value may have at most 255 characters. Section 2, key
  // 0 and value "5" give the bytes 2, 0, 1 and '5', then the text.
  std::string seed = {static_cast<char>(section), static_cast<char>(key),
                      static_cast<char>(value.size())};
  return seed + value + text;
}

}  // namespace

}  // namespace kova::fuzz

int main(int argc, char **argv) {
  using namespace kova;
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s ENGINE_FOLDER SETTINGS_FOLDER [SCENE_FOLDER]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path engine = argv[1];
  const std::filesystem::path settingsFolder = argv[2];
  std::filesystem::create_directories(engine);
  std::filesystem::create_directories(settingsFolder);
  bool ok = true;
  for (scene::SceneFunction build : scene::DemoScenes()) {
    const scene::Scene demo = build();
    ok &= fuzz::WriteInput(engine, demo.name, fuzz::EncodeScene(demo));
  }
  // Scene files of version 1; scripts/fuzz.sh adds captured ones.
  if (argc == 4) {
    const std::filesystem::path scenes = argv[3];
    std::filesystem::create_directories(scenes);
    for (scene::SceneFunction build : scene::DemoScenes()) {
      const scene::Scene demo = build();
      ok &= fuzz::WriteInput(scenes, demo.name, scene::EncodeScene(demo));
    }
  }
  for (int family = 0; family < 9; ++family) {
    const scene::Scene workout = fuzz::Workout(family);
    ok &= fuzz::WriteInput(engine, workout.name, fuzz::EncodeScene(workout));
  }
  for (const scene::Scene &hostile :
       {fuzz::WrappingTileRectangles(), fuzz::ManyDistinctTextures()}) {
    ok &= fuzz::WriteInput(engine, hostile.name, fuzz::EncodeScene(hostile));
  }
  for (const scene::Scene &hostile : fuzz::HostileSeeds()) {
    ok &= fuzz::WriteInput(engine, hostile.name, fuzz::EncodeScene(hostile));
  }

  const std::string plugin =
      "[Configuration]\r\nWindowModeNo=3\r\nFullScreenNo=0\r\nDumpTexture=0\r\nVRMLOutput=0\r\n"
      "[uCodeCRC]\r\nuCodeCRC-DED257F8=4\r\n"
      "[033F4C13-319EE7A7-C:45]\r\nInternal Name=TEST CART\r\nUCode=1\r\nFrameBuffer=-1\r\n"
      "FogEmulation=0\r\nForceDepth=0\r\nComments=looks right\r\n";
  const std::string byHand =
      "; edited by hand\n[configuration]\nwindowmodeno = 2\n\n[033f4c13-319ee7a7-c:45]\n"
      "ucode=\"7\"\nComments\n[Configuration]\nWindowModeNo=5";
  ok &= fuzz::WriteFile(settingsFolder / "plugin", fuzz::SettingsSeed(2, 0, "5", plugin));
  ok &= fuzz::WriteFile(settingsFolder / "by-hand", fuzz::SettingsSeed(0, 6, " 1 ", byHand));
  ok &= fuzz::WriteFile(settingsFolder / "empty", fuzz::SettingsSeed(1, 10, "3", ""));
  ok &= fuzz::WriteFile(settingsFolder / "truncated",
                        fuzz::SettingsSeed(2, 4, "a\r\nb", plugin.substr(0, 150)));
  return ok ? 0 : 1;
}
