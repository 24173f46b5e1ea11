// Microcode identification: which of the nine command sets a task's display
// list is written for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kova::settings {

// identify.cpp

// Copies the cartridge header into rs.settings in cartridge byte order and
// derives from it the section name and the cartridge switch.
void CopyCartridgeHeader();
// The cartridge's internal name: header bytes from 0x20 up to the first zero.
void InternalName(char *dest, size_t size);
// Checksum of the 3072 bytes of microcode at an RDRAM address.
uint32_t MicrocodeChecksum(uint32_t address);
// Decides the family of the current task; may wait for the user to choose
// one when neither the settings nor the checksum tables know it, and gives
// -1 (no family: the task draws nothing) when that wait is given up.
// The family found is also the selected MicrocodeFamily.
int32_t IdentifyMicrocode();
// At library load: no family selected, none awaiting its save.
void ForgetMicrocodeFamily();

// microcode_wait.cpp

bool IsFamily(int32_t family);
// The selected family, as the dialog on another thread may have stored it.
int32_t SelectedFamily();
// Holds the task, prompting about once a second, until the user chooses a
// family in the dialog or writes one into "UCode". found: the value of
// "UCode" when it names no family, for the prompt to name, else -1. Gives
// up, the family left at -1, when the cartridge closes (EndMicrocodeWait),
// when the host is stopping, or at a test program's bound.
void WaitForFamily(int32_t found);
// Whether a task waits for the user to choose a family now.
bool WaitingForFamily();
// The cartridge closes, on whatever thread: a wait in progress ends, and
// the call returns once the wait has let go of the settings (at most a few
// seconds).
void EndMicrocodeWait();
// Test programs only, so that a test that forgot to choose a family fails
// instead of hanging: after this many prompts the wait gives up and the
// task runs no family. 0, the plugin's setting, waits for the user however
// long it takes.
void BoundUnknownMicrocodeWait(uint32_t prompts);

// microcode_table.cpp
// The family of a checksum in the built-in table, -1 when it is not there.
int32_t BuiltInFamily(uint32_t checksum);

}  // namespace kova::settings
