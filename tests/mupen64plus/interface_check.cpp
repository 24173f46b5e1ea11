// Our own declarations of the mupen64plus interface against the published
// headers (Debian's libmupen64plus-dev): same record layout, same values.
#include <mupen64plus/m64p_common.h>
#include <mupen64plus/m64p_frontend.h>
#include <mupen64plus/m64p_plugin.h>
#include <mupen64plus/m64p_types.h>

#include <cstddef>
#include <type_traits>

#include "kova/mupen64plus.h"

// Compares only where a field starts, not its type, and needs the field to have the same name in
// both records. The stringised name is the assertion's message, so a failed build says which field
// moved.
#define KOVA_SAME_FIELD(field) \
  static_assert(offsetof(KovaM64GfxInfo, field) == offsetof(GFX_INFO, field), #field)

// Equal size catches a field added or dropped at the end, which matching offsets alone would miss;
// InitiateGFX takes the record by value.
static_assert(sizeof(KovaM64GfxInfo) == sizeof(GFX_INFO));
KOVA_SAME_FIELD(HEADER);
KOVA_SAME_FIELD(RDRAM);
KOVA_SAME_FIELD(DMEM);
KOVA_SAME_FIELD(IMEM);
KOVA_SAME_FIELD(MI_INTR_REG);
KOVA_SAME_FIELD(DPC_START_REG);
// The registers between DPC_START_REG and this one have no line of their own; equal offsets here
// show that they take up the same space in both records.
KOVA_SAME_FIELD(DPC_TMEM_REG);
KOVA_SAME_FIELD(VI_STATUS_REG);
KOVA_SAME_FIELD(VI_ORIGIN_REG);
KOVA_SAME_FIELD(VI_WIDTH_REG);
KOVA_SAME_FIELD(VI_H_START_REG);
KOVA_SAME_FIELD(VI_V_START_REG);
KOVA_SAME_FIELD(VI_X_SCALE_REG);
KOVA_SAME_FIELD(VI_Y_SCALE_REG);
KOVA_SAME_FIELD(CheckInterrupts);
KOVA_SAME_FIELD(version);
// The plain number version sits before this pointer, so this offset also covers any padding
// between them.
KOVA_SAME_FIELD(SP_STATUS_REG);
KOVA_SAME_FIELD(RDRAM_SIZE);

static_assert(sizeof(KovaM64Error) == sizeof(m64p_error));
// Casting both sides to int compares the bare numbers, whatever enumeration type each constant
// belongs to.
static_assert(static_cast<int>(KOVA_M64ERR_SUCCESS) == static_cast<int>(M64ERR_SUCCESS));
static_assert(static_cast<int>(KOVA_M64ERR_NOT_INIT) == static_cast<int>(M64ERR_NOT_INIT));
static_assert(static_cast<int>(KOVA_M64ERR_ALREADY_INIT) == static_cast<int>(M64ERR_ALREADY_INIT));
static_assert(static_cast<int>(KOVA_M64ERR_INCOMPATIBLE) == static_cast<int>(M64ERR_INCOMPATIBLE));
static_assert(static_cast<int>(KOVA_M64ERR_WRONG_TYPE) == static_cast<int>(M64ERR_WRONG_TYPE));
static_assert(KOVA_M64CMD_CORE_STATE_QUERY == M64CMD_CORE_STATE_QUERY);
static_assert(KOVA_M64CORE_EMU_STATE == M64CORE_EMU_STATE);
static_assert(KOVA_M64EMU_STOPPED == M64EMU_STOPPED);
static_assert(KOVA_M64EMU_RUNNING == M64EMU_RUNNING);
static_assert(KOVA_M64EMU_PAUSED == M64EMU_PAUSED);
// CoreDoCommand's command is an enumeration there, an int here.
static_assert(sizeof(m64p_command) == sizeof(int));
// Requires the exact signature: a changed return type, parameter or parameter order in the headers
// stops the build here, where a call through our own declaration would still compile.
static_assert(std::is_same_v<ptr_CoreDoCommand, m64p_error (*)(m64p_command, int, void *)>);
static_assert(KOVA_M64PLUGIN_GFX == M64PLUGIN_GFX);
static_assert(KOVA_M64PLUGIN_CORE == M64PLUGIN_CORE);
static_assert(KOVA_M64MSG_ERROR == M64MSG_ERROR);
static_assert(KOVA_M64MSG_INFO == M64MSG_INFO);
static_assert(KOVA_M64MSG_VERBOSE == M64MSG_VERBOSE);
static_assert(KOVA_M64TYPE_INT == M64TYPE_INT);
static_assert(KOVA_M64TYPE_BOOL == M64TYPE_BOOL);
static_assert(KOVA_M64TYPE_FLOAT == M64TYPE_FLOAT);
static_assert(KOVA_M64TYPE_STRING == M64TYPE_STRING);
// ConfigGetParameterType and ConfigSetParameter take the type as an int.
static_assert(sizeof(m64p_type) == sizeof(int));
static_assert(KOVA_M64VIDEO_WINDOWED == M64VIDEO_WINDOWED);
static_assert(KOVA_M64VIDEO_FULLSCREEN == M64VIDEO_FULLSCREEN);
static_assert(KOVA_M64VIDEOFLAG_SUPPORT_RESIZING == M64VIDEOFLAG_SUPPORT_RESIZING);
static_assert(KOVA_M64P_GL_DOUBLEBUFFER == M64P_GL_DOUBLEBUFFER);
static_assert(KOVA_M64P_GL_BUFFER_SIZE == M64P_GL_BUFFER_SIZE);
static_assert(KOVA_M64P_GL_DEPTH_SIZE == M64P_GL_DEPTH_SIZE);
static_assert(KOVA_M64P_GL_CONTEXT_PROFILE_MASK == M64P_GL_CONTEXT_PROFILE_MASK);
// This is a value for the profile mask attribute above, not an attribute itself.
static_assert(KOVA_M64P_GL_CONTEXT_PROFILE_COMPATIBILITY == M64P_GL_CONTEXT_PROFILE_COMPATIBILITY);
