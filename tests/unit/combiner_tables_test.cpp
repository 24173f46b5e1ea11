// The combiner tables against the hand-made rows and key lists they were
// built from: every listed key and pair is recognised with its row's result,
// and keys and pairs outside the lists give no match.
#include "pixel/combiner_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pixel/combiner.h"

namespace kova::test {
namespace {

// Expected decode of a group of one-cycle keys that share one result, used for colour and alpha
// alike. The flags are spelled as names and turned into bits by Flags() at comparison time, so a
// row can be checked by eye.
struct KeyRow {
  uint32_t passes;
  // Flag names separated by spaces, in any order, without the Use prefix. An empty string means
  // that no flags are set, as in the alpha row for 0xFFF.
  const char *pass1;
  // One-pass rows fill this in too, mostly with the same names as pass1, because the other half of
  // the combiner may need two passes. Colour 0xE4F1 takes one pass and alpha 0xABE two, so the
  // combined result draws two passes and takes its second colour flags from here. Two one-pass
  // colour rows differ between the passes: 0x2212 and 0xFFFF.
  const char *pass2;
  // Keys packed as G_SETCOMBINE leaves them. A colour key is A | B << 4 | C << 8 | D << 13, so
  // 0xE4F1 is A 1, B 15, C 4, D 7. An alpha key is A | B << 3 | C << 6 | D << 9, so 0xF39 is A 1,
  // B 7, C 4, D 7.
  std::vector<uint16_t> keys;
};

// Expected result for a second cycle after any of several first cycles. The second cycle comes
// first here, while the lookup functions take the first cycle as their first argument.
struct PairRow {
  // The same second cycle may head two rows when the result depends on what precedes it: 0x0C05
  // expects "T0 MEnvAlphaIv" in pass 2 after 0x2412, but "T0 Shade MEnvAlphaIv" after 0xE4F1.
  uint16_t second;
  std::vector<uint16_t> firsts;
  uint32_t passes;
  const char *pass1;
  const char *pass2;
};

// Pairs that must be recognised, without their results. These lists drive the membership checks in
// CheckPairs(), while PairRow drives the checks of the results. A pair can stand here with no
// PairRow, as 0x0704 after 0x6B35 does.
struct PairList {
  uint16_t second;
  std::vector<uint16_t> firsts;
};

// Flag names without their Use prefix; colour and alpha names never clash.
uint32_t Flags(const std::string &names) {
  // Built once, on the first call, and shared by all later ones, since Flags() runs for nearly
  // every key the row tests try.
  static const std::map<std::string, uint32_t> kBits = {
      {"T0", UseT0},
      {"T0Iv", UseT0Iv},
      {"MT0Alpha", UseMT0Alpha},
      {"MT0AlphaIv", UseMT0AlphaIv},
      {"T1", UseT1},
      {"T1Iv", UseT1Iv},
      {"MT1Alpha", UseMT1Alpha},
      {"MT1AlphaIv", UseMT1AlphaIv},
      {"Prim", UsePrim},
      {"PrimIv", UsePrimIv},
      {"MPrimAlpha", UseMPrimAlpha},
      {"MPrimAlphaIv", UseMPrimAlphaIv},
      {"Shade", UseShade},
      {"ShadeIv", UseShadeIv},
      {"MShadeAlpha", UseMShadeAlpha},
      {"MShadeAlphaIv", UseMShadeAlphaIv},
      {"Env", UseEnv},
      {"EnvIv", UseEnvIv},
      {"MEnvAlpha", UseMEnvAlpha},
      {"MEnvAlphaIv", UseMEnvAlphaIv},
      {"ZeroAlpha", UseZeroAlpha},
      {"T0Alpha", UseT0Alpha},
      {"T0AlphaIv", UseT0AlphaIv},
      {"T1Alpha", UseT1Alpha},
      {"PrimAlpha", UsePrimAlpha},
      {"PrimAlphaIv", UsePrimAlphaIv},
      {"ShadeAlpha", UseShadeAlpha},
      {"ShadeAlphaIv", UseShadeAlphaIv},
      {"EnvAlpha", UseEnvAlpha},
      {"EnvAlphaIv", UseEnvAlphaIv},
  };
  // Extraction splits on white space, so an empty string gives no words and the result stays 0.
  std::istringstream words(names);
  uint32_t flags = 0;
  // at() throws on a name that is not in the map, so a misspelt flag in a row fails the test
  // instead of quietly dropping a bit from the expected value. Because the bits are ORed, order
  // and repeats do not matter: "T0 Shade" gives UseT0 | UseShade.
  for (std::string name; words >> name;) flags |= kBits.at(name);
  return flags;
}

// Text for the "got" half of a failure message, covering the case where the lookup found nothing.
std::string Describe(const std::optional<pixel::CombinerPart> &part) {
  // This has to come before the stream below, which dereferences the optional.
  if (!part) return "no match";
  std::ostringstream text;
  // The pass count is written before std::hex because the manipulator stays in force for every
  // later number, and both flag words are wanted in hexadecimal.
  text << part->PassCount << " pass(es), 0x" << std::hex << part->Flags1 << " / 0x" << part->Flags2;
  return text.str();
}

// Compares a whole lookup result in one expectation, so that a bad key produces a single message
// naming the key, the expected flag names and the actual bits. It is a non-fatal check, which lets
// the calling loops go on and report every bad key in one run.
void ExpectPart(const std::optional<pixel::CombinerPart> &actual, uint32_t passes,
                const char *pass1, const char *pass2, const std::string &what) {
  // Testing the optional first guards the dereferences after it. A missing match makes the whole
  // expression false and so counts as a mismatch, even for rows that expect no flags.
  const bool same = actual && actual->PassCount == passes && actual->Flags1 == Flags(pass1) &&
                    actual->Flags2 == Flags(pass2);
  EXPECT_TRUE(same) << what << ": expected " << passes << " pass(es), " << pass1 << " / " << pass2
                    << "; got " << Describe(actual);
}

// Upper case matches the spelling in the tables, so a key from a failure message can be searched
// for there. Leading zeros are not printed: 0x0BD appears as BD.
std::string Hex(uint32_t key) {
  std::ostringstream text;
  text << std::hex << std::uppercase << key;
  return text.str();
}

// One-cycle colour rows: passes, pass-1 flags, pass-2 flags, keys.
const KeyRow kOneCycleColorRows[] = {
    {1, "T0", "T0", {0x2132, 0x2C31, 0x2D11, 0x2D12, 0x2E12, 0x2E31, 0x2E32, 0x2EF2,
                     0x2EF6, 0x2F12, 0x3FF2, 0x3FFF, 0x4CF1, 0x5EDF, 0x6E12, 0xA251,
                     0xDFFF, 0xE132, 0xE1F1, 0xE1F6, 0xE6F1, 0xE6F6}},
    {1, "Prim", "Prim", {0x6333, 0x6FFF, 0x7FFF, 0xE3F3, 0xE3F6, 0xE3F7, 0xE3FF}},
    {1, "Shade", "Shade", {0x9F31, 0x9FF6, 0x9FFF, 0xE4F4, 0xE4F6, 0xE4F7, 0xE6F4}},
    {1, "T0 Shade", "T0 Shade", {0xE134, 0xE154, 0xE1F4, 0xE451, 0xE4F1}},
    {1, "T0 T1", "T0 T1", {0x22F6, 0xE1F2, 0xE2F1}},
    {1, "T0 PrimIv", "T0 PrimIv", {0x2316, 0x2317, 0xE136}},
    {1, "T0 Prim", "T0 Prim", {0x23F6, 0xE1F3, 0xE3F1}},
    {1, "T1", "T1", {0x4E31, 0x4F21, 0x5FFF}},
    {1, "T0Iv Prim", "T0Iv Prim", {0x613F, 0xE316}},
    {1, "Env", "Env", {0xBFFF, 0xE5F6}},
    {1, "T0 EnvIv", "T0 EnvIv", {0xC15F, 0xE156}},
    {1, "T0 Env", "T0 Env", {0xE1F5, 0xE5F1}},
    {1, "Prim Shade", "Prim Shade", {0xE3F4, 0xE4F3}},
    {1, "Prim Env", "Prim Env", {0xE3F5, 0xE5F3}},
    {1, "Shade Env", "Shade Env", {0xE4F5, 0xE5F4}},
    {1, "T0 MEnvAlpha", "T0 MEnvAlpha", {0xECF1, 0xEFF1}},
    {1, "T0 T1Iv", "T1", {0x2212}},
    {1, "ZeroAlpha", "", {0xFFFF}},
    {2, "T0", "Prim", {0x23FF, 0x61F6, 0x66F1, 0x6EF1}},
    {2, "T0 Shade", "Prim", {0x6154, 0x61F4, 0x64F1}},
    {2, "T0", "Shade", {0x81F6, 0x86F1, 0x8E31}},
    {2, "T0", "T0 Prim", {0x23F1, 0x2E13}},
    {2, "T0", "T0Iv Env", {0x2516, 0xA151}},
    {2, "T0", "T0", {0x2F71, 0x3FF1}},
    {2, "T0 Env", "T0Iv Prim", {0x6135, 0x6136}},
    {2, "T0 Env", "Prim EnvIv", {0x6531, 0x8531}},
    {2, "Env", "Prim EnvIv", {0x6536, 0xA356}},
    {2, "T0 Env", "Prim", {0x65F1, 0x6831}},
    {2, "T1 Shade", "T0 ShadeIv", {0x2412}},
    {2, "Prim Shade", "T0 ShadeIv", {0x2413}},
    {2, "T0", "T0 Shade", {0x2E14}},
    {2, "T0 Env", "T0Iv T1", {0x4125}},
    {2, "MT0AlphaIv Shade", "T0 MT0Alpha", {0x8841}},
    {2, "Env", "T0 Shade", {0xA4F1}},
};
// Besides giving results, these rows are the complete list of recognised alpha keys:
// OneCycleAlphaKeys() collects them for the exhaustive tests. A key added here therefore also
// changes the asserted total of 104. The colour rows have no such role, as they leave out some
// recognised keys, 0x2312 for one.
const KeyRow kOneCycleAlphaRows[] = {
    {1, "T0Alpha", "T0Alpha", {0x209, 0x20A, 0x24D, 0x2BD, 0x2CA, 0x34A, 0x34E, 0x372,
                               0x37A, 0x389, 0x38A, 0x3A2, 0x3B2, 0x3B3, 0x3BA, 0x3CA,
                               0x3FF, 0x47E, 0x67E, 0x6B9, 0x863, 0xAE9, 0xB29, 0xC77,
                               0xDB6, 0xDF9, 0xE63, 0xE79, 0xE7E, 0xEE1, 0xFB9}},
    {1, "T1Alpha", "T1Alpha", {0x30A, 0x4D1, 0x53F, 0x571, 0x5B1, 0x5FF, 0x71A, 0xFBA}},
    {1, "PrimAlpha", "PrimAlpha", {0x6DB, 0x7FE, 0x7FF, 0xB2B, 0xEFB, 0xEFE}},
    {1, "T0Alpha PrimAlpha", "T0Alpha PrimAlpha", {0x47B, 0xA6B, 0xAF9, 0xE7B, 0xEF9}},
    {1, "T0Alpha T1Alpha", "T0Alpha T1Alpha", {0x28A, 0xE7A, 0xEB9, 0xEBE}},
    {1, "T0AlphaIv PrimAlpha", "T0AlphaIv PrimAlpha", {0x65D, 0x65F, 0x78E, 0xECE}},
    {1, "T0Alpha EnvAlpha", "T0Alpha EnvAlpha", {0x779, 0xBF9, 0xE7D, 0xF79}},
    {1, "T0Alpha ShadeAlpha", "T0Alpha ShadeAlpha", {0xB39, 0xE6C, 0xE7C, 0xF39}},
    {1, "", "", {0xDFE, 0xDFF, 0xFBE, 0xFFF}},
    {1, "T0Alpha PrimAlphaIv", "T0Alpha PrimAlphaIv", {0x2FA, 0xE5E, 0xF9E}},
    {1, "EnvAlpha", "EnvAlpha", {0x71D, 0xBFF, 0xF7E}},
    {1, "ShadeAlpha", "ShadeAlpha", {0x73E, 0x9FF, 0xF3E}},
    {1, "PrimAlpha EnvAlpha", "PrimAlpha EnvAlpha", {0x7FB, 0xEFD, 0xF7B}},
    {1, "T1Alpha EnvAlpha", "T1Alpha EnvAlpha", {0xAA5, 0xEBD, 0xF7A}},
    {1, "T1Alpha PrimAlpha", "T1Alpha PrimAlpha", {0xAAB, 0xEBB, 0xEFA}},
    {1, "ShadeAlpha EnvAlpha", "ShadeAlpha EnvAlpha", {0xB3E, 0xF3D, 0xF7C}},
    {1, "T0AlphaIv PrimAlphaIv", "T0AlphaIv PrimAlphaIv", {0x2CD, 0x2CE}},
    {1, "PrimAlpha ShadeAlpha", "PrimAlpha ShadeAlpha", {0xEFC, 0xF3B}},
    {1, "T1Alpha PrimAlphaIv", "T1Alpha PrimAlphaIv", {0x2CF}},
    {1, "T0Alpha ShadeAlphaIv", "T0Alpha ShadeAlphaIv", {0x30F}},
    {1, "PrimAlphaIv", "PrimAlphaIv", {0xCF7}},
    {1, "T0Alpha EnvAlphaIv", "T0Alpha EnvAlphaIv", {0xE6E}},
    {1, "PrimAlpha ShadeAlphaIv", "PrimAlpha ShadeAlphaIv", {0xEE3}},
    {1, "T0AlphaIv ShadeAlpha", "T0AlphaIv ShadeAlpha", {0xF0E}},
    {1, "T1Alpha ShadeAlpha", "T1Alpha ShadeAlpha", {0xF3A}},
    {1, "ShadeAlphaIv", "ShadeAlphaIv", {0xFE7}},
    {2, "T1Alpha", "EnvAlpha", {0xABE}},
};
// Two-cycle rows: second cycle, first cycles, passes, pass-1 flags, pass-2 flags.
const PairRow kTwoCycleColorRows[] = {
    {0x00F6, {0xE154, 0xE4F1}, 2, "T0 Shade", "T0 Shade"},
    {0x0103, {0xE4F1}, 2, "T0 T0Iv Shade", "T0 Prim"},
    {0x0105, {0xE4F3}, 2, "T0 Env", "T0Iv Prim Shade"},
    {0x0106, {0xE451, 0xE4F1}, 2, "T0 T0Iv ShadeIv", "T0 Shade"},
    {0x0136, {0xE1F3}, 2, "T0 Prim", "T0 PrimIv"},
    {0x01F5, {0x7FFF}, 2, "Prim Env", "T0"},
    {0x0205, {0xE4F3}, 2, "T1 Env", "T1Iv Prim Shade"},
    {0x0304, {0xE2F1}, 2, "Prim Shade", "T0 T1 PrimIv"},
    {0x0305, {0x3FFF}, 2, "Prim Env", "T0 PrimIv"},
    {0x0306, {0x43F1}, 2, "T1", "T0 Prim"},
    {0x0405, {0x6A31, 0x6A54, 0x6AF1, 0x6B31, 0x6B35, 0x6C31}, 2, "Shade Env", "T0 ShadeIv"},
    {0x0406, {0x2D12}, 2, "T0Iv Shade", "T0"},
    {0x04F2, {0x7FFF}, 2, "Prim", "T1 Shade"},
    {0x04F5, {0xE4F5}, 2, "Shade Env", "Shade Env"},
    {0x04F6, {0xEBF1}, 2, "T0 MShadeAlpha", "Shade"},
    {0x0503, {0x3FFF}, 2, "T0 EnvIv", "Prim Env"},
    {0x0506, {0x7FFF}, 2, "Prim", "PrimIv Env"},
    {0x05F6, {0x6FFF, 0x7FFF}, 2, "Prim", "Env"},
    {0x06F0, {0x6135}, 2, "T0 Env", "T0Iv Prim"},
    {0x0703, {0xE1F4, 0xE1F5, 0xE2F1}, 2, "Prim MPrimAlpha", "T0 MPrimAlphaIv Shade"},
    {0x0A03, {0xE4F4, 0xE4F6, 0xE4F7}, 2, "Prim MPrimAlpha Shade", "Prim MPrimAlphaIv Shade"},
    {0x0C01, {0xE4F3, 0xE5F3}, 2, "T0 MEnvAlpha", "Prim Shade MEnvAlphaIv"},
    {0x0C05, {0x2312, 0x2316, 0x2317, 0x2412}, 2, "Env MEnvAlpha", "T0 MEnvAlphaIv"},
    {0x0C05, {0xE451, 0xE4F1}, 2, "Env MEnvAlpha", "T0 Shade MEnvAlphaIv"},
    {0x1FF0, {0x65F1, 0x6831}, 2, "T0 Env", "Prim"},
    {0x6034, {0x2E12, 0x2F12, 0x6E12}, 2, "T0 Shade", "T0 T0Iv Prim"},
    {0x6035, {0x22F6, 0x2A12, 0x2A13, 0x2AF1, 0x2AF2}, 2, "T0 Env", "T0Iv Prim"},
    {0x6450, {0xE451, 0xE4F1}, 1, "T0 Shade", "T0 Shade"},
    {0xA053,
     {0x2132, 0x2212, 0x2312, 0x2316, 0x2317, 0x2412, 0x2413, 0x2416, 0x2512, 0x2516,
      0x25F6, 0x2813, 0x2A12, 0x2A13, 0x2AF1, 0x2AF2, 0x2B12, 0x2B14, 0x2B15, 0x2C15,
      0x2C31, 0x2D12, 0x2E12, 0x2E31, 0x2EF2, 0x2EF6, 0x2F12, 0x4A21, 0x4B21, 0x4CF1,
      0x4E31, 0x4F21, 0x5EDF, 0x6E12, 0x8E31, 0x9F31, 0xA153, 0xA154, 0xA1F3, 0xE3F1},
     2,
     "T0Iv Env",
     "T0 Prim"},
    {0xA054, {0x2D11, 0x2E32, 0x2EF2, 0x2EF6}, 2, "T0 Shade", "T0Iv Env"},
};
// Second cycles 0xAF8 and 0xEB8 appear twice because their result depends on the first cycle:
// 0xAF8 expects "T0AlphaIv PrimAlpha" after 0x65D but "T1Alpha PrimAlpha" after 0x4D1. Only 0x1BA
// after 0xF79 needs two passes here.
const PairRow kTwoCycleAlphaRows[] = {
    {0x000, {0xDFF}, 1, "", ""},
    {0x085, {0xF3E}, 1, "ShadeAlpha", "ShadeAlpha"},
    {0x0BD, {0xF39}, 1, "T0Alpha ShadeAlpha", "T0Alpha ShadeAlpha"},
    {0x0C4, {0xEB9}, 1, "T0Alpha T1Alpha", "T0Alpha T1Alpha"},
    {0x0C5, {0x20A}, 1, "T0Alpha PrimAlphaIv", "T0Alpha PrimAlphaIv"},
    {0x0FE, {0x47B, 0x47E}, 1, "T0Alpha PrimAlpha", "T0Alpha PrimAlpha"},
    {0x178, {0x38A}, 1, "T0Alpha EnvAlpha", "T0Alpha EnvAlpha"},
    {0x1B8, {0xEF9}, 1, "T0Alpha PrimAlpha", "T0Alpha PrimAlpha"},
    {0x1BA, {0xF79}, 2, "T0Alpha EnvAlpha", "T0Alpha T1Alpha"},
    {0x1E7, {0x209, 0x20A}, 1, "T0Alpha", "T0Alpha"},
    {0x738, {0x209, 0x20A}, 1, "T0Alpha ShadeAlpha", "T0Alpha ShadeAlpha"},
    {0xAF8, {0x65D, 0x65F}, 1, "T0AlphaIv PrimAlpha", "T0AlphaIv PrimAlpha"},
    {0xAF8, {0x4D1, 0x5FF}, 1, "T1Alpha PrimAlpha", "T1Alpha PrimAlpha"},
    {0xEB8, {0x3BA, 0x3CA}, 1, "T0Alpha", "T0Alpha"},
    {0xEB8, {0x7FF, 0xAAB}, 1, "T1Alpha PrimAlpha", "T1Alpha PrimAlpha"},
    {0xF39, {0x209, 0x20A, 0x28A}, 1, "T0Alpha ShadeAlpha", "T0Alpha ShadeAlpha"},
};
// All colour keys that must be recognised in one-cycle mode, including those with no row of
// expected flags above. They serve again as the candidate first cycles in the colour pair sweep.
// The order is free because the tests copy them into a set, but a repeated key would shrink that
// set and fail the size check.
const uint16_t kOneCycleColorKeys[] = {
    0x2132, 0x2212, 0x22F6, 0x2312, 0x2315, 0x2316, 0x2317, 0x235F, 0x23F1, 0x23F5, 0x23F6, 0x23FF,
    0x2412, 0x2413, 0x2416, 0x24F1, 0x24F6, 0x2512, 0x2516, 0x25F1, 0x25F6, 0x2813, 0x28F3, 0x28F5,
    0x2A12, 0x2A13, 0x2AF1, 0x2AF2, 0x2B12, 0x2B14, 0x2B15, 0x2C12, 0x2C15, 0x2C31, 0x2C32, 0x2D11,
    0x2D12, 0x2E12, 0x2E13, 0x2E14, 0x2E31, 0x2E32, 0x2EF2, 0x2EF6, 0x2F12, 0x2F71, 0x3FF1, 0x3FF2,
    0x3FFF, 0x4125, 0x4321, 0x43F1, 0x4421, 0x44F1, 0x4521, 0x4526, 0x4A21, 0x4B21, 0x4C21, 0x4CF1,
    0x4E31, 0x4F21, 0x5EDF, 0x5FFF, 0x6131, 0x6134, 0x6135, 0x6136, 0x613F, 0x6154, 0x6156, 0x61F4,
    0x61F6, 0x6235, 0x6236, 0x62F1, 0x6333, 0x6431, 0x6435, 0x6436, 0x6451, 0x64F1, 0x64F6, 0x6531,
    0x6536, 0x65F1, 0x66F1, 0x6831, 0x6935, 0x6A31, 0x6A54, 0x6AF1, 0x6B31, 0x6B35, 0x6C31, 0x6E12,
    0x6EF1, 0x6FFF, 0x7FFF, 0x8143, 0x8145, 0x8146, 0x8156, 0x81F3, 0x81F6, 0x8341, 0x8345, 0x8356,
    0x84F6, 0x8531, 0x8541, 0x8545, 0x8546, 0x86F1, 0x8841, 0x8A43, 0x8BF1, 0x8C21, 0x8C45, 0x8E31,
    0x9F31, 0x9FF6, 0x9FFF, 0xA151, 0xA153, 0xA154, 0xA156, 0xA1F3, 0xA251, 0xA253, 0xA2F1, 0xA351,
    0xA353, 0xA356, 0xA3F1, 0xA3F4, 0xA451, 0xA453, 0xA45F, 0xA4F1, 0xA4F3, 0xA4F5, 0xA4F6, 0xA851,
    0xA853, 0xA953, 0xAA51, 0xAB51, 0xAB53, 0xAC51, 0xAE53, 0xAEF1, 0xBFFF, 0xC121, 0xC15F, 0xDFFF,
    0xE132, 0xE134, 0xE136, 0xE154, 0xE156, 0xE1F1, 0xE1F2, 0xE1F3, 0xE1F4, 0xE1F5, 0xE1F6, 0xE2F1,
    0xE316, 0xE354, 0xE356, 0xE3F1, 0xE3F2, 0xE3F3, 0xE3F4, 0xE3F5, 0xE3F6, 0xE3F7, 0xE3FF, 0xE451,
    0xE456, 0xE4F1, 0xE4F3, 0xE4F4, 0xE4F5, 0xE4F6, 0xE4F7, 0xE531, 0xE534, 0xE5F1, 0xE5F3, 0xE5F4,
    0xE5F6, 0xE6F1, 0xE6F4, 0xE6F6, 0xE9F1, 0xEA13, 0xEAF1, 0xEAFF, 0xEBF1, 0xEBF4, 0xECF1, 0xEFF1,
    0xFFFF};
// The complete set of colour pairs with a table row of their own. Second cycles served by a
// general rule alone are not listed, for example the pass-through 0x1FFF or the shade modulator
// 0xE4F0. The order of the first cycles has no effect.
const PairList kTwoCycleColorPairs[] = {
    {0x00F6, {0xE154, 0xE4F1, 0xE156, 0xE356, 0xE354}},
    {0x0103, {0xE4F1}},
    {0x0105, {0xE4F3}},
    {0x0106, {0xE451, 0xE4F1}},
    {0x0136, {0xE1F3}},
    {0x01F5, {0x7FFF}},
    {0x0205, {0xE4F3}},
    {0x0304, {0xE2F1}},
    {0x0305, {0x3FFF, 0xE2F1, 0xE4F1, 0xEBF1, 0xEBF4}},
    {0x0306, {0x43F1, 0x44F1, 0x4321, 0x4421, 0x4125, 0x4526, 0x4521}},
    {0x0405, {0x6A31, 0x6A54, 0x6AF1, 0x6B31, 0x6B35, 0x6C31}},
    {0x0406, {0x2D12, 0xEBF1}},
    {0x04F2, {0x7FFF, 0xE451, 0xE4F1}},
    {0x04F5, {0xE4F5}},
    {0x04F6, {0xEBF1}},
    {0x0503, {0x3FFF, 0x9FFF}},
    {0x0506, {0x7FFF, 0xE4F1, 0xE451}},
    {0x05F6, {0x3FFF, 0x6FFF, 0x7FFF, 0xE451, 0xE4F3, 0xE4F1}},
    {0x06F0, {0x6135}},
    {0x0703, {0xE1F4, 0xE1F5, 0xE2F1}},
    {0x0704, {0x6B35}},
    {0x091F, {0x44F1}},
    {0x0A03, {0xE4F4, 0xE4F6, 0xE4F7}},
    {0x0A05, {0x2D12}},
    {0x0A53, {0x3FFF}},
    {0x0B03, {0x4125}},
    {0x0B06, {0xE4F3, 0xE4F1, 0xE451}},
    {0x0C01, {0xE4F3, 0xE5F3}},
    {0x0C05, {0x2312, 0x2316, 0x2317, 0x2412, 0xE451, 0xE4F1, 0xE3F1}},
    {0x0C06, {0xE5F1, 0xE5F4}},
    {0x1FF0, {0x65F1, 0x6831}},
    {0x2312, {0x2315}},
    {0x2316, {0x2317}},
    {0x23F6, {0x23FF}},
    {0x2413, {0x2412}},
    {0x25F6, {0x25F1}},
    {0x2710, {0xE2F1}},
    {0x2810, {0xE4F1}},
    {0x28F5, {0x28F3}},
    {0x2A10, {0xA156}},
    {0x2B10, {0xE4F1}},
    {0x2E12, {0x2F12}},
    {0x4320, {0x44F1, 0x4421}},
    {0x4321, {0x43F1}},
    {0x4421, {0x44F1}},
    {0x4A21, {0x4B21}},
    {0x4C12, {0x4C21}},
    {0x4E31, {0x5EDF}},
    {0x6034, {0x2E12, 0x2F12, 0x6E12}},
    {0x6035, {0x22F6, 0x2A12, 0x2A13, 0x2AF1, 0x2AF2, 0xE1F2, 0xE2F1}},
    {0x6054, {0x2D12, 0x3FFF}},
    {0x6103, {0xC15F}},
    {0x6156, {0x6154}},
    {0x6450, {0xE451, 0xE4F1, 0x2D12, 0xE2F1}},
    {0x64F0, {0xE132, 0xE1F1, 0xE3F2, 0xE134, 0xE154, 0xE356, 0xE156, 0xE354, 0xE1F2}},
    {0x6730, {0xE2F1}},
    {0x6A30, {0x4C21}},
    {0x6F54, {0xFFFF}},
    {0x8043, {0x2B12}},
    {0x8045, {0x5FFF, 0xE1F2}},
    {0x8143, {0x81F3}},
    {0x8145, {0x8146, 0x8156}},
    {0x8A0F, {0xE3F7}},
    {0x8A43, {0x8C45}},
    {0x8B40, {0x6131, 0x6134}},
    {0x8E31, {0x9F31}},
    {0xA03F, {0xC121}},
    {0xA053, {0x2C12, 0xE2F1, 0x2132, 0x2212, 0x2312, 0x2316, 0x2317, 0x2412, 0x2413, 0x2416,
              0x2512, 0x2516, 0x25F6, 0x2813, 0x2A12, 0x2A13, 0x2AF1, 0x2AF2, 0x2B12, 0x2B14,
              0x2B15, 0x2C15, 0x2C31, 0x2D12, 0x2E12, 0x2E31, 0x2EF2, 0x2EF6, 0x2F12, 0x4A21,
              0x4B21, 0x4CF1, 0x4E31, 0x4F21, 0x5EDF, 0x6E12, 0x8E31, 0x9F31, 0xA153, 0xA154,
              0xA1F3, 0xE3F1, 0x2C32, 0x2E32, 0xE451, 0xE4F1}},
    {0xA054, {0x2D12, 0x2D11, 0x2E32, 0x2EF2, 0x2EF6, 0xE2F1, 0x2E12, 0x2F12}},
    {0xA063, {0x2C12}},
    {0xA0F3, {0x2E32}},
    {0xA0F4, {0x6AF1}},
    {0xA153, {0x2D12}},
    {0xA251, {0xA2F1}},
    {0xA356, {0xA353}},
    {0xA3F0, {0x2D12, 0x2EF6, 0xE1F2, 0xE451, 0xE4F1, 0xE1F4}},
    {0xA450, {0xE3F1}},
    {0xA4F0, {0x2EF6, 0x43F1, 0x2AF1, 0x6AF1, 0x2AF2}},
    {0xA4F6, {0xA4F5}},
    {0xA853, {0xA953}},
    {0xAB50, {0xE4F1}},
    {0xAC50, {0xE4F1, 0xE451}},
    {0xAEF0, {0x81F3, 0x81F6}},
    {0xBFF0, {0x6236}},
    {0xE034, {0x2D12}},
    {0xE054, {0x2D12, 0x3FFF}},
    {0xE0F1, {0x6436}},
    {0xE0F6, {0xE1F6, 0xE1F4, 0x25F6, 0x25F1}},
    {0xE1F0, {0xA853, 0xA953, 0x6135}},
    {0xE2F0, {0x6333, 0x6236, 0x62F1, 0x6235}},
    {0xE350, {0x8C21}},
    {0xE3F4, {0xE3F5}},
    {0xE403, {0xEA13}},
    {0xE406, {0xEBF1}},
    {0xE450, {0x2E12, 0x2F12}},
    {0xE4F1, {0x2D11, 0x2D12}},
    {0xE4F4, {0xE4F5}},
    {0xE4F6, {0xE4F7}},
    {0xE530, {0x2D12}},
    {0xE5F1, {0xE5F4}},
    {0xE660, {0x2AF1}},
    {0xE6F6, {0xE9F1}},
    {0xEAF0, {0xE1F2}},
    {0xEAF1, {0xEA13}},
    {0xECF0, {0xE451, 0xE4F1}},
    {0xEFF0, {0xA153}},
};
// A second cycle can be listed here and be a modulator as well. 0xF78 is listed only after 0x863,
// yet the decode cases expect it after 0xF39 to add the environment alpha flag. CheckPairs() has
// to leave such pairs out of its no-match sweep.
const PairList kTwoCycleAlphaPairs[] = {
    {0x000, {0xDFF}},
    {0x085, {0xF3E, 0xF3B, 0xF3D}},
    {0x0BD, {0xF39}},
    {0x0C4, {0xEB9}},
    {0x0C5, {0x20A}},
    {0x0FE, {0x47B, 0x47E, 0xE6C}},
    {0x178, {0x38A}},
    {0x1B8, {0xEF9}},
    {0x1BA, {0xF79}},
    {0x1E7, {0x209, 0x20A, 0x28A}},
    {0x2BD, {0x24D}},
    {0x2CE, {0x2CD}},
    {0x2CF, {0x30A, 0x2FA}},
    {0x372, {0x37A}},
    {0x3B2, {0x3B3}},
    {0x47E, {0x47B}},
    {0x5B1, {0x571}},
    {0x5FF, {0x3FF}},
    {0x738, {0x209, 0x20A, 0x28A}},
    {0x78E, {0x779}},
    {0x791, {0x9FF}},
    {0xA6B, {0xABE}},
    {0xAA5, {0xAAB}},
    {0xAF8, {0x3FF, 0x6DB, 0x65D, 0x65F, 0x4D1, 0x5FF}},
    {0xB29, {0xB2B}},
    {0xB3E, {0xB39}},
    {0xCF0, {0xF39}},
    {0xDF7, {0xDFF}},
    {0xE38, {0xE7B}},
    {0xE3D, {0x3FF}},
    {0xE78, {0x20A, 0x7FF}},
    {0xEB8, {0x3BA, 0x3CA, 0x38A, 0x7FF, 0xAAB}},
    {0xEB9, {0x9FF, 0xEBB}},
    {0xEC8, {0xF39}},
    {0xEF9, {0x3B2}},
    {0xEFA, {0xEFB}},
    {0xF39, {0x209, 0x20A, 0x28A}},
    {0xF78, {0x863}},
    {0xF7A, {0xFFF}},
    {0xF7C, {0x20A, 0x28A, 0x9FF}},
    {0xFB9, {0xFBE}},
    {0xFFF, {0x20A}},
};

// Checks results only for keys that have a row. Which keys are recognised at all is settled by the
// exhaustive test further down.
TEST(CombinerTables, OneCycleRowsGiveTheirResults) {
  for (const KeyRow &row : kOneCycleColorRows) {
    for (uint16_t key : row.keys) {
      ExpectPart(pixel::OneCycleColor(key), row.passes, row.pass1, row.pass2, "colour " + Hex(key));
    }
  }
  for (const KeyRow &row : kOneCycleAlphaRows) {
    for (uint16_t key : row.keys) {
      ExpectPart(pixel::OneCycleAlpha(key), row.passes, row.pass1, row.pass2, "alpha " + Hex(key));
    }
  }
}

TEST(CombinerTables, TwoCycleRowsGiveTheirResults) {
  for (const PairRow &row : kTwoCycleColorRows) {
    for (uint16_t first : row.firsts) {
      // The arguments are in playing order, the reverse of the row's layout. Both parameters are
      // plain uint32_t, so the compiler would not notice a swap: the first row must become
      // TwoCycleColor(0xE154, 0x00F6).
      ExpectPart(pixel::TwoCycleColor(first, row.second), row.passes, row.pass1, row.pass2,
                 "colour " + Hex(first) + " then " + Hex(row.second));
    }
  }
  for (const PairRow &row : kTwoCycleAlphaRows) {
    for (uint16_t first : row.firsts) {
      ExpectPart(pixel::TwoCycleAlpha(first, row.second), row.passes, row.pass1, row.pass2,
                 "alpha " + Hex(first) + " then " + Hex(row.second));
    }
  }
}

// Derives the alpha key set from the result rows, so there is no separate alpha list to keep in
// step. A key repeated in two rows collapses into one entry, which the size check then exposes.
std::set<uint32_t> OneCycleAlphaKeys() {
  std::set<uint32_t> keys;
  for (const KeyRow &row : kOneCycleAlphaRows) keys.insert(row.keys.begin(), row.keys.end());
  return keys;
}

// Tries every possible key value and compares membership in both directions, so a key missing from
// the tables and a key wrongly recognised both fail.
TEST(CombinerTables, ExactlyTheListedOneCycleKeysAreRecognised) {
  const std::set<uint32_t> colorKeys(std::begin(kOneCycleColorKeys), std::end(kOneCycleColorKeys));
  // Fatal on purpose: with a damaged list, the sweep below would report mismatches that say
  // nothing about the tables. The total must be changed together with the key list.
  ASSERT_EQ(colorKeys.size(), 205u);
  // The counter is wider than a key because a uint16_t would wrap from 0xFFFF to 0 and the loop
  // would never end.
  for (uint32_t key = 0; key <= 0xFFFF; ++key) {
    EXPECT_EQ(pixel::OneCycleColor(key).has_value(), colorKeys.contains(key))
        << "colour " << Hex(key);
  }
  const std::set<uint32_t> alphaKeys = OneCycleAlphaKeys();
  ASSERT_EQ(alphaKeys.size(), 104u);
  // An alpha key is four 3-bit fields, 12 bits in all, so 0xFFF is the largest value it can take.
  for (uint32_t key = 0; key <= 0xFFF; ++key) {
    EXPECT_EQ(pixel::OneCycleAlpha(key).has_value(), alphaKeys.contains(key))
        << "alpha " << Hex(key);
  }
}

// Every listed pair is recognised and is served by its own table row. Other
// first cycles under the same second cycles give no match unless one of the
// general rules (pass-through, equal cycles, modulation) covers them.
void CheckPairs(std::span<const PairList> lists, std::span<const pixel::CombinerRow> table,
                const std::set<uint32_t> &oneCycleKeys,
                std::span<const pixel::ModulatingCycle> modulators,
                std::optional<pixel::CombinerPart> (*lookup)(uint32_t, uint32_t),
                size_t pairCount) {
  // Flattens the lists to (second, first) pairs. The set drops repeats, so its size is the number
  // of distinct pairs, and it gives the sweep below a quick membership test.
  std::set<std::pair<uint32_t, uint32_t>> listed;
  for (const PairList &list : lists) {
    for (uint16_t first : list.firsts) listed.insert({list.second, first});
  }
  // A fatal assertion leaves only this helper, not the test that called it. That is enough here,
  // because both callers do nothing after the call.
  ASSERT_EQ(listed.size(), pairCount);
  // Catches a table row whose second cycle is in none of the lists. The sweep below goes through
  // listed second cycles only and would never try it.
  ASSERT_EQ(table.size(), pairCount);
  for (auto [second, first] : listed) {
    EXPECT_TRUE(lookup(first, second).has_value()) << Hex(first) << " then " << Hex(second);
  }
  // Tells whether the modulation rule covers a pair: some modulator must have this second cycle as
  // its key and accept this first cycle.
  auto modulates = [&](uint32_t second, uint32_t first) {
    return std::ranges::any_of(modulators, [&](const pixel::ModulatingCycle &m) {
      // binary_search needs each accepted list to be sorted in ascending order. In an unsorted
      // list an accepted key could be missed, and its pair would then be wrongly expected to give
      // no match.
      return m.key == second && std::ranges::binary_search(m.accepted, first);
    });
  };
  // Counts the pairs that really reach the no-match expectation, for the check at the end.
  int unlisted = 0;
  for (const PairList &list : lists) {
    // Only recognised one-cycle keys are tried as first cycles, so this sweep says nothing about
    // pairs that begin with an unknown first cycle.
    for (uint32_t first : oneCycleKeys) {
      // Equal cycles are skipped whatever their result, since they follow a rule of their own: the
      // decode cases expect 0xE4F1 after itself to match but 0x2412 after itself to fall back.
      if (listed.contains({list.second, first}) || first == list.second ||
          modulates(list.second, first)) {
        continue;
      }
      ++unlisted;
      EXPECT_FALSE(lookup(first, list.second).has_value())
          << Hex(first) << " then " << Hex(list.second);
    }
  }
  // Guards against passing without testing anything, as would happen if the key set were empty or
  // the exclusions swallowed nearly every pair. For alpha, 42 second cycles times 104 keys give
  // 4368 candidates before the exclusions, well above this floor.
  EXPECT_GT(unlisted, 1000);
}

// The count is both the number of distinct listed pairs and the number of table rows, so a new
// colour pair means changing the table, the list and this number together.
TEST(CombinerTables, ExactlyTheListedTwoCyclePairsAreRecognised) {
  const std::set<uint32_t> colorKeys(std::begin(kOneCycleColorKeys), std::end(kOneCycleColorKeys));
  CheckPairs(kTwoCycleColorPairs, pixel::TwoCycleColorTable(), colorKeys, pixel::ColorModulators(),
             pixel::TwoCycleColor, 251);
}

TEST(CombinerTables, ExactlyTheListedTwoCycleAlphaPairsAreRecognised) {
  // The candidate first cycles come from the alpha result rows, so a key added there is tried here
  // under every listed second cycle as well.
  CheckPairs(kTwoCycleAlphaPairs, pixel::TwoCycleAlphaTable(), OneCycleAlphaKeys(),
             pixel::AlphaModulators(), pixel::TwoCycleAlpha, 66);
}

}  // namespace
}  // namespace kova::test
