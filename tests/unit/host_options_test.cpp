/*
 * Checks how the plugin shares its options with a host that keeps them in a section of its own. A
 * fake store stands in for the host: its callbacks act on one global section, which records
 * values, help texts, writes, log lines and saves. Attaching the store fills in missing options
 * and converts usable text; later reads check each value, and writes go back and save. The tests
 * therefore set up the section or the settings file first, attach the store, and then look at what
 * the fake recorded.
 */
#include "settings/host_options.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/render_state.h"
#include "settings/plugin_name.h"
#include "settings_file_support.h"

namespace kova::test {
namespace {

using settings::StoredOption;
using Kind = StoredOption::Kind;

// A host's section in memory, and what the plugin did with it.
struct FakeSection {
  // These are the live values; saved below is a copy taken only when a save succeeds, so the two
  // can differ, and the last test relies on that.
  std::map<std::string, StoredOption> values;
  std::map<std::string, std::string> help;
  std::vector<std::string> written;           // keys, in order
  std::vector<std::string> lines;             // the host's log
  std::map<std::string, StoredOption> saved;  // at the last save
  int saves = 0;
  bool saveFails = false;
};

// The store's callbacks capture nothing, so the section they work on has to be a global. SetUp
// empties it before each test.
FakeSection fake;

StoredOption Number(int32_t value) { return {Kind::Number, value, {}}; }
StoredOption Text(const std::string &text) { return {Kind::Text, 0, text}; }

const settings::OptionStore kFakeStore = {
    "Video-KOVA",
    [](const char *key) {
      const auto found = fake.values.find(key);
      return found == fake.values.end() ? StoredOption{} : found->second;
    },
    [](const char *key, bool, int32_t value, const char *help) {
      // emplace keeps a value that is already there, so registering a default cannot overwrite the
      // user's. The help text is replaced either way.
      fake.values.emplace(key, Number(value));
      fake.help[key] = help;
    },
    [](const char *key, bool boolean, int32_t value) {
      // A boolean is stored as 0 or 1, so the settings file's -1 for true becomes 1.
      fake.values[key] = Number(boolean ? value != 0 : value);
      fake.written.push_back(key);
    },
    [] {
      // Failed attempts are counted too, but they leave the last saved copy as it was.
      ++fake.saves;
      if (!fake.saveFails) fake.saved = fake.values;
      return !fake.saveFails;
    },
    [](const char *line) { fake.lines.push_back(line); },
};

class HostOptions : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    fake = {};
  }
  // Detaches the fake, so that tests run later in the same program do not go on using it.
  void TearDown() override { settings::UseOptionStore(nullptr); }

  void StartWith(std::map<std::string, StoredOption> values) {
    fake.values = std::move(values);
    settings::UseOptionStore(&kFakeStore);
    // Attaching may itself write and save, for missing defaults or converted text. Clearing the
    // records afterwards leaves only what the test's own calls do. The log is not cleared here, so
    // tests that count lines clear it themselves.
    fake.written.clear();
    fake.saves = 0;
  }
};

TEST_F(HostOptions, AnEmptySectionGetsEveryDefaultWithItsHelpAndIsSaved) {
  settings::UseOptionStore(&kFakeStore);
  ASSERT_EQ(fake.values.size(), std::size(settings::kHostOptions));
  for (const settings::HostOption &option : settings::kHostOptions) {
    EXPECT_EQ(fake.values[option.key].number, option.defaultValue) << option.key;
    EXPECT_EQ(fake.help[option.key], option.help) << option.key;
  }
  EXPECT_EQ(fake.saves, 1);
  EXPECT_TRUE(fake.lines.empty());

  // All there: nothing to save.
  fake.saves = 0;
  settings::UseOptionStore(&kFakeStore);
  EXPECT_EQ(fake.saves, 0);
}

