// A process killed while it writes the settings file leaves the old file or
// the new one, byte for byte: never a file cut short or emptied.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "settings/ini.h"
#include "settings/settings_file.h"
#include "temp_files.h"

extern char **environ;

namespace kova::test {
namespace {

constexpr char kSection[] = "4B4F5641-54455354-C:45";
constexpr char kKey[] = "Comments";
constexpr char kValue[] = "written by the writer";

// A file of many cartridges, as a long-time player's grows.
std::string ManyCartridges(int count) {
  std::string text = "[Configuration]\r\nWindowModeNo=3\r\nFullScreenNo=0\r\n";
  char section[160];
  for (int i = 0; i < count; ++i) {
    std::snprintf(section, sizeof section,
                  "[%08X-%08X-C:45]\r\nInternal Name=GAME %d\r\nUCode=%d\r\nFrameBuffer=0\r\n"
                  "FogEmulation=0\r\nForceDepth=0\r\n",
                  static_cast<unsigned>(i * 2654435761u), static_cast<unsigned>(i), i, i % 9);
    text += section;
  }
  return text + "[" + kSection + "]\r\nUCode=4\r\nComments=as the user left it\r\n";
}

struct Writer {
  pid_t pid = -1;
  FILE *output = nullptr;
};

// Starts the writer and returns once it says it is about to write.
Writer StartWriter(const std::string &folder) {
  int pipe_ends[2];
  Writer writer;
  if (pipe(pipe_ends) != 0) return writer;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  std::string program = KOVA_SETTINGS_WRITER_PATH;
  std::vector<char *> argv = {
      program.data(),           const_cast<char *>(folder.c_str()), const_cast<char *>(kSection),
      const_cast<char *>(kKey), const_cast<char *>(kValue),         nullptr};
  if (posix_spawn(&writer.pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    writer.pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  writer.output = fdopen(pipe_ends[0], "r");
  char line[16] = {};
  if (writer.output == nullptr || std::fgets(line, sizeof line, writer.output) == nullptr ||
      std::string(line) != "ready\n") {
    if (writer.pid > 0) kill(writer.pid, SIGKILL);
  }
  return writer;
}

void KillWriter(Writer &writer) {
  kill(writer.pid, SIGKILL);
  int status = 0;
  waitpid(writer.pid, &status, 0);
  if (writer.output != nullptr) std::fclose(writer.output);
}

// Kills the writer 100 times at delays spread over many writes; each time
// the file must be the original or one of the two texts the writer writes.
void KillWhileWriting(const std::string &original, int maxDelayMicroseconds) {
  const TemporaryFolder folder;
  const std::string path = folder.path + settings::kSettingsFileName;
  std::string written[2] = {original, original};
  settings::SetValue(written[0], kSection, kKey, kValue);
  settings::SetValue(written[1], kSection, kKey, std::string(kValue) + "-other");
  WriteWholeFile(path, original);
  // The delays are fixed for every run; where they land in the writer's work
  // depends on the machine, and whatever the moment, the file must be whole.
  std::mt19937 random(20261231);
  std::uniform_int_distribution<int> delay(0, maxDelayMicroseconds);
  int kept = 0;
  for (int kill = 0; kill < 100; ++kill) {
    Writer writer = StartWriter(folder.path);
    ASSERT_GT(writer.pid, 0);
    usleep(static_cast<useconds_t>(delay(random)));
    KillWriter(writer);
    const std::string text = ReadWholeFile(path);
    const bool whole = text == original || text == written[0] || text == written[1];
    ASSERT_TRUE(whole) << "kill " << kill << " left " << text.size() << " bytes of "
                       << original.size() << " or " << written[0].size();
    kept += text == original;
  }
  std::printf("100 kills: the old file %d times, a new one %d times\n", kept, 100 - kept);
}

TEST(SettingsFileKill, ALargeFileIsTheOldOrTheNewOneAfterEveryKill) {
  KillWhileWriting(ManyCartridges(20000), 60000);
}

TEST(SettingsFileKill, ASmallFileIsTheOldOrTheNewOneAfterEveryKill) {
  KillWhileWriting(std::string("[") + kSection + "]\r\nUCode=4\r\nComments=short\r\n", 5000);
}

}  // namespace
}  // namespace kova::test
