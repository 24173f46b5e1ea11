// Vertex pipeline state: the vertex buffer, lights, viewport and the mode
// bits the vertex commands read.
#pragma once

#include <cstdint>

namespace kova {

// One transformed vertex, as triangle commands refer to it by index.
struct SpVertex {
  float x, y, z, w;  // clip space; no clipping or division is done
  uint16_t flag;     // fourth 16-bit word of the input vertex, kept as read
  float s, t;        // 10.5 texel coordinates as integers, or 0..1 when generated
  uint8_t color[4];  // raw bytes: red, green, blue, alpha or normal x, y, z, alpha
  float nx, ny;      // unit normal from the raw bytes, or the generated-texture normal
  float r, g, b, a;  // colour handed to drawing
};

// Loads reach entry 190 at most; the vertex-patch commands name entries far
// beyond and are bounded by this size.
inline constexpr uint32_t kVertexBufferSize = 1077;

struct Light {
  float color[4];           // r, g, b / 255 and 1.0 (family 7: its fourth byte / 255)
  float copy[4];            // the record's second colour; takes no part in lighting
  float direction[4];       // as loaded, fourth component 1.0
  float ModelDirection[4];  // direction in model space, normalised; recomputed lazily
};

// The light-count word of the F3D-style families can set up to this many
// lights; the engine clears larger counts after the command.
inline constexpr uint32_t kMaxLightCount = 100;
// Lighting reads the ambient colour at slot LightCount, so slots 0 to
// kMaxLightCount are all reachable.
inline constexpr uint32_t kLightSlots = kMaxLightCount + 1;

// GeometryMode bits read by the vertex pipeline. G_FOG has the same place in
// the F3D layout and in the later one.
inline constexpr uint32_t kGeometryFog = 0x10000;
inline constexpr uint32_t kGeometryLighting = 0x20000;
inline constexpr uint32_t kGeometryTextureGen = 0x40000;
// GeometryMode's face-culling bits, which the two layouts place apart.
inline constexpr uint32_t kF3dCullFront = 0x1000;
inline constexpr uint32_t kF3dCullBack = 0x2000;
inline constexpr uint32_t kLaterCullFront = 0x200;
inline constexpr uint32_t kLaterCullBack = 0x400;

// The fog factor that gives the fog colour alone; 0 leaves the colour clear.
inline constexpr float kFullFog = 255.0f;

struct VertexState {
  SpVertex VertexBuffer[kVertexBufferSize] = {};
  Light LightTable[kLightSlots] = {};
  uint32_t LightCount = 0;   // directional lights; slot LightCount is the ambient colour
  uint32_t LightsDirty = 0;  // model-space light directions must be recomputed
  float PerspNorm = 0.0f;    // perspective normalisation, read by family 7's transform
  // The G_MW_FOG word's signed halves: the fog factor of a vertex is
  // z / w x FogMultiplier + FogOffset, limited to 0 to kFullFog.
  int16_t FogMultiplier = 0;
  int16_t FogOffset = 0;
  uint32_t GeometryMode = 0;
  // The faces the triangles drawn next cull and whether they shade flat, as
  // the commands last set them: each family reads them from its own bits
  // (family 6 from its triangle lists, family 7's shading at every
  // other-mode word). The pass applies them when it draws.
  uint8_t CullFront = 0;
  uint8_t CullBack = 0;
  uint8_t FlatShading = 0;
  // Family 4, one cartridge: depth clears made by the geometry-mode command
  // since the game last set geometry-mode bit 0x10000.
  uint32_t DepthClearCounter = 0;
  // Family 0: once a four-triangle command has been seen, every 0xB1 is one,
  // for the life of the library.
  uint32_t FourTriangleSeen = 0;
  uint32_t VertexColorBase = 0;  // colour table of family 5's colour-indexed vertices
  // Family 6.
  uint8_t BillboardFlag = 0;  // loaded vertices are offset by entry 0's position
  // Matrix and vertex addresses below 0x2000 are offsets from these bases.
  uint32_t MatrixBase = 0;
  uint32_t VertexBase = 0;
  // Once a base has been set or used, matrix and vertex commands give their
  // slot, count and start entry in other bits. Never cleared.
  uint32_t OffsetsUsed = 0;
  int32_t VertexAppendPosition = 0;  // entry the next vertex load writes first
  uint32_t TrianglesSinceLoad = 0;   // a triangle list ran since the last vertex load
  // The light-load trace of families 1 and 3 in the current task: lines
  // printed, then loads left out once the task has had its share of lines.
  uint32_t TraceLinesPrinted = 0;
  uint32_t TracesLeftOut = 0;
  // Family 7.
  uint32_t AmbientLightIndex = 0;  // slot whose colour is the ambient term
  uint32_t NormalBase = 0;         // RDRAM address of the normal array for texture generation
};

}  // namespace kova
