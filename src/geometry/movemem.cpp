// G_MOVEMEM: viewport, light and look-at records and the forced combined
// matrix, read from the segmented address in w1.
#include "core/engine_api.h"
#include "core/memory.h"
#include "geometry/light_trace.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "screen/screen_geometry.h"

namespace kova::geometry {

namespace {

// How a microcode family converts the direction bytes of its two look-at
// records.
enum class LookAtBytes { Unsigned, UnsignedBy255, SignedBy128 };

struct MoveMemoryStyle {
  LookAtBytes lookAtY;  // slot 17
  LookAtBytes lookAtX;  // slot 16
  bool traced;          // light loads printed on standard output
  bool forcedMatrix;    // index 0x9E loads the combined matrix
  bool wideLights;      // the microcode with 16-bit light directions
};

constexpr uint32_t kLookAtXSlot = 16;
constexpr uint32_t kLookAtYSlot = 17;
// Microcode whose light records may carry 16-bit directions.
constexpr uint32_t kWideLightMicrocode = 0xDAA0DF73;

float Byte255(uint32_t address) { return mem::Rdram8(address) / 255.0f; }
float Signed8(uint32_t address) { return static_cast<int8_t>(mem::Rdram8(address)); }

void SetColor(float *color, uint32_t address) {
  color[0] = Byte255(address);
  color[1] = Byte255(address + 1);
  color[2] = Byte255(address + 2);
  color[3] = 1.0f;
}

void SetDirection(float *direction, float x, float y, float z) {
  direction[0] = x;
  direction[1] = y;
  direction[2] = z;
  direction[3] = 1.0f;
}

// Colour at 0, copy at 4, signed direction bytes at 8. One microcode marks
// records with 16-bit directions by byte 3 = 8 and byte 7 = 0xFF.
void LoadLightRecord(uint32_t slot, uint32_t a, bool wideLights) {
  Light &light = rs.vertices.LightTable[slot];
  SetColor(light.color, a);
  SetColor(light.copy, a + 4);
  if (wideLights && rs.settings.MicrocodeChecksum == kWideLightMicrocode &&
      mem::Rdram8(a + 3) == 8 && mem::Rdram8(a + 7) == 0xFF) {
    const auto wide = [a](uint32_t offset) {
      return static_cast<int16_t>(mem::Rdram16(a + offset)) / 32767.0f;
    };
    SetDirection(light.direction, wide(8), wide(10), wide(12));
  } else {
    SetDirection(light.direction, Signed8(a + 8) / 127.0f, Signed8(a + 9) / 127.0f,
                 Signed8(a + 10) / 127.0f);
  }
  rs.vertices.LightsDirty = 1;
}

float LookAtComponent(uint32_t address, LookAtBytes bytes) {
  switch (bytes) {
    case LookAtBytes::Unsigned: return mem::Rdram8(address);
    case LookAtBytes::UnsignedBy255: return Byte255(address);
    default: return Signed8(address) / 128.0f;
  }
}

void LoadLookAt(uint32_t slot, uint32_t a, LookAtBytes bytes) {
  Light &record = rs.vertices.LightTable[slot];
  SetColor(record.color, a);
  SetColor(record.copy, a + 4);
  SetDirection(record.direction, LookAtComponent(a + 8, bytes), LookAtComponent(a + 9, bytes),
               LookAtComponent(a + 10, bytes));
}

// The F3D-style command: index in w0 bits 16 to 23.
void MoveMemoryF3D(const MoveMemoryStyle &style) {
  const uint32_t a = ResolveSegment(rs.engine.w1);
  const uint32_t p = (rs.engine.w0 >> 16) & 0xFF;
  if (p >= 0x86 && p <= 0x94 && (p & 1) == 0) {  // G_MV_L0 ... G_MV_L7
    const uint32_t slot = (p - 0x86) / 2;
    LoadLightRecord(slot, a, style.wideLights);
    if (style.traced) TraceLightLoad(slot, a);
    return;
  }
  switch (p) {
    case 0x80:  // G_MV_VIEWPORT
      LoadViewport(a);
      break;
    case 0x82:  // G_MV_LOOKATY
      LoadLookAt(kLookAtYSlot, a, style.lookAtY);
      break;
    case 0x84:  // G_MV_LOOKATX
      LoadLookAt(kLookAtXSlot, a, style.lookAtX);
      break;
    case 0x9E:
      if (style.forcedMatrix) {
        ForceCombined(DecodeFixedMatrix(a));
        // The three commands that follow belong to the matrix load.
        SkipCommands(3);
      }
      break;
    default: break;
  }
}

// Light records follow 48 bytes of look-at data, 24 bytes apart.
bool LightSlot_Family4(uint32_t offset, uint32_t &slot) {
  if (offset < 48 || (offset - 48) / 24 > 16) return false;
  slot = (offset - 48) / 24;
  return true;
}

void LoadFamily7Light(uint32_t slot, uint32_t a) {
  Light &light = rs.vertices.LightTable[slot];
  for (uint32_t i = 0; i < 4; ++i) {
    light.color[i] = Byte255(a + i);
    light.copy[i] = Byte255(a + 4 + i);
  }
  SetDirection(light.direction, Signed8(a + 8) / 127.0f, Signed8(a + 9) / 127.0f,
               Signed8(a + 10) / 127.0f);
}

}  // namespace

// Eight signed 16-bit values with two fraction bits: scale x, y, z, w, then
// translation x, y, z, w.
void LoadViewport(uint32_t address) {
  ViewportRecord v;
  for (uint32_t i = 0; i < 4; ++i) {
    v.scale[i] = static_cast<int16_t>(mem::Rdram16(address + 2 * i)) / 4.0f;
    v.translate[i] = static_cast<int16_t>(mem::Rdram16(address + 8 + 2 * i)) / 4.0f;
  }
  screen::LoadViewportRecord(v);
}

void MoveMemory_Family0() {
  MoveMemoryF3D({LookAtBytes::Unsigned, LookAtBytes::UnsignedBy255, false, false, false});
}

void MoveMemory_Family1() {
  MoveMemoryF3D({LookAtBytes::UnsignedBy255, LookAtBytes::SignedBy128, true, true, false});
}

void MoveMemory_Family2() {
  MoveMemoryF3D({LookAtBytes::UnsignedBy255, LookAtBytes::UnsignedBy255, false, false, true});
}

void MoveMemory_Family5() {
  MoveMemoryF3D({LookAtBytes::UnsignedBy255, LookAtBytes::SignedBy128, false, false, false});
}

// The later command: index in w0 bits 0 to 7.
void MoveMemory_Family4() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t a = ResolveSegment(rs.engine.w1);
  uint32_t slot;
  switch (w0 & 0xFF) {
    case 8:  // G_MV_VIEWPORT
      LoadViewport(a);
      break;
    case 10:  // G_MV_LIGHT
      if (LightSlot_Family4(((w0 >> 8) & 0xFF) * 8, slot)) LoadLightRecord(slot, a, true);
      break;
    case 14:  // G_MV_MATRIX
      ForceCombined(DecodeFixedMatrix(a));
      break;
    default: break;
  }
}

void MoveMemory_Family7() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t a = ResolveSegment(rs.engine.w1);
  uint32_t slot;
  switch (w0 & 0xFF) {
    case 8: LoadViewport(a); break;
    case 10:
      if (LightSlot_Family4((w0 >> 6) & 0x3FF, slot)) LoadFamily7Light(slot, a);
      break;
    case 14: rs.vertices.NormalBase = a; break;
    default: break;
  }
}

}  // namespace kova::geometry
