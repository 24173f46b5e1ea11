#!/usr/bin/env python3
"""Generates the colour-combiner lookup tables of src/pixel/.

The console's combiner computes (A - B) * C + D per cycle. The plugin draws
with fixed-function OpenGL, so each combiner setting that games use maps to
one or two additive passes, each a product of factors (see the use flags in
src/core/state/combiner.h). Most rows of the tables below were made by hand
and are kept as they are; the keys and pairs that have no hand-made row get a
result from the rules in evaluate(), which are written to reproduce the
hand-made rows. Where a hand-made row disagrees with the rules, the row wins
and is named in the exception lists at the end of the data, so a change to
the rules that alters any hand-made row is caught.

Usage:
  scripts/combiner_tables.py           rewrite the generated sources
  scripts/combiner_tables.py --check   fail if the rules no longer reproduce
                                       the hand-made rows or the checked-in
                                       sources differ from the output
"""

import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ONE_CYCLE_FILE = ROOT / "src/pixel/combiner_tables_one_cycle.cpp"
TWO_CYCLE_FILE = ROOT / "src/pixel/combiner_tables_two_cycle.cpp"

ALL_EXCEPT = "all except"
ONLY = "only"

# ---------------------------------------------------------------------------
# Hand-made data. Flag names drop their "Use" prefix; '' is an empty word.
# Rows are (passes, pass-1 flags, pass-2 flags, keys).
# ---------------------------------------------------------------------------

ONE_CYCLE_COLOR_KEYS = [
    0x2132, 0x2212, 0x22F6, 0x2312, 0x2315, 0x2316, 0x2317, 0x235F, 0x23F1, 0x23F5, 0x23F6,
    0x23FF, 0x2412, 0x2413, 0x2416, 0x24F1, 0x24F6, 0x2512, 0x2516, 0x25F1, 0x25F6, 0x2813,
    0x28F3, 0x28F5, 0x2A12, 0x2A13, 0x2AF1, 0x2AF2, 0x2B12, 0x2B14, 0x2B15, 0x2C12, 0x2C15,
    0x2C31, 0x2C32, 0x2D11, 0x2D12, 0x2E12, 0x2E13, 0x2E14, 0x2E31, 0x2E32, 0x2EF2, 0x2EF6,
    0x2F12, 0x2F71, 0x3FF1, 0x3FF2, 0x3FFF, 0x4125, 0x4321, 0x43F1, 0x4421, 0x44F1, 0x4521,
    0x4526, 0x4A21, 0x4B21, 0x4C21, 0x4CF1, 0x4E31, 0x4F21, 0x5EDF, 0x5FFF, 0x6131, 0x6134,
    0x6135, 0x6136, 0x613F, 0x6154, 0x6156, 0x61F4, 0x61F6, 0x6235, 0x6236, 0x62F1, 0x6333,
    0x6431, 0x6435, 0x6436, 0x6451, 0x64F1, 0x64F6, 0x6531, 0x6536, 0x65F1, 0x66F1, 0x6831,
    0x6935, 0x6A31, 0x6A54, 0x6AF1, 0x6B31, 0x6B35, 0x6C31, 0x6E12, 0x6EF1, 0x6FFF, 0x7FFF,
    0x8143, 0x8145, 0x8146, 0x8156, 0x81F3, 0x81F6, 0x8341, 0x8345, 0x8356, 0x84F6, 0x8531,
    0x8541, 0x8545, 0x8546, 0x86F1, 0x8841, 0x8A43, 0x8BF1, 0x8C21, 0x8C45, 0x8E31, 0x9F31,
    0x9FF6, 0x9FFF, 0xA151, 0xA153, 0xA154, 0xA156, 0xA1F3, 0xA251, 0xA253, 0xA2F1, 0xA351,
    0xA353, 0xA356, 0xA3F1, 0xA3F4, 0xA451, 0xA453, 0xA45F, 0xA4F1, 0xA4F3, 0xA4F5, 0xA4F6,
    0xA851, 0xA853, 0xA953, 0xAA51, 0xAB51, 0xAB53, 0xAC51, 0xAE53, 0xAEF1, 0xBFFF, 0xC121,
    0xC15F, 0xDFFF, 0xE132, 0xE134, 0xE136, 0xE154, 0xE156, 0xE1F1, 0xE1F2, 0xE1F3, 0xE1F4,
    0xE1F5, 0xE1F6, 0xE2F1, 0xE316, 0xE354, 0xE356, 0xE3F1, 0xE3F2, 0xE3F3, 0xE3F4, 0xE3F5,
    0xE3F6, 0xE3F7, 0xE3FF, 0xE451, 0xE456, 0xE4F1, 0xE4F3, 0xE4F4, 0xE4F5, 0xE4F6, 0xE4F7,
    0xE531, 0xE534, 0xE5F1, 0xE5F3, 0xE5F4, 0xE5F6, 0xE6F1, 0xE6F4, 0xE6F6, 0xE9F1, 0xEA13,
    0xEAF1, 0xEAFF, 0xEBF1, 0xEBF4, 0xECF1, 0xEFF1, 0xFFFF,
]

ONE_CYCLE_COLOR_ROWS = [
    (1, 'T0', 'T0', [0x2132, 0x2C31, 0x2D11, 0x2D12, 0x2E12, 0x2E31, 0x2E32, 0x2EF2, 0x2EF6, 0x2F12, 0x3FF2, 0x3FFF, 0x4CF1, 0x5EDF, 0x6E12, 0xA251, 0xDFFF, 0xE132, 0xE1F1, 0xE1F6, 0xE6F1, 0xE6F6]),
    (1, 'Prim', 'Prim', [0x6333, 0x6FFF, 0x7FFF, 0xE3F3, 0xE3F6, 0xE3F7, 0xE3FF]),
    (1, 'Shade', 'Shade', [0x9F31, 0x9FF6, 0x9FFF, 0xE4F4, 0xE4F6, 0xE4F7, 0xE6F4]),
    (1, 'T0 Shade', 'T0 Shade', [0xE134, 0xE154, 0xE1F4, 0xE451, 0xE4F1]),
    (1, 'T0 T1', 'T0 T1', [0x22F6, 0xE1F2, 0xE2F1]),
    (1, 'T0 PrimIv', 'T0 PrimIv', [0x2316, 0x2317, 0xE136]),
    (1, 'T0 Prim', 'T0 Prim', [0x23F6, 0xE1F3, 0xE3F1]),
    (1, 'T1', 'T1', [0x4E31, 0x4F21, 0x5FFF]),
    (1, 'T0Iv Prim', 'T0Iv Prim', [0x613F, 0xE316]),
    (1, 'Env', 'Env', [0xBFFF, 0xE5F6]),
    (1, 'T0 EnvIv', 'T0 EnvIv', [0xC15F, 0xE156]),
    (1, 'T0 Env', 'T0 Env', [0xE1F5, 0xE5F1]),
    (1, 'Prim Shade', 'Prim Shade', [0xE3F4, 0xE4F3]),
    (1, 'Prim Env', 'Prim Env', [0xE3F5, 0xE5F3]),
    (1, 'Shade Env', 'Shade Env', [0xE4F5, 0xE5F4]),
    (1, 'T0 MEnvAlpha', 'T0 MEnvAlpha', [0xECF1, 0xEFF1]),
    (1, 'T0 T1Iv', 'T1', [0x2212]),
    (1, 'ZeroAlpha', '', [0xFFFF]),
    (2, 'T0', 'Prim', [0x23FF, 0x61F6, 0x66F1, 0x6EF1]),
    (2, 'T0 Shade', 'Prim', [0x6154, 0x61F4, 0x64F1]),
    (2, 'T0', 'Shade', [0x81F6, 0x86F1, 0x8E31]),
    (2, 'T0', 'T0 Prim', [0x23F1, 0x2E13]),
    (2, 'T0', 'T0Iv Env', [0x2516, 0xA151]),
    (2, 'T0', 'T0', [0x2F71, 0x3FF1]),
    (2, 'T0 Env', 'T0Iv Prim', [0x6135, 0x6136]),
    (2, 'T0 Env', 'Prim EnvIv', [0x6531, 0x8531]),
    (2, 'Env', 'Prim EnvIv', [0x6536, 0xA356]),
    (2, 'T0 Env', 'Prim', [0x65F1, 0x6831]),
    (2, 'T1 Shade', 'T0 ShadeIv', [0x2412]),
    (2, 'Prim Shade', 'T0 ShadeIv', [0x2413]),
    (2, 'T0', 'T0 Shade', [0x2E14]),
    (2, 'T0 Env', 'T0Iv T1', [0x4125]),
    (2, 'MT0AlphaIv Shade', 'T0 MT0Alpha', [0x8841]),
    (2, 'Env', 'T0 Shade', [0xA4F1]),
]

