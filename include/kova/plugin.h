// KOVA OpenGL: the host-facing interface of the graphics plugin.
//
// The plugin speaks the common emulator plugin interface, version 1.3, as a
// plugin of the graphics type. Every function below is exported undecorated
// with the C calling convention (arguments on the stack, removed by the
// caller). The host calls them one at a time from its own threads.
#ifndef KOVA_PLUGIN_H
#define KOVA_PLUGIN_H

#include <stdint.h>

#ifndef KOVA_EXPORT
#define KOVA_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The record GetDllInfo fills, in memory the host owns. Its layout is fixed
// by the host: offsets 0, 2, 4, 104 and 108, 112 bytes in all.
typedef struct PluginInfo {
  uint16_t Version;       // 0x0103
  uint16_t Type;          // 2: graphics plugin
  char Name[100];         // zero-terminated
  int32_t NormalMemory;   // 0
  int32_t MemoryBswaped;  // 1: memories are handed over word-swapped
} PluginInfo;

// The record InitiateGFX receives by value. On 32-bit Windows hosts it is
// exactly 31 words; on 64-bit builds the same fields keep their order with
// pointers of native size.
//
// A window handle is the host's HWND on Windows. On platforms without a
// window system a handle is either null (off-screen output of 640 x 480) or
// points to a KovaWindow record that gives its client size.
typedef struct GfxHostInfo {
  void *hWnd;
  void *hStatusBar;
  int32_t MemoryBswaped;
  uint8_t *HEADER;  // 64-byte cartridge header, word-swapped
  uint8_t *RDRAM;   // 8 MiB of main memory, word-swapped
  uint8_t *DMEM;    // 4 KiB signal-processor data memory, word-swapped
  uint8_t *IMEM;    // 4 KiB signal-processor instruction memory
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
} GfxHostInfo;

// Window record for hosts without a window system (see GfxHostInfo).
typedef struct KovaWindow {
  int32_t ClientWidth;
  int32_t ClientHeight;
} KovaWindow;

#define KOVA_PLUGIN_INTERFACE_VERSION 0x0103
#define KOVA_PLUGIN_TYPE_GRAPHICS 2

KOVA_EXPORT void GetDllInfo(PluginInfo *info);
KOVA_EXPORT int32_t InitiateGFX(GfxHostInfo info);
KOVA_EXPORT void RomOpen(void);
KOVA_EXPORT void ProcessDList(void);
KOVA_EXPORT void RomClosed(void);
KOVA_EXPORT void CloseDLL(void);
KOVA_EXPORT void ChangeWindow(void);
KOVA_EXPORT int32_t GetFullScreenStatus(void);
KOVA_EXPORT void CaptureScreen(const char *directory);
KOVA_EXPORT void DllConfig(void *owner);
KOVA_EXPORT void DllAbout(void *owner);
KOVA_EXPORT void DllTest(void *owner);

// Accepted and ignored.
KOVA_EXPORT void ProcessRDPList(void);
KOVA_EXPORT void UpdateScreen(void);
KOVA_EXPORT void DrawScreen(void);
KOVA_EXPORT void MoveScreen(int32_t x, int32_t y);
KOVA_EXPORT void ViStatusChanged(void);
KOVA_EXPORT void ViWidthChanged(void);
KOVA_EXPORT void ShowCFB(void);
KOVA_EXPORT void SetMaxTextureMem(uint32_t megabytes);
KOVA_EXPORT void SetOnScreenText(const char *text);
KOVA_EXPORT void FBGetFrameBufferInfo(void *info);
KOVA_EXPORT void FBRead(uint32_t address);
KOVA_EXPORT void FBWrite(uint32_t address, uint32_t size);
KOVA_EXPORT void FBWList(void *list, uint32_t count);

// Read-back of the last presented frame. With dest null it only reports the
// size; otherwise it copies width * height 24-bit RGB pixels, top row first.
KOVA_EXPORT void ReadScreen2(void *dest, int *width, int *height, int front);

// Frames as VRML97 worlds, for a host that writes every frame (the replay
// tool). While RecordVrmlWorlds(1) holds, each frame's drawing is recorded;
// WriteVrmlWorld writes the last presented frame to path (a .wrl file, its
// textures in a folder beside it named after it with "_textures") and
// returns 1, or returns 0 with the reason in error, cut to errorSize bytes.
KOVA_EXPORT void RecordVrmlWorlds(int32_t on);
KOVA_EXPORT int32_t WriteVrmlWorld(const char *path, char *error, int32_t errorSize);

#ifdef __cplusplus
}
#endif

#endif
