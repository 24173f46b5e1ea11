// Scene captures while the game runs. During a capture a task costs a
// compare of RDRAM against the last snapshot, page by page, and a copy of
// the pages that differ, of DMEM and of the video registers; compression
// and the file wait until the last frame is in.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "capture/capture.h"
#include "capture/scene_format.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

namespace kova::capture {

namespace {

constexpr size_t kReservedPageBytes = size_t{32} << 20;

SceneRecording &Recording() { return rt.capture.Scene.Recording; }

// The registers in the scene file's order, which is the host record's.
void ReadVideoRegisters(uint32_t (&video)[kVideoRegisterCount]) {
  const HostState &h = rs.host;
  const uint32_t *const registers[kVideoRegisterCount] = {
      h.VI_STATUS_REG,         h.VI_ORIGIN_REG,  h.VI_WIDTH_REG,   h.VI_INTR_REG,
      h.VI_V_CURRENT_LINE_REG, h.VI_TIMING_REG,  h.VI_V_SYNC_REG,  h.VI_H_SYNC_REG,
      h.VI_LEAP_REG,           h.VI_H_START_REG, h.VI_V_START_REG, h.VI_V_BURST_REG,
      h.VI_X_SCALE_REG,        h.VI_Y_SCALE_REG,
  };
  for (uint32_t i = 0; i < kVideoRegisterCount; ++i) {
    video[i] = mem::ReadRegister(registers[i]);
  }
}

// The frames a request asks for: the dialog's button, or a number from 1
// in the file that has not started a capture yet. Taken only while no
// capture runs; a button pressed during one is dropped.
uint32_t TakeRequest() {
  SceneCaptureState &c = rt.capture.Scene;
  const uint32_t fromDialog = std::atomic_ref<uint32_t>(c.Requested).exchange(0);
  const int32_t fromFile = rs.settings.CaptureFrames;
  if (fromFile <= 0) c.FileRequestTaken = 0;
  if (c.Recording.Phase != ScenePhase::Idle) return 0;
  if (fromFile > 0 && !c.FileRequestTaken) {
    c.FileRequestTaken = 1;
    return static_cast<uint32_t>(fromFile);
  }
  return fromDialog;
}

void Arm(uint32_t frames) {
  SceneRecording &r = Recording();
  r = {};
  r.Phase = ScenePhase::Armed;
  r.FramesAsked = frames;
  r.FramesWanted = std::min(frames, kMaxCaptureFrames);
  // With VRML output on, each captured frame is also exported as a world.
  if (rs.settings.VRMLOutput) ArmWorlds(r.FramesWanted);
}

// The task's start that costs almost nothing: registers, family, DMEM.
void NotePendingStart() {
  SceneRecording &r = Recording();
  r.Pending = {};
  ReadVideoRegisters(r.Pending.video);
  r.Pending.family = rs.settings.MicrocodeFamily;
  const mem::View dmem = mem::Dmem();
  r.PendingDmem.assign(kDmemBytes, 0);
  if (dmem.base != nullptr) std::memcpy(r.PendingDmem.data(), dmem.base, dmem.size);
}

// The task's pages are those recorded since firstPage, their bytes since
// pageBytes.
void KeepPendingTask(size_t firstPage, size_t pageBytes) {
  SceneRecording &r = Recording();
  r.Pending.firstPage = static_cast<uint32_t>(firstPage);
  r.Pending.pageCount = static_cast<uint32_t>(r.PageNumbers.size() - firstPage);
  r.Pending.pageBytes = pageBytes;
  r.Tasks.push_back(r.Pending);
  r.DmemCopies.insert(r.DmemCopies.end(), r.PendingDmem.begin(), r.PendingDmem.end());
}

// The whole of RDRAM, once: the first recorded task starts from it.
void StartRecording() {
  SceneRecording &r = Recording();
  const mem::View rdram = mem::Rdram();
  r.RdramBytes = rdram.base != nullptr ? rdram.size : 0;
  r.CurrentRdram.assign(rdram.base, rdram.base + r.RdramBytes);
  r.InitialRdram = r.CurrentRdram;
  // Address space only, touched as pages arrive: the pages of the first
  // frames are not copied again each time the store grows.
  r.ChangedPages.reserve(kReservedPageBytes);
  r.FramesPresented = 0;
  r.Phase = ScenePhase::Recording;
  KeepPendingTask(r.PageNumbers.size(), r.ChangedPages.size());
}

// The pages that differ from the snapshot join the recording and the
// snapshot. False, with none of them kept, when they would pass the limit.
bool RecordChangedPages() {
  SceneRecording &r = Recording();
  const mem::View rdram = mem::Rdram();
  const uint32_t bytes = rdram.base != nullptr ? std::min(rdram.size, r.RdramBytes) : 0;
  const size_t pagesBefore = r.PageNumbers.size();
  const size_t bytesBefore = r.ChangedPages.size();
  for (uint32_t at = 0; at < bytes; at += kPageSize) {
    const uint32_t length = std::min(kPageSize, bytes - at);
    uint8_t *kept = r.CurrentRdram.data() + at;
    if (std::memcmp(kept, rdram.base + at, length) == 0) continue;
    std::memcpy(kept, rdram.base + at, length);
    r.PageNumbers.push_back(at / kPageSize);
    r.ChangedPages.insert(r.ChangedPages.end(), rdram.base + at, rdram.base + at + length);
  }
  if (r.ChangedPages.size() + r.DmemCopies.size() + kDmemBytes <= kMaxCaptureBytes) {
    return true;
  }
  // The file is written without this task; the snapshot is not used again.
  r.PageNumbers.resize(pagesBefore);
  r.ChangedPages.resize(bytesBefore);
  return false;
}

// Writes the file, says where it went, and sets the file's request back.
void FinishCapture(const char *why) {
  SceneRecording &r = Recording();
  std::string error;
  std::string path;
  try {
    path = WriteSceneCapture(r, error);
  } catch (const std::bad_alloc &) {
    error = "out of memory";
  }
  if (rs.settings.CaptureFrames != 0) {
    settings::WriteGlobalOption(settings::kCaptureFramesKey, 0);
  }
  std::string text;
  if (path.empty()) {
    text = "the scene capture could not be written: " + error;
  } else {
    text = "scene capture of " + std::to_string(r.FramesPresented) + " frame" +
           (r.FramesPresented == 1 ? "" : "s") + " (" + std::to_string(r.Tasks.size()) +
           " graphics tasks) written to " + path;
    if (r.FramesAsked > r.FramesWanted) {
      text += "; " + std::to_string(r.FramesAsked) + " frames were asked for, at most " +
              std::to_string(kMaxCaptureFrames) + " are captured";
    }
  }
  if (why != nullptr) text += std::string("; ") + why;
  r = {};
  ReportToUser(text, path.empty());
}

void Abandon(const char *why) {
  Recording() = {};
  ReportToUser(std::string("the scene capture was abandoned: ") + why, true);
}

}  // namespace

void BeginSceneTask() {
  rt.capture.Scene.InTask = 1;
  TakeWorldRequest();
  if (const uint32_t frames = TakeRequest(); frames != 0) Arm(frames);
  SceneRecording &r = Recording();
  if (r.Phase == ScenePhase::Idle) return;
  if (rs.host.RDRAM == nullptr) return Abandon("the host gave no RDRAM");
  try {
    NotePendingStart();
    if (r.Phase == ScenePhase::StartAtNextTask) return StartRecording();
    if (r.Phase != ScenePhase::Recording) return;
    const size_t firstPage = r.PageNumbers.size();
    const size_t pageBytes = r.ChangedPages.size();
    if (!RecordChangedPages()) {
      return FinishCapture("it ended early: the game changed more memory than a capture keeps");
    }
    KeepPendingTask(firstPage, pageBytes);
  } catch (const std::bad_alloc &) {
    Abandon("out of memory");
  }
}

void NoteFramePresented(int32_t slot, int32_t width, int32_t height) {
  NoteWorldPresented(slot);
  SceneRecording &r = Recording();
  switch (r.Phase) {
    case ScenePhase::Armed:
      r.FrameWidth = width;
      r.FrameHeight = height;
      // Between tasks, the next task starts the recording. Within a task,
      // the frame comes at its start, before the task has touched memory:
      // RDRAM still holds what the task started with.
      if (!rt.capture.Scene.InTask) {
        r.Phase = ScenePhase::StartAtNextTask;
        return;
      }
      try {
        StartRecording();
      } catch (const std::bad_alloc &) {
        Abandon("out of memory");
      }
      return;
    case ScenePhase::Recording:
      r.FrameWidth = width;
      r.FrameHeight = height;
      if (++r.FramesPresented >= r.FramesWanted) r.WriteAfterTask = 1;
      return;
    default: return;
  }
}

void EndSceneTask() {
  rt.capture.Scene.InTask = 0;
  SceneRecording &r = Recording();
  // A frame presented between tasks is shown again by the next task's
  // start when the scene is replayed: that task ends the capture.
  if (r.Phase == ScenePhase::Recording && r.WriteAfterTask) FinishCapture(nullptr);
}

void StopSceneCapture() {
  SceneRecording &r = Recording();
  if (r.Phase == ScenePhase::Recording && !r.Tasks.empty()) {
    FinishCapture("it ended early: the game was closed");
  } else {
    r = {};
  }
}

void RequestSceneFromDialog() {
  std::atomic_ref<uint32_t>(rt.capture.Scene.Requested).store(1, std::memory_order_relaxed);
}

}  // namespace kova::capture
