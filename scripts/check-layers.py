#!/usr/bin/env python3
"""Checks that includes between the plugin's rooms only go down, and that
only the backend and the platform layer call OpenGL.

Every folder directly below src/ is one room, and the rooms form layers, top
to bottom, in the order of LAYERS. A file may include headers of its own room
and of any room below it; an include that goes up, or names a room that is
not in the list, fails the check with the file, the line and both rooms.

A call of OpenGL (gl followed by a capital letter and an open parenthesis, or
an entry point looked up at run time, gl::Name followed by one) in the code
of a room other than those of GL_ROOMS fails the check with the file, the
line and the call. Comments and string literals are not code.

Usage: check-layers.py [SOURCE_FOLDER]   (default: the repository's src/)
"""

import pathlib
import re
import sys

# Top to bottom. "kova" is the public header folder, include/kova/: the types
# of the host interface, which include nothing of the plugin.
LAYERS = [
    "host",         # exports, host adapters, library entry, output window, dialog controller
    "dlist",        # the engine and the nine dispatch tables
    "geometry",     # matrices, vertices, the families' geometry commands
    "rdp",          # rasteriser state commands, rectangles
    "pixel",        # triangle batch, combiner, blender and depth state
    "texture",      # tiles, texture memory, texel conversion, the texture cache
    "framebuffer",  # render targets, colour images, presentation of a target
    "capture",      # screenshots, dumps, scene capture
    "screen",       # screen geometry, viewport and scissor, picture area, GL baseline
    "backend",      # all OpenGL calls: the state shadow, objects, uploads, draws, entry points
    "settings",     # settings file, microcode identification
    "core",         # RenderState, memory views, GL headers, the engine API
    "platform",     # the operating-system layer
    "kova",         # the public host-interface headers
]
RANK = {room: rank for rank, room in enumerate(LAYERS)}
# The rooms that may call OpenGL: the backend, and the operating-system
# layer that makes contexts and looks entry points up.
GL_ROOMS = {"backend", "platform"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')
GL_CALL = re.compile(r"\b(gl[A-Z][A-Za-z0-9_]*|gl::[A-Z][A-Za-z0-9_]*)\s*\(")
# What is not code: comments, and string and character literals (raw
# strings included), each matched whole from where it starts.
NOT_CODE = re.compile(
    r'//[^\n]*'
    r'|/\*.*?\*/'
    r'|R"(?P<delimiter>[^(\s]{0,16})\(.*?\)(?P=delimiter)"'
    r'|"(?:\\.|[^"\\\n])*"'
    # A quote after a digit or letter separates digits (1'000) instead.
    r"|(?<![0-9A-Za-z_])'(?:\\.|[^'\\\n])*'",
    re.DOTALL)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c", ".inc"}


def code_only(text: str) -> str:
    """The text with every comment and literal blanked, its lines kept."""
    return NOT_CODE.sub(lambda match: re.sub(r"[^\n]", " ", match.group(0)), text)


def gl_calls(text: str) -> list[tuple[int, str]]:
    """The OpenGL calls in the code of the text: (line, name)."""
    code = code_only(text)
    return [(code.count("\n", 0, match.start()) + 1, match.group(1))
            for match in GL_CALL.finditer(code)]


def check(source: pathlib.Path) -> list[str]:
    problems = []
    for path in sorted(source.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(source)
        if len(relative.parts) < 2:
            problems.append(f"{relative}: a file outside every room")
            continue
        room = relative.parts[0]
        if room not in RANK:
            problems.append(f"{relative}: room '{room}' is not in the layer list")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            where = f"src/{relative}:{number}"
            if target not in RANK:
                problems.append(f"{where}: '{room}' includes unknown room '{target}'")
            elif RANK[target] < RANK[room]:
                problems.append(f"{where}: '{room}' includes '{target}', a room above it")
        if room in GL_ROOMS:
            continue
        for number, call in gl_calls(text):
            problems.append(f"src/{relative}:{number}: '{room}' calls OpenGL: {call}(), "
                            f"which only {' and '.join(sorted(GL_ROOMS))} do")
    return problems


def main() -> int:
    default = pathlib.Path(__file__).resolve().parent.parent / "src"
    source = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    if not source.is_dir():
        print(f"check-layers: no folder {source}", file=sys.stderr)
        return 2
    problems = check(source)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check-layers: {len(problems)} include(s) or call(s) against the layers "
              f"(top to bottom: {' > '.join(LAYERS)}; OpenGL only in "
              f"{', '.join(sorted(GL_ROOMS))})", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