ONE_CYCLE_ALPHA_ROWS = [
    (1, 'T0Alpha', 'T0Alpha', [0x209, 0x20A, 0x24D, 0x2BD, 0x2CA, 0x34A, 0x34E, 0x372, 0x37A, 0x389, 0x38A, 0x3A2, 0x3B2, 0x3B3, 0x3BA, 0x3CA, 0x3FF, 0x47E, 0x67E, 0x6B9, 0x863, 0xAE9, 0xB29, 0xC77, 0xDB6, 0xDF9, 0xE63, 0xE79, 0xE7E, 0xEE1, 0xFB9]),
    (1, 'T1Alpha', 'T1Alpha', [0x30A, 0x4D1, 0x53F, 0x571, 0x5B1, 0x5FF, 0x71A, 0xFBA]),
    (1, 'PrimAlpha', 'PrimAlpha', [0x6DB, 0x7FE, 0x7FF, 0xB2B, 0xEFB, 0xEFE]),
    (1, 'T0Alpha PrimAlpha', 'T0Alpha PrimAlpha', [0x47B, 0xA6B, 0xAF9, 0xE7B, 0xEF9]),
    (1, 'T0Alpha T1Alpha', 'T0Alpha T1Alpha', [0x28A, 0xE7A, 0xEB9, 0xEBE]),
    (1, 'T0AlphaIv PrimAlpha', 'T0AlphaIv PrimAlpha', [0x65D, 0x65F, 0x78E, 0xECE]),
    (1, 'T0Alpha EnvAlpha', 'T0Alpha EnvAlpha', [0x779, 0xBF9, 0xE7D, 0xF79]),
    (1, 'T0Alpha ShadeAlpha', 'T0Alpha ShadeAlpha', [0xB39, 0xE6C, 0xE7C, 0xF39]),
    (1, '', '', [0xDFE, 0xDFF, 0xFBE, 0xFFF]),
    (1, 'T0Alpha PrimAlphaIv', 'T0Alpha PrimAlphaIv', [0x2FA, 0xE5E, 0xF9E]),
    (1, 'EnvAlpha', 'EnvAlpha', [0x71D, 0xBFF, 0xF7E]),
    (1, 'ShadeAlpha', 'ShadeAlpha', [0x73E, 0x9FF, 0xF3E]),
    (1, 'PrimAlpha EnvAlpha', 'PrimAlpha EnvAlpha', [0x7FB, 0xEFD, 0xF7B]),
    (1, 'T1Alpha EnvAlpha', 'T1Alpha EnvAlpha', [0xAA5, 0xEBD, 0xF7A]),
    (1, 'T1Alpha PrimAlpha', 'T1Alpha PrimAlpha', [0xAAB, 0xEBB, 0xEFA]),
    (1, 'ShadeAlpha EnvAlpha', 'ShadeAlpha EnvAlpha', [0xB3E, 0xF3D, 0xF7C]),
    (1, 'T0AlphaIv PrimAlphaIv', 'T0AlphaIv PrimAlphaIv', [0x2CD, 0x2CE]),
    (1, 'PrimAlpha ShadeAlpha', 'PrimAlpha ShadeAlpha', [0xEFC, 0xF3B]),
    (1, 'T1Alpha PrimAlphaIv', 'T1Alpha PrimAlphaIv', [0x2CF]),
    (1, 'T0Alpha ShadeAlphaIv', 'T0Alpha ShadeAlphaIv', [0x30F]),
    (1, 'PrimAlphaIv', 'PrimAlphaIv', [0xCF7]),
    (1, 'T0Alpha EnvAlphaIv', 'T0Alpha EnvAlphaIv', [0xE6E]),
    (1, 'PrimAlpha ShadeAlphaIv', 'PrimAlpha ShadeAlphaIv', [0xEE3]),
    (1, 'T0AlphaIv ShadeAlpha', 'T0AlphaIv ShadeAlpha', [0xF0E]),
    (1, 'T1Alpha ShadeAlpha', 'T1Alpha ShadeAlpha', [0xF3A]),
    (1, 'ShadeAlphaIv', 'ShadeAlphaIv', [0xFE7]),
    (2, 'T1Alpha', 'EnvAlpha', [0xABE]),
]

SAME_COLOR_NO_MATCH = [
    0x2315, 0x2317, 0x23FF, 0x2412, 0x25F1, 0x28F3, 0x2F12, 0x43F1, 0x44F1, 0x4B21, 0x4C21,
    0x5EDF, 0x6154, 0x8146, 0x8156, 0x81F3, 0x8C45, 0x9F31, 0xA2F1, 0xA353, 0xA4F5, 0xA953,
    0xE3F5, 0xE4F5, 0xE4F7, 0xE5F4, 0xE9F1, 0xEA13,
]

SAME_ALPHA_NO_MATCH = [
    0x24D, 0x2CD, 0x2FA, 0x30A, 0x37A, 0x3B3, 0x47B, 0x571, 0x779, 0xAAB, 0xABE, 0xB2B, 0xB39,
    0xEBB, 0xEFB, 0xFBE,
]

