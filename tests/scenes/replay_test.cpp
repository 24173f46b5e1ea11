// kova-replay as a user runs it, and scenes played through the built plugin.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "demo_scenes.h"
#include "player.h"
#include "png_file.h"
#include "scene_builder.h"
#include "temp_files.h"
#include "temp_folder.h"
#include "tool_run.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

// A newline at the very end adds no empty line: "a\nb\n" gives two entries. The test of --list
// relies on that when it compares the number of lines with the number of scenes.
std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ReplayTool, RendersTheDemoScenesAndPrintsThePaths) {
  const TemporaryFolder folder;
  const ToolRun run = RunReplay("--out '" + folder.path + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  size_t frames = 0;
  for (const std::string &line : Lines(run.output)) {
    // The paths of written pictures are the lines indented by two spaces; the others, such as the
    // summary checked below, are passed over.
    if (!line.starts_with("  ")) continue;
    const std::string path = line.substr(2);
    EXPECT_EQ(path.rfind(folder.path, 0), 0u) << path;
    replay::Frame frame;
    std::string error;
    ASSERT_TRUE(replay::ReadPngFile(path, frame, error)) << error;
    // The scenes ask for the 640 x 480 window.
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    ++frames;
  }
  // Guards against a run that prints no paths, in which case the loop above would check nothing.
  // Each scene should give at least one frame.
  EXPECT_GE(frames, scene::DemoScenes().size());
  EXPECT_NE(run.output.find("blank-frame: 2 tasks, 1 frame in "), std::string::npos) << run.output;
}

TEST(ReplayTool, FramesRepeatTheScene) {
  const TemporaryFolder folder;
  // One pass of blank-frame shows a single frame, so three frames take three passes, and the
  // numbering has to run on across them.
  const ToolRun run = RunReplay("--frames 3 --out '" + folder.path + "' blank-frame");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(FileNames(folder.path),
            (std::vector<std::string>{"blank-frame-000.png", "blank-frame-001.png",
                                      "blank-frame-002.png"}));
}

TEST(ReplayTool, ASavedSceneFilePlaysLikeTheBuiltInScene) {
  const TemporaryFolder folder;
  const ToolRun save = RunReplay("--save '" + folder.path + "' blank-frame");
  ASSERT_EQ(save.status, 0) << save.output;
  const std::string file = folder.path + "blank-frame.kscene";
  // The whole output is compared: saving prints the path and nothing else.
  EXPECT_EQ(save.output, file + "\n");
  // The out folder does not exist yet, so the tool has to create it.
  const ToolRun play = RunReplay("--out '" + folder.path + "out' '" + file + "'");
  ASSERT_EQ(play.status, 0) << play.output;
  EXPECT_TRUE(fs::exists(folder.path + "out/blank-frame-000.png")) << play.output;
}

TEST(ReplayTool, BadScenesAreNamedWithTheirReason) {
  const TemporaryFolder folder;
  const std::string garbage = folder.path + "garbage.kscene";
  WriteWholeFile(garbage, "this is not a scene at all");
  ToolRun run = RunReplay("--out '" + folder.path + "' '" + garbage + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, garbage + ": not a scene file (no KOVASCN mark)\n");

  ASSERT_EQ(RunReplay("--save '" + folder.path + "' blank-frame").status, 0);
  const std::string cut = folder.path + "blank-frame.kscene";
  // The first 100 bytes still hold the mark at the start of the file, so the refusal is for the
  // missing rest and not for being no scene file.
  WriteWholeFile(cut, ReadWholeFile(cut).substr(0, 100));
  run = RunReplay("--out '" + folder.path + "' '" + cut + "'");
  EXPECT_EQ(run.status, 1);
  // rfind with position 0 tests for a prefix. What follows "truncated: " depends on where the cut
  // falls, so it is left open.
  EXPECT_EQ(run.output.rfind(cut + ": truncated: ", 0), 0u) << run.output;

  run = RunReplay("no-such-scene");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "no-such-scene: no such scene file or demo scene (see --list)\n");
}

TEST(ReplayTool, UsageErrorsExitWithTwo) {
  // A count of zero, a count that is no number, an option without its value and an unknown option.
  // They exit with 2, while a scene that cannot be played exits with 1.
  for (const char *arguments : {"--frames 0", "--frames x", "--out", "--colour"}) {
    const ToolRun run = RunReplay(arguments);
    EXPECT_EQ(run.status, 2) << arguments << ": " << run.output;
    EXPECT_NE(run.output.find("usage: kova-replay"), std::string::npos) << arguments;
  }
}

TEST(ReplayTool, ListsTheDemoScenes) {
  const ToolRun run = RunReplay("--list");
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_EQ(lines.size(), scene::DemoScenes().size());
  // The space after the name makes sure that the whole name is matched and not just the beginning
  // of a longer one.
  EXPECT_EQ(lines[0].rfind("blank-frame ", 0), 0u) << lines[0];
}

TEST(ReplayTool, NamesThePlugin) {
  const ToolRun run = RunReplay("--info");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "KOVA OpenGL v0.9.5 02/13/2016 (interface 0103, type 2)\n");
}

// The built kova-replay with the built plugin, its output into a file, and
// the peak resident memory the system counted for it.
struct MeasuredRun {
  int status = -1;
  std::string output;
  long peakKilobytes = 0;
};

extern "C" char **environ;

