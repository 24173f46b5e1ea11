#!/usr/bin/env python3
"""The layer check itself: on small source trees it passes a clean one and
fails, naming the file, the line and both rooms, on an include that goes up
or to a room it does not know.

Usage: check_layers_test.py PATH_TO_CHECK_LAYERS_SCRIPT
"""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else
                       pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers.py")


def run_on(files: dict[str, str]) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True,
                              text=True)


# Every kind of include the layers allow: down several rooms, within a room,
# to a sub-folder of a lower room, to the public headers, and system headers.
CLEAN = {
    "host/exports.cpp": '#include "dlist/engine.h"\n#include "kova/plugin.h"\n',
    "dlist/engine.cpp": '#include "dlist/engine.h"\n#include "core/engine_api.h"\n',
    "texture/cache.cpp": '#include <vector>\n#include "capture/capture.h"\n',
    "core/gl.cpp": '#include "platform/platform.h"\n',
    "platform/win32/files.cpp": '#include <windows.h>\n#include "platform/platform.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_whose_includes_all_go_down_passes(self):
        result = run_on(CLEAN)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")

    def test_an_upward_include_fails_naming_file_line_and_both_rooms(self):
        cases = [
            # (file, text, room of the file, room it reaches up to)
            ("core/memory.cpp", '#include "core/memory.h"\n#include "host/output.h"\n',
             "core", "host"),
            ("geometry/movemem.cpp", '#include "core/memory.h"\n#include "dlist/engine.h"\n',
             "geometry", "dlist"),
            ("platform/posix/system.cpp", '#include "platform/platform.h"\n#include "core/gl.h"\n',
             "platform", "core"),
        ]
        for name, text, room, target in cases:
            with self.subTest(name):
                result = run_on({**CLEAN, name: text})
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"src/{name}:2: '{room}' includes '{target}', a room above it",
                              result.stderr)
                self.assertEqual(result.stderr.count("a room above it"), 1, result.stderr)

    def test_an_include_of_an_unknown_room_fails(self):
        result = run_on({**CLEAN, "rdp/scissor.cpp": '#include "gfx/scissor.h"\n'})
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/rdp/scissor.cpp:1: 'rdp' includes unknown room 'gfx'", result.stderr)

    def test_a_folder_that_is_not_a_room_fails(self):
        result = run_on({**CLEAN, "extras/thing.cpp": '#include "core/gl.h"\n'})
        self.assertEqual(result.returncode, 1)
        self.assertIn("room 'extras' is not in the layer list", result.stderr)


if __name__ == "__main__":
    unittest.main()
