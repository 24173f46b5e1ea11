// The one reset the in-process tests share: the plugin returned to the state
// the library has when it is loaded. Every test starts from it (see
// tests/unit/test_environment.cpp), and fixtures and tests call it where
// they need that state again.
#pragma once

#include "core/render_state.h"

namespace kova::test {

inline void ResetPlugin() { ResetRenderState(); }

}  // namespace kova::test