MeasuredRun RunReplayMeasured(std::vector<std::string> arguments, const std::string &outputFile) {
  arguments.insert(arguments.begin(), {KOVA_REPLAY_PATH, "--plugin", KOVA_PLUGIN_PATH});
  std::vector<char *> argv;
  for (std::string &argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  MeasuredRun run;
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage = {};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = ReadWholeFile(outputFile);
  run.peakKilobytes = usage.ru_maxrss;  // kilobytes on Linux
  return run;
}

// --compare looks at each frame as it is presented and keeps only its line
// of the report: 1,000 frames of 640 x 480 (0.9 MB each) compared with the
// pictures of a plain run need no more memory than that run, give or take
// what reading one picture and making one diff image take.
TEST(ReplayTool, CompareKeepsNoFrameInMemory) {
  const TemporaryFolder folder;
  const MeasuredRun plain =
      RunReplayMeasured({"--frames", "1000", "--out", folder.path + "plain", "blank-frame"},
                        folder.path + "plain.txt");
  ASSERT_EQ(plain.status, 0) << plain.output.substr(0, 2000);
  const MeasuredRun compared =
      RunReplayMeasured({"--frames", "1000", "--out", folder.path + "compared", "--compare",
                         folder.path + "plain", "blank-frame"},
                        folder.path + "compared.txt");
  ASSERT_EQ(compared.status, 0) << compared.output.substr(0, 2000);
  size_t same = 0;
  for (const std::string &line : Lines(compared.output)) same += line.starts_with("  same ");
  EXPECT_EQ(same, 1000u);
  EXPECT_TRUE(fs::exists(folder.path + "compared/blank-frame-999.png"));
  constexpr long kAllowanceKilobytes = 64 * 1024;
  EXPECT_LE(compared.peakKilobytes, plain.peakKilobytes + kAllowanceKilobytes)
      << "plain replay " << plain.peakKilobytes << " KB at its peak, with --compare "
      << compared.peakKilobytes << " KB";
}

// In-process: the player through the built plugin.

uint32_t CountFrames(const scene::Scene &s, uint32_t limit, std::string &error) {
  // Stays 0 when the scene is refused before a frame is shown, which is what the refusal tests
  // look for. The tests pass a limit of 0 for a single pass and 5 to have the scene repeated up to
  // five frames.
  uint32_t frames = 0;
  replay::PlayScene(
      KOVA_PLUGIN_PATH, s, limit, [](const replay::Frame &, uint32_t) { return true; }, frames,
      error);
  return frames;
}

TEST(ScenePlayer, RefusesASceneThatNamesNoFamily) {
  // Without UCode the plugin would wait for a user to choose the family.
  scene::Scene s;
  ASSERT_TRUE(scene::FindDemoScene("blank-frame", s));
  // Relies on UCode being the first setting of blank-frame; the expected text in the last test
  // shows the same order.
  s.settings.erase(s.settings.begin());
  std::string error;
  EXPECT_EQ(CountFrames(s, 0, error), 0u);
  EXPECT_EQ(error,
            "scene blank-frame names no microcode family 0 to 8 (setting UCode of "
            "4B4F5641-44454D4F-C:45)");
}

// A frame is what the host's screen shows after a task that moved the video
// origin: the plugin's new picture, or the last one again when the origin
// points at no colour image the plugin knows.
TEST(ScenePlayer, ATaskShowsAFrameWhenTheVideoOriginMoves) {
  scene::SceneBuilder b = scene::StartScene("frames", "", 0);
  scene::ListAt(b, 0x1000).setcimg(0, 2, 320, 0x100000).enddl();
  scene::AddTask(b, 0x1000);
  scene::ShowImage(b, 0x100000, 0x2000);  // shown
  scene::ShowImage(b, 0x100000, 0x2000);  // origin unchanged: no new frame
  scene::ShowImage(b, 0x300000, 0x2000);  // no colour image there: the same picture
  std::string error;
  // The first and third ShowImage each give a frame, so one pass makes 2. With a limit of 5 that
  // is 2 + 2 + 1, and playing stops partway through the third pass.
  EXPECT_EQ(CountFrames(b.scene, 0, error), 2u) << error;
  EXPECT_EQ(error, "");
  // Repeating: the origin moves from 0x300000 back to the image each pass.
  EXPECT_EQ(CountFrames(b.scene, 5, error), 5u) << error;

  scene::SceneBuilder still = scene::StartScene("still", "", 0);
  // The display list ends at once and no ShowImage follows, so the origin never moves. A pass
  // without frames has to end the repetition, or the limit of 5 would never be reached.
  scene::ListAt(still, 0x1000).enddl();
  scene::AddTask(still, 0x1000);
  // A scene that shows nothing is not repeated for ever.
  EXPECT_EQ(CountFrames(still.scene, 5, error), 0u);
}

TEST(ScenePlayer, RefusesAWriteOutsideItsMemory) {
  scene::Scene s;
  ASSERT_TRUE(scene::FindDemoScene("blank-frame", s));
  // DMEM is 4 KiB, so its last address is 0xFFF. Four bytes from 0xFFE would end at 0x1002, two
  // past the end, although the start is inside.
  s.tasks[0].writes.push_back({scene::Target::Dmem, 0xFFE, {1, 2, 3, 4}});
  std::string error;
  EXPECT_EQ(CountFrames(s, 0, error), 0u);
  EXPECT_EQ(error, "a write runs past the end of its memory");
}

TEST(ScenePlayer, WritesTheScenesSettingsGroupedBySection) {
  scene::Scene s;
  ASSERT_TRUE(scene::FindDemoScene("blank-frame", s));
  // Added last, yet expected under the first heading and ahead of [Configuration]: the text is
  // grouped by section and keeps the order of the settings within each. Lines end in CR LF.
  s.settings.push_back({"", "FrameBuffer", "-1"});
  EXPECT_EQ(replay::SettingsFileText(s),
            "[4B4F5641-44454D4F-C:45]\r\nUCode=0\r\nFrameBuffer=-1\r\n"
            "[Configuration]\r\nWindowModeNo=3\r\n");
}

}  // namespace
}  // namespace kova::test