COLOR_MODULATORS = [
    (0xE4F0, 'Shade', ALL_EXCEPT, [0x23F6, 0x23FF, 0x2C31, 0x2E13, 0x2E14, 0xE3F3, 0xE456, 0xE4F3, 0xE4F4, 0xE4F5, 0xE4F6, 0xE4F7, 0xE5F3, 0xE5F4, 0xEA13, 0xEAF1, 0xEAFF, 0xEBF1, 0xEBF4, 0xECF1, 0xEFF1, 0xFFFF]),
    (0xE0F4, 'Shade', ONLY, [
        0x22F6, 0x2B12, 0x2C15, 0x2D11, 0x2D12, 0x3FFF, 0x4A21, 0xA151, 0xA153, 0xA154, 0xA156,
        0xA1F3, 0xA251, 0xA253, 0xA2F1, 0xA351, 0xA353, 0xA356, 0xA3F1, 0xA3F4, 0xA451, 0xA453,
        0xA45F, 0xA4F1, 0xA4F3, 0xA4F5, 0xA4F6, 0xA851, 0xA853, 0xA953, 0xAA51, 0xAB51, 0xAB53,
        0xAC51, 0xAE53, 0xAEF1, 0xE1F2, 0xE1F3, 0xE2F1, 0xE316, 0xE3F1,
    ]),
    (0xE3F0, 'Prim', ONLY, [
        0x2132, 0x2212, 0x2312, 0x2315, 0x2316, 0x2317, 0x235F, 0x23F1, 0x23F5, 0x2512, 0x2B14,
        0x2D11, 0x2D12, 0x2E12, 0x2E31, 0x2E32, 0x2EF2, 0x2EF6, 0x2F12, 0x4125, 0x4321, 0x43F1,
        0x4421, 0x44F1, 0x4521, 0x4526, 0x4A21, 0x4B21, 0x66F1, 0x6E12, 0x6EF1, 0x7FFF, 0x8C45,
        0x9FFF, 0xDFFF, 0xE132, 0xE134, 0xE136, 0xE154, 0xE156, 0xE1F1, 0xE1F2, 0xE1F4, 0xE316,
        0xE354, 0xE356, 0xE3F1, 0xE3F2, 0xE451, 0xE4F1, 0xE4F3, 0xE4F4, 0xE4F5, 0xE4F6, 0xE4F7,
        0xE531, 0xE534, 0xE5F1, 0xE5F3, 0xE5F4, 0xEA13, 0xEAF1, 0xEBF1, 0xEBF4, 0xECF1, 0xEFF1,
    ]),
    (0xE0F3, 'Prim', ONLY, [
        0x2F71, 0x3FF1, 0x3FF2, 0x3FFF, 0x4125, 0x4321, 0x43F1, 0x4421, 0x44F1, 0x4521, 0x4526,
        0x4A21, 0x4B21, 0x4C21, 0x4CF1, 0x4E31, 0x4F21, 0x5EDF, 0x5FFF, 0xE316, 0xE3F1, 0xE451,
        0xE4F1, 0xE4F3, 0xE4F4, 0xE4F5, 0xE4F6, 0xE4F7, 0xE531, 0xE534, 0xE5F1, 0xE5F3, 0xE5F4,
        0xEA13, 0xEAF1, 0xEBF1, 0xEBF4, 0xECF1, 0xEFF1,
    ]),
    (0xE5F0, 'Env', ONLY, [
        0x2B14, 0x2B15, 0x2C12, 0x2C15, 0x2C32, 0x2D12, 0x2EF2, 0x2EF6, 0x3FFF, 0x4321, 0x43F1,
        0x9FF6, 0x9FFF, 0xE451, 0xE4F1, 0xE4F3, 0xE5F3,
    ]),
    (0xE0F5, 'Env', ONLY, [
        0x2F71, 0x3FF1, 0x3FF2, 0x3FFF, 0x5FFF, 0xE1F4, 0xE451, 0xE4F1, 0xE4F3, 0xE4F4, 0xE4F5,
        0xE4F6, 0xE4F7, 0xE531, 0xE534, 0xE5F1, 0xE5F3, 0xE5F4, 0xEA13, 0xEAF1, 0xEBF1, 0xEBF4,
        0xECF1, 0xEFF1,
    ]),
]

ALPHA_MODULATORS = [
    (0xEF8, 'PrimAlpha', ONLY, [
        0x209, 0x20A, 0x28A, 0x30F, 0x34A, 0x34E, 0x372, 0x37A, 0x389, 0x38A, 0x3A2, 0x3B2,
        0x3B3, 0x3BA, 0x3CA, 0x3FF, 0x47B, 0x47E, 0x4D1, 0x53F, 0x571, 0x5B1, 0x5FF, 0x65D,
        0x65F, 0x6DB, 0x779, 0x78E, 0x7FB, 0x7FE, 0x7FF, 0x9FF, 0xBF9, 0xBFF, 0xC77, 0xCF7,
        0xDB6, 0xDF9, 0xDFE, 0xDFF, 0xE5E, 0xE63, 0xE6C, 0xE6E, 0xE79, 0xE7A, 0xE7C, 0xE7E,
        0xEB9, 0xEBB, 0xEBD, 0xEBE, 0xECE, 0xEE1, 0xEE3, 0xEF9, 0xF39, 0xF3A, 0xF3B, 0xF3D,
        0xF3E, 0xF79, 0xF7A, 0xF7B, 0xF7C, 0xF7E, 0xF9E, 0xFB9, 0xFBA, 0xFBE, 0xFE7,
    ]),
    (0xF38, 'ShadeAlpha', ONLY, [
        0x209, 0x20A, 0x24D, 0x28A, 0x2BD, 0x2CA, 0x2CD, 0x2CE, 0x2CF, 0x2FA, 0x30A, 0x30F,
        0x34A, 0x34E, 0x372, 0x37A, 0x38A, 0x3A2, 0x3BA, 0x3CA, 0x3FF, 0x47B, 0x47E, 0x4D1,
        0x5FF, 0x7FB, 0x7FE, 0x7FF, 0x9FF, 0xBF9, 0xBFF, 0xDFE, 0xDFF, 0xE7A, 0xE7B, 0xEB9,
        0xEBD, 0xEBE, 0xECE, 0xEF9, 0xEFC, 0xF39, 0xF79, 0xF7A, 0xF7E,
    ]),
    (0xF78, 'EnvAlpha', ALL_EXCEPT, [0x30F, 0x34A, 0x34E, 0x372, 0x37A, 0x389, 0x3A2, 0x3B2, 0x3CA, 0x67E, 0x6B9, 0x71A, 0x71D, 0x73E, 0x863, 0xEFB, 0xF0E, 0xFFF]),
    (0xFB8, '', ONLY, [
        0x3FF, 0x47B, 0x47E, 0x4D1, 0x5FF, 0x65D, 0x65F, 0x6DB, 0x779, 0x78E, 0x7FB, 0x7FE,
        0x7FF, 0xA6B, 0xEF9, 0xEFA, 0xF39, 0xF3A, 0xF79, 0xF7E, 0xFB9, 0xFBA, 0xFBE, 0xFE7,
    ]),
    (0x1BA, '', ONLY, [
        0x30F, 0x34A, 0x34E, 0xE5E, 0xE63, 0xE6C, 0xE6E, 0xE79, 0xE7A, 0xE7B, 0xE7C, 0xE7D,
        0xE7E, 0xEB9, 0xEBB, 0xEBD, 0xEBE, 0xECE, 0xEE1, 0xEE3, 0xEFA, 0xEFC, 0xEFD, 0xEFE,
        0xF39, 0xF3A, 0xF3B, 0xF3D, 0xF3E, 0xF7A, 0xF7B, 0xF7C, 0xF9E, 0xFB9, 0xFBA, 0xFBE,
        0xFE7,
    ]),
]