TEST_F(HostOptions, TheSettingsFilesEarlierValuesFillANewSection) {
  WriteWholeFile(path,
                 "[Configuration]\r\nTextureCacheMB=48\r\nDumpTexture=-1\r\nCaptureFrames=x\r\n");
  settings::UseOptionStore(&kFakeStore);
  EXPECT_EQ(fake.values["TextureCacheMB"].number, 48);
  // The file's -1 arrives as 1 because the option is a boolean. RenderResolution is not in the
  // file and gets its default, 1.
  EXPECT_EQ(fake.values["DumpTexture"].number, 1);
  EXPECT_EQ(fake.values["CaptureFrames"].number, 0) << "no number: the default";
  EXPECT_EQ(fake.values["RenderResolution"].number, 1);
}

TEST_F(HostOptions, GoodTextGivenBeforeTheStartIsStoredInItsTypeBadTextIsLeft) {
  fake.values = {{"TextureCacheMB", Text("64")},
                 {"DumpTexture", Text("true")},
                 {"RenderResolution", Text("nine")}};
  settings::UseOptionStore(&kFakeStore);
  EXPECT_EQ(fake.written, (std::vector<std::string>{"TextureCacheMB", "DumpTexture"}));
  EXPECT_EQ(fake.values["TextureCacheMB"].kind, Kind::Number);
  EXPECT_EQ(fake.values["TextureCacheMB"].number, 64);
  EXPECT_EQ(fake.values["DumpTexture"].number, 1);
  // Text that does not parse stays as the user gave it, and its key is missing from the written
  // list. The option still gets its help.
  EXPECT_EQ(fake.values["RenderResolution"].kind, Kind::Text);
  EXPECT_EQ(fake.help["RenderResolution"], settings::kHostOptions[0].help);
}

struct ValueCase {
  const char *key;
  StoredOption stored;
  int32_t expected;
  const char *problem;  // what the log says after "[Video-KOVA] key = ", empty: nothing
};

TEST_F(HostOptions, EachValueIsCheckedAgainstItsTypeAndRange) {
  // A number outside a range moves to the nearer end, so 15 gives 16 and 70000 gives 65536, and
  // digits too long for an integer do the same by their sign. RenderResolution is a choice, so 9
  // falls back to the default 1 instead of 5. Text that is no number gives the default as well. A
  // boolean takes any nonzero number shown here as true, and an absent value is no problem to
  // report.
  const ValueCase cases[] = {
      {"TextureCacheMB", Number(64), 64, ""},
      {"TextureCacheMB", Number(16), 16, ""},
      {"TextureCacheMB", Number(65536), 65536, ""},
      {"TextureCacheMB", Number(15), 16, "15 is outside 16 to 65536: 16"},
      {"TextureCacheMB", Number(-5), 16, "-5 is outside 16 to 65536: 16"},
      {"TextureCacheMB", Number(70000), 65536, "70000 is outside 16 to 65536: 65536"},
      {"TextureCacheMB", Text(" 64 "), 64, ""},
      {"TextureCacheMB", Text("+64"), 64, ""},
      {"TextureCacheMB", Text("64MB"), 256, "\"64MB\" is not a whole number: the default 256"},
      {"TextureCacheMB", Text(""), 256, "\"\" is not a whole number: the default 256"},
      {"TextureCacheMB", Text("12.000000"), 256,
       "\"12.000000\" is not a whole number: the default 256"},
      {"TextureCacheMB", Text("99999999999999999999999"), 65536,
       "\"99999999999999999999999\" is outside 16 to 65536: 65536"},
      {"TextureCacheMB", Text("-99999999999999999999999"), 16,
       "\"-99999999999999999999999\" is outside 16 to 65536: 16"},
      {"CaptureFrames", Number(600), 600, ""},
      {"CaptureFrames", Number(601), 600, "601 is outside 0 to 600: 600"},
      {"CaptureFrames", Number(-1), 0, "-1 is outside 0 to 600: 0"},
      {"RenderResolution", Number(0), 0, ""},
      {"RenderResolution", Number(5), 5, ""},
      {"RenderResolution", Number(9), 1, "9 is not one of 0 to 5: the default 1"},
      {"RenderResolution", Text("2"), 2, ""},
      {"RenderResolution", Text("-"), 1, "\"-\" is not a whole number: the default 1"},
      {"DumpTexture", Number(2), 1, ""},
      {"DumpTexture", Text("TRUE"), 1, ""},
      {"DumpTexture", Text("False"), 0, ""},
      {"DumpTexture", Text("-1"), 1, ""},
      {"DumpTexture", Text("yes"), 0, "\"yes\" is neither True nor False: the default False"},
      {"FrameBuffer", StoredOption{}, 0, ""},
  };
  const std::string prefix = std::string(settings::PluginName()) + ": [Video-KOVA] ";
  for (const ValueCase &c : cases) {
    StartWith({{c.key, c.stored}});
    fake.lines.clear();
    const settings::HostOptionValues values = settings::ReadHostOptions();
    const auto row =
        std::find_if(std::begin(settings::kHostOptions), std::end(settings::kHostOptions),
                     [&](const settings::HostOption &o) { return o.key == std::string(c.key); });
    ASSERT_NE(row, std::end(settings::kHostOptions)) << c.key;
    EXPECT_EQ(values.*row->value, c.expected) << c.key << " = " << c.stored.text << c.stored.number;
    const std::vector<std::string> expected =
        c.problem[0] == '\0'
            ? std::vector<std::string>{}
            : std::vector<std::string>{prefix + c.key + " = " + c.problem + " is used instead"};
    EXPECT_EQ(fake.lines, expected) << c.key;
  }
}

