// Scene files: what is written reads back the same, and a truncated,
// corrupted or hostile file is refused with its reason, never read past.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "demo_scenes.h"
#include "scene.h"
#include "scene_builder.h"
#include "temp_files.h"

namespace kova::test {
namespace {

using scene::DecodeScene;
using scene::EncodeScene;
using scene::MemoryWrite;
using scene::Scene;
using scene::Target;

// A small scene with every kind of record: two settings, two tasks, writes
// into both memories.
Scene SmallScene() {
  // Task 0 has a write into each memory and task 1 has none, so the encoding ends with task 1's
  // write count. The offset helpers and the cut-short file test depend on that layout.
  Scene s;
  s.name = "small_1";
  s.description = "two tasks";
  // Neighbouring header bytes differ (0, 7, 14, ...), so a header read back shifted by a byte
  // would not compare equal.
  for (size_t i = 0; i < s.header.size(); ++i) s.header[i] = static_cast<uint8_t>(i * 7);
  // The first setting has an empty section, which the reader accepts; an empty key is refused, as
  // HostileRecordsAreRefused checks.
  s.settings = {{"", "UCode", "0"}, {"Configuration", "WindowModeNo", "3"}};
  s.tasks.resize(2);
  s.tasks[0].writes = {{Target::Dmem, 0xFF0, {0, 0, 0x10, 0}},
                       {Target::Rdram, 0x1000, {0xB8, 0, 0, 0, 0, 0, 0, 0}}};
  s.tasks[0].video.VI_WIDTH_REG = 320;
  s.tasks[1].video.VI_ORIGIN_REG = 0x100000;
  s.tasks[1].video.VI_Y_SCALE_REG = 0x400;
  return s;
}

// Byte offsets in SmallScene's encoding.
size_t TaskCountOffset() {
  // Without tasks the encoding ends in the task count, so the count starts four bytes before the
  // end. What precedes it does not depend on the tasks, so the offset also holds for the full
  // scene.
  Scene s = SmallScene();
  s.tasks.clear();
  return EncodeScene(s).size() - 4;
}
// Skips the four-byte task count, task 0's fourteen 32-bit video registers and its four-byte write
// count. The write found there starts with its memory, then the address at +4 and the length at
// +8.
size_t FirstWriteOffset() { return TaskCountOffset() + 4 + 14 * 4 + 4; }

// Overwrites four bytes in place, lowest byte first as the file stores its words: 0xFFE becomes FE
// 0F 00 00. The caller must keep at + 4 within the bytes.
void PutWord(std::vector<uint8_t> &bytes, size_t at, uint32_t word) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(word >> (8 * i));
}

// An accepted file gives "(decoded)", which matches none of the expected reasons, so a test
// expecting a refusal fails and shows why.
std::string DecodeReason(const std::vector<uint8_t> &bytes) {
  Scene decoded;
  std::string reason;
  if (DecodeScene(bytes, decoded, reason)) return "(decoded)";
  return reason;
}

TEST(SceneFile, ReadsBackWhatWasWritten) {
  const Scene original = SmallScene();
  const std::vector<uint8_t> bytes = EncodeScene(original);
  Scene decoded;
  std::string reason;
  ASSERT_TRUE(DecodeScene(bytes, decoded, reason)) << reason;
  EXPECT_EQ(decoded.name, original.name);
  EXPECT_EQ(decoded.description, original.description);
  EXPECT_EQ(decoded.header, original.header);
  // The sizes are asserted, not just expected, because the lines below index into the vectors.
  ASSERT_EQ(decoded.settings.size(), 2u);
  EXPECT_EQ(decoded.settings[1].section, "Configuration");
  EXPECT_EQ(decoded.settings[1].value, "3");
  ASSERT_EQ(decoded.tasks.size(), 2u);
  ASSERT_EQ(decoded.tasks[0].writes.size(), 2u);
  EXPECT_EQ(decoded.tasks[0].writes[0].memory, Target::Dmem);
  EXPECT_EQ(decoded.tasks[0].writes[1].address, 0x1000u);
  EXPECT_EQ(decoded.tasks[0].writes[1].bytes, original.tasks[0].writes[1].bytes);
  EXPECT_EQ(decoded.tasks[0].video.VI_WIDTH_REG, 320u);
  EXPECT_EQ(decoded.tasks[1].video.VI_ORIGIN_REG, 0x100000u);
  EXPECT_EQ(decoded.tasks[1].video.VI_Y_SCALE_REG, 0x400u);
  // Encoding again also covers the fields not compared one by one, such as the remaining video
  // registers.
  EXPECT_EQ(EncodeScene(decoded), bytes);
}

TEST(SceneFile, EveryTruncationIsRefusedAsTruncated) {
  const std::vector<uint8_t> bytes = EncodeScene(SmallScene());
  // Starts at 8, the length of the mark: a shorter file is refused for its missing mark, not as
  // truncated. The empty file below stands for those.
  for (size_t length = 8; length < bytes.size(); ++length) {
    const std::string reason =
        DecodeReason(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
    // Either wording will do, because a cut can show up as a field that ends early or as a count
    // too large for the bytes left.
    const bool named = reason.find("truncated") != std::string::npos ||
                       reason.find("cannot fit") != std::string::npos;
    EXPECT_TRUE(named) << "cut at " << length << " of " << bytes.size() << ": " << reason;
  }
  EXPECT_EQ(DecodeReason({}), "not a scene file (no KOVASCN mark)");
}

// One way to damage an encoded SmallScene. The lambdas capture nothing, so they convert to plain
// function pointers.
struct Corruption {
  const char *what;
  void (*apply)(std::vector<uint8_t> &bytes);
  const char *reason;  // a part of the expected reason
};

// Two of these probe the DMEM limit of 0x1000. Four bytes at 0xFFE would end at 0x1002. A length
// of 0xFFFFFFF0 at 0xFF0 would wrap to 0xFE0 in a 32-bit sum and seem to fit, so it must still be
// refused.
const Corruption kCorruptions[] = {
    {"mark", [](auto &b) { b[0] = 'X'; }, "not a scene file"},
    {"version", [](auto &b) { PutWord(b, 8, 3); },
     "scene file version 3, this program reads 1 and 2"},
    {"name length", [](auto &b) { PutWord(b, 12, 0xFFFFFFFF); }, "name of 4294967295 bytes"},
    {"task count", [](auto &b) { PutWord(b, TaskCountOffset(), 0x40000000); }, "task count"},
    {"memory", [](auto &b) { PutWord(b, FirstWriteOffset(), 7); }, "task 0: unknown memory 7"},
    {"DMEM write past its end", [](auto &b) { PutWord(b, FirstWriteOffset() + 4, 0xFFE); },
     "write of 4 bytes at 0xFFE runs past the end of DMEM"},
    {"write length", [](auto &b) { PutWord(b, FirstWriteOffset() + 8, 0xFFFFFFF0); },
     "runs past the end of DMEM"},
    {"trailing byte", [](auto &b) { b.push_back(0); }, "1 bytes after the last task"},
};

TEST(SceneFile, CorruptionsAreRefusedWithTheirReason) {
  const std::vector<uint8_t> good = EncodeScene(SmallScene());
  for (const Corruption &corruption : kCorruptions) {
    // Each corruption gets a fresh copy, so its reason cannot come from an earlier one.
    std::vector<uint8_t> bytes = good;
    corruption.apply(bytes);
    EXPECT_NE(DecodeReason(bytes).find(corruption.reason), std::string::npos)
        << corruption.what << ": " << DecodeReason(bytes);
  }
}

// Records the encoder writes as given but the reader refuses: names that
// would lead frame files out of their folder, settings that would add lines
// to the settings file, writes outside RDRAM.
TEST(SceneFile, HostileRecordsAreRefused) {
  // These edit the scene before it is encoded, so lengths and counts stay consistent and the value
  // itself is what gets refused.
  const struct {
    const char *what;
    void (*apply)(Scene &scene);
    const char *reason;
  } cases[] = {
      {"path in the name", [](Scene &s) { s.name = "../../x"; }, "scene name \"../../x\""},
      {"empty name", [](Scene &s) { s.name.clear(); }, "scene name \"\""},
      {"line break in a value",
       [](Scene &s) { s.settings[0].value = "0\r\n[Configuration]\r\nDumpTexture=1"; },
       "control character"},
      {"'=' in a key", [](Scene &s) { s.settings[0].key = "UCode=1"; }, "cannot be written"},
      {"empty key", [](Scene &s) { s.settings[0].key.clear(); }, "empty key"},
      {"bracket in a section", [](Scene &s) { s.settings[1].section = "A]B"; }, "bracket"},
      {"RDRAM write past its end",
       [](Scene &s) {
         // Starts two bytes below 0x800000 but carries four, so the last two fall outside.
         s.tasks[1].writes = {{Target::Rdram, 0x7FFFFE, {1, 2, 3, 4}}};
       },
       "task 1: write of 4 bytes at 0x7FFFFE runs past the end of RDRAM"},
  };
  for (const auto &c : cases) {
    Scene s = SmallScene();
    c.apply(s);
    const std::string reason = DecodeReason(EncodeScene(s));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
  }
}

// Random damage to a good file: whatever the bytes, decoding returns, and
// what it accepts is exactly what it read.
TEST(SceneFile, DamagedFilesNeverReadOutsideTheirBytes) {
  const std::vector<uint8_t> good = EncodeScene(SmallScene());
  // A fixed seed repeats the same damage on every run, so the round number in a failure is enough
  // to reproduce it.
  std::mt19937 random(12345);
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> bytes = good;
    const int damage = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < damage; ++i)
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    // About half the rounds also cut the file, to anything from empty to one byte short. This
    // comes after the damage, since a remainder by the size of an empty file would divide by zero.
    if (random() % 2) bytes.resize(random() % bytes.size());
    Scene decoded;
    std::string reason;
    if (DecodeScene(bytes, decoded, reason)) {
      // Damage to a free value, such as a letter of the description, can still decode; the scene
      // must then hold the damaged bytes.
      EXPECT_EQ(EncodeScene(decoded), bytes) << "round " << round;
    } else {
      EXPECT_FALSE(reason.empty()) << "round " << round;
    }
  }
}