SPECIFIC_COLOR_PAIRS = {
    0x00F6: [0xE154, 0xE4F1, 0xE156, 0xE356, 0xE354],
    0x0103: [0xE4F1],
    0x0105: [0xE4F3],
    0x0106: [0xE451, 0xE4F1],
    0x0136: [0xE1F3],
    0x01F5: [0x7FFF],
    0x0205: [0xE4F3],
    0x0304: [0xE2F1],
    0x0305: [0x3FFF, 0xE2F1, 0xE4F1, 0xEBF1, 0xEBF4],
    0x0306: [0x43F1, 0x44F1, 0x4321, 0x4421, 0x4125, 0x4526, 0x4521],
    0x0405: [0x6A31, 0x6A54, 0x6AF1, 0x6B31, 0x6B35, 0x6C31],
    0x0406: [0x2D12, 0xEBF1],
    0x04F2: [0x7FFF, 0xE451, 0xE4F1],
    0x04F5: [0xE4F5],
    0x04F6: [0xEBF1],
    0x0503: [0x3FFF, 0x9FFF],
    0x0506: [0x7FFF, 0xE4F1, 0xE451],
    0x05F6: [0x3FFF, 0x6FFF, 0x7FFF, 0xE451, 0xE4F3, 0xE4F1],
    0x06F0: [0x6135],
    0x0703: [0xE1F4, 0xE1F5, 0xE2F1],
    0x0704: [0x6B35],
    0x091F: [0x44F1],
    0x0A03: [0xE4F4, 0xE4F6, 0xE4F7],
    0x0A05: [0x2D12],
    0x0A53: [0x3FFF],
    0x0B03: [0x4125],
    0x0B06: [0xE4F3, 0xE4F1, 0xE451],
    0x0C01: [0xE4F3, 0xE5F3],
    0x0C05: [0x2312, 0x2316, 0x2317, 0x2412, 0xE451, 0xE4F1, 0xE3F1],
    0x0C06: [0xE5F1, 0xE5F4],
    0x1FF0: [0x65F1, 0x6831],
    0x2312: [0x2315],
    0x2316: [0x2317],
    0x23F6: [0x23FF],
    0x2413: [0x2412],
    0x25F6: [0x25F1],
    0x2710: [0xE2F1],
    0x2810: [0xE4F1],
    0x28F5: [0x28F3],
    0x2A10: [0xA156],
    0x2B10: [0xE4F1],
    0x2E12: [0x2F12],
    0x4320: [0x44F1, 0x4421],
    0x4321: [0x43F1],
    0x4421: [0x44F1],
    0x4A21: [0x4B21],
    0x4C12: [0x4C21],
    0x4E31: [0x5EDF],
    0x6034: [0x2E12, 0x2F12, 0x6E12],
    0x6035: [0x22F6, 0x2A12, 0x2A13, 0x2AF1, 0x2AF2, 0xE1F2, 0xE2F1],
    0x6054: [0x2D12, 0x3FFF],
    0x6103: [0xC15F],
    0x6156: [0x6154],
    0x6450: [0xE451, 0xE4F1, 0x2D12, 0xE2F1],
    0x64F0: [0xE132, 0xE1F1, 0xE3F2, 0xE134, 0xE154, 0xE356, 0xE156, 0xE354, 0xE1F2],
    0x6730: [0xE2F1],
    0x6A30: [0x4C21],
    0x6F54: [0xFFFF],
    0x8043: [0x2B12],
    0x8045: [0x5FFF, 0xE1F2],
    0x8143: [0x81F3],
    0x8145: [0x8146, 0x8156],
    0x8A0F: [0xE3F7],
    0x8A43: [0x8C45],
    0x8B40: [0x6131, 0x6134],
    0x8E31: [0x9F31],
    0xA03F: [0xC121],
    0xA053: [0x2C12, 0xE2F1, 0x2132, 0x2212, 0x2312, 0x2316, 0x2317, 0x2412, 0x2413, 0x2416, 0x2512, 0x2516, 0x25F6, 0x2813, 0x2A12, 0x2A13, 0x2AF1, 0x2AF2, 0x2B12, 0x2B14, 0x2B15, 0x2C15, 0x2C31, 0x2D12, 0x2E12, 0x2E31, 0x2EF2, 0x2EF6, 0x2F12, 0x4A21, 0x4B21, 0x4CF1, 0x4E31, 0x4F21, 0x5EDF, 0x6E12, 0x8E31, 0x9F31, 0xA153, 0xA154, 0xA1F3, 0xE3F1, 0x2C32, 0x2E32, 0xE451, 0xE4F1],
    0xA054: [0x2D12, 0x2D11, 0x2E32, 0x2EF2, 0x2EF6, 0xE2F1, 0x2E12, 0x2F12],
    0xA063: [0x2C12],
    0xA0F3: [0x2E32],
    0xA0F4: [0x6AF1],
    0xA153: [0x2D12],
    0xA251: [0xA2F1],
    0xA356: [0xA353],
    0xA3F0: [0x2D12, 0x2EF6, 0xE1F2, 0xE451, 0xE4F1, 0xE1F4],
    0xA450: [0xE3F1],
    0xA4F0: [0x2EF6, 0x43F1, 0x2AF1, 0x6AF1, 0x2AF2],
    0xA4F6: [0xA4F5],
    0xA853: [0xA953],
    0xAB50: [0xE4F1],
    0xAC50: [0xE4F1, 0xE451],
    0xAEF0: [0x81F3, 0x81F6],
    0xBFF0: [0x6236],
    0xE034: [0x2D12],
    0xE054: [0x2D12, 0x3FFF],
    0xE0F1: [0x6436],
    0xE0F6: [0xE1F6, 0xE1F4, 0x25F6, 0x25F1],
    0xE1F0: [0xA853, 0xA953, 0x6135],
    0xE2F0: [0x6333, 0x6236, 0x62F1, 0x6235],
    0xE350: [0x8C21],
    0xE3F4: [0xE3F5],
    0xE403: [0xEA13],
    0xE406: [0xEBF1],
    0xE450: [0x2E12, 0x2F12],
    0xE4F1: [0x2D11, 0x2D12],
    0xE4F4: [0xE4F5],
    0xE4F6: [0xE4F7],
    0xE530: [0x2D12],
    0xE5F1: [0xE5F4],
    0xE660: [0x2AF1],
    0xE6F6: [0xE9F1],
    0xEAF0: [0xE1F2],
    0xEAF1: [0xEA13],
    0xECF0: [0xE451, 0xE4F1],
    0xEFF0: [0xA153],
}

SPECIFIC_ALPHA_PAIRS = {
    0x000: [0xDFF],
    0x085: [0xF3E, 0xF3B, 0xF3D],
    0x0BD: [0xF39],
    0x0C4: [0xEB9],
    0x0C5: [0x20A],
    0x0FE: [0x47B, 0x47E, 0xE6C],
    0x178: [0x38A],
    0x1B8: [0xEF9],
    0x1BA: [0xF79],
    0x1E7: [0x209, 0x20A, 0x28A],
    0x2BD: [0x24D],
    0x2CE: [0x2CD],
    0x2CF: [0x30A, 0x2FA],
    0x372: [0x37A],
    0x3B2: [0x3B3],
    0x47E: [0x47B],
    0x5B1: [0x571],
    0x5FF: [0x3FF],
    0x738: [0x209, 0x20A, 0x28A],
    0x78E: [0x779],
    0x791: [0x9FF],
    0xA6B: [0xABE],
    0xAA5: [0xAAB],
    0xAF8: [0x3FF, 0x6DB, 0x65D, 0x65F, 0x4D1, 0x5FF],
    0xB29: [0xB2B],
    0xB3E: [0xB39],
    0xCF0: [0xF39],
    0xDF7: [0xDFF],
    0xE38: [0xE7B],
    0xE3D: [0x3FF],
    0xE78: [0x20A, 0x7FF],
    0xEB8: [0x3BA, 0x3CA, 0x38A, 0x7FF, 0xAAB],
    0xEB9: [0x9FF, 0xEBB],
    0xEC8: [0xF39],
    0xEF9: [0x3B2],
    0xEFA: [0xEFB],
    0xF39: [0x209, 0x20A, 0x28A],
    0xF78: [0x863],
    0xF7A: [0xFFF],
    0xF7C: [0x20A, 0x28A, 0x9FF],
    0xFB9: [0xFBE],
    0xFFF: [0x20A],
}

