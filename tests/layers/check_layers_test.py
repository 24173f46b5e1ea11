#!/usr/bin/env python3
"""The layer check itself: on small source trees it passes a clean one and
fails, naming the file, the line and both rooms, on an include that goes up
or to a room it does not know; and naming the file, the line and the call,
on an OpenGL call in the code of a room other than the backend and the
platform layer.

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
    # The two rooms that call OpenGL, directly and through looked-up entry points.
    "backend/state.cpp": '#include "core/gl.h"\nvoid On() { glEnable(GL_BLEND); }\n'
                         'void Bind() { gl::BindFramebuffer(0x8D40, 0); }\n',
    "platform/posix/context.cpp": 'void Flip() { glFinish (); }\n',
    # What only looks like a call: comments, literals, other names and the
    # GL types and constants the rooms above hand down.
    "geometry/family0.cpp": (
        '// glCullFace(GL_BACK) is the backend\'s\n'
        '/* glBegin(GL_LINES);\n   glEnd(); */\n'
        'const char *kNote = "glFlush() waits";\n'
        'const char *kRaw = R"x(glFinish() ")x";\n'
        "const char kQuote = '\"'; const int kBig = 1'000'000;\n"
        'GLenum Face() { return GLenum(GL_BACK); }\n'
        'int glue(int a) { return myglThing(a) + kGlCount(a); }\n'
        'GLint wrap = gl::kClampToEdge; bool fog = gl::FogCoordPointer != nullptr;\n'),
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


    def test_an_opengl_call_outside_the_backend_and_platform_fails_naming_file_line_and_call(self):
        cases = [
            # (file, text, line of the call, the call as named)
            ("geometry/family7.cpp",
             '#include "core/gl.h"\nvoid Flat() { glShadeModel(GL_FLAT); }\n', 2, "glShadeModel"),
            ("dlist/engine.cpp", 'void Reset() {\n  backend::SetMatrixMode(0);\n  glLoadIdentity ();\n}\n',
             3, "glLoadIdentity"),
            # After a comment and a string on the same line, and in a header.
            ("pixel/batch.h", '/* fog */ const char *k = "x"; inline void F() { glFogf(1, 2); }\n',
             1, "glFogf"),
            # An entry point looked up at run time, called from the core.
            ("core/gl_extensions.cpp", 'void Load() {\n  gl::GenFramebuffers(1, nullptr);\n}\n',
             2, "gl::GenFramebuffers"),
            ("host/output_context.cpp", 'void Go() { glFlush(); }\n', 1, "glFlush"),
            # Between two digit separators, which are no character literal.
            ("texture/cache.cpp", "int kMany = 1'000; void F() { glFlush(); } int kMore = 2'000;\n",
             1, "glFlush"),
        ]
        for name, text, line, call in cases:
            with self.subTest(name):
                result = run_on({**CLEAN, name: text})
                self.assertEqual(result.returncode, 1, result.stderr)
                room = name.split("/")[0]
                self.assertIn(f"src/{name}:{line}: '{room}' calls OpenGL: {call}()", result.stderr)
                self.assertEqual(result.stderr.count("calls OpenGL"), 1, result.stderr)

    def test_every_opengl_call_of_a_file_is_named(self):
        text = 'void Draw() {\n  glBegin(GL_QUADS);\n  glVertex2f(0, 0);\n  glEnd();\n}\n'
        result = run_on({**CLEAN, "rdp/rectangles.cpp": text})
        self.assertEqual(result.returncode, 1)
        for line, call in [(2, "glBegin"), (3, "glVertex2f"), (4, "glEnd")]:
            self.assertIn(f"src/rdp/rectangles.cpp:{line}: 'rdp' calls OpenGL: {call}()",
                          result.stderr)
        self.assertEqual(result.stderr.count("calls OpenGL"), 3, result.stderr)


if __name__ == "__main__":
    unittest.main()
