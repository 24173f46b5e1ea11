// What the host adapters keep for themselves.
#pragma once

namespace kova {

struct HostRuntime {
  // The mupen64plus core has started the plugin and not yet shut it down.
  bool CoreStarted = false;
};

}  // namespace kova
