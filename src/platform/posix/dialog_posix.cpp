// No window system: the configuration dialog is never created and its
// controls do not exist; the plugin explains the settings file instead.
#include "platform/platform.h"

namespace kova::platform {

bool HasDialogs() { return false; }
void *CreateConfigurationDialog(void *, const DialogEvents &) { return nullptr; }
void DestroyConfigurationDialog(void *) {}
void SetDialogCheck(void *, int32_t, bool) {}
void SetDialogText(void *, int32_t, const char *) {}
void FillDialogList(void *, int32_t, const char *const *, size_t, int32_t) {}
void SetDialogSlider(void *, int32_t, const SliderSetup &) {}

}  // namespace kova::platform
