// The configuration dialog's controller: what its controls show and what
// each of them does to the live settings, the chosen family, the gamma, the
// output window and the settings file. The window itself is the platform's;
// it reports here by control id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/state/family_traits.h"
#include "platform/dialog_ids.h"

namespace kova::host {

// Control ids of the dialog resources.
enum DialogControl : int32_t {
  kControlOk = KOVA_IDC_OK,
  kControlCancel = KOVA_IDC_CANCEL,
  kControlFrameBuffer = KOVA_IDC_FRAME_BUFFER,
  kControlFogEmulation = KOVA_IDC_FOG_EMULATION,
  kControlFamilyList = KOVA_IDC_FAMILY_LIST,
  kControlForceDepth = KOVA_IDC_FORCE_DEPTH,
  kControlSaveSelection = KOVA_IDC_SAVE_SELECTION,  // "&Save" on the uCODE page
  kControlSaveGlobal = KOVA_IDC_SAVE_GLOBAL,        // "&Save" on the Configuration page
  kControlApply = KOVA_IDC_APPLY,
  kControlCaptureScene = KOVA_IDC_CAPTURE_SCENE,  // "Capture &next frame"
  kControlComments = KOVA_IDC_COMMENTS,
  kControlDumpTexture = KOVA_IDC_DUMP_TEXTURE,
  kControlVRMLOutput = KOVA_IDC_VRML_OUTPUT,
  kControlWindowMode = KOVA_IDC_WINDOW_MODE,
  kControlFullScreenMode = KOVA_IDC_FULL_SCREEN_MODE,
  kControlRenderResolution = KOVA_IDC_RENDER_RESOLUTION,
  kControlSectionName = KOVA_IDC_SECTION_NAME,
  kControlInternalName = KOVA_IDC_INTERNAL_NAME,
  kControlTabs = KOVA_IDC_TABS,
  kControlGamma = KOVA_IDC_GAMMA,
};

// The gamma slider: 0 to 200 for gamma -1.0 to 1.0.
inline constexpr int32_t kGammaSliderHigh = 200;

// dialog.cpp

// Texts of the microcode list, one per family.
extern const char *const kFamilyNames[kFamilyCount];
// One line per display mode the system lists, in its order.
std::vector<std::string> DisplayModeLines();

// DllConfig: opens the dialog unless it is open already; where there are no
// dialogs, tells the user how to set the same values in the settings file.
void OpenConfigurationDialog();
// The dialog and its pages exist: fills every control from the settings.
void InitializeDialog(void *window, void *const pages[3]);
// A push button or check box was pressed.
void DialogCommand(int32_t control);
void DialogListSelected(int32_t control, int32_t index);
void DialogTextChanged(int32_t control, const char *text);
// Returns the position the slider is to show.
int32_t DialogSliderMoved(int32_t control, int32_t position);
// Pending and list choices become live (window modes, flags, comments).
void ApplyDialog();
// Closes the dialog, without restoring the gamma (the close box).
void CloseDialog();

// dialog_help.cpp

// Where the settings file is and how to write in it what the dialog sets.
std::string ConfigurationHelpText();

}  // namespace kova::host
