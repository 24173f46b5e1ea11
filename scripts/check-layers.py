#!/usr/bin/env python3
"""Checks that includes between the plugin's rooms only go down.

Every folder directly below src/ is one room, and the rooms form layers, top
to bottom, in the order of LAYERS. A file may include headers of its own room
and of any room below it; an include that goes up, or names a room that is
not in the list, fails the check with the file, the line and both rooms.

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
    "backend",      # the shadow of the GL state, framebuffers, clears, copies, read-backs
    "settings",     # settings file, microcode identification
    "core",         # RenderState, memory views, GL entry points, the engine API
    "platform",     # the operating-system layer
    "kova",         # the public host-interface headers
]
RANK = {room: rank for rank, room in enumerate(LAYERS)}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c", ".inc"}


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
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            where = f"src/{relative}:{number}"
            if target not in RANK:
                problems.append(f"{where}: '{room}' includes unknown room '{target}'")
            elif RANK[target] < RANK[room]:
                problems.append(f"{where}: '{room}' includes '{target}', a room above it")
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
        print(f"check-layers: {len(problems)} include(s) against the layers "
              f"(top to bottom: {' > '.join(LAYERS)})", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
