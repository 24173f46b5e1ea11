// Hostile display lists and settings files: whatever a game or a hand edit
// puts there, every task ends, raises both interrupts and touches nothing
// outside its buffers, and the settings file keeps every key it had.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/engine_api.h"
#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "engine_fixture.h"
#include "gl_fixture.h"
#include "hostile_scenes.h"
#include "output_fixture.h"
#include "settings/ini.h"
#include "settings_file_support.h"

namespace kova::test {
namespace {

constexpr uint32_t kTaskInterrupts = 0x21;  // display processor and signal processor

// Runs the list in the family and checks the task ended with both interrupts.
::testing::AssertionResult TaskEnds(TestHost &host, int family, uint32_t address) {
  InterruptLog().clear();
  host.MI_INTR_REG = 0;
  WriteCartridgeFamily(family);
  host.SetDisplayList(address);
  ProcessDList();
  if (InterruptLog().size() != 2 || (host.MI_INTR_REG & kTaskInterrupts) != kTaskInterrupts) {
    return ::testing::AssertionFailure() << "family " << family << ": " << InterruptLog().size()
                                         << " interrupt calls, MI_INTR_REG " << host.MI_INTR_REG;
  }
  if (!rs.engine.TaskEnded || rs.engine.task.CommandsRun > kMaxCommandsPerTask) {
    return ::testing::AssertionFailure() << "family " << family << ": task not ended after "
                                         << rs.engine.task.CommandsRun << " commands";
  }
  return ::testing::AssertionSuccess();
}

class HostileLists : public EngineTest {
 protected:
  ::testing::AssertionResult Ends(int family, uint32_t address) {
    return TaskEnds(host, family, address);
  }
};

TEST_F(HostileLists, ListThatCallsItselfEndsOnceTheStackIsFull) {
  for (int family = 0; family < dlist::kFamilyCount; ++family) {
    List(family, 0x1000).dl(0x1000).enddl();
    ASSERT_TRUE(Ends(family, 0x1000));
    EXPECT_LE(rs.engine.task.CommandsRun, 32u) << "family " << family;
    EXPECT_EQ(rs.engine.StackDepth, 0) << "family " << family;
  }
}

TEST_F(HostileLists, ListThatBranchesToItselfEndsAtTheCommandBound) {
  for (int family = 0; family < dlist::kFamilyCount; ++family) {
    List(family, 0x1000).branch(0x1000);
    ASSERT_TRUE(Ends(family, 0x1000));
  }
}

TEST_F(HostileLists, ChainOfFortyCallsEndsWithTheStackInRange) {
  for (int family = 0; family < dlist::kFamilyCount; ++family) {
    for (uint32_t level = 0; level < 40; ++level) {
      List(family, 0x10000 + 0x100 * level).dl(0x10000 + 0x100 * (level + 1)).enddl();
    }
    List(family, 0x10000 + 0x100 * 40).enddl();
    ASSERT_TRUE(Ends(family, 0x10000));
    EXPECT_EQ(rs.engine.StackDepth, 0) << "family " << family;
  }
}

TEST_F(HostileLists, ListRunningIntoTheEndOfRdramWrapsToEmptyMemoryAndEnds) {
  // No-op commands whose second word is nonzero, up to the last byte of the
  // 8 MiB: the next fetch wraps to address 0, where memory is empty.
  for (uint32_t a = 0x7FFF00; a < 0x800000; a += 8) List(0, a).raw(0x00000000, 1);
  for (int family = 0; family < dlist::kFamilyCount; ++family) {
    ASSERT_TRUE(Ends(family, 0x7FFF00));
    EXPECT_EQ(rs.engine.task.CommandsRun, 0x100u / 8 + 1) << "family " << family;
  }
}

// Vertex loads reach entry 190 at most however their fields are set (first
// entry 127 and 64 vertices in families 1 and 3); the buffer holds more.
TEST_F(HostileLists, VertexLoadsWithEveryFieldSetStayInTheirEntries) {
  struct Case {
    int family;
    uint32_t w0;
  };
  const Case cases[] = {
      {0, 0x04FFFFFF}, {1, 0x04FFFFFF}, {2, 0x04FFFFFF}, {3, 0x04FFFFFF}, {4, 0x01FFFFFF},
      {4, 0x017F00FE}, {5, 0x04FFFFFF}, {8, 0x01FFFFFF}, {8, 0x017F00FE},
  };
  for (const Case &c : cases) {
    std::memset(rs.vertices.VertexBuffer, 0, sizeof rs.vertices.VertexBuffer);
    for (uint32_t a = 0x20000; a < 0x20000 + 16 * 256; a += 4) PokeWord(host.rdram, a, 0x7FFF7FFF);
    List(c.family, 0x1000).raw(c.w0, 0x20000).enddl();
    ASSERT_TRUE(Ends(c.family, 0x1000));
    const SpVertex zero = {};
    for (uint32_t entry = 191; entry < kVertexBufferSize; ++entry) {
      ASSERT_EQ(std::memcmp(&rs.vertices.VertexBuffer[entry], &zero, sizeof zero), 0)
          << "family " << c.family << " w0 " << std::hex << c.w0 << " wrote entry " << std::dec
          << entry;
    }
  }
}

std::vector<std::string> OutputLines(const std::string &text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Families 1 and 3 trace each light load on standard output. A list that
// loads a light in a loop (2,000,000 loads before the command bound) keeps
// the first 64 lines of the trace and says in one line at the task's end
// how many loads it left out; the next task traces afresh.
TEST_F(HostileLists, LightLoadsInALoopPrintABoundedTrace) {
  const std::string load =
      "MOVEMEM LIGHT 0 addr=$00020000 (seg#0, offset=$20000)\n"
      "        rgba=0.00,0.00,0.00,1.00 xyzw=0.00,0.00,0.00,1.00";
  for (int family : {1, 3}) {
    List(family, 0x1000).light(0, 0x20000).branch(0x1000);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Ends(family, 0x1000));
    const std::string looped = testing::internal::GetCapturedStdout();
    const uint32_t loads = rs.engine.task.CommandsRun / 2;
    EXPECT_EQ(loads, kMaxCommandsPerTask / 2) << "family " << family;
    std::string expected;
    for (uint32_t i = 0; i < 32; ++i) expected += load + "\n";
    expected += "MOVEMEM LIGHT: " + std::to_string(loads - 32) +
                " more light loads in this task, left out of the trace\n";
    EXPECT_EQ(looped, expected) << "family " << family << ": " << looped.size() << " bytes, "
                                << OutputLines(looped).size() << " lines";

    List(family, 0x1000).light(0, 0x20000).light(0, 0x20000).enddl();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Ends(family, 0x1000));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), load + "\n" + load + "\n")
        << "family " << family << ": the next task traces every load again";
  }
}

