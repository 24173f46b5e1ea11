// Screenshots, texture dumps and scene captures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/state/framebuffer.h"
#include "core/state/matrices.h"
#include "core/state/textures.h"
#include "core/state/vertices.h"

namespace kova {

// Where a scene capture stands. Armed waits for the next presented frame;
// a frame presented between tasks starts the recording at the next task.
// Recording ends with the task in which (or before which) the last wanted
// frame was presented.
enum class ScenePhase : uint32_t { Idle, Armed, StartAtNextTask, Recording };

// The start of one graphics task as the host showed it to the plugin.
struct CapturedTask {
  uint32_t video[14] = {};  // the video registers, in the host record's order
  int32_t family = -1;      // the microcode family identified for the task
  // Its changed RDRAM pages: PageNumbers[firstPage] on, their bytes
  // ChangedPages[pageBytes] on.
  uint32_t firstPage = 0;
  uint32_t pageCount = 0;
  size_t pageBytes = 0;
};

// A capture from the request to the written file. Assigning {} ends it
// and frees its memory.
struct SceneRecording {
  ScenePhase Phase = ScenePhase::Idle;
  uint32_t FramesWanted = 0;
  uint32_t FramesAsked = 0;  // as asked, before the limit was applied
  uint32_t FramesPresented = 0;
  uint32_t WriteAfterTask = 0;  // the last wanted frame has been presented
  int32_t FrameWidth = 0;       // the size of the frames presented
  int32_t FrameHeight = 0;
  uint32_t RdramBytes = 0;  // how much of RDRAM the snapshots hold

  // RDRAM in host order, as it was at the start of the first recorded task
  // and as it is at the start of the last one.
  std::vector<uint8_t> InitialRdram;
  std::vector<uint8_t> CurrentRdram;
  CapturedTask Pending;  // the running task, until it is known to be recorded
  std::vector<uint8_t> PendingDmem;
  std::vector<CapturedTask> Tasks;
  std::vector<uint8_t> DmemCopies;    // host order, 4096 bytes per task in order
  std::vector<uint32_t> PageNumbers;  // of the changed pages, task after task
  std::vector<uint8_t> ChangedPages;  // their new bytes, host order
};

struct SceneCaptureState {
  // Frames asked for by the dialog's button, taken by the next task. Set on
  // the dialog's thread with one aligned 32-bit store.
  uint32_t Requested = 0;
  // The file's CaptureFrames has started a capture: it starts no other
  // until a task reads it as 0 (or no number), so that a file the plugin
  // cannot set back does not capture again and again.
  uint32_t FileRequestTaken = 0;
  uint32_t InTask = 0;  // between the start and the end of a graphics task
  // The number of the next capture file tried; the first free one is used.
  int32_t Counter = 0;
  SceneRecording Recording;
};

// Where the export of frames as VRML worlds stands. Armed waits for the
// next presented frame; from there the passes drawn are recorded, and each
// presentation after it writes a world of the frame it shows.
enum class WorldPhase : uint32_t { Idle, Armed, Recording };

// The 2-D drawings a world leaves out, counted for its comment line.
enum class FlatDrawing : uint32_t { TextureRectangle, FillRectangle, Background };
inline constexpr uint32_t kFlatDrawingKinds = 3;

// One vertex of a recorded pass, as the pass drew it.
struct WorldVertex {
  float position[3];  // eye space: after the modelview, before the projection
  float color[3];     // the shaded colour handed to drawing, 0 to 1
  float texCoord[2];  // normalised to the uploaded texture, t from its first row
};

// One triangle pass of a flush: its vertices, shared by its triangles.
struct WorldPass {
  int32_t slot = 0;  // the render target it drew into
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  uint32_t firstIndex = 0;  // three per triangle, counted from firstVertex
  uint32_t indexCount = 0;
  int32_t texture = -1;    // into Textures; -1 untextured
  int32_t projection = 0;  // into Projections
};

// A texture as the cache uploaded it, kept once per world.
struct WorldTexture {
  uint32_t key = 0;  // the cache's checksum
  uint32_t mode = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t clampS = 0;
  uint32_t clampT = 0;
  std::vector<Texel> texels;  // first row first
};

// The projections the passes were drawn under, with their triangles.
struct WorldProjection {
  Matrix4 matrix = {};
  uint64_t triangles = 0;
};

// One frame's drawing, from one presentation to the next.
struct WorldRecording {
  std::vector<WorldVertex> Vertices;
  std::vector<uint32_t> Indices;
  std::vector<WorldPass> Passes;
  std::vector<WorldTexture> Textures;
  std::vector<WorldProjection> Projections;
  int32_t BoundTexture = -1;  // the texture the next pass draws with
  uint32_t FlatCounts[kColorImageSlots][kFlatDrawingKinds] = {};
  int32_t PresentedSlot = -1;  // the frame's image, once presented
  // What did not fit the world's limits.
  uint32_t PassesLeftOut = 0;
  uint32_t TexturesLeftOut = 0;
};

struct WorldExportState {
  // Worlds asked for by the dialog (the option turned on there), taken by
  // the next task. Set on the dialog's thread with one aligned 32-bit store.
  uint32_t Requested = 0;
  uint32_t OptionSeen = 0;   // "VRMLOutput" at the last task
  uint32_t OptionKnown = 0;  // a task has read it since the library loaded
  WorldPhase Phase = WorldPhase::Idle;
  uint32_t WorldsWanted = 0;  // presentations still to write a world
  // A host that writes the worlds itself (the replay tool): every frame is
  // recorded and the last presented one kept in Presented.
  uint32_t EveryFrame = 0;
  // The number of the next world file tried; the first free one is used.
  int32_t Counter = 0;
  WorldRecording Recording;
  WorldRecording Presented;
  // Compact vertex numbers of the pass being recorded, by record index,
  // valid where Stamp holds the pass's number.
  uint32_t PassNumber = 0;
  uint32_t Stamp[kVertexBufferSize] = {};
  uint32_t Compact[kVertexBufferSize] = {};
};

struct CaptureState {
  // Folder of the host's executable (not of this library), with a trailing
  // separator: screenshots, dumps and captures go below it. Empty until
  // first needed.
  char ExecutableFolder[260] = {};
  int32_t ScreenshotCounter = 0;  // numbers the screenshot files; never reset
  // The host asked for a screenshot of the next presented frame, into
  // ScreenshotFolder when it named one.
  uint32_t ScreenshotRequested = 0;
  char ScreenshotFolder[260] = {};
  int32_t TileDumpNumber = 0;  // numbers the tile dumps
  // Numbers the texture dumps; each cached texture keeps the value it was
  // made with.
  int32_t TextureDumpNumber = 0;
  SceneCaptureState Scene;
  WorldExportState World;
};

}  // namespace kova
