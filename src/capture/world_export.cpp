// Frames exported as VRML97 worlds. While a world is recorded, each pass a
// flush draws is kept as plain numbers: its vertices brought back from clip
// space to eye space, their colours and texture coordinates, the texture it
// draws with and the projection it was drawn under. Nothing is recorded, and
// no vertex is looked at, while no world is asked for.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "capture/capture.h"
#include "core/render_state.h"
#include "core/runtime.h"

namespace kova::capture {

namespace {

// A hostile display list must not make a world outgrow memory: past these
// a world keeps the passes and textures it has and says what it left out.
constexpr size_t kMaxWorldVertices = size_t{1} << 21;  // 64 MiB of vertices
constexpr size_t kMaxWorldTexels = size_t{1} << 24;    // 64 MiB of texels
constexpr size_t kMaxWorldTextures = 4096;
constexpr uint32_t kMaxRequestedWorlds = kMaxCaptureFrames + 1;

WorldExportState &World() { return rt.capture.World; }

// The inverse of a row-vector matrix; false when it has none (a projection
// never loaded is all zeros).
bool Invert(const Matrix4 &matrix, Matrix4 &inverse) {
  double a[4][8];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      a[r][c] = matrix.m[4 * r + c];
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    if (!(std::fabs(a[pivot][c]) > 1e-12)) return false;
    if (pivot != c) std::swap(a[pivot], a[c]);
    const double scale = 1.0 / a[c][c];
    for (double &value : a[c]) value *= scale;
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0.0) continue;
      const double factor = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= factor * a[c][k];
    }
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) inverse.m[4 * r + c] = static_cast<float>(a[r][c + 4]);
  }
  return true;
}

float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// Clip space back to eye space through the inverse projection. Under a
// perspective, x, y and w alone give the eye position: clip z may carry the
// depth raise of the later microcodes, which is no part of the scene. An
// orthographic projection (w constant) is inverted whole. A projection
// without an inverse leaves the clip position as it is.
struct EyeTransform {
  Matrix4 inverse;
  bool invertible;
  bool perspective;
};

EyeTransform EyeTransformOf(const Matrix4 &projection) {
  const float *p = projection.m;
  EyeTransform eye = {};
  eye.perspective = p[3] != 0.0f || p[7] != 0.0f || p[11] != 0.0f;
  Matrix4 solved = projection;
  if (eye.perspective) {
    // (x, y, z, 1) to (x_clip, y_clip, w_clip, 1).
    for (int r = 0; r < 4; ++r) {
      solved.m[4 * r + 2] = p[4 * r + 3];
      solved.m[4 * r + 3] = r == 3 ? 1.0f : 0.0f;
    }
  }
  eye.invertible = Invert(solved, eye.inverse);
  return eye;
}

void ToEyeSpace(const EyeTransform &eye, const float (&clip)[4], float (&position)[3]) {
  float e[4] = {clip[0], clip[1], clip[2], clip[3]};
  if (eye.invertible) {
    const float in[4] = {clip[0], clip[1], eye.perspective ? clip[3] : clip[2],
                         eye.perspective ? 1.0f : clip[3]};
    const float *m = eye.inverse.m;
    for (int c = 0; c < 4; ++c) {
      e[c] = in[0] * m[c] + in[1] * m[4 + c] + in[2] * m[8 + c] + in[3] * m[12 + c];
    }
  }
  // A homogeneous eye position (a projection scaled by the perspective
  // normalisation, a depth offset after it) is divided back to w = 1.
  const float w = eye.invertible && std::fabs(e[3]) > 1e-20f ? e[3] : 1.0f;
  for (int c = 0; c < 3; ++c) position[c] = Finite(e[c] / w);
}