// Every opcode of every family with all of its bits set, as the last command
// of RDRAM (its look-ahead words lie past the end) and in the middle of a
// list whose look-ahead words are all ones, on the real output.
class HostileCommands : public OutputTest {};

TEST_F(HostileCommands, EveryOpcodeWithEveryBitSetEndsItsTask) {
  for (int family = 0; family < dlist::kFamilyCount; ++family) {
    for (uint32_t opcode = 0; opcode < 256; ++opcode) {
      const uint32_t w0 = opcode << 24 | 0xFFFFFF;
      DisplayListEncoder(host.rdram, family, 0x7FFFF8).raw(w0, 0xFFFFFFFF);
      ASSERT_TRUE(TaskEnds(host, family, 0x7FFFF8)) << "opcode " << std::hex << opcode;
      DisplayListEncoder(host.rdram, family, 0x1000)
          .raw(w0, 0xFFFFFFFF)
          .raw(0x00FFFFFF, 0xFFFFFFFF)
          .raw(0x00FFFFFF, 0xFFFFFFFF)
          .enddl();
      ASSERT_TRUE(TaskEnds(host, family, 0x1000)) << "opcode " << std::hex << opcode;
    }
  }
}

// A list that loops over heavy commands (branching back to itself) ends at
// the work bound, long before the command bound: a loop of 4,000,000 vertex
// loads or draws would hold the host for minutes. The kind of work the loop
// is made of is what its task was charged for.
TEST_F(HostileCommands, ListsLoopingOverHeavyCommandsEndAtTheWorkBound) {
  constexpr uint32_t kLoop = 0x1000;
  constexpr uint32_t kVertices = 0x20000;
  SetVideo320x240(host);
  for (uint32_t a = kVertices; a < kVertices + 16 * 4096; a += 4)
    PokeWord(host.rdram, a, 0x00100010);
  struct Case {
    const char *what;
    int family;
    // The commands before the loop and in it.
    void (*setUp)(DisplayListEncoder &);
    void (*body)(DisplayListEncoder &);
    WorkKind work;
  };
  const auto noSetUp = [](DisplayListEncoder &) {};
  const auto fillMode = [](DisplayListEncoder &list) {
    list.setcimg(0, 2, 320, 0x100000)
        .setscissor(0, 0, 0, 320 * 4, 240 * 4)
        .setcycletype(DisplayListEncoder::G_CYC_FILL)
        .setfillcolor(DisplayListEncoder::FillColor16(31, 0, 0, 1));
  };
  const auto textureImage = [](DisplayListEncoder &list) {
    list.settimg(0, 2, 1, kVertices)
        .settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
        .settile(0, 2, 0, 256, 6, 0, 0, 0, 0, 0, 0, 0);
  };
  const Case cases[] = {
      // 4,095 vertices a command, wrapping over 128 entries.
      {"family 7 vertex loads", 7, noSetUp,
       [](DisplayListEncoder &list) { list.raw(0x01FFFFFE, kVertices); }, WorkKind::Vertex},
      {"family 0 vertex loads", 0, noSetUp,
       [](DisplayListEncoder &list) { list.vtx(0, 16, kVertices); }, WorkKind::Vertex},
      // Each batch of 67 triangles is drawn by the flush before the next
      // command after more than 200 entries.
      {"triangles", 0, [](DisplayListEncoder &list) { list.vtx(0, 3, kVertices); },
       [](DisplayListEncoder &list) {
         for (int i = 0; i < 100; ++i) list.tri1(0, 1, 2);
       },
       WorkKind::Triangle},
      {"whole-screen fill rectangles", 0, fillMode,
       [](DisplayListEncoder &list) { list.fillrect(0, 0, 319 * 4, 239 * 4); },
       WorkKind::DrawnPixel},
      {"4 KiB block loads", 0, textureImage,
       [](DisplayListEncoder &list) { list.loadblock(7, 0, 0, 2048, 0); }, WorkKind::LoadedByte},
      {"palette loads", 0, textureImage, [](DisplayListEncoder &list) { list.loadtlut(6, 0, 255); },
       WorkKind::ChecksumWord},
  };
  for (const Case &c : cases) {
    DisplayListEncoder list(host.rdram, c.family, 0x800);
    c.setUp(list);
    list.branch(kLoop);
    DisplayListEncoder loop(host.rdram, c.family, kLoop);
    c.body(loop);
    loop.branch(kLoop);
    ASSERT_TRUE(TaskEnds(host, c.family, 0x800)) << c.what;
    const TaskCounters &task = rs.engine.task;
    EXPECT_GE(task.Cost, kMaxCostPerTask) << c.what;
    const auto kind = static_cast<uint32_t>(c.work);
    EXPECT_GE(task.Amount[kind] * kWorkCost[kind], kMaxCostPerTask / 2) << c.what;
    EXPECT_LT(task.CommandsRun, kMaxCommandsPerTask / 2) << c.what;
  }
}

