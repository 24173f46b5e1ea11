// The shadow of the OpenGL state: each setter hands a value to OpenGL only
// when it differs from the one last set. A value not yet known (after a new
// context, or after foreign calls) is set, or asked for once.
#include <algorithm>

#include "backend/backend.h"
#include "core/runtime.h"

namespace kova::backend {

namespace {

// Indexed by GlCapability, whose value is also the bit number in enablesKnown and enablesOn, so a
// new switch must take the same place here as in the enum.
constexpr GLenum kCapabilities[kCapabilityCount] = {
    GL_BLEND,      GL_ALPHA_TEST, GL_DEPTH_TEST,          GL_CULL_FACE,      GL_SCISSOR_TEST,
    GL_TEXTURE_2D, GL_FOG,        GL_POLYGON_OFFSET_FILL, GL_COLOR_LOGIC_OP,
};

// Fog coordinates (OpenGL 1.4), not in GL/gl.h 1.x.
constexpr GLenum kFogCoordinateArray = 0x8457;
// Indexed by GlClientArray in the same way, with the bits in arraysKnown and arraysOn.
constexpr GLenum kClientArrays[kClientArrayCount] = {
    GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY, kFogCoordinateArray,
};

// The one shadow that the setters and queries here share, and that SetPassState reads directly. An
// OpenGL call made around these functions leaves it wrong until ForgetGlState.
GlShadow &Shadow() { return rt.backend.gl; }

uint32_t Bit(uint32_t index) { return 1u << index; }

// Stores one switch of a pair of words (known, on) and says whether OpenGL
// must hear it.
bool SwitchChanges(uint32_t &known, uint32_t &on, uint32_t bit, bool value) {
  // An unknown switch always counts as changed, whatever its on bit says. For bit 8 with known 0
  // and value false, known becomes 8, on stays clear, and OpenGL is told once; the same call again
  // stops here.
  if ((known & bit) && ((on & bit) != 0) == value) return false;
  known |= bit;
  on = value ? on | bit : on & ~bit;
  return true;
}

// Stores the value and says whether OpenGL must hear it.
template <typename T>
bool Changes(Shadowed<T> &shadowed, const T &value) {
  // The new value is recorded before OpenGL has it, so a caller that gets true must make the
  // matching call at once.
  if (shadowed.known && shadowed.value == value) return false;
  shadowed.known = true;
  shadowed.value = value;
  return true;
}

// For single values the shadow lacks. Each use is counted through CountQuery, and the callers
// store the answer so that the next read needs no query.
GLint QueryInteger(GLenum name) {
  CountQuery();
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// A box of the shadow, asked for once when it is not known.
Box4 KnownBox(Shadowed<Box4> &shadowed, GLenum name) {
  if (!shadowed.known) {
    CountQuery();
    GLint box[4] = {};
    glGetIntegerv(name, box);
    shadowed = {true, {box[0], box[1], box[2], box[3]}};
  }
  return shadowed.value;
}

}  // namespace

// After this, each setter reaches OpenGL once more and each getter asks again. The selected
// framebuffer is carried over because it is the backend's own choice, applied when something is
// drawn, and not a value to be read back.
void ForgetGlState() {
  GlShadow &gl = Shadow();
  const uint32_t selected = gl.selectedFramebuffer;
  gl = {};
  gl.selectedFramebuffer = selected;
}

void SetCapability(GlCapability capability, bool on) {
  GlShadow &gl = Shadow();
  if (!SwitchChanges(gl.enablesKnown, gl.enablesOn, Bit(capability), on)) return;
  (on ? glEnable : glDisable)(kCapabilities[capability]);
}

// Asks OpenGL only while the bit is unknown and stores the answer, so a later SetCapability to the
// same value costs nothing.
bool CapabilityOn(GlCapability capability) {
  GlShadow &gl = Shadow();
  const uint32_t bit = Bit(capability);
  if (!(gl.enablesKnown & bit)) {
    CountQuery();
    const bool on = glIsEnabled(kCapabilities[capability]) == GL_TRUE;
    gl.enablesKnown |= bit;
    gl.enablesOn = on ? gl.enablesOn | bit : gl.enablesOn & ~bit;
  }
  return (gl.enablesOn & bit) != 0;
}

// The loop is there for its side effect: it makes every bit known. Without it, a switch that was
// never set would be saved as off and wrongly turned off on restore.
Enables SaveEnables() {
  for (uint32_t c = 0; c < kCapabilityCount; ++c) CapabilityOn(static_cast<GlCapability>(c));
  return {Shadow().enablesOn};
}

void RestoreEnables(Enables saved) {
  for (uint32_t c = 0; c < kCapabilityCount; ++c) {
    SetCapability(static_cast<GlCapability>(c), (saved.on & Bit(c)) != 0);
  }
}

// Fills the gaps in the shadow, then hands the shadow over as the saved state. The getters called
// without using their result do that filling; fields without a getter are asked for in place.
// Shade model, polygon offset, texture environment, pack alignment and client arrays are not asked
// for, and RestoreDrawingState does not set them.
DrawingState SaveDrawingState() {
  SaveEnables();
  GlShadow &gl = Shadow();
  if (!gl.blend.known) {
    gl.blend = {true,
                {static_cast<uint32_t>(QueryInteger(GL_BLEND_SRC)),
                 static_cast<uint32_t>(QueryInteger(GL_BLEND_DST))}};
  }
  CurrentAlphaFunction();
  DepthMaskOn();
  if (!gl.depthFunction.known) {
    gl.depthFunction = {true, static_cast<uint32_t>(QueryInteger(GL_DEPTH_FUNC))};
  }
  if (!gl.depthRange.known) {
    CountQuery();
    // Starts from OpenGL's initial range, which stays if the query writes nothing.
    GLdouble range[2] = {0.0, 1.0};
    glGetDoublev(GL_DEPTH_RANGE, range);
    gl.depthRange = {true, {range[0], range[1]}};
  }
  CurrentViewport();
  CurrentScissor();
  CurrentClearColor();
  if (!gl.clearDepth.known) {
    CountQuery();
    GLdouble depth = 1.0;
    glGetDoublev(GL_DEPTH_CLEAR_VALUE, &depth);
    gl.clearDepth = {true, depth};
  }
  BoundTexture();
  CurrentMatrixMode();
  if (!gl.cullFace.known) {
    gl.cullFace = {true, static_cast<uint32_t>(QueryInteger(GL_CULL_FACE_MODE))};
  }
  return {gl};
}

// Expects a state from SaveDrawingState, as the known flags are not looked at again. Going through
// the setters keeps the shadow in step and sends only what has changed since the save.
void RestoreDrawingState(const DrawingState &saved) {
  const GlShadow &s = saved.shadow;
  RestoreEnables({s.enablesOn});
  SetBlendFunction(s.blend.value.source, s.blend.value.destination);
  SetAlphaFunction(s.alpha.value.function, s.alpha.value.reference);
  SetDepthMask(s.depthMask.value);
  SetDepthFunction(s.depthFunction.value);
  SetDepthRange(s.depthRange.value.nearValue, s.depthRange.value.farValue);
  const Box4 &v = s.viewport.value;
  SetViewport(v.x, v.y, v.width, v.height);
  const Box4 &b = s.scissor.value;
  SetScissor(b.x, b.y, b.width, b.height);
  const float *rgba = s.clearColor.value.rgba;
  SetClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  SetClearDepth(s.clearDepth.value);
  BindTexture(s.texture.value);
  SetMatrixMode(s.matrixMode.value);
  SetCullFace(s.cullFace.value);
  // Only the choice is put back, with no bind here; ApplyFramebuffer sees to that before the next
  // drawing.
  Shadow().selectedFramebuffer = s.selectedFramebuffer;
}

void SetClientArray(GlClientArray array, bool on) {
  GlShadow &gl = Shadow();
  if (!SwitchChanges(gl.arraysKnown, gl.arraysOn, Bit(array), on)) return;
  (on ? glEnableClientState : glDisableClientState)(kClientArrays[array]);
}

// Source and destination are shadowed as a pair, so a change in either one sends both.
void SetBlendFunction(GLenum source, GLenum destination) {
  if (Changes(Shadow().blend, BlendFunction{source, destination})) {
    glBlendFunc(source, destination);
  }
}

void SetAlphaFunction(GLenum function, float reference) {
  if (Changes(Shadow().alpha, AlphaFunction{function, reference})) {
    glAlphaFunc(function, reference);
  }
}

AlphaFunction CurrentAlphaFunction() {
  Shadowed<AlphaFunction> &alpha = Shadow().alpha;
  // Function and reference share one known flag, so both are read together, and the pair counts as
  // a single query.
  if (!alpha.known) {
    CountQuery();
    GLint function = GL_ALWAYS;
    GLfloat reference = 0.0f;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &function);
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    alpha = {true, {static_cast<uint32_t>(function), reference}};
  }
  return alpha.value;
}

void SetDepthMask(bool on) {
  if (Changes(Shadow().depthMask, on)) glDepthMask(on ? GL_TRUE : GL_FALSE);
}

bool DepthMaskOn() {
  Shadowed<bool> &mask = Shadow().depthMask;
  if (!mask.known) {
    CountQuery();
    GLboolean on = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &on);
    mask = {true, on == GL_TRUE};
  }
  return mask.value;
}

