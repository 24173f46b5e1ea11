// The driver's own floor: a minimal OpenGL program that draws the triangles
// of BM_WholeFrame's frames (frame_bench.cpp) at the same size, with none of
// the plugin's code: a target of the 640 x 480 window's size, its colour
// cleared as the frame's fill clears it and its depth whole, each vertex
// load of the frame one draw of its grid under its group's texture, then
// the target shown in the window by a copy, and the window swapped; each
// frame ends with glFinish, as the frame benchmark's do. Wall and processor
// time of the whole process (llvmpipe's threads included) per frame, to set
// beside BM_WholeFrame/.../window; /square does the same on a 1024 x 1024
// target shown by a quad drawn with linear filtering, beside
// BM_WholeFrame/.../square; /direct draws into the window itself, with no
// target and nothing to show, the least a frame can cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/gl_extensions.h"
#include "core/gl.h"
#include "platform/platform.h"

namespace kova::test {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSquare = 1024;

// Where the frame is drawn and how it is shown.
enum class Target { Window, Square, Direct };
constexpr int kTextureSide = 32;

// The frame benchmark's frames: groups of vertex loads, each load an 8 x 4
// grid (42 triangles) in one of 10 x 10 cells of the 320 x 240 screen.
struct FloorFrame {
  int groups;
  int loadsPerGroup;
};
constexpr FloorFrame kLight = {1, 5};
constexpr FloorFrame kHeavy = {100, 1};
constexpr int kColumns = 8, kRows = 4;

struct Vertex {
  float x, y, z, w;
  float r, g, b, a;
  float s, t;
};

struct Floor {
  platform::GlContext gl;
  GLuint framebuffer = 0;
  GLuint color = 0;
  GLuint depth = 0;
  std::vector<GLuint> textures;
  std::vector<Vertex> vertices;   // kColumns * kRows per load
  std::vector<uint16_t> indices;  // one grid's, the same for every load
  int loads = 0;
};

GLuint MakeTexture(int width, int height, GLint internal, GLenum format, GLenum type,
                   const void *pixels, GLint filter) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, type, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return texture;
}

// Load `load`'s grid in clip coordinates: a console pixel (x, y) of the
// 320 x 240 screen, y down, is (x / 160 - 1, 1 - y / 120); depths as the
// frame benchmark gives them, colours as its lighting roughly does.
void AddLoad(Floor &f, int load) {
  const int cellX = 32 * (load % 10), cellY = 24 * (load / 10 % 10);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const float x = static_cast<float>(cellX + c * 31 / (kColumns - 1));
      const float y = static_cast<float>(cellY + r * 23 / (kRows - 1));
      const float z = static_cast<float>((load * 7 + r + c) % 50 - 25) / 100.0f;
      const float shade = 0.6f + 0.05f * static_cast<float>(c - r);
      f.vertices.push_back({x / 160.0f - 1.0f, 1.0f - y / 120.0f, z, 1.0f, shade, shade * 0.9f,
                            shade * 0.8f, 1.0f, static_cast<float>(c) / (kColumns - 1),
                            static_cast<float>(r) / (kRows - 1)});
    }
  }
}

int TargetWidth(Target target) { return target == Target::Square ? kSquare : kWidth; }
int TargetHeight(Target target) { return target == Target::Square ? kSquare : kHeight; }

bool Prepare(Floor &f, const FloorFrame &frame, Target target) {
  if (!platform::CreateGlContext(nullptr, {kWidth, kHeight}, f.gl) ||
      !platform::MakeGlContextCurrent(f.gl)) {
    return false;
  }
  gl::LoadFramebufferEntryPoints();
  const int width = TargetWidth(target), height = TargetHeight(target);
  f.color = MakeTexture(width, height, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, gl::kClampToEdge);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, gl::kClampToEdge);
  f.depth = MakeTexture(width, height, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr,
                        GL_NEAREST);
  gl::GenFramebuffers(1, &f.framebuffer);
  gl::BindFramebuffer(gl::kFramebuffer, f.framebuffer);
  gl::FramebufferTexture(gl::kFramebuffer, gl::kColorAttachment0, f.color, 0);
  gl::FramebufferTexture(gl::kFramebuffer, gl::kDepthAttachment, f.depth, 0);
  const GLenum drawBuffer = gl::kColorAttachment0;
  gl::DrawBuffers(1, &drawBuffer);
  std::vector<uint32_t> texels(kTextureSide * kTextureSide);
  for (int g = 0; g < frame.groups; ++g) {
    for (size_t i = 0; i < texels.size(); ++i) {
      texels[i] = (static_cast<uint32_t>(i) * 0x9E3779B1u + static_cast<uint32_t>(g) * 0x3B1u) |
                  0xFF000000u;
    }
    f.textures.push_back(MakeTexture(kTextureSide, kTextureSide, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE,
                                     texels.data(), GL_LINEAR));
  }
  f.loads = frame.groups * frame.loadsPerGroup;
  for (int load = 0; load < f.loads; ++load) AddLoad(f, load);
  for (int r = 0; r + 1 < kRows; ++r) {
    for (int c = 0; c + 1 < kColumns; ++c) {
      const auto a = static_cast<uint16_t>(r * kColumns + c);
      const auto b = static_cast<uint16_t>(a + kColumns);
      for (uint16_t i : {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1), a,
                         static_cast<uint16_t>(b + 1), b}) {
        f.indices.push_back(i);
      }
    }
  }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDepthFunc(GL_LEQUAL);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  return true;
}