// A 1 x 1 texel tile whose rows, by a mask of 15 and lines of 511 words,
// would wrap 32,768 rows round Tmem: each bind sums one pass over Tmem at
// most, so 400 texture rectangles on it cost little and count their work.
TEST_F(HostileCommands, TextureRectanglesOnATileWrappingRoundTmemCostOnePassEach) {
  using E = DisplayListEncoder;
  SetVideo320x240(host);
  DisplayListEncoder list(host.rdram, 0, 0x1000);
  list.setcimg(0, 2, 320, 0x100000)
      .setscissor(0, 0, 0, 320 * 4, 240 * 4)
      .setcycletype(E::G_CYC_1CYCLE)
      .setprimcolor(255, 255, 255, 255)
      .setcombine1(E::G_CCMUX_TEXEL0, E::G_CCMUX_0, E::G_CCMUX_PRIMITIVE, E::G_CCMUX_0,
                   E::G_ACMUX_TEXEL0, E::G_ACMUX_0, E::G_ACMUX_PRIMITIVE, E::G_ACMUX_0)
      .settimg(0, 3, 1, 0x200000)
      .settile(0, 3, 511, 0, 0, 0, 0, 15, 0, 0, 0, 0)
      .settilesize(0, 0, 0, 0, 0);
  for (uint32_t i = 0; i < 400; ++i) {
    const uint32_t x = 4 * (i % 40) * 8, y = 4 * (i / 40) * 8;
    list.texrect(0, x, y, x + 32, y + 32, 0, 0, 1024, 1024);
  }
  list.enddl();
  ASSERT_TRUE(TaskEnds(host, 0, 0x1000));
  const uint64_t summed = rs.engine.task.Amount[static_cast<uint32_t>(WorkKind::ChecksumWord)];
  EXPECT_GT(summed, 400u * 1000u) << "the sums counted as work";
  EXPECT_LT(summed, 400u * 8192u) << "one pass over Tmem a bind at most";
}