// The projection's place in the recording, added when new.
int32_t ProjectionIndex(WorldRecording &r, const Matrix4 &projection) {
  for (size_t i = r.Projections.size(); i-- > 0;) {
    if (std::memcmp(&r.Projections[i].matrix, &projection, sizeof projection) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  r.Projections.push_back({projection, 0});
  return static_cast<int32_t>(r.Projections.size() - 1);
}

// A new number for the pass's stamps; when they come round none may pass
// for it.
uint32_t NextPassNumber() {
  WorldExportState &w = World();
  if (++w.PassNumber == 0) {
    std::fill(std::begin(w.Stamp), std::end(w.Stamp), 0u);
    w.PassNumber = 1;
  }
  return w.PassNumber;
}

void ClearRecording(WorldRecording &r) {
  r.Vertices.clear();
  r.Indices.clear();
  r.Passes.clear();
  r.Textures.clear();
  r.Projections.clear();
  r.BoundTexture = -1;
  std::memset(r.FlatCounts, 0, sizeof r.FlatCounts);
  r.PresentedSlot = -1;
  r.PassesLeftOut = 0;
  r.TexturesLeftOut = 0;
}

void FinishWorld() {
  WorldRecording &r = World().Recording;
  std::string error;
  std::string path;
  try {
    path = WriteNumberedWorld(r, error);
  } catch (const std::bad_alloc &) {
    error = "out of memory";
  }
  if (path.empty()) {
    ReportToUser("the VRML world could not be written: " + error, true);
  } else {
    ReportToUser("VRML world of the frame written to " + path, false);
  }
}

}  // namespace

void RecordWorldPass(int32_t count, bool textured) {
  WorldExportState &w = World();
  WorldRecording &r = w.Recording;
  if (count <= 0) return;
  const int32_t slot = rs.framebuffer.CurrentSlot;
  if (r.Vertices.size() + static_cast<size_t>(count) > kMaxWorldVertices) {
    ++r.PassesLeftOut;
    return;
  }
  try {
    WorldPass pass;
    pass.slot = slot;
    pass.texture = textured ? r.BoundTexture : -1;
    pass.projection = ProjectionIndex(r, rs.matrices.Projection);
    pass.firstVertex = static_cast<uint32_t>(r.Vertices.size());
    pass.firstIndex = static_cast<uint32_t>(r.Indices.size());
    const EyeTransform eye = EyeTransformOf(rs.matrices.Projection);
    const VertexArrayStore &arrays = rt.batch.VertexArrays;
    const uint32_t number = NextPassNumber();
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t record = std::min<uint32_t>(arrays.indices[i], kVertexBufferSize - 1);
      if (w.Stamp[record] != number) {
        w.Stamp[record] = number;
        w.Compact[record] = pass.vertexCount++;
        const DrawVertex &drawn = arrays.vertices[record];
        WorldVertex vertex = {};
        ToEyeSpace(eye, drawn.position, vertex.position);
        // Drawing clamps colours to 0 to 1; so does the world.
        for (int c = 0; c < 3; ++c) vertex.color[c] = std::clamp(Finite(drawn.color[c]), 0.f, 1.f);
        if (textured) {
          vertex.texCoord[0] = Finite(drawn.texCoord[0]);
          vertex.texCoord[1] = Finite(drawn.texCoord[1]);
        }
        r.Vertices.push_back(vertex);
      }
      r.Indices.push_back(w.Compact[record]);
    }
    pass.indexCount = static_cast<uint32_t>(count);
    r.Projections[static_cast<size_t>(pass.projection)].triangles +=
        static_cast<uint32_t>(count) / 3;
    r.Passes.push_back(pass);
  } catch (const std::bad_alloc &) {
    ++r.PassesLeftOut;
  }
}

bool SelectWorldTexture(uint32_t key, uint32_t mode) {
  WorldRecording &r = World().Recording;
  for (size_t i = 0; i < r.Textures.size(); ++i) {
    if (r.Textures[i].key == key && r.Textures[i].mode == mode) {
      r.BoundTexture = static_cast<int32_t>(i);
      return true;
    }
  }
  r.BoundTexture = -1;
  return false;
}