// The target shown over the whole window, its top row at the top.
void DrawPicture(const Floor &f) {
  glBindTexture(GL_TEXTURE_2D, f.color);
  glDisableClientState(GL_COLOR_ARRAY);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(-1.0f, 1.0f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(-1.0f, -1.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(1.0f, 1.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(1.0f, -1.0f);
  glEnd();
  glEnableClientState(GL_COLOR_ARRAY);
}

void DrawFrame(Floor &f, const FloorFrame &frame, Target target) {
  const bool direct = target == Target::Direct;
  const int width = TargetWidth(target), height = TargetHeight(target);
  gl::BindFramebuffer(gl::kFramebuffer, direct ? 0 : f.framebuffer);
  glViewport(0, 0, width, height);
  // The frame's fill of (0, 0) to (319, 239) leaves the last column and row
  // of console pixels: two of the window-sized target's, three columns and
  // four rows of the square one's.
  const int columns = target == Target::Square ? 3 : 2, rows = target == Target::Square ? 4 : 2;
  glClearColor(0.1f, 0.2f, 0.4f, 1.0f);
  glScissor(0, rows, width - columns, height - rows);
  glEnable(GL_SCISSOR_TEST);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  constexpr GLsizei kStride = sizeof(Vertex);
  for (int load = 0; load < f.loads; ++load) {
    const Vertex *grid = &f.vertices[static_cast<size_t>(load) * kColumns * kRows];
    glVertexPointer(4, GL_FLOAT, kStride, &grid->x);
    glColorPointer(4, GL_FLOAT, kStride, &grid->r);
    glTexCoordPointer(2, GL_FLOAT, kStride, &grid->s);
    glBindTexture(GL_TEXTURE_2D, f.textures[static_cast<size_t>(load / frame.loadsPerGroup)]);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(f.indices.size()), GL_UNSIGNED_SHORT,
                   f.indices.data());
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (target == Target::Window) {
    gl::BindFramebuffer(gl::kFramebuffer, 0);
    gl::BindFramebuffer(gl::kReadFramebuffer, f.framebuffer);
    gl::BlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    gl::BindFramebuffer(gl::kReadFramebuffer, 0);
  } else if (target == Target::Square) {
    gl::BindFramebuffer(gl::kFramebuffer, 0);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_TEXTURE_2D);
    DrawPicture(f);
  }
  platform::SwapGlBuffers(f.gl);
  glFinish();
}

void BM_DriverFloor(benchmark::State &state, FloorFrame frame, Target target) {
  Floor f;
  if (!Prepare(f, frame, target) || gl::BlitFramebuffer == nullptr) {
    state.SkipWithError("no OpenGL context with framebuffer copies");
    return;
  }
  for (int i = 0; i < 4; ++i) DrawFrame(f, frame, target);
  for (auto _ : state) DrawFrame(f, frame, target);
  state.SetItemsProcessed(state.iterations());
  state.counters["triangles"] = f.loads * 2 * (kColumns - 1) * (kRows - 1);
  platform::DestroyGlContext(f.gl);
}

const bool kFloorsRegistered = [] {
  const std::pair<const char *, Target> targets[] = {
      {"/window", Target::Window}, {"/square", Target::Square}, {"/direct", Target::Direct}};
  for (const auto &[name, frame] : {std::pair{"light", kLight}, std::pair{"heavy", kHeavy}}) {
    for (const auto &[suffix, target] : targets) {
      const std::string benchmark = std::string("BM_DriverFloor/") + name + suffix;
      benchmark::RegisterBenchmark(benchmark.c_str(), BM_DriverFloor, frame, target)
          ->Unit(benchmark::kMicrosecond)
          ->MeasureProcessCPUTime()
          ->UseRealTime();
    }
  }
  return true;
}();

}  // namespace
}  // namespace kova::test