// The next task after a hostile one, in the same family: segment 0 at 0, the
// 320-pixel colour image at 0x100000 filled orange with a blue rectangle in
// its middle. Returns its commands.
uint32_t WriteFrameAfterHostileTask(TestHost &host, int family, uint32_t address) {
  using E = DisplayListEncoder;
  E list(host.rdram, family, address);
  list.segment(0, 0)
      .setcimg(0, 2, 320, 0x100000)
      .setscissor(0, 0, 0, 320 * 4, 240 * 4)
      .setcycletype(E::G_CYC_FILL)
      .setfillcolor(E::FillColor16(31, 16, 0, 1))
      .fillrect(0, 0, 319 * 4, 239 * 4)
      .setfillcolor(E::FillColor16(0, 0, 12, 1))
      .fillrect(80 * 4, 60 * 4, 239 * 4, 179 * 4)
      .enddl();
  return (list.address - address) / 8;
}

// The work each hostile list is made of; the lists of random words have
// none of their own.
WorkKind WorkOfHostileList(const std::string &name) {
  static const std::map<std::string, WorkKind> kWork = {
      {"screen-triangles", WorkKind::DrawnPixel},
      {"screen-quads", WorkKind::DrawnPixel},
      {"rescaled-tiles", WorkKind::RescaledPixel},
      {"texture-churn", WorkKind::NewTexture},
      {"decode-heavy-tiles", WorkKind::DecodedTexel},
      {"screen-texture-rectangles", WorkKind::DrawnPixel},
      {"screen-fill-rectangles", WorkKind::DrawnPixel},
      {"screen-lines", WorkKind::Draw},
      {"merged-tiles", WorkKind::RescaledPixel},
      {"color-image-switches", WorkKind::ImageSwitch},
      {"backgrounds", WorkKind::StagedTexel},
      {"inline-fill-rectangles", WorkKind::DrawnPixel},
      {"tiny-triangles", WorkKind::Triangle},
      {"vertex-loads-family0", WorkKind::Vertex},
      {"vertex-loads-family7", WorkKind::Vertex},
      {"block-loads", WorkKind::LoadedByte},
      {"palette-loads", WorkKind::ChecksumWord},
      {"repeated-binds", WorkKind::Draw},
  };
  const auto found = kWork.find(name);
  EXPECT_TRUE(found != kWork.end() || name.rfind("random", 0) == 0) << name << ": no work named";
  return found != kWork.end() ? found->second : WorkKind::Draw;
}

