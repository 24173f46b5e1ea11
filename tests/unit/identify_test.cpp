#include "settings/identify.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/render_state.h"
#include "dl_encoder.h"
#include "kova/plugin.h"
#include "settings_file_support.h"
#include "test_clock.h"

namespace kova::test {
namespace {

using MicrocodeChecksum = CartridgeTest;

TEST_F(MicrocodeChecksum, KnownVectors) {
  PlaceMicrocode(Microcode::Unknown);
  EXPECT_EQ(settings::MicrocodeChecksum(kMicrocodeAddress), 0xCAF08AEEu);
  // Above 23 bits the address wraps into the 8 MiB.
  EXPECT_EQ(settings::MicrocodeChecksum(0xFF000000 | kMicrocodeAddress), 0xCAF08AEEu);
  // Halves are read as the host stores them: the word-swapped order of the
  // two halves of a word would give another checksum.
  PlaceMicrocode(Microcode::BuiltIn4);
  EXPECT_EQ(settings::MicrocodeChecksum(kMicrocodeAddress), 0xDED257F8u);
  EXPECT_EQ(settings::MicrocodeChecksum(0x300000), 0u);  // 3072 zero bytes
}

TEST_F(MicrocodeChecksum, MicrocodeAtTheEndOfRdramReadsZeroPastIt) {
  // The last 256 bytes of RDRAM hold halves of 1; the checksum treats the
  // 2816 bytes past the end as zeros, like the same bytes laid out inside.
  for (uint32_t i = 0; i < 256; i += 2) {
    StoreHostHalf(host.rdram, 0x7FFF00 + i, 1);
    StoreHostHalf(host.rdram, 0x300000 + i, 1);
  }
  EXPECT_EQ(settings::MicrocodeChecksum(0x7FFF00), settings::MicrocodeChecksum(0x300000));
  EXPECT_NE(settings::MicrocodeChecksum(0x300000), 0u);
}

TEST(BuiltInMicrocodeTable, FindsEachFamilyByExactChecksum) {
  struct Case {
    uint32_t checksum;
    int32_t family;
  };
  const Case cases[] = {
      {0xFF616999, 0},  {0x3C252716, 0},  {0xFEB18051, 1},  {0x014F28B2, 1}, {0x8634D46D, 2},
      {0xC7E12208, 3},  {0x81B7044C, 3},  {0xDED257F8, 4},  {0x0B041373, 4}, {0xBA53B4A5, 5},
      {0x8BA4A545, 6},  {0x2B7224D3, 6},  {0x548DB093, 7},  {0x2F2BD9DD, 7}, {0x00000000, -1},
      {0xFFFFFFFF, -1}, {0xBA53B4A4, -1}, {0xCAF08AEE, -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(settings::BuiltInFamily(c.checksum), c.family) << std::hex << c.checksum;
  }
}

TEST_F(CartridgeTest, HeaderGivesSectionNameSwitchAndInternalName) {
  struct Case {
    uint32_t checksum1;
    uint32_t checksum2;
    uint8_t country;
    const char *section;
    bool cartridgeSwitch;
  };
  const Case cases[] = {
      {0x033F4C13, 0x319EE7A7, 0x45, "033F4C13-319EE7A7-C:45", true},
      {0x033F4C13, 0x319EE7A8, 0x45, "033F4C13-319EE7A8-C:45", false},
      {0x00000001, 0xABCDEF00, 0x0A, "00000001-ABCDEF00-C:0A", false},
  };
  for (const Case &c : cases) {
    SetCartridge(c.checksum1, c.checksum2, c.country, "GAME NAME");
    settings::CopyCartridgeHeader();
    EXPECT_STREQ(rs.settings.SectionName, c.section);
    EXPECT_EQ(rs.settings.CartridgeSwitch, c.cartridgeSwitch ? 1u : 0u) << c.section;
    EXPECT_EQ(rs.settings.HeaderCopy[0x3E], c.country);
  }
  char name[64];
  settings::InternalName(name, sizeof name);
  EXPECT_STREQ(name, "GAME NAME");
  // A name without a zero ends with the header.
  SetCartridge(1, 2, 3, "");
  for (uint32_t i = 0x20; i < 0x40; ++i) PokeByte(host.header, i, 'A' + (i & 7));
  settings::CopyCartridgeHeader();
  settings::InternalName(name, sizeof name);
  EXPECT_EQ(std::string(name),
            "ABCDEFGH"
            "ABCDEFGH"
            "ABCDEFGH"
            "ABCDEFGH");
}

// The cartridge of every identification test and its section.
constexpr char kSection[] = "[033F4C13-319EE7A7-C:45]\r\n";

class Identification : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    UseTestCartridge();
  }
};

TEST_F(Identification, PrecedenceOfSettingTablesAndLearntChecksums) {
  struct Case {
    const char *name;
    Microcode microcode;
    std::string before;
    int32_t family;
    std::string added;  // text the task appends to the file
  };
  const std::string cartridge =
      "; by hand\r\n" + std::string(kSection) + "Internal Name=TEST CART\r\n";
  const Case cases[] = {
      {"a set family teaches an unknown checksum", Microcode::Unknown, cartridge + "UCode=4\r\n", 4,
       "[uCodeCRC]\r\nuCodeCRC-CAF08AEE=4\r\n"},
      {"an unset family comes from the built-in table", Microcode::BuiltIn4,
       cartridge + "UCode=-1\r\n", 4, ""},
      {"the cartridge's setting wins over the table", Microcode::BuiltIn4,
       cartridge + "UCode=2\r\n", 2, ""},
      {"a learnt checksum serves a cartridge without a section", Microcode::Unknown,
       "[uCodeCRC]\r\nuCodeCRC-CAF08AEE=6\r\n", 6, ""},
      // A value outside 0 to 8 names no command table: it counts as not
      // set. With an unknown microcode the task waits (here for one prompt)
      // and runs no family; the hand-written section stays as it is.
      {"a family below -1 counts as not set", Microcode::Unknown, cartridge + "UCode=-2\r\n", -1,
       ""},
      {"a family above 8 counts as not set", Microcode::Unknown, cartridge + "UCode=44\r\n", -1,
       ""},
      {"a family out of range gives way to the built-in table", Microcode::BuiltIn4,
       cartridge + "UCode=44\r\n", 4, ""},
      {"a learnt family out of range counts as unknown", Microcode::Unknown,
       "[uCodeCRC]\r\nuCodeCRC-CAF08AEE=9\r\n" + cartridge + "UCode=-1\r\n", -1,
       "FrameBuffer=0\r\nFogEmulation=0\r\nForceDepth=0\r\n"},
  };
  settings::BoundUnknownMicrocodeWait(1);
  testing::internal::CaptureStderr();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(path, c.before);
    PlaceMicrocode(c.microcode);
    ProcessDList();
    EXPECT_EQ(rs.settings.MicrocodeFamily, c.family);
    EXPECT_EQ(rs.settings.LastIdentifiedFamily, c.family);
    EXPECT_EQ(FileText(), c.before + c.added);
  }
  testing::internal::GetCapturedStderr();
  settings::BoundUnknownMicrocodeWait(kTestPromptsBeforeGivingUp);
}

