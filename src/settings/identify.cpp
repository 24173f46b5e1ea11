#include "settings/identify.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "platform/platform.h"
#include "settings/plugin_name.h"
#include "settings/settings_file.h"

namespace kova::settings {

namespace {

// Task header in DMEM: the RDRAM address of the task's microcode.
constexpr uint32_t kMicrocodeAddressOffset = 0xFD0;

// A 16-bit half as the host stores it, at a host offset in RDRAM; 0 past the
// end of the 8 MiB view.
uint16_t HostHalf(uint32_t offset) {
  const mem::View rdram = mem::Rdram();
  if (rdram.base == nullptr || offset > rdram.size - 2) return 0;
  uint16_t half;
  std::memcpy(&half, rdram.base + offset, 2);
  return half;
}

}  // namespace

void CopyCartridgeHeader() {
  SettingsState &s = rs.settings;
  for (uint32_t i = 0; i < sizeof s.HeaderCopy; ++i) s.HeaderCopy[i] = mem::Read8(mem::Header(), i);
  const uint32_t checksum1 = mem::Read32(mem::Header(), mem::kHeaderChecksum1);
  const uint32_t checksum2 = mem::Read32(mem::Header(), mem::kHeaderChecksum2);
  s.CartridgeSwitch = checksum1 == 0x033F4C13 && checksum2 == 0x319EE7A7;
  std::snprintf(s.SectionName, sizeof s.SectionName, "%08X-%08X-C:%02X",
                static_cast<unsigned>(checksum1), static_cast<unsigned>(checksum2),
                static_cast<unsigned>(s.HeaderCopy[mem::kCountryCodeOffset]));
}

void InternalName(char *dest, size_t size) {
  if (size == 0) return;
  // A name that fills the header without a zero ends with the header.
  const uint8_t *name = rs.settings.HeaderCopy + mem::kInternalNameOffset;
  const size_t available = sizeof rs.settings.HeaderCopy - mem::kInternalNameOffset;
  size_t length = 0;
  while (length < available && length < size - 1 && name[length] != 0) ++length;
  std::memcpy(dest, name, length);
  dest[length] = '\0';
}

namespace {

uint32_t ComputeMicrocodeChecksum(uint32_t start) {
  uint32_t r = 0;
  for (uint32_t i = 0; i < kMicrocodeChecksumBytes; i += 2) {
    const uint32_t w = HostHalf(start + i);
    const uint32_t s = i & 0xE;
    uint32_t h = std::rotr(r, static_cast<int>(s + 11)) ^ (w << (s + 7));
    h ^= h >> (27 - s);
    r = std::rotr(h, static_cast<int>(s + 11)) + (w << (s + 1));
  }
  return r;
}

MicrocodeMemo &Memo() { return rt.settings.Microcode; }

}  // namespace

uint32_t MicrocodeChecksum(uint32_t address) {
  const uint32_t start = address & mem::kRdramMask;
  const mem::View rdram = mem::Rdram();
  // Microcode running past the end of RDRAM reads zeros there: summed afresh.
  if (rdram.base == nullptr || uint64_t{start} + kMicrocodeChecksumBytes > rdram.size) {
    return ComputeMicrocodeChecksum(start);
  }
  const uint8_t *bytes = rdram.base + start;
  MicrocodeMemo &memo = Memo();
  if (memo.valid && memo.start == start && std::memcmp(memo.bytes, bytes, sizeof memo.bytes) == 0) {
    return memo.checksum;
  }
  memo.checksum = ComputeMicrocodeChecksum(start);
  memo.start = start;
  std::memcpy(memo.bytes, bytes, sizeof memo.bytes);
  memo.valid = true;
  return memo.checksum;
}

int32_t IdentifyMicrocode() {
  SettingsState &s = rs.settings;
  CopyCartridgeHeader();
  s.MicrocodeChecksum = MicrocodeChecksum(mem::Read32(mem::Dmem(), kMicrocodeAddressOffset));
  std::snprintf(s.ChecksumKey, sizeof s.ChecksumKey, "uCodeCRC-%08X",
                static_cast<unsigned>(s.MicrocodeChecksum));
  ReadAllSettings();
  // A value outside 0 to 8, in "UCode" or in the learnt checksums, comes
  // from a hand edit and names no command table: it counts as not set (the
  // task would draw nothing and say nothing), and the wait names it.
  const int32_t found = s.MicrocodeFamily;
  if (!IsFamily(s.MicrocodeFamily)) s.MicrocodeFamily = -1;

  int32_t byChecksum = BuiltInFamily(s.MicrocodeChecksum);
  if (byChecksum == -1) byChecksum = ReadLearntFamily();
  if (!IsFamily(byChecksum)) byChecksum = -1;

  // The cartridge's own setting wins; a checksum fills it in when it is not
  // set, and a setting for an unknown checksum teaches the checksum.
  if (s.MicrocodeFamily == -1 && byChecksum != -1) s.MicrocodeFamily = byChecksum;
  if (s.MicrocodeFamily != -1 && byChecksum == -1) LearnChecksum();
  if (s.MicrocodeFamily == -1) {
    // A section whose "UCode" is out of range was written by hand: it stays
    // as the user wrote it, for the user to mend.
    if (found == -1) WriteNewCartridge();
    WaitForFamily(found);
  }
  s.LastIdentifiedFamily = SelectedFamily();
  s.MicrocodeFamily = s.LastIdentifiedFamily;
  return s.LastIdentifiedFamily;
}

void ForgetMicrocodeFamily() {
  rs.settings.MicrocodeFamily = -1;
  rs.settings.SavePending = 0;
}

}  // namespace kova::settings
