// Matrix stacks, the fixed-point matrix format and the matrix commands.
#pragma once

#include <cstdint>

#include "core/render_state.h"

namespace kova::geometry {

// matrix.cpp

// A x B: applies A first, then B, to a row vector.
Matrix4 Multiply(const Matrix4 &a, const Matrix4 &b);
// The 64-byte 15.16 fixed-point matrix at a physical RDRAM address.
Matrix4 DecodeFixedMatrix(uint32_t address);

inline Matrix4 &CurrentModelview() {
  return rs.matrices.ModelviewStack[rs.matrices.ModelviewIndex & (kModelviewDepth - 1)];
}

void LoadModelview(const Matrix4 &m);
void MultiplyModelview(const Matrix4 &m);
void PushAndLoadModelview(const Matrix4 &m);
void PushAndMultiplyModelview(const Matrix4 &m);
void PopModelview();
void LoadProjection(const Matrix4 &m);
void MultiplyProjection(const Matrix4 &m);
void UpdateCombined();
// Runs UpdateCombined only when the combined matrix is stale.
inline void EnsureCombined() {
  if (rs.matrices.CombinedDirty) UpdateCombined();
}
void ForceCombined(const Matrix4 &m);
void MultiplySlotBySlot0(uint32_t slot);
void ResetForMicrocodeLoad();
// Task start: the modelview stack from its first level, the perspective
// normalisation at 1.
void BeginTaskGeometry();
// Cartridge close: the current modelview level back to the identity, the
// stack to its first level, one light, perspective normalisation at 1.
void ResetGeometryAtCartridgeClose();

// matrix_commands.cpp

// Runs the operation a G_MTX parameter selects; p above 7 changes nothing.
// Bits: 1 projection, 2 load, 4 push.
void ApplyMatrixParameter(uint32_t p, const Matrix4 &m);

void MatrixCommand_Family0();  // G_MTX 0x01, families 0 to 3
void MatrixCommand_Family5();  // G_MTX 0x01, four-bit parameter
void MatrixCommand_Family4();  // G_MTX 0xDA, families 4 and 8
void MatrixCommand_Family7();  // G_MTX 0xDA, no light update
// The bare 0xDA opcode word, which runs no matrix operation in families 4 and 8.
bool IsBareMatrixWord(uint32_t w0);

void PopMatrix_Family0();  // G_POPMTX 0xBD, families 0 to 3
void PopMatrix_Family5();  // G_POPMTX 0xBD, families 5 and 6
void PopMatrix_Family4();  // G_POPMTX 0xD8, families 2, 4, 7 and 8
void LoadMicrocode();      // G_LOAD_UCODE, family 1: only the matrix reset

// G_MW_MATRIX: patches two adjacent elements of the combined matrix.
void PatchCombinedMatrix(uint32_t w0, uint32_t w1);

}  // namespace kova::geometry