SPECIFIC_COLOR_ROWS = [
    (0x00F6, [0xE154, 0xE4F1], 2, 'T0 Shade', 'T0 Shade'),
    (0x0103, [0xE4F1], 2, 'T0 T0Iv Shade', 'T0 Prim'),
    (0x0105, [0xE4F3], 2, 'T0 Env', 'T0Iv Prim Shade'),
    (0x0106, [0xE451, 0xE4F1], 2, 'T0 T0Iv ShadeIv', 'T0 Shade'),
    (0x0136, [0xE1F3], 2, 'T0 Prim', 'T0 PrimIv'),
    (0x01F5, [0x7FFF], 2, 'Prim Env', 'T0'),
    (0x0205, [0xE4F3], 2, 'T1 Env', 'T1Iv Prim Shade'),
    (0x0304, [0xE2F1], 2, 'Prim Shade', 'T0 T1 PrimIv'),
    (0x0305, [0x3FFF], 2, 'Prim Env', 'T0 PrimIv'),
    (0x0306, [0x43F1], 2, 'T1', 'T0 Prim'),
    (0x0405, [0x6A31, 0x6A54, 0x6AF1, 0x6B31, 0x6B35, 0x6C31], 2, 'Shade Env', 'T0 ShadeIv'),
    (0x0406, [0x2D12], 2, 'T0Iv Shade', 'T0'),
    (0x04F2, [0x7FFF], 2, 'Prim', 'T1 Shade'),
    (0x04F5, [0xE4F5], 2, 'Shade Env', 'Shade Env'),
    (0x04F6, [0xEBF1], 2, 'T0 MShadeAlpha', 'Shade'),
    (0x0503, [0x3FFF], 2, 'T0 EnvIv', 'Prim Env'),
    (0x0506, [0x7FFF], 2, 'Prim', 'PrimIv Env'),
    (0x05F6, [0x6FFF, 0x7FFF], 2, 'Prim', 'Env'),
    (0x06F0, [0x6135], 2, 'T0 Env', 'T0Iv Prim'),
    (0x0703, [0xE1F4, 0xE1F5, 0xE2F1], 2, 'Prim MPrimAlpha', 'T0 MPrimAlphaIv Shade'),
    (0x0A03, [0xE4F4, 0xE4F6, 0xE4F7], 2, 'Prim MPrimAlpha Shade', 'Prim MPrimAlphaIv Shade'),
    (0x0C01, [0xE4F3, 0xE5F3], 2, 'T0 MEnvAlpha', 'Prim Shade MEnvAlphaIv'),
    (0x0C05, [0x2312, 0x2316, 0x2317, 0x2412], 2, 'Env MEnvAlpha', 'T0 MEnvAlphaIv'),
    (0x0C05, [0xE451, 0xE4F1], 2, 'Env MEnvAlpha', 'T0 Shade MEnvAlphaIv'),
    (0x1FF0, [0x65F1, 0x6831], 2, 'T0 Env', 'Prim'),
    (0x6034, [0x2E12, 0x2F12, 0x6E12], 2, 'T0 Shade', 'T0 T0Iv Prim'),
    (0x6035, [0x22F6, 0x2A12, 0x2A13, 0x2AF1, 0x2AF2], 2, 'T0 Env', 'T0Iv Prim'),
    (0x6450, [0xE451, 0xE4F1], 1, 'T0 Shade', 'T0 Shade'),
    (0xA053, [0x2132, 0x2212, 0x2312, 0x2316, 0x2317, 0x2412, 0x2413, 0x2416, 0x2512, 0x2516, 0x25F6, 0x2813, 0x2A12, 0x2A13, 0x2AF1, 0x2AF2, 0x2B12, 0x2B14, 0x2B15, 0x2C15, 0x2C31, 0x2D12, 0x2E12, 0x2E31, 0x2EF2, 0x2EF6, 0x2F12, 0x4A21, 0x4B21, 0x4CF1, 0x4E31, 0x4F21, 0x5EDF, 0x6E12, 0x8E31, 0x9F31, 0xA153, 0xA154, 0xA1F3, 0xE3F1], 2, 'T0Iv Env', 'T0 Prim'),
    (0xA054, [0x2D11, 0x2E32, 0x2EF2, 0x2EF6], 2, 'T0 Shade', 'T0Iv Env'),
]

SPECIFIC_ALPHA_ROWS = [
    (0x000, [0xDFF], 1, '', ''),
    (0x085, [0xF3E], 1, 'ShadeAlpha', 'ShadeAlpha'),
    (0x0BD, [0xF39], 1, 'T0Alpha ShadeAlpha', 'T0Alpha ShadeAlpha'),
    (0x0C4, [0xEB9], 1, 'T0Alpha T1Alpha', 'T0Alpha T1Alpha'),
    (0x0C5, [0x20A], 1, 'T0Alpha PrimAlphaIv', 'T0Alpha PrimAlphaIv'),
    (0x0FE, [0x47B, 0x47E], 1, 'T0Alpha PrimAlpha', 'T0Alpha PrimAlpha'),
    (0x178, [0x38A], 1, 'T0Alpha EnvAlpha', 'T0Alpha EnvAlpha'),
    (0x1B8, [0xEF9], 1, 'T0Alpha PrimAlpha', 'T0Alpha PrimAlpha'),
    (0x1BA, [0xF79], 2, 'T0Alpha EnvAlpha', 'T0Alpha T1Alpha'),
    (0x1E7, [0x209, 0x20A], 1, 'T0Alpha', 'T0Alpha'),
    (0x738, [0x209, 0x20A], 1, 'T0Alpha ShadeAlpha', 'T0Alpha ShadeAlpha'),
    (0xAF8, [0x65D, 0x65F], 1, 'T0AlphaIv PrimAlpha', 'T0AlphaIv PrimAlpha'),
    (0xAF8, [0x4D1, 0x5FF], 1, 'T1Alpha PrimAlpha', 'T1Alpha PrimAlpha'),
    (0xEB8, [0x3BA, 0x3CA], 1, 'T0Alpha', 'T0Alpha'),
    (0xEB8, [0x7FF, 0xAAB], 1, 'T1Alpha PrimAlpha', 'T1Alpha PrimAlpha'),
    (0xF39, [0x209, 0x20A, 0x28A], 1, 'T0Alpha ShadeAlpha', 'T0Alpha ShadeAlpha'),
]

