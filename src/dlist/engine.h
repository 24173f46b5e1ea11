// The display-list engine: walks a task's lists and dispatches each command.
// What handlers call of it is core/engine_api.h.
#pragma once

#include <cstdint>

namespace kova::dlist {

// engine.cpp
void RunTask(uint32_t address);
void ClearSegments();
// The cartridge-close reset of the engine and geometry state.
void ResetEngineState();
// The cartridge closes: a task still running stops after its command.
void StopTask();

// list_commands.cpp: G_DL and G_ENDDL as most families map them.
void DisplayListCommand();
void EndDisplayListCommand();
// G_RDPHALF_1: records the list address that the next G_BRANCH_Z calls.
void RecordBranchAddress();
// G_BRANCH_Z: calls the recorded list whatever the vertex depth it names.
void BranchZCommand();

}  // namespace kova::dlist
