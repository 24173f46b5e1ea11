// The drawing backend: the one room that calls OpenGL. It keeps the one
// shadow of the OpenGL state, counts the calls that make the driver stop and
// wait, holds the objects the plugin makes, and submits what is drawn. The
// rooms above decide what is drawn and say so in plain records and calls; a
// value is handed to OpenGL only when it differs from what was last set, and
// the driver is never asked what the plugin set itself.
#pragma once

#include <cstdint>
#include <vector>

#include "core/gl.h"
#include "core/render_state.h"
#include "core/state/framebuffer.h"

namespace kova::backend {

// OpenGL 1.2's edge clamping of texture coordinates, not in GL/gl.h 1.x.
inline constexpr GLint kClampToEdge = 0x812F;

// entry_points.cpp

// Looks the entry points beyond OpenGL 1.1 up in the current context, and
// the texture sizes it takes; false when a framebuffer entry point is
// missing.
bool LoadEntryPoints();

// state.cpp

// Forgets the whole shadow: for a new context, or after calls the backend
// did not make (another program's, or a test's). Each value is then set or
// asked for once again.
void ForgetGlState();

void SetCapability(GlCapability capability, bool on);
bool CapabilityOn(GlCapability capability);
// The switches, to be put back as they were after a drawing of one's own.
struct Enables {
  uint32_t on;
};
Enables SaveEnables();
void RestoreEnables(Enables saved);

void SetClientArray(GlClientArray array, bool on);

// Everything the shadow holds, every value known (asked for once where it
// was not), to be put back after a drawing of one's own.
struct DrawingState {
  GlShadow shadow;
};
DrawingState SaveDrawingState();
void RestoreDrawingState(const DrawingState &saved);

void SetBlendFunction(GLenum source, GLenum destination);
void SetAlphaFunction(GLenum function, float reference);
AlphaFunction CurrentAlphaFunction();
void SetDepthMask(bool on);
bool DepthMaskOn();
void SetDepthFunction(GLenum function);
void SetDepthRange(double nearValue, double farValue);
void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
Box4 CurrentViewport();
void SetScissor(int32_t x, int32_t y, int32_t width, int32_t height);
Box4 CurrentScissor();
void SetClearColor(float red, float green, float blue, float alpha);
ClearColor CurrentClearColor();
void SetClearDepth(double depth);
void SetCullFace(GLenum face);
void SetShadeModel(GLenum model);
void SetFrontFace(GLenum face);
void SetPerspectiveCorrectionHint(GLenum hint);
void SetPolygonOffset(float factor, float units);
void SetMatrixMode(GLenum mode);
GLenum CurrentMatrixMode();
// The texture of GL_TEXTURE_2D on the one texture unit in use.
void BindTexture(GLuint texture);
GLuint BoundTexture();
// Deletes textures; a bound one leaves 0 bound, as OpenGL does.
void DeleteTextures(GLsizei count, const GLuint *textures);

// targets.cpp

// The framebuffer the next draw, clear or read goes to. Selecting costs
// nothing: the driver switches (and waits) only when something is drawn,
// cleared or read there.
void SelectFramebuffer(GLuint framebuffer);
GLuint SelectedFramebuffer();
// Binds the selected framebuffer if another is bound. Every draw, clear and
// read of the backend does it first.
void ApplyFramebuffer();
// The framebuffer object's colour and depth textures, and its draw buffer.
bool AttachTarget(GLuint framebuffer, GLuint color, GLuint depth);
// glClear of the selected framebuffer.
void Clear(GLbitfield mask);
// Clears the box alone (OpenGL's window coordinates), the scissor in effect
// aside and left as it was; with colour and depth given, not those in
// effect. The whole of a target of width x height is cleared without a
// scissor, which most drivers do as a fill of memory.
struct ClearRequest {
  GLbitfield mask = 0;
  Box4 box;
  ClearColor color;
  double depth = 1.0;
};
void ClearBox(const ClearRequest &request, int32_t width, int32_t height);
// Copies a box of another framebuffer's colour into the same box size of
// the selected one, pixel for pixel; false where the context cannot.
bool CopyFramebuffer(GLuint source, const Box4 &from, const Box4 &to);
// Pixels of the selected framebuffer, or of a texture, back to the processor.
void ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, GLenum format, GLenum type,
                void *pixels);
void GetTexImage(GLuint texture, GLenum format, GLenum type, void *pixels);
void Flush();
void Finish();
// A query the backend had to make; counted with the round trips.
void CountQuery();

// draw.cpp

// Draws into the selected framebuffer.
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices);

// The faces a pass of triangles culls and how it shades them. Fog is off
// for it unless the pass turns it on itself.
struct PassState {
  bool cullFront = false;
  bool cullBack = false;
  bool flatShading = false;
};
void SetPassState(const PassState &state);

// The matrix of the current matrix mode, for a drawing of one's own.
void LoadIdentity();
void MultiplyOrtho(double left, double right, double bottom, double top, double nearValue,
                   double farValue);
void PushMatrix();
void PopMatrix();

// The colour the next immediate vertices take.
void SetColor(float red, float green, float blue, float alpha);

