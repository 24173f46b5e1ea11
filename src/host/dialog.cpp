/*
 * Runs the configuration dialog on a working copy of the settings held in rs.dialog. Opening it
 * passes a table of handlers to the platform layer; initialising copies the current settings into
 * pending fields and fills the controls from them. Later events change those pending fields, and
 * the command handler hands them to the settings code when a button asks for it. Gamma differs:
 * the slider changes the display at once, so cancelling has to put the opening value back. A
 * non-null rs.dialog.Window marks the dialog as open.
 */
#include "host/dialog.h"

#include <algorithm>
#include <cstdio>

#include "capture/capture.h"
#include "core/render_state.h"
#include "host/host_interface.h"
#include "host/output.h"
#include "platform/platform.h"
#include "settings/identify.h"
#include "settings/plugin_name.h"
#include "settings/settings_file.h"

namespace kova::host {

// The row index is used directly as the family number, so each entry must stay at the position its
// text states.
const char *const kFamilyNames[kFamilyCount] = {
    "0 - Ex. Mario64, Demos",
    "1 - Ex. Mario Kart",
    "2 - Ex. Waveracer USA",
    "3 - Ex. Mortal Kombat Mythologies",
    "4 - Ex. Zelda",
    "5 - Ex. Perfect Dark",
    "6 - Ex. Diddy Kong Racing",
    "7 - Ex. Conker's Bad Fur Day",
    "8 - Ex. Star Wars - Rogue Squadron",
};

namespace {

// The plain check boxes and the pending value each one shows.
struct CheckBox {
  int32_t control;
  // A pointer to member, so one constant table can both fill the boxes and find the field to flip.
  int32_t DialogState::*pending;
};
constexpr CheckBox kCheckBoxes[] = {
    {kControlDumpTexture, &DialogState::PendingDumpTexture},
    {kControlVRMLOutput, &DialogState::PendingVRMLOutput},
    {kControlFrameBuffer, &DialogState::PendingFrameBuffer},
    {kControlFogEmulation, &DialogState::PendingFogEmulation},
    {kControlForceDepth, &DialogState::PendingForceDepth},
};

// Any non-zero setting becomes -1, the same on value that ToggleCheckBox writes: 1 gives -1, 0
// stays 0.
int32_t PendingFlag(uint32_t on) { return on != 0 ? -1 : 0; }

void FillList(void *window, int32_t control, const std::vector<const char *> &entries,
              int32_t selected) {
  platform::FillDialogList(window, control, entries.data(), entries.size(), selected);
}

void ChooseListedFamily() { settings::ChooseFamily(rs.dialog.ListSelection); }

// Drops only the handles; the pending values and the list selection survive. Clearing Window is
// what lets OpenConfigurationDialog open a dialog again.
void ForgetDialog() {
  DialogState &d = rs.dialog;
  d.Window = nullptr;
  std::fill(std::begin(d.Pages), std::end(d.Pages), nullptr);
}

// The window follows the chosen window size once a family is known.
void CloseAndSizeOutput() {
  CloseDialog();
  if (rs.settings.MicrocodeFamily >= 0) host::SizeOutputWindow();
}

void ToggleCheckBox(const CheckBox &box) {
  int32_t &pending = rs.dialog.*box.pending;
  // The field is flipped first and the box drawn from it, so the mark follows the pending value:
  // -1 becomes 0 and the box clears.
  pending = pending != 0 ? 0 : -1;
  platform::SetDialogCheck(rs.dialog.Window, box.control, pending != 0);
}

// Handlers are matched by position, so their order must follow the fields of DialogEvents.
constexpr platform::DialogEvents kEvents = {
    InitializeDialog,  DialogCommand, DialogListSelected, DialogTextChanged,
    DialogSliderMoved, CloseDialog,   ForgetDialog,
};

}  // namespace

// One line per mode, in enumeration order from 0 until the platform reports no more, so a row's
// index in the list is also the mode's number. A line looks like 640x480 16bit 60hz followed by
// the form name, cut at 95 characters.
std::vector<std::string> DisplayModeLines() {
  std::vector<std::string> lines;
  platform::DisplayMode mode;
  for (int32_t index = 0; platform::EnumDisplayMode(index, mode); ++index) {
    char line[96];
    std::snprintf(line, sizeof line, "%ix%i %ibit %ihz %s", static_cast<int>(mode.width),
                  static_cast<int>(mode.height), static_cast<int>(mode.bitsPerPixel),
                  static_cast<int>(mode.frequency), mode.formName);
    lines.emplace_back(line);
  }
  return lines;
}

void OpenConfigurationDialog() {
  if (rs.dialog.Window != nullptr) return;
  if (!platform::HasDialogs()) {
    platform::ShowMessage(nullptr, ConfigurationHelpText().c_str(), settings::PluginName(),
                          platform::MessageButtons::Ok, platform::MessageIcon::Information);
    return;
  }
  // Before a cartridge has opened there is no output window to own it.
  if (platform::CreateConfigurationDialog(rs.output.OutputWindow, kEvents) == nullptr) {
    // Leaves Window null after a failure, so the next call tries again instead of returning early.
    ForgetDialog();
    platform::ShowMessage(nullptr, "Error Opening Config", "KOVA Ogl Error",
                          platform::MessageButtons::Ok, platform::MessageIcon::None);
  }
}

void InitializeDialog(void *window, void *const pages[3]) {
  DialogState &d = rs.dialog;
  const SettingsState &s = rs.settings;
  d.Window = window;
  std::copy(pages, pages + 3, d.Pages);

  // A negative family, meaning none identified, selects row 0.
  d.ListSelection = std::max(s.LastIdentifiedFamily, 0);
  // Has to come before the copies below: s is a reference, so they pick up whatever this call
  // reads.
  settings::ReadGlobalOptions();
  d.PendingDumpTexture = PendingFlag(s.DumpTexture);
  d.PendingVRMLOutput = PendingFlag(s.VRMLOutput);
  d.PendingWindowModeNo = s.WindowModeNo;
  d.PendingFullScreenNo = s.FullScreenNo;
  d.PendingRenderResolution = s.RenderResolution;
  d.PendingFrameBuffer = PendingFlag(s.FrameBuffer);
  d.PendingFogEmulation = PendingFlag(s.FogEmulation);
  d.PendingForceDepth = PendingFlag(s.ForceDepth);

  FillList(window, kControlFamilyList, {std::begin(kFamilyNames), std::end(kFamilyNames)},
           d.ListSelection);
  for (const CheckBox &box : kCheckBoxes) {
    platform::SetDialogCheck(window, box.control, d.*box.pending != 0);
  }
  FillList(window, kControlWindowMode,
           {std::begin(settings::kWindowModeNames), std::end(settings::kWindowModeNames)},
           d.PendingWindowModeNo);
  // The pointers in modeTexts point into these strings, so modes must outlive the list call and
  // stay unchanged until then.
  const std::vector<std::string> modes = DisplayModeLines();
  std::vector<const char *> modeTexts;
  for (const std::string &line : modes) modeTexts.push_back(line.c_str());
  FillList(window, kControlFullScreenMode, modeTexts, s.FullScreenNo);
  FillList(
      window, kControlRenderResolution,
      {std::begin(settings::kRenderResolutionNames), std::end(settings::kRenderResolutionNames)},
      d.PendingRenderResolution);

  // OK keeps the pending gamma: until the slider moves it is the gamma the
  // display already shows.
  d.GammaAtOpening = rs.output.Gamma;
  d.PendingGamma = rs.output.Gamma;
  // The inverse of DialogSliderMoved's conversion: a gamma of 0.25 gives 25 + 100 = 125, and 125 /
  // 100 - 1 gives 0.25 back.
  d.SliderPosition = static_cast<int32_t>(rs.output.Gamma * 100.0f) + 100;
  platform::SetDialogSlider(window, kControlGamma,
                            {0, kGammaSliderHigh, 4, kGammaSliderHigh / 2, d.SliderPosition});

  char name[sizeof s.HeaderCopy + 1];
  settings::InternalName(name, sizeof name);
  settings::CopyComments(d.PendingComments, s.Comments);
  platform::SetDialogText(window, kControlSectionName, s.SectionName);
  platform::SetDialogText(window, kControlInternalName, name);
  platform::SetDialogText(window, kControlComments, d.PendingComments);
}

void DialogCommand(int32_t control) {
  DialogState &d = rs.dialog;
  // Check boxes are looked up first; a match only flips its pending value and never reaches the
  // buttons below.
  for (const CheckBox &box : kCheckBoxes) {
    if (box.control == control) return ToggleCheckBox(box);
  }
  switch (control) {
    // Leaves the dialog open and GammaAtOpening untouched, so a later Cancel still returns to the
    // opening gamma.
    case kControlApply:
      ApplyDialog();
      ChooseListedFamily();
      break;
    case kControlOk:
      ApplyDialog();
      rs.output.Gamma = d.PendingGamma;
      ChooseListedFamily();
      CloseAndSizeOutput();
      break;
    case kControlSaveSelection:
      ApplyDialog();
      rs.output.Gamma = d.PendingGamma;
      ChooseListedFamily();
      settings::SavePrompt(d.ListSelection);
      settings::EndPendingSave();
      // Applied a second time after the save, so the dialog's pending values are the last ones
      // written before it closes.
      ApplyDialog();
      CloseAndSizeOutput();
      break;
    case kControlSaveGlobal:
      rs.output.Gamma = d.PendingGamma;
      settings::SaveGlobalOptions();
      CloseAndSizeOutput();
      break;
    case kControlCancel:
      // The other pending edits are simply abandoned, but the slider has already changed the
      // display. Options handed over by an earlier Apply are not rolled back.
      host::SetGamma(d.GammaAtOpening);
      CloseDialog();
      break;
    case kControlCaptureScene:
      // The next task takes the request, as it takes CaptureFrames=1 from
      // the settings file. The dialog stays open.
      capture::RequestSceneFromDialog();
      break;
    default: break;
  }
}

// Only records the zero-based row; nothing takes effect until a button is pressed.
void DialogListSelected(int32_t control, int32_t index) {
  DialogState &d = rs.dialog;
  switch (control) {
    case kControlWindowMode: d.PendingWindowModeNo = index; break;
    case kControlFullScreenMode: d.PendingFullScreenNo = index; break;
    case kControlRenderResolution: d.PendingRenderResolution = index; break;
    case kControlFamilyList: d.ListSelection = index; break;
    default: break;
  }
}

void DialogTextChanged(int32_t control, const char *text) {
  if (control == kControlComments) settings::CopyComments(rs.dialog.PendingComments, text);
}

// Returns the position the slider should hold: capped at kGammaSliderHigh for gamma, unchanged for
// any other control. Position 100 is gamma 0 and 150 is 0.5.
int32_t DialogSliderMoved(int32_t control, int32_t position) {
  if (control != kControlGamma) return position;
  DialogState &d = rs.dialog;
  d.SliderPosition = std::min(position, kGammaSliderHigh);
  d.PendingGamma = static_cast<float>(d.SliderPosition) / 100.0f - 1.0f;
  // At once, so the user sees the effect while dragging.
  host::SetGamma(d.PendingGamma);
  return d.SliderPosition;
}

void ApplyDialog() {
  const DialogState &d = rs.dialog;
  // Turned on here: the next task exports the next frame, even though it
  // reads the file's value again.
  if (d.PendingVRMLOutput != 0 && rs.settings.VRMLOutput == 0) capture::RequestWorldFromDialog();
  // Comes after the check above, which needs the old VRMLOutput to recognise a change from off to
  // on.
  settings::ApplyDialogOptions(d);
}

void CloseDialog() {
  // Needs the handle, so it must run before ForgetDialog clears it.
  platform::DestroyConfigurationDialog(rs.dialog.Window);
  ForgetDialog();
}

}  // namespace kova::host