TEST_F(HostOptions, ABadValueIsSaidOnceUntilItChanges) {
  StartWith({{"TextureCacheMB", Number(-5)}});
  fake.lines.clear();
  for (int task = 0; task < 3; ++task) settings::ReadHostOptions();
  EXPECT_EQ(fake.lines.size(), 1u);
  // -6 is limited to 16 just as -5 was, but the stored value has changed, so it is reported again.
  fake.values["TextureCacheMB"] = Number(-6);
  settings::ReadHostOptions();
  EXPECT_EQ(fake.lines.size(), 2u);
  // Put right, then wrong again as before: said again.
  fake.values["TextureCacheMB"] = Number(64);
  // This read of a good value is needed: it makes the plugin forget the complaint about -6, which
  // is then repeated as the third line.
  settings::ReadHostOptions();
  fake.values["TextureCacheMB"] = Number(-6);
  settings::ReadHostOptions();
  EXPECT_EQ(fake.lines.size(), 3u);
}

// The task's read: the section's values over the file's [Configuration],
// its FogEmulation and FrameBuffer for cartridges whose section sets none.
TEST_F(HostOptions, TheTaskReadTakesTheSectionAndTheCartridgesOwnValuesWin) {
  UseTestCartridge();
  settings::CopyCartridgeHeader();
  // The file's 32, 1 and 5 all differ from the section's 100, 0 and 0, so each result shows which
  // source was used. The bracketed name must match the one built from the test cartridge's header,
  // or its FrameBuffer=0 would not be found.
  WriteWholeFile(path,
                 "[Configuration]\r\nTextureCacheMB=32\r\nDumpTexture=1\r\nCaptureFrames=5\r\n"
                 "[033F4C13-319EE7A7-C:45]\r\nFrameBuffer=0\r\n");
  StartWith({{"TextureCacheMB", Number(100)},
             {"DumpTexture", Number(0)},
             {"CaptureFrames", Number(0)},
             {"RenderResolution", Number(3)},
             {"FogEmulation", Number(1)},
             {"FrameBuffer", Number(1)}});
  settings::ReadAllSettings();
  const SettingsState &s = rs.settings;
  EXPECT_EQ(s.TextureCacheMB, 100);
  EXPECT_EQ(s.DumpTexture, 0u);
  EXPECT_EQ(s.CaptureFrames, 0);
  EXPECT_EQ(s.RenderResolution, 3);
  EXPECT_EQ(s.FogEmulation, 1u) << "the cartridge's section does not set it";
  EXPECT_EQ(s.FrameBuffer, 0u) << "the cartridge's section sets it";

  // Live: the next task sees a change of the section.
  fake.values["RenderResolution"] = Number(4);
  fake.values["FogEmulation"] = Number(0);
  settings::ReadAllSettings();
  EXPECT_EQ(s.RenderResolution, 4);
  EXPECT_EQ(s.FogEmulation, 0u);
}