TEST(SceneFile, FilesNameThemselvesInTheirErrors) {
  const TemporaryFolder folder;
  const std::string path = folder.path + "scene.kscene";
  std::string error;
  Scene read;
  EXPECT_FALSE(scene::ReadSceneFile(folder.path + "missing.kscene", read, error));
  EXPECT_EQ(error, folder.path + "missing.kscene: cannot open");

  ASSERT_TRUE(scene::WriteSceneFile(path, SmallScene(), error)) << error;
  ASSERT_TRUE(scene::ReadSceneFile(path, read, error)) << error;
  EXPECT_EQ(EncodeScene(read), EncodeScene(SmallScene()));

  const std::string bytes = ReadWholeFile(path);
  // Leaves one byte of the last field, task 1's four-byte write count.
  WriteWholeFile(path, bytes.substr(0, bytes.size() - 3));
  EXPECT_FALSE(scene::ReadSceneFile(path, read, error));
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the byte offset open.
  EXPECT_EQ(error.rfind(path + ": truncated: write count at byte ", 0), 0u) << error;

  EXPECT_FALSE(scene::WriteSceneFile(folder.path + "no/such/folder.kscene", SmallScene(), error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

TEST(SceneFile, CartridgeSectionComesFromTheHeader) {
  Scene s;
  // The section name is built from the two big-endian words at 0x10 and 0x14 and the byte at 0x3E,
  // in upper-case hexadecimal.
  s.header[0x10] = 0x03, s.header[0x11] = 0x3F, s.header[0x12] = 0x4C, s.header[0x13] = 0x13;
  s.header[0x14] = 0x31, s.header[0x15] = 0x9E, s.header[0x16] = 0xE7, s.header[0x17] = 0xA7;
  s.header[0x3E] = 0x45;
  EXPECT_EQ(scene::CartridgeSection(s), "033F4C13-319EE7A7-C:45");
}

// The builder records what changed since the previous task, in console byte
// order, merging changes a few words apart.
TEST(SceneBuilder, RecordsTheChangedBytesOfEachTask) {
  scene::Memory before(0x3000), after(0x3000);
  scene::PokeWord(after, 0x100, 0x11223344);
  scene::PokeWord(after, 0x114, 0x55667788);  // 16 bytes after the first: one write
  scene::PokeByte(after, 0x2001, 0x99);       // far away: a write of its own
  const std::vector<MemoryWrite> writes = scene::ChangedBytes(before, after, Target::Rdram);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].address, 0x100u);
  // One write from 0x100 up to 0x118: the first word, the 16 unchanged bytes between, and the
  // second word.
  ASSERT_EQ(writes[0].bytes.size(), 0x18u);
  EXPECT_EQ(std::vector<uint8_t>(writes[0].bytes.begin(), writes[0].bytes.begin() + 4),
            (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(std::vector<uint8_t>(writes[0].bytes.end() - 4, writes[0].bytes.end()),
            (std::vector<uint8_t>{0x55, 0x66, 0x77, 0x88}));
  // Writes cover whole words, so the byte changed at 0x2001 is recorded from 0x2000 with its three
  // unchanged neighbours.
  EXPECT_EQ(writes[1].address, 0x2000u);
  EXPECT_EQ(writes[1].bytes, (std::vector<uint8_t>{0, 0x99, 0, 0}));
  EXPECT_TRUE(scene::ChangedBytes(after, after, Target::Rdram).empty());
}

TEST(SceneBuilder, ATaskCarriesItsListAddressAndVideoRegisters) {
  scene::SceneBuilder b = scene::StartScene("t", "", 0);
  scene::ListAt(b, 0x1000).setcimg(0, 2, 320, 0x100000).enddl();
  scene::AddTask(b, 0x1000);
  scene::ShowImage(b, 0x100000, 0x2000);
  const Scene &s = b.scene;
  EXPECT_EQ(scene::CartridgeSetting(s, "UCode"), "0");
  ASSERT_EQ(s.tasks.size(), 2u);
  ASSERT_EQ(s.tasks[0].writes.size(), 2u);
  EXPECT_EQ(s.tasks[0].writes[0].memory, Target::Dmem);
  EXPECT_EQ(s.tasks[0].writes[0].address, 0xFF0u);
  // The list address 0x1000 in console byte order.
  EXPECT_EQ(s.tasks[0].writes[0].bytes, (std::vector<uint8_t>{0, 0, 0x10, 0}));
  // G_SETCIMG RGBA16 width 320 at 0x100000, then G_ENDDL.
  EXPECT_EQ(s.tasks[0].writes[1].address, 0x1000u);
  // The two commands take 16 bytes, but the last word of G_ENDDL is zero like the memory before
  // it, so only 12 are recorded.
  EXPECT_EQ(s.tasks[0].writes[1].bytes,
            (std::vector<uint8_t>{0xFF, 0x10, 0x01, 0x3F, 0x00, 0x10, 0x00, 0x00, 0xB8, 0, 0, 0}));
  // The drawing task does not show its image yet; ShowImage adds a second task whose origin points
  // at it.
  EXPECT_EQ(s.tasks[0].video.VI_ORIGIN_REG, 0u);
  EXPECT_EQ(s.tasks[0].video.VI_WIDTH_REG, 320u);
  EXPECT_EQ(s.tasks[1].video.VI_ORIGIN_REG, 0x100000u);
}

TEST(SceneBuilder, DemoScenesHaveDistinctValidNames) {
  std::vector<std::string> names;
  for (scene::SceneFunction build : scene::DemoScenes()) {
    const Scene s = build();
    EXPECT_TRUE(scene::ValidSceneName(s.name)) << s.name;
    // Counted before the name is added, or each scene would find itself.
    EXPECT_EQ(std::count(names.begin(), names.end(), s.name), 0) << s.name;
    names.push_back(s.name);
    std::string reason;
    Scene decoded;
    EXPECT_TRUE(DecodeScene(EncodeScene(s), decoded, reason)) << s.name << ": " << reason;
  }
  // With no demo scenes the loop would check nothing and still pass.
  EXPECT_FALSE(names.empty());
}

}  // namespace
}  // namespace kova::test