// One vertex drawn at once; s and t are read only by a textured draw.
struct ImmediateVertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float s = 0.0f, t = 0.0f;
};
// One primitive drawn at once into the selected framebuffer. The driver
// keeps one vertex layout per kind of primitive it is handed (positions of
// two or three coordinates, texture coordinates, a colour given inside the
// primitive), and each new layout costs it a compile: each drawing keeps
// the kind it has.
struct ImmediateDraw {
  GLenum mode = GL_QUADS;
  const ImmediateVertex *vertices = nullptr;
  int32_t count = 0;
  int32_t positionSize = 3;  // 2: x and y alone, z taken as 0
  bool textured = false;
  // A colour of colorSize (3 or 4) bytes given inside the primitive;
  // without it, the colour set before.
  const uint8_t *colorBytes = nullptr;
  int32_t colorSize = 4;
};
void DrawImmediate(const ImmediateDraw &draw);

// Where a batch's vertex records lie: interleaved position (4 floats),
// colour (4 floats) and texture coordinates (2 floats), and the fog
// coordinates apart.
struct VertexArrayLayout {
  GLsizei stride = 0;
  const float *positions = nullptr;
  const float *colors = nullptr;
  const float *texCoords = nullptr;
  const float *fog = nullptr;
};
// Points the client arrays at the records; they belong to the framebuffer
// bound when they are set.
void SetVertexArrays(const VertexArrayLayout &layout);

// Per-vertex fog coordinates: false where the context has none.
bool HasFogCoordinates();
// Linear fog over the fog coordinate, from start (none) to end (the colour
// alone).
void SetLinearFog(float start, float end, const float (&color)[4]);
void SetFogColor(const float (&color)[4]);

// textures.cpp: texture objects and their uploads, into the bound texture.

GLuint CreateTexture();
struct TextureSampling {
  GLint wrapS = GL_REPEAT;
  GLint wrapT = GL_REPEAT;
  GLint minFilter = GL_LINEAR;
  GLint magFilter = GL_LINEAR;
};
void SetTextureSampling(const TextureSampling &sampling);
void SetTextureEnvMode(GLenum mode);
// The bound texture's storage, filled from pixels (or undefined for null).
struct TextureImage {
  GLint internalFormat = GL_RGBA;
  GLsizei width = 0;
  GLsizei height = 0;
  GLenum format = GL_RGBA;
  GLenum type = GL_UNSIGNED_BYTE;
  const void *pixels = nullptr;
};
void StoreTexture(const TextureImage &image);
// The whole of the bound texture's storage replaced by pixels.
void ReplaceTexture(const TextureImage &image);
// Whether the context takes a texture of this size as it is (textures of
// any size, up to its largest).
bool TakesTextureSize(uint32_t width, uint32_t height);
// Errors of calls whose failure is no one's concern, at most count of them.
void ClearErrors(int32_t count);
void SetPackAlignment(GLint alignment);
void SetDrawBuffer(GLenum buffer);
void SetReadBuffer(GLenum buffer);

// objects.cpp: the OpenGL objects the plugin made, by what they serve. They
// belong to the context: when it goes, they are forgotten.

// One render target: its framebuffer object and the textures it draws into.
struct TargetObjects {
  GLuint framebuffer = 0;
  GLuint color = 0;
  GLuint depth = 0;
};

// The picture as the window showed it, drawn again into a texture of its
// own when it is asked for.
struct KeptPictureObjects {
  GLuint texture = 0;
  GLuint framebuffer = 0;  // draws into texture
  int32_t width = 0;       // the size texture was made with
  int32_t height = 0;
};

struct GlObjects {
  TargetObjects targets[kColorImageSlots];
  GLuint backgrounds[kColorImageSlots] = {};  // one background texture per target
  KeptPictureObjects kept;
  // The texture cache's textures, by 1 + index of their cache entry.
  std::vector<GLuint> cachedTextures;
};

// The objects of the context in use.
const GlObjects &Objects();
// Forgets every object, for a context that went (or a new load state).
void ForgetObjects();

// Makes the target's framebuffer and textures of width x height; false when
// the framebuffer is not complete.
bool CreateTarget(int32_t slot, int32_t width, int32_t height);
// New storage of width x height for the target's textures.
void SizeTarget(int32_t slot, int32_t width, int32_t height);
bool HasTarget(int32_t slot);
// The targets' framebuffers go with the context.
void ForgetTargets();
// The target's framebuffer for the next draw, clear or read.
void SelectTarget(int32_t slot);
void BindTargetColor(int32_t slot);
// A box of the target's colour into the same box size of the selected
// framebuffer; false where the context cannot.
bool CopyTarget(int32_t slot, const Box4 &from, const Box4 &to);

// The slot's background texture, bound; made of width x height texels the
// first time, and its texels replaced when they changed.
void BindBackground(int32_t slot, bool create, bool changed, const TextureImage &image);

// The kept picture's texture at width x height and its framebuffer,
// selected for drawing; false without them.
bool SelectKeptPicture(int32_t width, int32_t height);
bool HasKeptPicture();
// The kept picture as rows of RGB bytes, bottom up, without padding.
void ReadKeptPicture(void *pixels);

// A texture of the cache's entry, made and bound.
void CreateCachedTexture(uint32_t link);
void BindCachedTexture(uint32_t link);
void DeleteCachedTexture(uint32_t link);
// Deletes the textures of every entry.
void DeleteCachedTextures();
// Forgets them without deleting them (their context went).
void ForgetCachedTextures();

}  // namespace kova::backend