TEST_F(HostOptions, WritesGoIntoTheSectionAndSaveIt) {
  UseTestCartridge();
  StartWith({});
  settings::WriteGlobalOption(settings::kCaptureFramesKey, 0);
  // The value 0 equals the default already stored, yet it is written and saved all the same.
  EXPECT_EQ(fake.written, std::vector<std::string>{"CaptureFrames"});
  EXPECT_EQ(fake.saves, 1);
  EXPECT_FALSE(FileExists()) << "nothing goes into kova_ogl.ini";

  // The dialog's global save: window modes into the file, the rest here.
  rs.dialog.PendingDumpTexture = -1;
  rs.dialog.PendingWindowModeNo = 4;
  rs.dialog.PendingRenderResolution = 2;
  settings::SaveGlobalOptions();
  EXPECT_EQ(fake.values["DumpTexture"].number, 1);
  EXPECT_EQ(fake.values["VRMLOutput"].number, 0);
  EXPECT_EQ(fake.values["RenderResolution"].number, 2);
  // The dialog's options go out in one save: the count rises from 1 to 2, however many keys were
  // written.
  EXPECT_EQ(fake.saves, 2);
  EXPECT_NE(FileText().find("WindowModeNo=4"), std::string::npos);
  EXPECT_EQ(FileText().find("DumpTexture"), std::string::npos);
  EXPECT_EQ(FileText().find("RenderResolution"), std::string::npos);

  // A new cartridge's section leaves fog and framebuffer to the section.
  settings::CopyCartridgeHeader();
  settings::WriteNewCartridge();
  EXPECT_NE(FileText().find("UCode=-1"), std::string::npos);
  // A FrameBuffer or FogEmulation line here would override the host's section from then on, as the
  // task read above shows for FrameBuffer=0.
  EXPECT_EQ(FileText().find("FrameBuffer"), std::string::npos);
  EXPECT_EQ(FileText().find("FogEmulation"), std::string::npos);

  // What another program changed and did not save (mupen64plus's --set
  // with --nosaveoptions) stays out of the file, and in force.
  fake.values["TextureCacheMB"] = Number(64);
  fake.values["RenderResolution"] = Number(4);
  settings::WriteGlobalOption(settings::kCaptureFramesKey, 0);
  // The fake copies all live values when it saves. To get 256 and 2 here while 64 and 4 are in
  // force before and after, the plugin has to put the earlier values back for the save and then
  // restore the changed ones.
  EXPECT_EQ(fake.saved["TextureCacheMB"].number, 256);
  EXPECT_EQ(fake.saved["RenderResolution"].number, 2);
  EXPECT_EQ(fake.values["TextureCacheMB"].number, 64);
  EXPECT_EQ(fake.values["RenderResolution"].number, 4);
  // The dialog opens on the section's values, not the file's.
  settings::ReadGlobalOptions();
  EXPECT_EQ(rs.settings.RenderResolution, 4);
  // The plugin's own change of an option is saved, and stays the file's.
  settings::WriteGlobalOption("TextureCacheMB", 128);
  // The second write concerns another key and shows that 128 now counts as the value to save, and
  // is not taken back to 256. RenderResolution is still saved as 2, because its 4 came from
  // outside.
  settings::WriteGlobalOption(settings::kCaptureFramesKey, 0);
  EXPECT_EQ(fake.saved["TextureCacheMB"].number, 128);
  EXPECT_EQ(fake.saved["RenderResolution"].number, 2);

  // A failed save must not pass silently: it gives one log line that names the section.
  fake.saveFails = true;
  fake.lines.clear();
  settings::WriteGlobalOption(settings::kCaptureFramesKey, 0);
  ASSERT_EQ(fake.lines.size(), 1u);
  EXPECT_NE(fake.lines[0].find("cannot save [Video-KOVA]"), std::string::npos) << fake.lines[0];
}

}  // namespace
}  // namespace kova::test
