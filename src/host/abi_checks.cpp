// The host fixes the layout of both records.
#include <cstddef>

#include "kova/plugin.h"

static_assert(offsetof(PluginInfo, Version) == 0);
static_assert(offsetof(PluginInfo, Type) == 2);
static_assert(offsetof(PluginInfo, Name) == 4);
static_assert(offsetof(PluginInfo, NormalMemory) == 104);
static_assert(offsetof(PluginInfo, MemoryBswaped) == 108);
static_assert(sizeof(PluginInfo) == 112);

// 32-bit hosts pass exactly 31 words; 64-bit hosts the same fields in the
// same order with native pointers (padding after the 32-bit boolean).
static_assert(sizeof(void *) != 4 || sizeof(GfxHostInfo) == 31 * 4);
static_assert(sizeof(void *) != 4 || offsetof(GfxHostInfo, RDRAM) == 4 * 4);
static_assert(sizeof(void *) != 4 || offsetof(GfxHostInfo, CheckInterrupts) == 30 * 4);
static_assert(sizeof(void *) != 8 || offsetof(GfxHostInfo, HEADER) == 3 * 8);
static_assert(sizeof(void *) != 8 || offsetof(GfxHostInfo, CheckInterrupts) == 30 * 8);
static_assert(sizeof(void *) != 8 || sizeof(GfxHostInfo) == 31 * 8);