// A hand-written "UCode" of 44 used to draw nothing and say nothing: the
// task now waits, and its prompt names the file, the section and the value.
// Once the file names a family, the next task runs it.
TEST_F(Identification, UCodeOutOfRangeWaitsAndThePromptNamesIt) {
  PlaceMicrocode(Microcode::Unknown);
  const std::string before = std::string(kSection) + "UCode=44\r\nFrameBuffer=-1\r\n";
  WriteWholeFile(path, before);
  settings::BoundUnknownMicrocodeWait(1);
  testing::internal::CaptureStderr();
  ProcessDList();
  const std::string messages = testing::internal::GetCapturedStderr();
  settings::BoundUnknownMicrocodeWait(kTestPromptsBeforeGivingUp);
  EXPECT_NE(messages.find("Config your UCode\nChange to the GUI and click Config\nUCode=44 in "
                          "section [033F4C13-319EE7A7-C:45] of the settings file " +
                          path + " is not a family (0 to 8)\n"),
            std::string::npos)
      << messages;
  EXPECT_EQ(rs.settings.MicrocodeFamily, -1);
  EXPECT_EQ(rs.engine.task.CommandsRun, 0u);
  EXPECT_EQ(InterruptLog().size(), 2u);
  EXPECT_EQ(FileText(), before);

  WriteWholeFile(path, std::string(kSection) + "UCode=3\r\nFrameBuffer=-1\r\n");
  ProcessDList();
  EXPECT_EQ(rs.settings.MicrocodeFamily, 3);
  EXPECT_EQ(rs.engine.task.CommandsRun, 3u);
}

