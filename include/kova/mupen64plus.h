// KOVA OpenGL as a mupen64plus video plugin: the records, values and
// function types of the mupen64plus plugin, configuration and video
// extension interfaces that the plugin and its test core use. The layouts
// and values are those the mupen64plus core passes and expects.
#ifndef KOVA_MUPEN64PLUS_H
#define KOVA_MUPEN64PLUS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Results of the core's and the plugin's functions.
typedef enum KovaM64Error {
  KOVA_M64ERR_SUCCESS = 0,
  KOVA_M64ERR_NOT_INIT = 1,
  KOVA_M64ERR_ALREADY_INIT = 2,
  KOVA_M64ERR_INCOMPATIBLE = 3,
  KOVA_M64ERR_INPUT_ASSERT = 4,
  KOVA_M64ERR_INPUT_INVALID = 5,
  KOVA_M64ERR_INPUT_NOT_FOUND = 6,
  KOVA_M64ERR_NO_MEMORY = 7,
  KOVA_M64ERR_FILES = 8,
  KOVA_M64ERR_INTERNAL = 9,
  KOVA_M64ERR_INVALID_STATE = 10,
  KOVA_M64ERR_PLUGIN_FAIL = 11,
  KOVA_M64ERR_SYSTEM_FAIL = 12,
  KOVA_M64ERR_UNSUPPORTED = 13,
  KOVA_M64ERR_WRONG_TYPE = 14
} KovaM64Error;

#define KOVA_M64PLUGIN_GFX 2
#define KOVA_M64PLUGIN_CORE 5

// Levels of the core's debug callback.
#define KOVA_M64MSG_ERROR 1
#define KOVA_M64MSG_WARNING 2
#define KOVA_M64MSG_INFO 3
#define KOVA_M64MSG_STATUS 4
#define KOVA_M64MSG_VERBOSE 5

// Parameter types of the configuration functions.
#define KOVA_M64TYPE_INT 1
#define KOVA_M64TYPE_FLOAT 2
#define KOVA_M64TYPE_BOOL 3
#define KOVA_M64TYPE_STRING 4

// Video modes and flags of VidExt_SetVideoMode.
#define KOVA_M64VIDEO_NONE 1
#define KOVA_M64VIDEO_WINDOWED 2
#define KOVA_M64VIDEO_FULLSCREEN 3
#define KOVA_M64VIDEOFLAG_SUPPORT_RESIZING 1

// Attributes of VidExt_GL_SetAttribute.
#define KOVA_M64P_GL_DOUBLEBUFFER 1
#define KOVA_M64P_GL_BUFFER_SIZE 2
#define KOVA_M64P_GL_DEPTH_SIZE 3
#define KOVA_M64P_GL_RED_SIZE 4
#define KOVA_M64P_GL_GREEN_SIZE 5
#define KOVA_M64P_GL_BLUE_SIZE 6
#define KOVA_M64P_GL_ALPHA_SIZE 7
#define KOVA_M64P_GL_SWAP_CONTROL 8
#define KOVA_M64P_GL_MULTISAMPLEBUFFERS 9
#define KOVA_M64P_GL_MULTISAMPLESAMPLES 10
#define KOVA_M64P_GL_CONTEXT_MAJOR_VERSION 11
#define KOVA_M64P_GL_CONTEXT_MINOR_VERSION 12
#define KOVA_M64P_GL_CONTEXT_PROFILE_MASK 13
#define KOVA_M64P_GL_CONTEXT_PROFILE_COMPATIBILITY 1

// CoreDoCommand's state query and the emulation states it reports.
#define KOVA_M64CMD_CORE_STATE_QUERY 9
#define KOVA_M64CORE_EMU_STATE 1
#define KOVA_M64EMU_STOPPED 1
#define KOVA_M64EMU_RUNNING 2
#define KOVA_M64EMU_PAUSED 3

// Major parts of the interface versions this plugin is written for: the
// plugin's own (video plugin 2.2), the configuration functions' (2.x) and
// the video extension's (3.x).
#define KOVA_M64_VIDEO_API_VERSION 0x020200
#define KOVA_M64_CONFIG_API_MAJOR 0x0002
#define KOVA_M64_VIDEXT_API_MAJOR 0x0003
// GFX_INFO has its version field from core 2.5.1 on; from version 2 of that
// field on it also has SP_STATUS_REG and RDRAM_SIZE.
#define KOVA_M64_CORE_WITH_GFX_INFO_VERSION 0x020501

