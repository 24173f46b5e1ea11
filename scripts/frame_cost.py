#!/usr/bin/env python3
"""Instructions per steady-state frame, split into the plugin's own work and
the OpenGL driver's, counted with callgrind.

Runs each whole-frame benchmark of build/kova_bench under callgrind,
collecting only inside PlayMeasuredFrame (a frame from ProcessDList through
presentation, ended with glFinish). llvmpipe rasterises in the calling
thread (LP_NUM_THREADS=0) so that its work is counted with the frame.

The driver's share is the inclusive cost of every call the plugin (the
benchmark program, which links the plugin's code, and GLU, which the plugin
calls for resampling) makes into a library other than the C and C++
runtimes; the plugin's share is the rest.

Usage: scripts/frame_cost.py [--bench build/kova_bench] [--keep DIR] [REGEX]
  REGEX picks among light|heavy, family0|1|4 and the /window frames (targets of
  the 640 x 480 window's size; default: all twelve frames).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

FRAMES = [f"BM_WholeFrame/{shape}/family{family}{output}"
          for output in ("", "/window") for shape in ("light", "heavy") for family in (0, 1, 4)]
# The OpenGL libraries and what they load: the driver.
DRIVER = re.compile(r"/(libGL|libEGL|libOpenGL|libglapi|libgallium|libLLVM|libdrm|libxcb|libX11"
                    r"|[^/]*_dri\.so)[^/]*$")


def plugin_object(path, program):
    return path == program or os.path.basename(path).startswith("libGLU")


def read_calls(callgrind_file):
    """Yields (object, function, callee object, callee function, calls, inclusive
    cost) for every call edge, and (object, function, None, None, 0, self cost)
    for every cost line of a function's own."""
    names = {"ob": {}, "fn": {}}
    ob = cob = fn = callee = ""
    pending = None

    def name(kind, text):
        match = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not match:
            return text
        if match.group(2) is not None:
            names[kind][match.group(1)] = match.group(2)
        return names[kind].get(match.group(1), "")

    with open(callgrind_file, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line.startswith("ob="):
                ob = cob = name("ob", line[3:])
            elif line.startswith("cob="):
                cob = name("ob", line[4:])
            elif line.startswith("fn="):
                fn = name("fn", line[3:])
                cob = ob
            elif line.startswith("cfn="):
                callee = name("fn", line[4:])
            elif line.startswith("calls="):
                pending = (cob, callee, int(line[6:].split()[0]))
            elif line[:1].isdigit() or line[:1] in "+-*":
                fields = line.split()
                cost = int(fields[1]) if len(fields) > 1 else 0
                if pending is not None:
                    yield ob, fn, pending[0], pending[1], pending[2], cost
                    pending = None
                    cob = ob
                else:
                    yield ob, fn, None, None, 0, cost


def split_costs(callgrind_file, program):
    """Returns (total, driver, measured frames) of a callgrind output file."""
    # A call into a library goes through a linkage stub that callgrind places
    # in no object ("???"): the stub's own callee says where it leads.
    stub_targets = {}
    for ob, fn, callee_ob, _, _, _ in read_calls(callgrind_file):
        if ob == "???" and callee_ob is not None:
            stub_targets[fn] = callee_ob
    total = driver = frames = 0
    for ob, fn, callee_ob, callee, calls, cost in read_calls(callgrind_file):
        if callee_ob is None:
            total += cost
            continue
        if "PlayMeasuredFrame" in callee and "PlayMeasuredFrame" not in fn:
            frames += calls
        if callee_ob == "???":
            callee_ob = stub_targets.get(callee, "???")
        if plugin_object(ob, program) and DRIVER.search(callee_ob):
            driver += cost
    return total, driver, frames


def measure(bench, frame, keep):
    out = os.path.join(keep, frame.replace("/", "_") + ".callgrind")
    environment = dict(os.environ, LP_NUM_THREADS="0")
    subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
         "--toggle-collect=*PlayMeasuredFrame*", bench,
         # The benchmark names carry how they are timed after the frame's.
         "--benchmark_filter=^" + frame + "(/process_time)?(/real_time)?$",
         "--benchmark_min_time=0.01"],
        check=True, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return split_costs(out, os.path.realpath(bench))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", default="build/kova_bench")
    parser.add_argument("--keep", help="folder for the callgrind files (default: temporary)")
    parser.add_argument("pattern", nargs="?", default=".")
    arguments = parser.parse_args()
    frames = [f for f in FRAMES if re.search(arguments.pattern, f)]
    if not frames:
        sys.exit("no whole-frame benchmark matches " + arguments.pattern)
    keep = arguments.keep or tempfile.mkdtemp(prefix="frame-cost-")
    os.makedirs(keep, exist_ok=True)
    print(f"{'frame':34} {'plugin':>12} {'driver':>14} {'frames':>7}  (instructions per frame)")
    for frame in frames:
        total, driver, count = measure(arguments.bench, frame, keep)
        if count == 0:
            sys.exit(f"{frame}: no measured frame in the profile")
        print(f"{frame:34} {(total - driver) / count:12,.0f} {driver / count:14,.0f} {count:7}")
    print(f"callgrind files: {keep}")


if __name__ == "__main__":
    main()
