// What the configuration dialog makes live: the family chosen in its list
// and the options of its pages. Called on the dialog's thread: the
// emulation thread reads these at its next task, and the unknown-microcode
// wait re-reads the family after each prompt. One aligned 32-bit store
// each, nothing more.
#include <atomic>
#include <cstring>

#include "core/render_state.h"
#include "settings/settings_file.h"

namespace kova::settings {

namespace {

template <typename T>
void Publish(T &field, T value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

}  // namespace

void CopyComments(char *dest, const char *text) {
  constexpr size_t kLongest = sizeof rs.settings.Comments - 1;
  const size_t length = text != nullptr ? strnlen(text, kLongest) : 0;
  if (length != 0) std::memcpy(dest, text, length);
  dest[length] = '\0';
}

void ChooseFamily(int32_t family) {
  Publish(rs.settings.MicrocodeFamily, family);
  Publish(rs.settings.LastIdentifiedFamily, family);
  Publish(rs.settings.SavePending, 1u);
}

void EndPendingSave() { Publish(rs.settings.SavePending, 0u); }

void ApplyDialogOptions(const DialogState &d) {
  SettingsState &s = rs.settings;
  Publish(s.WindowModeNo, d.PendingWindowModeNo);
  Publish(s.FullScreenNo, d.PendingFullScreenNo);
  Publish(s.RenderResolution, d.PendingRenderResolution);
  Publish(s.DumpTexture, static_cast<uint32_t>(d.PendingDumpTexture != 0));
  Publish(s.VRMLOutput, static_cast<uint32_t>(d.PendingVRMLOutput != 0));
  Publish(s.FrameBuffer, static_cast<uint32_t>(d.PendingFrameBuffer != 0));
  ChooseFogEmulation(d.PendingFogEmulation != 0);
  Publish(s.ForceDepth, static_cast<uint32_t>(d.PendingForceDepth != 0));
  CopyComments(s.Comments, d.PendingComments);
}

}  // namespace kova::settings