# Hand-made rows that the rules in evaluate() do not reproduce; the rows win.
ONE_CYCLE_COLOR_EXCEPTIONS = [
    0x2132, 0x2212, 0x22F6, 0x2316, 0x2317, 0x23F6, 0x2C31, 0x2E13, 0x2E14, 0x2F71, 0x3FF1,
    0x4CF1, 0x5EDF, 0x6136, 0x6536, 0x6831, 0x6E12, 0x6EF1, 0x8531, 0x8841, 0x8E31, 0xA251,
    0xA356, 0xA4F1, 0xC15F, 0xDFFF, 0xE132, 0xE6F6, 0xEFF1,
]
# Second cycle: first cycles.
TWO_CYCLE_COLOR_EXCEPTIONS = {
    0x0103: [0xE4F1],
    0x0106: [0xE451, 0xE4F1],
    0x01F5: [0x7FFF],
    0x0406: [0x2D12],
    0x0503: [0x3FFF],
    0x0703: [0xE1F4, 0xE1F5, 0xE2F1],
    0x0A03: [0xE4F4, 0xE4F6, 0xE4F7],
    0x0C01: [0xE5F3],
    0x0C05: [0x2316, 0x2317],
    0x6034: [0x2E12, 0x2F12, 0x6E12],
    0x6450: [0xE451, 0xE4F1],
    # The blend is drawn in the opposite order to the rules' for every first cycle.
    0xA053: [0x2132, 0x2212, 0x2312, 0x2316, 0x2317, 0x2412, 0x2413, 0x2416, 0x2512, 0x2516,
             0x25F6, 0x2813, 0x2A12, 0x2A13, 0x2AF1, 0x2AF2, 0x2B12, 0x2B14, 0x2B15, 0x2C15,
             0x2C31, 0x2D12, 0x2E12, 0x2E31, 0x2EF2, 0x2EF6, 0x2F12, 0x4A21, 0x4B21, 0x4CF1,
             0x4E31, 0x4F21, 0x5EDF, 0x6E12, 0x8E31, 0x9F31, 0xA153, 0xA154, 0xA1F3, 0xE3F1],
}
TWO_CYCLE_ALPHA_EXCEPTIONS = {
    0x0C4: [0xEB9],
    0x0FE: [0x47E],
    0x178: [0x38A],
    0x1BA: [0xF79],
    0xEB8: [0x3BA, 0x3CA],
}

# ---------------------------------------------------------------------------
# Selectors
# ---------------------------------------------------------------------------

COLOR_NAMES = {
    "A": ["COMBINED", "TEXEL0", "TEXEL1", "PRIMITIVE", "SHADE", "ENVIRONMENT", "1", "NOISE"],
    "B": ["COMBINED", "TEXEL0", "TEXEL1", "PRIMITIVE", "SHADE", "ENVIRONMENT", "CENTER", "K4"],
    "C": ["COMBINED", "TEXEL0", "TEXEL1", "PRIMITIVE", "SHADE", "ENVIRONMENT", "SCALE",
          "COMBINED_ALPHA", "TEXEL0_ALPHA", "TEXEL1_ALPHA", "PRIMITIVE_ALPHA", "SHADE_ALPHA",
          "ENV_ALPHA", "LOD_FRACTION", "PRIM_LOD_FRAC", "K5"],
    "D": ["COMBINED", "TEXEL0", "TEXEL1", "PRIMITIVE", "SHADE", "ENVIRONMENT", "1", "0"],
}
ALPHA_NAMES = {
    "A": ["COMBINED", "TEXEL0", "TEXEL1", "PRIMITIVE", "SHADE", "ENVIRONMENT", "1", "0"],
    "C": ["LOD_FRACTION", "TEXEL0", "TEXEL1", "PRIMITIVE", "SHADE", "ENVIRONMENT",
          "PRIM_LOD_FRAC", "0"],
}
ALPHA_NAMES["B"] = ALPHA_NAMES["D"] = ALPHA_NAMES["A"]


def color_selectors(key):
    return {"A": key & 15, "B": (key >> 4) & 15, "C": (key >> 8) & 31, "D": (key >> 13) & 7}


def alpha_selectors(key):
    return {"A": key & 7, "B": (key >> 3) & 7, "C": (key >> 6) & 7, "D": (key >> 9) & 7}


def equation(key, alpha):
    sel = alpha_selectors(key) if alpha else color_selectors(key)
    names = ALPHA_NAMES if alpha else COLOR_NAMES

    def name(field):
        table = names[field]
        return table[sel[field]] if sel[field] < len(table) else "0"

    return f"({name('A')} - {name('B')}) * {name('C')} + {name('D')}"


# ---------------------------------------------------------------------------
# Rules
# ---------------------------------------------------------------------------

ZERO, ONE, COMBINED = "0", "1", "COMBINED"

COLOR_FACTORS = {1: "T0", 2: "T1", 3: "Prim", 4: "Shade", 5: "Env"}
COLOR_ALPHA_FACTORS = {8: "MT0Alpha", 9: "MT1Alpha", 10: "MPrimAlpha", 11: "MShadeAlpha",
                        12: "MEnvAlpha"}
ALPHA_FACTORS = {1: "T0Alpha", 2: "T1Alpha", 3: "PrimAlpha", 4: "ShadeAlpha", 5: "EnvAlpha"}

COLOR_INVERSE = {"T0": "T0Iv", "T1": "T1Iv", "MT0Alpha": "MT0AlphaIv", "MT1Alpha": "MT1AlphaIv",
                  "Prim": "PrimIv", "MPrimAlpha": "MPrimAlphaIv", "Shade": "ShadeIv",
                  "MShadeAlpha": "MShadeAlphaIv", "Env": "EnvIv", "MEnvAlpha": "MEnvAlphaIv"}
# Texture 1 alpha has no inverted form in an alpha word.
ALPHA_INVERSE = {"T0Alpha": "T0AlphaIv", "PrimAlpha": "PrimAlphaIv",
                 "ShadeAlpha": "ShadeAlphaIv", "EnvAlpha": "EnvAlphaIv"}
for table in (COLOR_INVERSE, ALPHA_INVERSE):
    table.update({inverse: plain for plain, inverse in list(table.items())})


def color_value(field, value):
    """What a colour selector contributes: a factor, 1, 0 or the first cycle."""
    if value == 0 and field in "ABCD":
        return COMBINED
    if value in COLOR_FACTORS and value < (16 if field == "C" else 6):
        return COLOR_FACTORS[value]
    if field == "A":
        return ONE if value in (6, 7) else ZERO  # NOISE counts as 1
    if field == "B":
        return ZERO  # CENTER and K4 key a colour; subtracting them is dropped
    if field == "D":
        return ONE if value == 6 else ZERO
    if value in COLOR_ALPHA_FACTORS:
        return COLOR_ALPHA_FACTORS[value]
    # SCALE and COMBINED_ALPHA count as 1. LOD_FRACTION, PRIM_LOD_FRAC and K5
    # count as 0: a level-of-detail blend is drawn at its base level.
    return ONE if value in (6, 7) else ZERO


def alpha_value(field, value):
    if value == 0:
        return ZERO if field == "C" else COMBINED  # alpha C 0 is LOD_FRACTION
    if value in ALPHA_FACTORS:
        return ALPHA_FACTORS[value]
    if field == "C":
        return ZERO  # PRIM_LOD_FRAC, as for colour
    return ONE if value == 6 else ZERO


# A pass is (flags, reads_first_cycle): a frozenset of flag names and whether
# the pass carries the first cycle's output.