// Notepad saves a UTF-8 file with a byte-order mark before the first
// section, which then held the cartridge's family unseen.
TEST_F(Identification, AByteOrderMarkBeforeTheCartridgesSectionKeepsItsFamily) {
  PlaceMicrocode(Microcode::Unknown);
  const std::string before = "\xEF\xBB\xBF" + std::string(kSection) + "UCode=3\r\n";
  WriteWholeFile(path, before);
  ProcessDList();
  EXPECT_EQ(rs.settings.MicrocodeFamily, 3);
  EXPECT_EQ(rs.engine.task.CommandsRun, 3u);
  // The checksum is learnt after the mark, which stays first.
  EXPECT_EQ(FileText(), before + "[uCodeCRC]\r\nuCodeCRC-CAF08AEE=3\r\n");
}

TEST_F(Identification, BuiltInChecksumWithoutAFileWritesNothing) {
  PlaceMicrocode(Microcode::BuiltIn4);
  DisplayListEncoder(host.rdram, 4, 0x2000).spnoop().raw(0xC0000000, 0).enddl();
  host.SetDisplayList(0x2000);
  ProcessDList();
  EXPECT_EQ(rs.settings.MicrocodeFamily, 4);
  EXPECT_EQ(rs.settings.MicrocodeChecksum, 0xDED257F8u);
  EXPECT_EQ(rs.engine.task.CommandsRun, 3u);  // family 4's G_ENDDL ended the list
  EXPECT_FALSE(FileExists());
}

// The cartridge's section with a family and a framebuffer flag of one digit
// each, so that every version of the file has the same size.
std::string CartridgeFile(int family, int frameBuffer) {
  return std::string(kSection) + "UCode=" + std::to_string(family) +
         "\r\nFrameBuffer=" + std::to_string(frameBuffer) + "\r\n";
}

TEST_F(Identification, HandEditBetweenTwoTasksIsSeenAtTheSecond) {
  PlaceMicrocode(Microcode::BuiltIn4);
  WriteWholeFile(path, CartridgeFile(0, 0));
  ProcessDList();
  EXPECT_EQ(rs.settings.MicrocodeFamily, 0);
  EXPECT_EQ(rs.settings.FrameBuffer, 0u);
  // Same size, and most likely the same file time: the edit comes within
  // the tick of the file system clock that dated the first text.
  WriteWholeFile(path, CartridgeFile(5, 1));
  ProcessDList();
  EXPECT_EQ(rs.settings.MicrocodeFamily, 5);
  EXPECT_EQ(rs.settings.FrameBuffer, 1u);
}

// Runs the task of an unknown cartridge with an unknown microcode on this
// thread while another thread plays the user: once the task prompts, it
// keeps the file text it sees, acts, and lets the prompt's second pass.
template <typename UserAction>
std::string RunUnknownTask(const std::string &path, UserAction act) {
  std::string seen;
  HeldClock clock;
  std::thread user([&] {
    EXPECT_TRUE(clock.WaitForPauses(1)) << "the task did not prompt";
    seen = ReadWholeFile(path);
    act();
    clock.Release();
  });
  ProcessDList();
  user.join();
  return seen;
}

const std::string kNewCartridge = std::string(kSection) +
                                  "Internal Name=TEST CART\r\n"
                                  "UCode=-1\r\n"
                                  "FrameBuffer=0\r\n"
                                  "FogEmulation=0\r\n"
                                  "ForceDepth=0\r\n";

