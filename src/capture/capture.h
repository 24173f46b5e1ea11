// Screenshots as JPEG files, and dumps of decoded tiles and uploaded textures
// as bitmaps with a description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "screen/screen_geometry.h"

namespace kova::capture {

// folders.cpp

// The host executable's folder with a trailing separator, found once and
// kept in rt.capture. Null when it cannot be found.
const char *ExecutableFolderText();
// Creates the folder when nothing of that name is a folder yet. True when
// the folder is there afterwards.
bool EnsureFolder(const char *path);
// Writes the bytes to a new file, replacing one that is there. A file that
// cannot be opened or written is skipped: diagnostics never stop the game.
bool WriteWholeFile(const std::string &path, const void *bytes, size_t size);
// Tells the user what a capture or an export did: a message box where there
// are dialogs, else the log (standard error, or the emulator's log).
void ReportToUser(const std::string &text, bool failed);
// The first free path folder/stem_NNNN<suffix> (NNNN from counter on, up to
// 9999), where also nothing is named folder/stem_NNNN<alsoFree>; counter
// moves past it. Empty, with the reason in error, when every number is taken.
std::string FirstFreeNumberedPath(const std::string &folder, const std::string &stem,
                                  const char *suffix, const char *alsoFree, int32_t &counter,
                                  std::string &error);

// jpeg.cpp

// Writes rows of 24-bit RGB pixels, top row first, 3 x width bytes each, as
// a baseline JPEG of quality 75. Returns false, without a message, when the
// data is missing, the file cannot be opened or the encoder reports an error.
bool WriteJpeg(const char *path, uint32_t width, uint32_t height, const uint8_t *rows);

// screenshot.cpp

// The cartridge's 20-byte internal name turned into a plain file name:
// trailing blanks and zeros dropped, control characters, path separators
// and the characters no file name may hold replaced by "_".
std::string FileStemFromName(const uint8_t (&name)[mem::kInternalNameLength]);
// The file stem of the current cartridge's internal name.
std::string InternalNameStem();

// CaptureScreen: creates the host's folder when it is missing, keeps its
// name and asks for a screenshot of the next presented frame.
void RequestScreenshot(const char *folder);

// Called by presentation just before the buffers are swapped, with the part
// of the window the frame fills, while the window's default framebuffer is
// bound. When a screenshot was asked for, reads the picture inside the
// letterbox bars from the window's back buffer and writes it as
// <host folder>/Screenshots/<name>_<counter>.jpg; then the request is
// cleared, whether or not the file could be written.
void TakeRequestedScreenshot(const screen::PictureArea &area);

// scene_capture.cpp

// The most bytes of changed pages and DMEM copies one capture keeps; a
// capture that would need more ends early with what it has.
inline constexpr size_t kMaxCaptureBytes = size_t{128} << 20;

// Called at the start of every graphics task, after the settings were read:
// takes a request (the "CaptureFrames" setting or the dialog's button) and
// records the task's start while a capture runs: its video registers and
// DMEM, and the RDRAM pages that changed since the last recorded task.
void BeginSceneTask();
// The dialog's button: the next task starts a capture of one frame. Called
// on the dialog's thread, with one aligned 32-bit store.
void RequestSceneFromDialog();
// Called after each presentation, with the image's slot and the size of the
// picture shown. The first one after a request starts the recording; the
// last wanted one ends it with the task it falls in, or with the next task.
// A world being recorded is written (see NoteWorldPresented).
void NoteFramePresented(int32_t slot, int32_t width, int32_t height);
// Called at the end of every graphics task: writes the file once the last
// wanted frame is in.
void EndSceneTask();
// The cartridge closes: a recording in progress is written as it stands.
void StopSceneCapture();

// scene_writer.cpp

// Writes the recording as Captures/<internal name>_NNNN.kscene below the
// host folder, using the first number not yet taken. Returns the path, or
// an empty string with the reason in error.
std::string WriteSceneCapture(const SceneRecording &recording, std::string &error);

// world_export.cpp: frames exported as VRML97 worlds

// Whether the passes drawn now go into a world. Inline: every flush asks.
inline bool RecordingWorld() { return rt.capture.World.Phase == WorldPhase::Recording; }
// Called by the flush for each pass, once its vertex records are filled:
// count entries of VertexArrays.indices name the records the pass draws.
// Textured passes draw with the texture the cache last bound.
void RecordWorldPass(int32_t count, bool textured);
// Called by the texture cache on every bind while a world is recorded.
// True when the world already keeps the texture of key and mode, which the
// next passes then draw with; otherwise the cache hands it over with
// KeepWorldTexture.
bool SelectWorldTexture(uint32_t key, uint32_t mode);
// The image the cache uploads (or would upload) for key and mode.
struct TextureImage {
  uint32_t key;
  uint32_t mode;
  const Texel *texels;
  uint32_t width;
  uint32_t height;
  uint32_t clampS;
  uint32_t clampT;
};
void KeepWorldTexture(const TextureImage &image);
// Rectangles and backgrounds are 2-D: a world leaves them out and counts
// them. Inline: every rectangle asks.
inline void CountFlatDrawing(FlatDrawing kind) {
  if (!RecordingWorld()) return;
  const int32_t slot = rs.framebuffer.CurrentSlot;
  if (slot >= 0 && slot < kColorImageSlots) {
    ++rt.capture.World.Recording.FlatCounts[slot][static_cast<uint32_t>(kind)];
  }
}
// Called at the start of every task, after the settings were read: the
// "VRMLOutput" option turned on (in the file, or by the dialog) asks for a
// world of the next frame.
void TakeWorldRequest();
// Asks for worlds of the next frames presented: the frame after the next
// presentation and as many after it as frames says. A request while one
// runs is dropped.
void ArmWorlds(uint32_t frames);
// Called after each presentation of the image in slot.
void NoteWorldPresented(int32_t slot);
// The cartridge closes: a world not yet presented is dropped.
void StopWorldExport();
// VRMLOutput turned on in the dialog: the next task exports the next frame.
// Called on the dialog's thread, with one aligned 32-bit store.
void RequestWorldFromDialog();
// For a host that writes the worlds itself: while on, every frame is
// recorded, and WriteLastWorld writes the last one presented.
void RecordEveryWorld(bool on);
bool WriteLastWorld(const std::string &path, std::string &error);

// world_writer.cpp

// The VRML97 text of the frame presented from slot. Textures are named
// textureFolder/KKKKKKKK.png by the cache's checksum; used receives the
// index of each texture the text names, in the order of their file names.
struct WorldTextureFile {
  int32_t texture;
  std::string name;  // within the texture folder
  bool alpha;        // some texel is not opaque: the PNG keeps alpha
};
std::string WorldText(const WorldRecording &recording, const std::string &title,
                      const std::string &textureFolder, std::vector<WorldTextureFile> &used);
// Writes the world to path and its textures into a folder beside it named
// after it (path without ".wrl", then "_textures"). Every file is written
// whole or not at all; a world whose textures cannot all be written is not
// written. False with the reason, path included, in error.
bool WriteWorldFiles(const WorldRecording &recording, const std::string &path, std::string &error);
// Writes VRML/<internal name>_NNNN.wrl below the host folder, using the
// first number whose world and texture folder are both free. Returns the
// path, or an empty string with the reason in error.
std::string WriteNumberedWorld(const WorldRecording &recording, std::string &error);

// png.cpp

// A PNG file of texels (first row at the top), RGBA or, with alpha false,
// RGB; empty when it cannot be encoded.
std::vector<uint8_t> EncodePng(const Texel *texels, uint32_t width, uint32_t height, bool alpha);

// bitmap.cpp

enum class BitmapPicture { Color, Alpha };
// A 24-bit uncompressed bitmap file of texels (width x height, top row
// first): the colour picture as blue, green, red, or the alpha picture as
// alpha three times. Rows are stored bottom-up, padded to 4 bytes.
std::vector<uint8_t> EncodeBitmap(const Texel *texels, uint32_t width, uint32_t height,
                                  BitmapPicture picture);

// dumps.cpp

// The description written beside the dump of tile index.
std::string TileInfoText(uint32_t index, const TileDescriptor &tile, uint32_t width,
                         uint32_t height);
// The description written beside a texture dump.
std::string TextureInfoText(uint32_t width, uint32_t height, int32_t bufferIndex,
                            uint32_t bufferAddress);

// Writes Tiles/TileNNNN_RGB.bmp, _Alpha.bmp and _Info.txt below the host
// folder for a freshly decoded tile. Called by the tile decoder while the
// DumpTexture setting is on.
void WriteTileDump(uint32_t index, const TileDescriptor &tile, const Texel *texels, uint32_t width,
                   uint32_t height);

// Called by the texture cache after it uploads a new texture: with the
// DumpTexture setting on, writes Textures/TextureNNNN_RGB.bmp, _Alpha.bmp
// and _Info.txt below the host folder for the image as uploaded (width x
// height texels, top row first). The description names the tiles of the
// textures TexMode uses, tile 7, and the colour-image slot being drawn
// into. Read rt.capture.TextureDumpNumber before the call for the number
// the cache entry keeps.
void WriteTextureDump(const Texel *image, uint32_t width, uint32_t height, int32_t bufferIndex,
                      uint32_t bufferAddress);

}  // namespace kova::capture