// Every list of hostile_scenes.h, as a task of a cartridge that runs on
// afterwards: it ends at the work bound, charged for the work it is made of
// (a list of random words may end by its own commands first), with both
// interrupts; the next task runs to its end and draws its frame.
TEST_F(HostileCommands, HostileListsEndAtTheWorkBoundAndTheNextTaskDraws) {
  constexpr uint32_t kNextList = 0x7F0000;
  constexpr uint8_t kOrange[3] = {255, 132, 0};
  constexpr uint8_t kBlue[3] = {0, 0, 99};
  for (const scene::HostileScene &hostile : scene::HostileScenes()) {
    const std::string name = hostile.name;
    // Tiles are rescaled only where the context has no textures of any size.
    std::optional<ScopedTextureSizes> sizes;
    if (name == "rescaled-tiles") sizes.emplace(false);
    const scene::Scene list = hostile.build();
    ASSERT_EQ(list.tasks.size(), 1u) << name;
    std::fill(host.rdram.begin(), host.rdram.end(), 0);
    host.WriteTask(list.tasks[0]);
    const int family = std::stoi(scene::CartridgeSetting(list, "UCode"));
    const std::string frameBuffer = scene::CartridgeSetting(list, "FrameBuffer");
    WriteCartridgeOption("FrameBuffer", frameBuffer.empty() ? "0" : frameBuffer);
    ASSERT_TRUE(TaskEnds(host, family, PeekWord(host.dmem, 0xFF0))) << name;
    const TaskCounters &task = rs.engine.task;
    EXPECT_LT(task.CommandsRun, kMaxCommandsPerTask) << name;
    if (name.rfind("random", 0) != 0) {
      EXPECT_GE(task.Cost, kMaxCostPerTask) << name;
      const auto kind = static_cast<uint32_t>(WorkOfHostileList(name));
      EXPECT_GE(task.Amount[kind] * kWorkCost[kind], kMaxCostPerTask / 4) << name;
    }

    const uint32_t commands = WriteFrameAfterHostileTask(host, family, kNextList);
    ASSERT_TRUE(TaskEnds(host, family, kNextList)) << name;
    EXPECT_EQ(rs.engine.task.CommandsRun, commands) << name << ": the next task ran whole";
    const int32_t slot = rs.framebuffer.CurrentSlot;
    for (const auto &[x, y, color] : {std::tuple{512, 512, kBlue}, std::tuple{40, 40, kOrange},
                                      std::tuple{1000, 1000, kOrange}}) {
      const std::vector<uint8_t> pixel = TargetPixel(slot, x, y);
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(pixel[c], color[c], 2) << name << ": pixel " << x << ", " << y;
      }
    }
  }
}

// Settings files a user or a crash may leave behind.

// Every key of before reads the same value in after, but for the keys a
// saved selection writes.
bool WrittenBySave(std::string_view section, std::string_view key) {
  const auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  };
  const char *const configuration[] = {"WindowModeNo", "FullScreenNo", "DumpTexture", "VRMLOutput"};
  const char *const cartridge[] = {"Internal Name", "UCode",      "FrameBuffer",
                                   "FogEmulation",  "ForceDepth", "Comments"};
  if (same(section, "Configuration")) {
    return std::any_of(std::begin(configuration), std::end(configuration),
                       [&](const char *k) { return same(key, k); });
  }
  if (same(section, "033F4C13-319EE7A7-C:45")) {
    return std::any_of(std::begin(cartridge), std::end(cartridge),
                       [&](const char *k) { return same(key, k); });
  }
  return false;
}

::testing::AssertionResult KeysKept(const std::string &before, const std::string &after) {
  const settings::Document original = settings::Parse(before);
  const settings::Document changed = settings::Parse(after);
  const std::string_view text = original.text;
  for (const settings::Entry &entry : original.entries) {
    const std::string_view section = text.substr(entry.section.offset, entry.section.length);
    const std::string_view key = text.substr(entry.key.offset, entry.key.length);
    if (WrittenBySave(section, key)) continue;
    if (settings::Find(original, section, key) != settings::Find(changed, section, key)) {
      return ::testing::AssertionFailure() << "[" << section << "] " << key << " changed";
    }
  }
  return ::testing::AssertionSuccess();
}