TEST_F(Identification, NewCartridgeIsRecordedAndTheTaskWaitsUntilUCodeIsWritten) {
  PlaceMicrocode(Microcode::Unknown);
  testing::internal::CaptureStderr();
  const std::string seen = RunUnknownTask(path, [&] {
    std::string text = ReadWholeFile(path);
    const size_t at = text.find("UCode=-1");
    if (at != std::string::npos)
      text.replace(at, 8, "UCode=3");
    else
      text = std::string(kSection) + "UCode=3\r\n";
    WriteWholeFile(path, text);
  });
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen, kNewCartridge);
  EXPECT_NE(messages.find("KOVA OpenGL v0.9.5 02/13/2016: Config your UCode\n"
                          "Change to the GUI and click Config"),
            std::string::npos);
  EXPECT_EQ(rs.settings.MicrocodeFamily, 3);
  EXPECT_EQ(rs.settings.LastIdentifiedFamily, 3);
  EXPECT_EQ(rs.engine.task.CommandsRun, 3u);  // the task ran once the family was known
  ASSERT_EQ(InterruptLog().size(), 2u);
}

TEST_F(Identification, TheDialogsChoiceEndsTheWaitWithoutWritingTheFile) {
  PlaceMicrocode(Microcode::Unknown);
  testing::internal::CaptureStderr();
  const std::string seen = RunUnknownTask(path, [] {
    std::atomic_ref<int32_t>(rs.settings.MicrocodeFamily).store(6, std::memory_order_relaxed);
  });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen, kNewCartridge);
  EXPECT_EQ(rs.settings.MicrocodeFamily, 6);
  EXPECT_EQ(rs.settings.LastIdentifiedFamily, 6);
  EXPECT_EQ(FileText(), kNewCartridge);  // chosen, not saved
}

// The host closes the cartridge from its user-interface thread while the
// emulation thread waits for a family: the wait ends, the task draws
// nothing, and RomClosed returns once the wait has let go.
TEST_F(Identification, RomClosedFromAnotherThreadEndsTheWait) {
  PlaceMicrocode(Microcode::Unknown);
  testing::internal::CaptureStderr();
  std::atomic<bool> closing = false;
  HeldClock clock;
  std::thread host([&] {
    EXPECT_TRUE(clock.WaitForPauses(1)) << "the task did not prompt";
    closing = true;
    RomClosed();
  });
  ProcessDList();
  const bool closedFirst = closing;
  host.join();
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(closedFirst) << "the task ended before the cartridge closed";
  EXPECT_FALSE(settings::WaitingForFamily());
  size_t prompts = 0;
  for (size_t at = messages.find("Config your UCode"); at != std::string::npos;
       at = messages.find("Config your UCode", at + 1)) {
    ++prompts;
  }
  EXPECT_GE(prompts, 1u);
  EXPECT_LT(prompts, kTestPromptsBeforeGivingUp) << "the wait ran to the test programs' bound";
  EXPECT_EQ(rs.settings.MicrocodeFamily, -1);
  EXPECT_EQ(rs.engine.task.CommandsRun, 0u);
  EXPECT_EQ(InterruptLog().size(), 2u);
}

TEST_F(Identification, BoundedWaitOfTestProgramsEndsWithNoFamily) {
  PlaceMicrocode(Microcode::Unknown);
  settings::BoundUnknownMicrocodeWait(1);
  testing::internal::CaptureStderr();
  ProcessDList();
  const std::string messages = testing::internal::GetCapturedStderr();
  settings::BoundUnknownMicrocodeWait(kTestPromptsBeforeGivingUp);
  EXPECT_EQ(rs.settings.MicrocodeFamily, -1);
  EXPECT_EQ(rs.engine.task.CommandsRun, 0u);
  EXPECT_EQ(InterruptLog().size(), 2u);
  EXPECT_NE(messages.find("Config your UCode"), std::string::npos);
}

}  // namespace
}  // namespace kova::test
