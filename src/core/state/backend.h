// What the drawing backend keeps of the OpenGL state it set, and its count
// of the calls that make a threaded driver stop and wait.
#pragma once

#include <cstdint>

namespace kova {

// Calls that make the driver finish the work it has queued (llvmpipe wakes
// all of its threads and waits for them) or that ask it for state. Counted
// from the load of the library; a benchmark takes differences.
struct RoundTripCounts {
  uint64_t framebufferBinds = 0;  // a framebuffer bound other than the one bound
  uint64_t targetCopies = 0;      // copies out of a target's texture or into one
  uint64_t readBacks = 0;         // pixels read back to the processor
  uint64_t flushes = 0;           // glFlush
  uint64_t finishes = 0;          // glFinish
  uint64_t queries = 0;           // glGet*, glIsEnabled
};

// A value the backend set (or asked for once): known, and what it is.
template <typename T>
struct Shadowed {
  bool known = false;
  T value = {};
};

struct Box4 {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Box4 &) const = default;
};

struct BlendFunction {
  uint32_t source = 0, destination = 0;
  bool operator==(const BlendFunction &) const = default;
};

struct AlphaFunction {
  uint32_t function = 0;
  float reference = 0.0f;
  bool operator==(const AlphaFunction &) const = default;
};

struct DepthRangeValues {
  double nearValue = 0.0, farValue = 1.0;
  bool operator==(const DepthRangeValues &) const = default;
};

struct PolygonOffsetValues {
  float factor = 0.0f, units = 0.0f;
  bool operator==(const PolygonOffsetValues &) const = default;
};

struct ClearColor {
  float rgba[4] = {};
  bool operator==(const ClearColor &) const = default;
};

// The switches the plugin turns, one bit each in GlShadow's enable words.
enum GlCapability : uint32_t {
  kCapBlend,
  kCapAlphaTest,
  kCapDepthTest,
  kCapCullFace,
  kCapScissorTest,
  kCapTexture2D,
  kCapFog,
  kCapPolygonOffsetFill,
  kCapColorLogicOp,
  kCapabilityCount,
};

// The client arrays the plugin enables, one bit each.
enum GlClientArray : uint32_t {
  kArrayVertex,
  kArrayColor,
  kArrayTexCoord,
  kArrayNormal,
  kArrayFogCoord,
  kClientArrayCount,
};

// The OpenGL state as the backend last set it. Nothing is known after a
// reset (a new context, or foreign calls): each value is then set, or asked
// for once, before the shadow is trusted.
struct GlShadow {
  uint32_t enablesKnown = 0;
  uint32_t enablesOn = 0;
  uint32_t arraysKnown = 0;
  uint32_t arraysOn = 0;
  Shadowed<BlendFunction> blend;
  Shadowed<AlphaFunction> alpha;
  Shadowed<bool> depthMask;
  Shadowed<uint32_t> depthFunction;
  Shadowed<DepthRangeValues> depthRange;
  Shadowed<Box4> viewport;
  Shadowed<Box4> scissor;
  Shadowed<ClearColor> clearColor;
  Shadowed<double> clearDepth;
  Shadowed<uint32_t> texture;  // bound to GL_TEXTURE_2D
  Shadowed<uint32_t> matrixMode;
  Shadowed<uint32_t> cullFace;
  Shadowed<uint32_t> shadeModel;
  Shadowed<PolygonOffsetValues> polygonOffset;
  Shadowed<uint32_t> textureEnvMode;  // of the one texture unit in use
  Shadowed<int32_t> packAlignment;
  Shadowed<uint32_t> framebuffer;    // bound
  uint32_t selectedFramebuffer = 0;  // to be bound before the next draw, clear or read
};

struct BackendState {
  GlShadow gl;
  RoundTripCounts counts;
};

}  // namespace kova