class HostileSettingsFile : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    UseTestCartridge();
  }
  void RunTask() {
    InterruptLog().clear();
    host.MI_INTR_REG = 0;
    ProcessDList();
    EXPECT_EQ(InterruptLog().size(), 2u);
    EXPECT_EQ(host.MI_INTR_REG & kTaskInterrupts, kTaskInterrupts);
  }
};

constexpr char kCartridgeKeys[] =
    "[Configuration]\r\nWindowModeNo=2\r\nFullScreenNo=1\r\nGamma=7\r\n"
    "[033F4C13-319EE7A7-C:45]\r\nInternal Name=TEST CART\r\nUCode=%s\r\nFrameBuffer=-1\r\n"
    "Comments=hand edited\r\nNote=kept\r\n"
    "[uCodeCRC]\r\nuCodeCRC-12345678=5\r\n[Other Game]\r\nUCode=2\r\n";

// Binary garbage, files cut short anywhere, odd line ends: identification
// reads what it can, writes nothing, and a later save keeps every key.
TEST_F(HostileSettingsFile, GarbageOrTruncatedFileKeepsEveryKey) {
  PlaceMicrocode(Microcode::BuiltIn4);
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 167 + i / 256) & 0xFF);
  std::string full;
  {
    char text[512];
    std::snprintf(text, sizeof text, kCartridgeKeys, "1");
    full = text;
  }
  std::vector<std::string> files = {
      garbage,
      std::string("\0\0\0[033F4C13-319EE7A7-C:45]\0UCode=1\0", 36),
      "[033F4C13-319EE7A7-C:45]\rUCode=1\rFrameBuffer=1\r",  // CR alone ends no line
      "[",
      "=",
      "[]\r\n=\r\n[\r\n]=]\r\n",
      std::string(1 << 20, 'x') + "\n[Configuration]\nWindowModeNo=3",
  };
  for (size_t cut : {1u, 20u, 60u, 75u, 110u, 150u, 200u, 230u})
    files.push_back(full.substr(0, cut));
  for (const std::string &text : files) {
    WriteWholeFile(path, text);
    RunTask();
    EXPECT_EQ(FileText(), text) << "identification wrote into the file";

    rs.dialog.PendingFrameBuffer = -1;
    settings::SaveSelection(3);
    const std::string saved = FileText();
    EXPECT_TRUE(KeysKept(text, saved)) << text.substr(0, 80);
    RunTask();
    EXPECT_EQ(rs.settings.MicrocodeFamily, 3) << text.substr(0, 80);
  }
}

TEST_F(HostileSettingsFile, FileThatIsAFolderIsNeitherReadNorReplaced) {
  PlaceMicrocode(Microcode::BuiltIn4);
  std::filesystem::create_directory(path);
  RunTask();
  EXPECT_EQ(rs.settings.MicrocodeFamily, 4);
  settings::SaveSelection(2);
  settings::LearnChecksum();
  EXPECT_TRUE(std::filesystem::is_directory(path));
  std::filesystem::remove(path);
}

// File permissions bind only a user who cannot override them: when the tests
// run as root the writers run in a child process as the unprivileged user
// "nobody", owner of the file.
void RunWritersAsFileOwner(const std::string &path, mode_t mode) {
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (root) {
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
  }
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    settings::WriteNewCartridge();
    settings::LearnChecksum();
    settings::SaveSelection(2);
    settings::SaveGlobalOptions();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(path.c_str(), 0644);
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
    chmod(folder.c_str(), 0700);
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writers failed: " << status;
}

TEST_F(HostileSettingsFile, ReadOnlyOrUnreadableFileKeepsItsText) {
  char text[512];
  std::snprintf(text, sizeof text, kCartridgeKeys, "1");
  settings::CopyCartridgeHeader();
  for (mode_t mode : {mode_t{0444}, mode_t{0200}}) {
    WriteWholeFile(path, text);
    RunWritersAsFileOwner(path, mode);
    EXPECT_EQ(FileText(), text) << "mode " << std::oct << mode;
  }
  // The same writers with the file writable do write: the child can fail.
  WriteWholeFile(path, text);
  RunWritersAsFileOwner(path, 0644);
  EXPECT_NE(FileText(), text);
}

}  // namespace
}  // namespace kova::test