def evaluate(key, alpha, first=None):
    """The passes that approximate one cycle's equation.

    first: the first cycle's passes when the key is a second cycle.

    1. A selector without a fixed-function counterpart counts as 1 or 0
       (color_value, alpha_value). (0 - 0) * C with a colour C is read as C.
    2. The product (A - B) * C: nothing when C is 0 or A equals B; A * C when
       B is 0; C times the inverse of B when A is 1. Otherwise the subtracted
       B * C cannot be drawn by adding passes and is dropped, except:
    3. when D equals B the equation is the blend A * C + B * (1 - C): two
       passes, A * C then B times the inverse of C; with A = 0 only the second.
    4. D adds a pass of its own, drawn first when it is a texture or the first
       cycle (the base layer), after the product otherwise.
    5. The inverse of a product is the product of its factors' inverses.
       A factor that appears twice counts once.
    6. The first cycle (COMBINED) added or multiplied by 1 brings all its
       passes; as a factor it is its single pass, or texture 0 when it has
       two; as the blend factor of (X - Y) * COMBINED + Y it is texture 0.
    7. Only the first two passes are drawn.
    """
    sel = alpha_selectors(key) if alpha else color_selectors(key)
    value = alpha_value if alpha else color_value
    inverse = ALPHA_INVERSE if alpha else COLOR_INVERSE
    a, b, c, d = (value(field, sel[field]) for field in "ABCD")

    texture0 = [(frozenset({"T0Alpha" if alpha else "T0"}), True)]
    factor = None
    if first is not None:
        factor = first if len(first) == 1 else texture0
        if c == COMBINED and b == d and b not in (ZERO, ONE, COMBINED):
            factor = texture0

    def passes(v, as_factor):
        if v == COMBINED:
            return factor if as_factor else first
        if v == ONE:
            return [(frozenset(), False)]
        if v == ZERO:
            return []
        return [(frozenset({v}), False)]

    def times(xs, ys):
        return [(fx | fy, cx or cy) for fx, cx in xs for fy, cy in ys]

    def product(x, y):
        if x == ONE:
            return passes(y, False)
        if y == ONE:
            return passes(x, False)
        return times(passes(x, True), passes(y, True))

    def inverted(x):
        xs = passes(x, True)
        if not xs:
            return [(frozenset(), False)]
        flags, carries = xs[0]
        return [(frozenset(inverse[f] for f in flags if f in inverse), carries)]

    if a == ZERO and b == ZERO and c not in (ZERO, ONE):
        a = ONE
    if c == ZERO or a == b:
        result = []
    elif b == ZERO:
        result = product(a, c)
    elif a == ONE:
        result = times(passes(c, True), inverted(b))
    elif d == b:
        blend = times(passes(b, True), inverted(c))
        return blend if a == ZERO else product(a, c) + blend
    elif a == ZERO:
        result = []
    else:
        result = product(a, c)
    added = passes(d, False)
    base_layer = d == COMBINED or d in ("T0", "T1", "T0Alpha", "T1Alpha")
    return added + result if base_layer else result + added


def color_result(passes):
    """(pass count, pass-1 flags, pass-2 flags) of the passes of a colour part."""
    words = [flags for flags, _ in passes[:2]]
    if not words:
        return (1, frozenset({"ZeroAlpha"}), frozenset())  # the colour is 0: draw nothing
    if len(words) == 1:
        return (1, words[0], words[0])
    return (2, words[0], words[1])


def alpha_result(passes):
    """An alpha part is one pass: the first that carries the first cycle."""
    carrying = [flags for flags, carries in passes if carries]
    flags = carrying[0] if carrying else frozenset()
    return (1, flags, flags)


def as_result(row):
    passes, pass1, pass2 = row
    return (passes, frozenset(pass1.split()), frozenset(pass2.split()))


def result_passes(result):
    count, pass1, pass2 = result
    if pass1 == {"ZeroAlpha"}:
        return []
    if count == 1:
        return [(pass1, True)]
    return [(pass1, True), (pass2, True)]


def reads_first_cycle(key, alpha):
    sel = alpha_selectors(key) if alpha else color_selectors(key)
    value = alpha_value if alpha else color_value
    return any(value(field, sel[field]) == COMBINED for field in "ABCD")


# ---------------------------------------------------------------------------
# Tables
# ---------------------------------------------------------------------------


def listed(rows):
    table = {}
    for passes, pass1, pass2, keys in rows:
        for key in keys:
            table[key] = as_result((passes, pass1, pass2))
    return table


def listed_pairs(rows):
    table = {}
    for second, firsts, passes, pass1, pass2 in rows:
        for first in firsts:
            table[(second, first)] = as_result((passes, pass1, pass2))
    return table


def build():
    """The tables and the hand-made rows that the rules do not reproduce."""
    color_rows = listed(ONE_CYCLE_COLOR_ROWS)
    alpha_one = listed(ONE_CYCLE_ALPHA_ROWS)
    mismatches = {"one-cycle colour": set(), "two-cycle colour": set(), "two-cycle alpha": set()}

    color_one = {}
    for key in ONE_CYCLE_COLOR_KEYS:
        derived = color_result(evaluate(key, False))
        if key in color_rows and color_rows[key] != derived:
            mismatches["one-cycle colour"].add(key)
        color_one[key] = color_rows.get(key, derived)

    def one_cycle_color(key):
        return color_one.get(key) or color_result(evaluate(key, False))

    def one_cycle_alpha(key):
        return alpha_one.get(key) or alpha_result(
            [(flags, True) for flags, _ in evaluate(key, True)])

    def pairs(pair_lists, rows, alpha, mismatch):
        given = listed_pairs(rows)
        table = {}
        for second, firsts in pair_lists.items():
            for first in firsts:
                if not reads_first_cycle(second, alpha):
                    derived = one_cycle_alpha(second) if alpha else one_cycle_color(second)
                elif alpha:
                    derived = alpha_result(evaluate(second, True, result_passes(one_cycle_alpha(first))))
                else:
                    derived = color_result(
                        evaluate(second, False, result_passes(one_cycle_color(first))))
                if (second, first) in given and given[(second, first)] != derived:
                    mismatch.add((second, first))
                table[(second, first)] = given.get((second, first), derived)
        return table

    color_two = pairs(SPECIFIC_COLOR_PAIRS, SPECIFIC_COLOR_ROWS, False,
                       mismatches["two-cycle colour"])
    alpha_two = pairs(SPECIFIC_ALPHA_PAIRS, SPECIFIC_ALPHA_ROWS, True,
                      mismatches["two-cycle alpha"])
    return color_one, alpha_one, color_two, alpha_two, mismatches


def check_data(color_one, alpha_one, mismatches):
    problems = []
    def pair_set(exceptions):
        return {(second, first) for second, firsts in exceptions.items() for first in firsts}

    expected = {"one-cycle colour": set(ONE_CYCLE_COLOR_EXCEPTIONS),
                "two-cycle colour": pair_set(TWO_CYCLE_COLOR_EXCEPTIONS),
                "two-cycle alpha": pair_set(TWO_CYCLE_ALPHA_EXCEPTIONS)}
    for table, found in mismatches.items():
        for item in sorted(found - expected[table]):
            problems.append(f"{table}: the rules no longer reproduce the row of {fmt(item)}")
        for item in sorted(expected[table] - found):
            problems.append(f"{table}: {fmt(item)} is listed as an exception but follows the rules")
    listed_keys = [k for _, _, _, keys in ONE_CYCLE_COLOR_ROWS for k in keys]
    if len(set(listed_keys)) != len(listed_keys) or not set(listed_keys) <= set(color_one):
        problems.append("one-cycle colour rows: a key is repeated or missing from the key list")
    for name, modulators, one in (("colour", COLOR_MODULATORS, color_one),
                                  ("alpha", ALPHA_MODULATORS, alpha_one)):
        for second, _, _, keys in modulators:
            for key in keys:
                if key not in one:
                    problems.append(f"{name} modulator {second:X}: {key:X} has no one-cycle row")
    return problems