// The record InitiateGFX receives by value. Memories are word-swapped like
// those of the Windows interface; there are no window handles.
typedef struct KovaM64GfxInfo {
  uint8_t *HEADER;
  uint8_t *RDRAM;
  uint8_t *DMEM;
  uint8_t *IMEM;
  uint32_t *MI_INTR_REG;
  uint32_t *DPC_START_REG;
  uint32_t *DPC_END_REG;
  uint32_t *DPC_CURRENT_REG;
  uint32_t *DPC_STATUS_REG;
  uint32_t *DPC_CLOCK_REG;
  uint32_t *DPC_BUFBUSY_REG;
  uint32_t *DPC_PIPEBUSY_REG;
  uint32_t *DPC_TMEM_REG;
  uint32_t *VI_STATUS_REG;
  uint32_t *VI_ORIGIN_REG;
  uint32_t *VI_WIDTH_REG;
  uint32_t *VI_INTR_REG;
  uint32_t *VI_V_CURRENT_LINE_REG;
  uint32_t *VI_TIMING_REG;
  uint32_t *VI_V_SYNC_REG;
  uint32_t *VI_H_SYNC_REG;
  uint32_t *VI_LEAP_REG;
  uint32_t *VI_H_START_REG;
  uint32_t *VI_V_START_REG;
  uint32_t *VI_V_BURST_REG;
  uint32_t *VI_X_SCALE_REG;
  uint32_t *VI_Y_SCALE_REG;
  void (*CheckInterrupts)(void);
  uint32_t version;  // read only when the core is 2.5.1 or later
  uint32_t *SP_STATUS_REG;
  const uint32_t *RDRAM_SIZE;  // bytes of RDRAM; present from version 2
} KovaM64GfxInfo;

typedef void (*KovaM64DebugCallback)(void *context, int level, const char *message);
typedef void (*KovaM64Function)(void);
typedef void *KovaM64Handle;

// Functions looked up in the core library by these names.
typedef KovaM64Error (*KovaM64CoreGetAPIVersions)(int *config, int *debug, int *vidext, int *extra);
typedef KovaM64Error (*KovaM64CoreDoCommand)(int command, int paramInt, void *paramPtr);
typedef KovaM64Error (*KovaM64PluginGetVersion)(int *type, int *version, int *apiVersion,
                                                const char **name, int *capabilities);
typedef KovaM64Error (*KovaM64ConfigOpenSection)(const char *name, KovaM64Handle *section);
typedef KovaM64Error (*KovaM64ConfigSetDefaultInt)(KovaM64Handle section, const char *name,
                                                   int value, const char *help);
typedef KovaM64Error (*KovaM64ConfigSetDefaultBool)(KovaM64Handle section, const char *name,
                                                    int value, const char *help);
typedef int (*KovaM64ConfigGetParamInt)(KovaM64Handle section, const char *name);
typedef int (*KovaM64ConfigGetParamBool)(KovaM64Handle section, const char *name);
typedef const char *(*KovaM64ConfigGetParamString)(KovaM64Handle section, const char *name);
// type: one of KOVA_M64TYPE_*, an enumeration of the size of an int.
typedef KovaM64Error (*KovaM64ConfigGetParameterType)(KovaM64Handle section, const char *name,
                                                      int *type);
typedef KovaM64Error (*KovaM64ConfigSetParameter)(KovaM64Handle section, const char *name, int type,
                                                  const void *value);
typedef KovaM64Error (*KovaM64ConfigSaveSection)(const char *name);
typedef const char *(*KovaM64ConfigGetPath)(void);
typedef KovaM64Error (*KovaM64VidExtInit)(void);
typedef KovaM64Error (*KovaM64VidExtQuit)(void);
typedef KovaM64Error (*KovaM64VidExtSetVideoMode)(int width, int height, int bitsPerPixel, int mode,
                                                  int flags);
typedef KovaM64Error (*KovaM64VidExtSetCaption)(const char *caption);
typedef KovaM64Error (*KovaM64VidExtToggleFullScreen)(void);
typedef KovaM64Error (*KovaM64VidExtResizeWindow)(int width, int height);
typedef KovaM64Function (*KovaM64VidExtGlGetProcAddress)(const char *name);
typedef KovaM64Error (*KovaM64VidExtGlSetAttribute)(int attribute, int value);
typedef KovaM64Error (*KovaM64VidExtGlSwapBuffers)(void);

#ifdef __cplusplus
}
#endif

#endif  // KOVA_MUPEN64PLUS_H
