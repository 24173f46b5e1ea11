// The drawing backend: the one room that keeps a shadow of the OpenGL state
// and counts the calls that make the driver stop and wait. The rooms above
// say what they need; a value is handed to OpenGL only when it differs from
// what was last set, and the driver is never asked what the plugin set
// itself.
#pragma once

#include <cstdint>

#include "core/gl.h"
#include "core/render_state.h"

namespace kova::backend {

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
void SetClearColour(float red, float green, float blue, float alpha);
ClearColour CurrentClearColour();
void SetClearDepth(double depth);
void SetCullFace(GLenum face);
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
bool AttachTarget(GLuint framebuffer, GLuint colour, GLuint depth);
// glClear of the selected framebuffer.
void Clear(GLbitfield mask);
// Clears the box alone (OpenGL's window coordinates), the scissor in effect
// aside and left as it was; with colour and depth given, not those in
// effect. The whole of a target of width x height is cleared without a
// scissor, which most drivers do as a fill of memory.
struct ClearRequest {
  GLbitfield mask = 0;
  Box4 box;
  ClearColour colour;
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
void Begin(GLenum mode);

}  // namespace kova::backend
