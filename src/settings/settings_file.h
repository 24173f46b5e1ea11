// The settings file kova_ogl.ini beside the library: global options, learnt
// microcode checksums and one section per cartridge, read into the live
// copies in rs.settings.
#pragma once

#include <cstdint>
#include <string>

#include "core/state/dialog.h"
#include "core/state/settings.h"
#include "settings/ini.h"

namespace kova::settings {

inline constexpr char kSettingsFileName[] = "kova_ogl.ini";
inline constexpr char kConfigurationSection[] = "Configuration";
inline constexpr char kChecksumSection[] = "uCodeCRC";
inline constexpr char kCaptureFramesKey[] = "CaptureFrames";

// settings_file.cpp

// Texts of the window sizes, one per "WindowModeNo".
extern const char *const kWindowModeNames[9];
// Texts of the render resolutions, one per "RenderResolution".
inline constexpr int32_t kRenderResolutionCount = kRenderConsoleFourfold + 1;
extern const char *const kRenderResolutionNames[kRenderResolutionCount];

// Full path of the settings file: the library's folder and kova_ogl.ini.
std::string SettingsPath();
// Keeps the settings file in another folder (test programs, which must not
// touch a user's file); an empty folder returns to the library's.
void UseSettingsFolder(const std::string &folder);

// Reads the per-cartridge and global keys, and "CaptureFrames", into the
// live copies. Called at every task: the file is parsed again only when it
// may have changed. Where a host keeps the global options (host_options.h)
// they come from there, read at every task too, and its FogEmulation and
// FrameBuffer are the values of cartridges whose section sets none.
void ReadAllSettings();
// The fog option chosen in the dialog (Apply, OK and the uCODE page's
// Save): live at once and at the tasks after, over what the file holds,
// until the file's "FogEmulation" changes (a save, or an edit by hand) or
// the cartridge closes. Called on the dialog's thread.
void ChooseFogEmulation(bool on);
// The cartridge closes: its dialog choice ends.
void ForgetFogEmulationChoice();

// dialog_choices.cpp: the dialog's choices made live, on its thread.

// text, or the empty text for null, cut to fit the comments (1023
// characters and the terminating zero), into dest.
void CopyComments(char *dest, const char *text);
// The family chosen in the microcode list: selected, and awaiting its save.
void ChooseFamily(int32_t family);
// The chosen family's save was answered.
void EndPendingSave();
// The dialog's pending global and cartridge options become live.
void ApplyDialogOptions(const DialogState &d);
// The cartridge's "UCode", -1 when absent (same cached read).
int32_t ReadCartridgeFamily();
// The learnt family of the current microcode checksum, -1 when absent.
int32_t ReadLearntFamily();
// Reads only "WindowModeNo" into its live copy and returns it.
int32_t ReadWindowMode();
// Reads the global options of "Configuration" the dialog shows into their
// live copies.
void ReadGlobalOptions();
// The file as it stands now, parsed afresh.
Document ReadSettingsFileNow();

// Writes one key, like the Windows profile writer.
void WriteSetting(const char *section, const char *key, const std::string &value);
// Writes a global integer option where the global options live: the host's
// configuration (saved at once) or the file's "Configuration" section.
void WriteGlobalOption(const char *key, int32_t value);
// A cartridge met for the first time: its name and the default keys.
void WriteNewCartridge();
// Records the selected family for the current microcode checksum.
void LearnChecksum();

// Asks whether to save a family chosen in the dialog, and saves on Yes.
// Nothing happens while no choice awaits saving; on No the question comes
// again at the next opportunity.
void SavePrompt(int32_t family);
// What Yes to the save question does: the global options and the
// cartridge's section, from the live and the dialog's pending values.
void SaveSelection(int32_t family);
// The dialog's global-options save: pending global values become live and
// only the "Configuration" section is written.
void SaveGlobalOptions();

}  // namespace kova::settings
