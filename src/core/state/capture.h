// Screenshots, texture dumps and scene captures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kova {

// The most frames one capture records.
inline constexpr uint32_t kMaxCaptureFrames = 600;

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

struct CaptureState {
  // Folder of the host's executable (not of this library), with a trailing
  // separator: screenshots, dumps and captures go below it. Empty until
  // first needed.
  char ExecutableFolder[260] = {};
  int32_t ScreenshotCounter = 0;  // numbers the screenshot files; never reset
  int32_t TileDumpNumber = 0;     // numbers the tile dumps
  // Numbers the texture dumps; each cached texture keeps the value it was
  // made with.
  int32_t TextureDumpNumber = 0;
  SceneCaptureState Scene;
};

}  // namespace kova