void SetDepthFunction(GLenum function) {
  if (Changes(Shadow().depthFunction, static_cast<uint32_t>(function))) glDepthFunc(function);
}

void SetDepthRange(double nearValue, double farValue) {
  if (Changes(Shadow().depthRange, DepthRangeValues{nearValue, farValue})) {
    glDepthRange(nearValue, farValue);
  }
}

void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (Changes(Shadow().viewport, Box4{x, y, width, height})) glViewport(x, y, width, height);
}

Box4 CurrentViewport() { return KnownBox(Shadow().viewport, GL_VIEWPORT); }

void SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (Changes(Shadow().scissor, Box4{x, y, width, height})) glScissor(x, y, width, height);
}

Box4 CurrentScissor() { return KnownBox(Shadow().scissor, GL_SCISSOR_BOX); }

void SetClearColor(float red, float green, float blue, float alpha) {
  if (Changes(Shadow().clearColor, ClearColor{{red, green, blue, alpha}})) {
    glClearColor(red, green, blue, alpha);
  }
}

ClearColor CurrentClearColor() {
  Shadowed<ClearColor> &color = Shadow().clearColor;
  if (!color.known) {
    CountQuery();
    // The query writes straight into the shadow's own array, so no copy has to be stored
    // afterwards.
    color.known = true;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, color.value.rgba);
  }
  return color.value;
}

