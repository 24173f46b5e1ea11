// Loading 32 vertices through G_VTX, with and without lighting.
#include <benchmark/benchmark.h>

#include "core/render_state.h"
#include "geometry/vertex.h"
#include "geometry_data.h"
#include "kova/plugin.h"
#include "test_host.h"

namespace kova::test {
namespace {

constexpr uint32_t kVerticesAt = 0x10000;
constexpr uint32_t kVertexCount = 32;

// The setup runs once, outside the timing; the loop measures the load and its two flag writes. The
// three benchmarks differ only in geometryMode, so their times can be compared directly.
void LoadThirtyTwoVertices(benchmark::State &state, uint32_t geometryMode) {
  ResetRenderState();
  TestHost host;
  InitiateGFX(host.Info());
  for (uint32_t k = 0; k < kVertexCount; ++k) {
    // Differs per vertex. k * 7 reaches 217 at most and fits the byte, while 90 - n goes below
    // zero from k = 13 and wraps: 90 - 91 becomes 255.
    const auto n = static_cast<uint8_t>(k * 7);
    PokeVertex(host.rdram, kVerticesAt + 16 * k,
               {static_cast<int16_t>(k),
                static_cast<int16_t>(-k),
                100,
                0,
                32,
                64,
                {n, static_cast<uint8_t>(90 - n), 60, 255}});
  }
  // A perspective-like combined matrix and three lights plus ambient.
  for (Matrix4 &m : rs.matrices.ModelviewStack) m = kIdentityMatrix;
  rs.matrices.Projection = kIdentityMatrix;
  rs.matrices.Projection.m[11] = -1.0f;
  rs.matrices.Projection.m[14] = -2.0f;
  rs.matrices.CombinedDirty = 1;
  rs.vertices.LightCount = 3;
  // Four entries for a count of three, the ambient one last. The i % 3 points lights 0 to 2 along
  // x, y and z, and entry 3 along x again.
  for (uint32_t i = 0; i <= 3; ++i) {
    Light &light = rs.vertices.LightTable[i];
    light.color[0] = light.color[1] = light.color[2] = 0.3f;
    light.direction[i % 3] = 1.0f;
  }
  rs.vertices.GeometryMode = geometryMode;
  // The count goes in at bit 12 and the end slot at bit 1, giving 0x01020040. Both are 32, so the
  // load starts at slot 0 and fills slot 31, which the loop reads.
  rs.engine.w0 = 0x01000000 | (kVertexCount << 12) | (kVertexCount << 1);  // family 4 G_VTX
  rs.engine.w1 = kVerticesAt;
  for (auto _ : state) {
    rs.matrices.CombinedDirty = 1;  // every load recomputes the combined matrix
    rs.vertices.LightsDirty = 1;    // and, when lit, the light directions
    geometry::LoadVertices_Family4();
    benchmark::DoNotOptimize(rs.vertices.VertexBuffer[kVertexCount - 1]);
  }
  // Counts vertices rather than loads.
  state.SetItemsProcessed(state.iterations() * kVertexCount);
}

void BM_LoadThirtyTwoVerticesUnlit(benchmark::State &state) { LoadThirtyTwoVertices(state, 0); }
void BM_LoadThirtyTwoVerticesLit(benchmark::State &state) {
  LoadThirtyTwoVertices(state, kGeometryLighting);
}
// Sets the lighting bit too, so the difference from the lit run is what texture generation adds.
void BM_LoadThirtyTwoVerticesLitWithTextureGeneration(benchmark::State &state) {
  LoadThirtyTwoVertices(state, kGeometryLighting | kGeometryTextureGen);
}
BENCHMARK(BM_LoadThirtyTwoVerticesUnlit);
BENCHMARK(BM_LoadThirtyTwoVerticesLit);
BENCHMARK(BM_LoadThirtyTwoVerticesLitWithTextureGeneration);

}  // namespace
}  // namespace kova::test
