// The display-list engine: walks a task's lists and dispatches each command.
#pragma once

#include <cstdint>

namespace kova {

// A list that never ends (a branch to itself, say) must not hang the host:
// a task stops after this many commands, far more than any real frame runs.
inline constexpr uint32_t kMaxCommandsPerTask = 4'000'000;

// engine.cpp
void RunTask(uint32_t address);
void ClearSegments();
// The cartridge-close reset of the engine and geometry state.
void ResetEngineState();

uint32_t ResolveSegment(uint32_t address);
void CallList(uint32_t address);
void BranchList(uint32_t address);
void EndList();
void SkipCommands(uint32_t count);
void DispatchCommand(uint32_t address);

// list_commands.cpp: G_DL and G_ENDDL as most families map them.
void DisplayListCommand();
void EndDisplayListCommand();
void RecordBranchAddress();  // G_RDPHALF_1 of the later families
void BranchZCommand();       // G_BRANCH_Z: calls the recorded list, unconditionally

}  // namespace kova