void SetClearDepth(double depth) {
  if (Changes(Shadow().clearDepth, depth)) glClearDepth(depth);
}

void SetCullFace(GLenum face) {
  if (Changes(Shadow().cullFace, static_cast<uint32_t>(face))) glCullFace(face);
}

void SetShadeModel(GLenum model) {
  if (Changes(Shadow().shadeModel, static_cast<uint32_t>(model))) glShadeModel(model);
}

// Not shadowed, like the hint below: each call goes to OpenGL, and neither is part of a saved
// drawing state.
void SetFrontFace(GLenum face) { glFrontFace(face); }

void SetPerspectiveCorrectionHint(GLenum hint) { glHint(GL_PERSPECTIVE_CORRECTION_HINT, hint); }

void SetPolygonOffset(float factor, float units) {
  if (Changes(Shadow().polygonOffset, PolygonOffsetValues{factor, units})) {
    glPolygonOffset(factor, units);
  }
}

void SetTextureEnvMode(GLenum mode) {
  if (Changes(Shadow().textureEnvMode, static_cast<uint32_t>(mode))) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(mode));
  }
}

void SetPackAlignment(GLint alignment) {
  // Alignment decides the padding of rows read back. A row of 5 GL_RGB pixels takes 15 bytes at
  // alignment 1 but 16 at alignment 4, so a buffer sized for packed rows needs 1.
  if (Changes(Shadow().packAlignment, static_cast<int32_t>(alignment))) {
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  }
}

void SetMatrixMode(GLenum mode) {
  if (Changes(Shadow().matrixMode, static_cast<uint32_t>(mode))) glMatrixMode(mode);
}

GLenum CurrentMatrixMode() {
  Shadowed<uint32_t> &mode = Shadow().matrixMode;
  if (!mode.known) mode = {true, static_cast<uint32_t>(QueryInteger(GL_MATRIX_MODE))};
  return mode.value;
}

// Follows the GL_TEXTURE_2D binding only. Texture 0 is a value like any other here and unbinds.
void BindTexture(GLuint texture) {
  if (Changes(Shadow().texture, static_cast<uint32_t>(texture))) {
    glBindTexture(GL_TEXTURE_2D, texture);
  }
}

GLuint BoundTexture() {
  Shadowed<uint32_t> &texture = Shadow().texture;
  if (!texture.known) {
    texture = {true, static_cast<uint32_t>(QueryInteger(GL_TEXTURE_BINDING_2D))};
  }
  return texture.value;
}

// OpenGL itself falls back to texture 0 when the bound one is deleted, and the shadow has to
// follow. Otherwise, if 7 were bound, deleted and its name handed out again, BindTexture(7) would
// find 7 in the shadow and skip the bind while OpenGL still had 0.
void DeleteTextures(GLsizei count, const GLuint *textures) {
  if (count <= 0) return;
  Shadowed<uint32_t> &bound = Shadow().texture;
  // An unknown binding stays unknown and is asked for when it is next needed.
  if (bound.known && std::find(textures, textures + count, bound.value) != textures + count) {
    bound.value = 0;
  }
  glDeleteTextures(count, textures);
}

}  // namespace kova::backend