void KeepWorldTexture(const TextureImage &image) {
  if (!RecordingWorld() || SelectWorldTexture(image.key, image.mode)) return;
  WorldRecording &r = World().Recording;
  size_t texels = 0;
  for (const WorldTexture &kept : r.Textures) texels += kept.texels.size();
  const size_t size = size_t{image.width} * image.height;
  if (r.Textures.size() >= kMaxWorldTextures || texels + size > kMaxWorldTexels ||
      (size != 0 && image.texels == nullptr)) {
    ++r.TexturesLeftOut;
    return;
  }
  try {
    WorldTexture texture;
    texture.key = image.key;
    texture.mode = image.mode;
    texture.width = image.width;
    texture.height = image.height;
    texture.clampS = image.clampS;
    texture.clampT = image.clampT;
    texture.texels.assign(image.texels, image.texels + size);
    r.Textures.push_back(std::move(texture));
    r.BoundTexture = static_cast<int32_t>(r.Textures.size() - 1);
  } catch (const std::bad_alloc &) {
    ++r.TexturesLeftOut;
  }
}

void TakeWorldRequest() {
  WorldExportState &w = World();
  const uint32_t fromDialog = std::atomic_ref<uint32_t>(w.Requested).exchange(0);
  const uint32_t on = rs.settings.VRMLOutput != 0;
  // The option as the first task finds it is where it stands, not a change:
  // a file left with the option on exports nothing until it is turned on
  // again.
  const bool turnedOn = w.OptionKnown && on && !w.OptionSeen;
  w.OptionKnown = 1;
  w.OptionSeen = on;
  if (turnedOn || fromDialog != 0) ArmWorlds(1);
}

void ArmWorlds(uint32_t frames) {
  WorldExportState &w = World();
  if (frames == 0 || w.EveryFrame) return;
  frames = std::min(frames, kMaxRequestedWorlds);
  switch (w.Phase) {
    case WorldPhase::Idle:
      w.Phase = WorldPhase::Armed;
      w.WorldsWanted = frames;
      return;
    case WorldPhase::Armed: w.WorldsWanted = std::max(w.WorldsWanted, frames); return;
    case WorldPhase::Recording:
      // The frame being drawn comes first; the frames asked for follow it.
      w.WorldsWanted = std::max(w.WorldsWanted, std::min(frames + 1, kMaxRequestedWorlds));
      return;
  }
}

void NoteWorldPresented(int32_t slot) {
  WorldExportState &w = World();
  switch (w.Phase) {
    case WorldPhase::Idle: return;
    case WorldPhase::Armed:
      // What was drawn before this presentation is not all there: the world
      // is of the next frame, drawn whole from here on.
      ClearRecording(w.Recording);
      w.Phase = WorldPhase::Recording;
      return;
    case WorldPhase::Recording: break;
  }
  w.Recording.PresentedSlot = slot;
  if (w.EveryFrame) {
    std::swap(w.Presented, w.Recording);
    ClearRecording(w.Recording);
    return;
  }
  FinishWorld();
  ClearRecording(w.Recording);
  if (w.WorldsWanted <= 1) {
    w.WorldsWanted = 0;
    w.Phase = WorldPhase::Idle;
    // The memory of a large frame is not kept for the next request.
    w.Recording = {};
  } else {
    --w.WorldsWanted;
  }
}

void StopWorldExport() {
  WorldExportState &w = World();
  if (w.EveryFrame) return;
  w.Phase = WorldPhase::Idle;
  w.WorldsWanted = 0;
  w.Recording = {};
}

void RecordEveryWorld(bool on) {
  WorldExportState &w = World();
  w.EveryFrame = on ? 1 : 0;
  w.Phase = on ? WorldPhase::Recording : WorldPhase::Idle;
  w.WorldsWanted = 0;
  w.Recording = {};
  w.Presented = {};
}

bool WriteLastWorld(const std::string &path, std::string &error) {
  const WorldRecording &presented = World().Presented;
  if (presented.PresentedSlot < 0) {
    error = path + ": no frame has been presented while worlds were recorded";
    return false;
  }
  try {
    return WriteWorldFiles(presented, path, error);
  } catch (const std::bad_alloc &) {
    error = path + ": out of memory";
    return false;
  }
}

void RequestWorldFromDialog() {
  std::atomic_ref<uint32_t>(rt.capture.World.Requested).store(1, std::memory_order_relaxed);
}

}  // namespace kova::capture
