// Palette checksums and the colour tables the palette converters read.
#include <bit>
#include <iterator>

#include "core/engine_api.h"
#include "core/render_state.h"
#include "texture/texels.h"
#include "texture/tiles.h"

namespace kova::texture {

// Rebuilds what is derived from the 256 palette slots: a checksum of the whole palette with its
// complement, one checksum per bank of 16 slots, and two colour tables. CopyPalette calls it after
// writing slots, since until then the sums and tables describe the old palette.
void RecomputePaletteChecksums() {
  PaletteStore &tlut = rs.textures.Tlut;
  // Every slot is summed and converted, however few were loaded.
  CountWork(WorkKind::ChecksumWord, 2 * std::size(tlut.slots));
  uint32_t whole = 0;
  uint32_t banks[16] = {};
  for (uint32_t slot = 0; slot < 256; ++slot) {
    const uint32_t value = tlut.slots[slot];
    const uint32_t bank = slot >> 4;
    const int column = static_cast<int>(slot & 15);
    const uint32_t high = value << bank;
    const uint32_t low = value << (16 - bank);
    // The rotations make the sum depend on the order of the slots, not only on their values.
    whole = std::rotl(std::rotl(whole, 11) + high, column + 15) ^ low;
    banks[bank] = std::rotr(std::rotl(banks[bank], column + 5) + high, column + 11) ^ low;
  }
  tlut.PaletteCrc = whole;
  tlut.PaletteCrcComplement = ~whole;
  for (uint32_t bank = 0; bank < 16; ++bank) {
    tlut.BankCrc[bank] = banks[bank];
  }
  for (uint32_t slot = 0; slot < 256; ++slot) {
    const uint16_t value = tlut.slots[slot];
    tlut.PaletteRgbaTable[slot] = Rgba5551(value);
    const auto intensity = static_cast<uint8_t>(value >> 8);
    // The high byte is grey, the low byte alpha: 0x80FF gives grey 128 with alpha 255.
    tlut.PaletteIaTable[slot] = {intensity, intensity, intensity, static_cast<uint8_t>(value)};
  }
}

}  // namespace kova::texture
