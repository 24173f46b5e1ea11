/*
 * Exercises reading and saving kova_ogl.ini through the settings functions. Reading tests put a
 * whole file at the fixture's path, call a read function and look at the live copies in
 * rs.settings. Saving tests fill rs.settings and the pending choices in rs.dialog, save, and
 * compare the file's exact text. Later tests cover files that cannot be written, links and
 * permissions, and the rule that decides when a file is parsed again. The settings folder is
 * shared state, so a test that moves it puts the fresh test folder back before it ends.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/render_state.h"
#include "kova/plugin.h"
#include "platform/platform.h"
#include "settings/plugin_name.h"
#include "settings_file_support.h"

namespace kova::test {
namespace {

class SettingsFile : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    // These numbers make up the cartridge's section name in the file, [033F4C13-319EE7A7-C:45],
    // and the last argument is what a save writes as Internal Name. The sections written out by
    // hand in the tests below must match them.
    SetCartridge(0x033F4C13, 0x319EE7A7, 0x45, "TEST CART");
    // Has to follow SetCartridge, since it copies the header that call sets up.
    settings::CopyCartridgeHeader();
  }
};

TEST_F(SettingsFile, LivesBesideTheLibraryUnlessTestsMoveIt) {
  // In this test program the plugin's code is part of the executable.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
  settings::UseSettingsFolder("");
  EXPECT_EQ(settings::SettingsPath(), (executable.parent_path() / "kova_ogl.ini").string());
  // The folder is given without a trailing slash, and the path still has one before the file name.
  settings::UseSettingsFolder("/some/folder");
  EXPECT_EQ(settings::SettingsPath(), "/some/folder/kova_ogl.ini");
  UseFreshSettingsFile();
}

TEST_F(SettingsFile, ReadsEveryKeyIntoTheLiveCopies) {
  // Longer than the live copy can hold, to show where the text is cut.
  const std::string comments(2000, 'c');
  WriteWholeFile(path,
                 "[Configuration]\r\n"
                 "WindowModeNo=12\r\n"  // out of range, passed on unchanged
                 "FullScreenNo=3\r\n"
                 "DumpTexture=-1\r\n"
                 "VRMLOutput=1\r\n"
                 "RenderResolution=4\r\n"
                 "[033f4c13-319ee7a7-c:45]\r\n"  // names compare without case
                 "UCode=7\r\n"
                 "FrameBuffer=1\r\n"  // by hand: 1 counts as on, like -1
                 "FogEmulation=-1\r\n"
                 "ForceDepth=0\r\n"
                 "Comments=" +
                     comments + "\r\n");
  // One call fills both groups: the keys under [Configuration] and those under the open
  // cartridge's section.
  settings::ReadAllSettings();
  const SettingsState &s = rs.settings;
  EXPECT_EQ(s.MicrocodeFamily, 7);
  EXPECT_EQ(s.FrameBuffer, 1u);
  // On is 1 in the live copy whether the file says 1 or -1, so the file's spelling does not reach
  // the code that uses the flag.
  EXPECT_EQ(s.FogEmulation, 1u);
  EXPECT_EQ(s.ForceDepth, 0u);
  // The first 1023 of the 2000 characters are kept and the rest is dropped without failing the
  // read.
  EXPECT_EQ(std::string(s.Comments), comments.substr(0, 1023));
  EXPECT_EQ(s.WindowModeNo, 12);
  EXPECT_EQ(s.FullScreenNo, 3);
  EXPECT_EQ(s.DumpTexture, 1u);
  EXPECT_EQ(s.VRMLOutput, 1u);
  EXPECT_EQ(s.RenderResolution, 4);
}

// The render resolution of a file without the key, or with one of no mode,
// is the build's: 1024 x 1024 in this program, as in every classic build.
TEST_F(SettingsFile, RenderResolutionOutsideItsModesIsTheBuildsDefault) {
  // The table's expected values hold only for a build with this default, so the test stops here if
  // the default differs.
  ASSERT_EQ(platform::DefaultRenderResolution(), kRenderSquare);
  // 1 and 5 are modes and pass through; 6 and -1 lie outside the modes, and "two" is not a number,
  // so these three give the default, as does the missing key.
  const struct {
    const char *line;
    int32_t expected;
  } cases[] = {
      {"", kRenderSquare},
      {"RenderResolution=1\r\n", kRenderWindow},
      {"RenderResolution=5\r\n", kRenderConsoleFourfold},
      {"RenderResolution=6\r\n", kRenderSquare},
      {"RenderResolution=-1\r\n", kRenderSquare},
      {"RenderResolution=two\r\n", kRenderSquare},
  };
  for (const auto &c : cases) {
    WriteWholeFile(path, std::string("[Configuration]\r\n") + c.line);
    rs.settings.RenderResolution = 3;
    settings::ReadAllSettings();
    EXPECT_EQ(rs.settings.RenderResolution, c.expected) << c.line;
    // Put back to 3 so that the result of ReadAllSettings cannot satisfy the check on
    // ReadGlobalOptions.
    rs.settings.RenderResolution = 3;
    settings::ReadGlobalOptions();
    EXPECT_EQ(rs.settings.RenderResolution, c.expected) << c.line;
  }
}

TEST_F(SettingsFile, MissingFileGivesDefaultsAndIsNotCreatedByReading) {
  SettingsState &s = rs.settings;
  // Each field starts away from its default, so the checks below pass only if the read itself
  // stores the defaults rather than leaving fields alone when there is no file.
  s.MicrocodeFamily = 3;
  s.FrameBuffer = s.FogEmulation = s.ForceDepth = s.DumpTexture = s.VRMLOutput = 1;
  s.WindowModeNo = s.FullScreenNo = 5;
  std::strcpy(s.Comments, "old");
  settings::ReadAllSettings();
  EXPECT_EQ(s.MicrocodeFamily, -1);
  EXPECT_EQ(s.FrameBuffer + s.FogEmulation + s.ForceDepth + s.DumpTexture + s.VRMLOutput, 0u);
  EXPECT_EQ(s.WindowModeNo, 0);
  EXPECT_EQ(s.FullScreenNo, 0);
  EXPECT_STREQ(s.Comments, "");
  EXPECT_FALSE(FileExists());
}

// The file gives every key used here a value other than 0, so a live copy that is still 0 shows
// that its key was not read.
TEST_F(SettingsFile, GlobalReadsTouchOnlyTheirKeys) {
  WriteWholeFile(path,
                 "[Configuration]\r\nWindowModeNo=4\r\nFullScreenNo=2\r\nDumpTexture=1\r\n"
                 "VRMLOutput=1\r\n[033F4C13-319EE7A7-C:45]\r\nFrameBuffer=-1\r\n");
  EXPECT_EQ(settings::ReadWindowMode(), 4);
  EXPECT_EQ(rs.settings.FullScreenNo, 0);  // only the window mode was read
  settings::ReadGlobalOptions();
  EXPECT_EQ(rs.settings.FullScreenNo, 2);
  EXPECT_EQ(rs.settings.DumpTexture, 1u);
  EXPECT_EQ(rs.settings.VRMLOutput, 1u);
  EXPECT_EQ(rs.settings.FrameBuffer, 0u);  // a per-cartridge key
}

constexpr char kQuestion[] =
    "KOVA OpenGL v0.9.5 02/13/2016: Do ya want to Save your selected uCode ??";

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa". An empty part would count once per position, giving the text's length plus one.
size_t Count(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Nobody answers here, so the question gets No: nothing is written and the
// question comes again at the next cartridge close and at the library close.
TEST_F(SettingsFile, NoAtTheSavePromptWritesNothingAndAsksAgainLater) {
  const std::string original = "; mine\r\n[Configuration]\r\nWindowModeNo=1\r\n";
  WriteWholeFile(path, original);
  rs.settings.SavePending = 1;
  rs.dialog.PendingFrameBuffer = -1;
  // One capture spans both closes, so the count of 2 below is one question from RomClosed and one
  // from CloseDLL.
  testing::internal::CaptureStderr();
  RomClosed();
  EXPECT_EQ(FileText(), original);
  // The flag has to survive the No, because it is what makes the library close ask again.
  EXPECT_EQ(rs.settings.SavePending, 1u);
  CloseDLL();
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Count(messages, kQuestion), 2u);
  EXPECT_EQ(FileText(), original);
  EXPECT_EQ(rs.settings.SavePending, 1u);
}

TEST_F(SettingsFile, WithoutAPendingChoiceNothingIsAsked) {
  testing::internal::CaptureStderr();
  RomClosed();
  CloseDLL();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(FileExists());
}

TEST_F(SettingsFile, SavedSelectionWritesGlobalThenCartridgeKeysInPlace) {
  // The lines end in a bare \n, and the expected text shows that added lines follow the file's own
  // ending instead of bringing in \r\n.
  WriteWholeFile(path,
                 "; mine\n"
                 "[Configuration]\n"
                 "VRMLOutput=1\n"
                 "\n"
                 "[033F4C13-319EE7A7-C:45]\n"
                 "UCode=-1\n"
                 "Comments=old\n"
                 "[Other]\n"
                 "x=1\n");
  // SaveSelection takes the global values from the live settings, but the three per-cartridge
  // switches from the dialog's pending fields, where -1 is on and 0 is off.
  SettingsState &s = rs.settings;
  s.SavePending = 1;
  s.WindowModeNo = 6;
  s.FullScreenNo = 11;
  s.DumpTexture = 1;
  s.VRMLOutput = 0;
  s.RenderResolution = 2;
  s.ForceDepth = 0;
  // A value must stay on one line of the file, so \r and \n each become a space: the saved comment
  // has two spaces between "well" and "with".
  std::strcpy(s.Comments, "plays well\r\nwith fog");
  rs.dialog.PendingFrameBuffer = -1;
  rs.dialog.PendingFogEmulation = 0;
  rs.dialog.PendingForceDepth = -1;
  settings::SaveSelection(5);
  // Keys already present change where they stand, such as VRMLOutput from 1 to 0. Missing keys go
  // after the section's last key, ahead of the blank line or the next header, and the comment line
  // and [Other] stay as they were.
  EXPECT_EQ(FileText(),
            "; mine\n"
            "[Configuration]\n"
            "VRMLOutput=0\n"
            "WindowModeNo=6\n"
            "FullScreenNo=11\n"
            "DumpTexture=1\n"
            "RenderResolution=2\n"
            "\n"
            "[033F4C13-319EE7A7-C:45]\n"
            "UCode=5\n"
            "Comments=plays well  with fog\n"
            "Internal Name=TEST CART\n"
            "FrameBuffer=-1\n"
            "FogEmulation=0\n"
            "ForceDepth=-1\n"
            "[Other]\n"
            "x=1\n");
  EXPECT_EQ(s.SavePending, 0u);
  // The live copy was 0 and the pending choice -1, so the save also brings the choice into effect,
  // stored as 1.
  EXPECT_EQ(s.ForceDepth, 1u);
}

TEST_F(SettingsFile, SaveBeforeAnyTaskUsesTheOpenCartridgesSection) {
  // With the stored section name cleared, the save has to work out the name from the open
  // cartridge.
  std::memset(rs.settings.SectionName, 0, sizeof rs.settings.SectionName);
  settings::SaveSelection(1);
  EXPECT_NE(FileText().find("[033F4C13-319EE7A7-C:45]\r\nInternal Name=TEST CART\r\nUCode=1\r\n"),
            std::string::npos);
}

TEST_F(SettingsFile, GlobalOptionsSaveWritesOnlyTheConfiguration) {
  rs.settings.SavePending = 1;
  // Unlike SaveSelection, this save takes the global values from the dialog's pending fields and
  // copies them into the live settings. DumpTexture is pending as -1 but is written, and kept
  // live, as 1.
  rs.dialog.PendingWindowModeNo = 8;
  rs.dialog.PendingFullScreenNo = 2;
  rs.dialog.PendingDumpTexture = -1;
  rs.dialog.PendingVRMLOutput = 0;
  rs.dialog.PendingRenderResolution = 1;
  // A per-cartridge choice, set to show that it does not reach the file: the expected text has no
  // cartridge section.
  rs.dialog.PendingFrameBuffer = -1;
  settings::SaveGlobalOptions();
  EXPECT_EQ(FileText(),
            "[Configuration]\r\nWindowModeNo=8\r\nFullScreenNo=2\r\nDumpTexture=1\r\n"
            "VRMLOutput=0\r\nRenderResolution=1\r\n");
  EXPECT_EQ(rs.settings.RenderResolution, 1);
  EXPECT_EQ(rs.settings.WindowModeNo, 8);
  EXPECT_EQ(rs.settings.FullScreenNo, 2);
  EXPECT_EQ(rs.settings.DumpTexture, 1u);
  EXPECT_EQ(rs.settings.SavePending, 0u);
}

TEST_F(SettingsFile, WritesIntoAFolderThatCannotBeWrittenAreIgnored) {
  settings::UseSettingsFolder(TestSettingsFolder() + "no-such-folder");
  rs.dialog.PendingForceDepth = -1;
  settings::SaveSelection(2);
  EXPECT_EQ(rs.settings.ForceDepth, 1u);  // still live for the current task
  // Nothing reached the disk, so reading again finds no file and the family chosen as 2 falls back
  // to -1.
  settings::ReadAllSettings();
  EXPECT_EQ(rs.settings.MicrocodeFamily, -1);
  UseFreshSettingsFile();
}

// A task writes the file on its own (here: the checksum it learns). A file
// that cannot be written is said once, with its path and the reason, and not
// tried again until it changes; the user's own save always tries.
TEST_F(SettingsFile, AReadOnlyFileIsSaidOnceAndNotRetriedUntilItChanges) {
  UseTestCartridge();
  PlaceMicrocode(Microcode::Unknown);
  const std::string text = "[033F4C13-319EE7A7-C:45]\r\nUCode=4\r\n";
  WriteWholeFile(path, text);
  // Replaces the whole permission set, leaving the owner read access and nobody write access.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  testing::internal::CaptureStderr();
  // Each of the three tasks still gets family 4 from the file's UCode key; failing to store the
  // checksum does not affect the result.
  for (int task = 0; task < 3; ++task) EXPECT_EQ(settings::IdentifyMicrocode(), 4);
  const std::string said = testing::internal::GetCapturedStderr();
  // Compared for equality rather than searched, so a second message from the later tasks would
  // fail the test.
  EXPECT_EQ(said, std::string(settings::PluginName()) + ": cannot write the settings file " + path +
                      " (the file is read-only); no further tries until the file or its folder "
                      "changes\n");
  EXPECT_EQ(FileText(), text);
  for (const auto &entry : std::filesystem::directory_iterator(TestSettingsFolder())) {
    EXPECT_EQ(entry.path().filename(), "kova_ogl.ini") << "a temporary file was left behind";
  }

  // Writable again: the next task learns the checksum.
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Only the permissions have changed since the failed try, not the text, and that is enough for
  // writing to be tried again.
  settings::IdentifyMicrocode();
  EXPECT_NE(FileText().find("[uCodeCRC]\r\nuCodeCRC-"), std::string::npos) << FileText();
}

TEST_F(SettingsFile, TheUsersSaveTriesAgainAndSaysWhyItFailed) {
  WriteWholeFile(path, "[Configuration]\r\nWindowModeNo=1\r\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  rs.dialog.PendingWindowModeNo = 5;
  for (int save = 0; save < 2; ++save) {
    // Each save has a capture of its own, so the second must give the reason again; one message
    // for both would not pass.
    testing::internal::CaptureStderr();
    settings::SaveGlobalOptions();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("(the file is read-only)"),
              std::string::npos)
        << "save " << save;
  }
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(FileText(), "[Configuration]\r\nWindowModeNo=1\r\n");
}

// A file replaced whole keeps the permissions the user gave it, and a link
// to it stays a link.
TEST_F(SettingsFile, AReplacedFileKeepsItsPermissionsAndItsLink) {
  const std::string real = TestSettingsFolder() + "real.ini";
  WriteWholeFile(real, "[Configuration]\r\nWindowModeNo=1\r\n");
  std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  // Creating the link throws if something already exists at path, so this relies on the test
  // starting without a settings file.
  std::filesystem::create_symlink(real, path);
  settings::WriteSetting("Configuration", "WindowModeNo", "4");
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadWholeFile(real), "[Configuration]\r\nWindowModeNo=4\r\n");
  // The mask keeps the read, write and execute bits and leaves out the set-id and sticky bits.
  EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  // Removing a link leaves its target in place, so the real file needs a removal of its own.
  std::filesystem::remove(path);
  std::filesystem::remove(real);
}

// The parse is skipped for a file whose time and size have not moved, but
// only once that time was at least two seconds old when it was parsed.
class SettingsFileCache : public SettingsFile {
 protected:
  // Pass 0 or 1: a single digit keeps the file's size the same, so only the time can tell two
  // versions apart.
  void WriteFrameBuffer(int on) {
    WriteWholeFile(path, "[033F4C13-319EE7A7-C:45]\r\nFrameBuffer=" + std::to_string(on) + "\r\n");
  }
  std::filesystem::file_time_type Time() const { return std::filesystem::last_write_time(path); }
  void SetTime(std::filesystem::file_time_type time) {
    std::filesystem::last_write_time(path, time);
  }
};

TEST_F(SettingsFileCache, EditWithinTheSameTickOfARecentFileIsSeen) {
  WriteFrameBuffer(0);
  // Taken just after the write, so the file is under two seconds old when it is first parsed and
  // that parse may not be reused.
  const auto time = Time();
  settings::ReadAllSettings();
  EXPECT_EQ(rs.settings.FrameBuffer, 0u);
  WriteFrameBuffer(1);
  SetTime(time);  // same size and same time, as on a coarse clock
  settings::ReadAllSettings();
  EXPECT_EQ(rs.settings.FrameBuffer, 1u);
}

TEST_F(SettingsFileCache, OldUnchangedFileIsTrustedUntilItsTimeMoves) {
  WriteFrameBuffer(0);
  // An hour is far beyond the two-second limit, so the parse that follows may be reused.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  SetTime(old);
  settings::ReadAllSettings();
  EXPECT_EQ(rs.settings.FrameBuffer, 0u);
  // Same size and time restored: the earlier parse stands.
  WriteFrameBuffer(1);
  SetTime(old);
  settings::ReadAllSettings();
  // The file now says 1, and the 0 shows that it was not parsed again.
  EXPECT_EQ(rs.settings.FrameBuffer, 0u);
  // A real edit moves the time.
  SetTime(old + std::chrono::seconds(1));
  settings::ReadAllSettings();
  EXPECT_EQ(rs.settings.FrameBuffer, 1u);
}

TEST_F(SettingsFileCache, RemovedFileIsSeen) {
  WriteFrameBuffer(1);
  // Aged so that the parse could be reused, which makes the removal the only thing that can bring
  // FrameBuffer back to its default of 0.
  SetTime(std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  settings::ReadAllSettings();
  EXPECT_EQ(rs.settings.FrameBuffer, 1u);
  std::filesystem::remove(path);
  settings::ReadAllSettings();
  EXPECT_EQ(rs.settings.FrameBuffer, 0u);
}

}  // namespace
}  // namespace kova::test