def fmt(item):
    return f"{item[0]:03X} after {item[1]:03X}" if isinstance(item, tuple) else f"{item:03X}"


# ---------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------

HEADER = """\
// Generated by scripts/combiner_tables.py from its hand-made rows and rules
// (rows marked [rule] come from the rules); edit the script, not this file.
// Each row: key, pass count, pass-1 flags, pass-2 flags, and the equation.
// clang-format off
"""


def flag_expression(flags):
    if not flags:
        return "0"
    return " | ".join("Use" + f for f in sorted(flags, key=flag_order))


FLAG_ORDER = ["T0", "T0Iv", "MT0Alpha", "MT0AlphaIv", "T1", "T1Iv", "MT1Alpha", "MT1AlphaIv",
              "Prim", "PrimIv", "MPrimAlpha", "MPrimAlphaIv", "Shade", "ShadeIv", "MShadeAlpha",
              "MShadeAlphaIv", "Env", "EnvIv", "MEnvAlpha", "MEnvAlphaIv", "ZeroAlpha",
              "T0Alpha", "T0AlphaIv", "T1Alpha", "PrimAlpha", "PrimAlphaIv", "ShadeAlpha",
              "ShadeAlphaIv", "EnvAlpha", "EnvAlphaIv"]


def flag_order(flag):
    return FLAG_ORDER.index(flag)


def row(key_text, result, comment):
    passes, pass1, pass2 = result
    return (f"    {{{key_text}, {passes}, {flag_expression(pass1)}, {flag_expression(pass2)}}},"
            f"  // {comment}")


def key_table(name, table, hand_made, alpha, width):
    lines = [f"constexpr CombinerRow k{name}[] = {{"]
    for key in sorted(table):
        mark = "" if key in hand_made else "  [rule]"
        lines.append(row(f"0x{key:0{width}X}", table[key], equation(key, alpha) + mark))
    lines += ["};", f"static_assert(IsStrictlySorted(k{name}));"]
    return lines


def pair_table(name, table, hand_made, alpha, width):
    lines = [f"constexpr CombinerRow k{name}[] = {{"]
    for second, first in sorted(table):
        mark = "" if (second, first) in hand_made else "  [rule]"
        comment = f"{equation(second, alpha)} after {first:0{width}X} {equation(first, alpha)}"
        lines.append(row(f"0x{second:04X}'{first:04X}", table[(second, first)], comment + mark))
    lines += ["};", f"static_assert(IsStrictlySorted(k{name}));"]
    return lines


def key_list(name, keys, width):
    lines = [f"constexpr uint16_t k{name}[] = {{"]
    for key in sorted(keys):
        lines.append(f"    0x{key:0{width}X},  // {equation(key, width == 3)}")
    lines += ["};", f"static_assert(IsStrictlySorted(k{name}));"]
    return lines


def accepted_keys(modulator, one_cycle):
    _, _, kind, keys = modulator
    return sorted(set(one_cycle) - set(keys)) if kind == ALL_EXCEPT else sorted(keys)


def one_cycle_source(color_one, alpha_one):
    lines = [HEADER, '#include "pixel/combiner_tables.h"', "", "namespace kova::pixel {", "", "namespace {",
             ""]
    lines += key_table("OneCycleColor", color_one, listed(ONE_CYCLE_COLOR_ROWS), False, 4)
    lines.append("")
    lines += key_table("OneCycleAlpha", alpha_one, listed(ONE_CYCLE_ALPHA_ROWS), True, 3)
    lines += ["", "}  // namespace", "",
              "std::span<const CombinerRow> OneCycleColorTable() { return kOneCycleColor; }",
              "std::span<const CombinerRow> OneCycleAlphaTable() { return kOneCycleAlpha; }", "",
              "}  // namespace kova::pixel", ""]
    return "\n".join(lines)


def two_cycle_source(color_one, alpha_one, color_two, alpha_two):
    lines = [HEADER, '#include "pixel/combiner_tables.h"', "", "namespace kova::pixel {", "", "namespace {",
             ""]
    lines.append("// A second cycle equal to the first gives no match for these keys.")
    lines += key_list("SameColorNoMatch", SAME_COLOR_NO_MATCH, 4)
    lines.append("")
    lines += key_list("SameAlphaNoMatch", SAME_ALPHA_NO_MATCH, 3)
    modulator_rows = []
    for name, modulators, one, width in (("Color", COLOR_MODULATORS, color_one, 4),
                                         ("Alpha", ALPHA_MODULATORS, alpha_one, 3)):
        for modulator in modulators:
            second, flag = modulator[0], modulator[1]
            list_name = f"{name}Modulated{second:0{width}X}"
            lines.append("")
            lines.append(f"// First cycles that {second:0{width}X}, "
                         f"{equation(second, width == 3)}, modulates.")
            lines += key_list(list_name, accepted_keys(modulator, one), width)
            flag_text = f"Use{flag}" if flag else "0"
            modulator_rows.append((name, f"    {{0x{second:0{width}X}, {flag_text}, k{list_name}}},"))
    for name in ("Color", "Alpha"):
        lines += ["", f"constexpr ModulatingCycle k{name}Modulators[] = {{"]
        lines += [text for owner, text in modulator_rows if owner == name]
        lines.append("};")
    lines.append("")
    lines.append("// Pairs keyed second cycle << 16 | first cycle.")
    lines += pair_table("TwoCycleColor", color_two, listed_pairs(SPECIFIC_COLOR_ROWS), False, 4)
    lines.append("")
    lines += pair_table("TwoCycleAlpha", alpha_two, listed_pairs(SPECIFIC_ALPHA_ROWS), True, 3)
    lines += ["", "}  // namespace", "",
              "std::span<const uint16_t> SameColorNoMatch() { return kSameColorNoMatch; }",
              "std::span<const uint16_t> SameAlphaNoMatch() { return kSameAlphaNoMatch; }",
              "std::span<const ModulatingCycle> ColorModulators() { return kColorModulators; }",
              "std::span<const ModulatingCycle> AlphaModulators() { return kAlphaModulators; }",
              "std::span<const CombinerRow> TwoCycleColorTable() { return kTwoCycleColor; }",
              "std::span<const CombinerRow> TwoCycleAlphaTable() { return kTwoCycleAlpha; }", "",
              "}  // namespace kova::pixel", ""]
    return "\n".join(lines)


def main(argv):
    color_one, alpha_one, color_two, alpha_two, mismatches = build()
    problems = check_data(color_one, alpha_one, mismatches)
    outputs = {ONE_CYCLE_FILE: one_cycle_source(color_one, alpha_one),
               TWO_CYCLE_FILE: two_cycle_source(color_one, alpha_one, color_two, alpha_two)}
    if "--report" in argv:
        for table, found in mismatches.items():
            print(f"{table}: {len(found)} hand-made rows differ from the rules:",
                  ", ".join(fmt(item) for item in sorted(found)))
    if "--check" in argv:
        for path, text in outputs.items():
            if not path.exists() or path.read_text() != text:
                problems.append(f"{path.relative_to(ROOT)} is not the script's output")
    elif not problems:
        for path, text in outputs.items():
            path.write_text(text)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
