// Running the built kova-replay, or a copy of it, as a user runs it.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace kova::test {

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error
};

// Runs a program with arguments (quoted by the caller) and the built plugin.
inline ToolRun RunReplayProgram(const std::string &program, const std::string &arguments) {
  ToolRun run;
  const std::string command =
      "'" + program + "' --plugin '" + KOVA_PLUGIN_PATH + "' " + arguments + " 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The built kova-replay.
inline ToolRun RunReplay(const std::string &arguments) {
  return RunReplayProgram(KOVA_REPLAY_PATH, arguments);
}

}  // namespace kova::test
