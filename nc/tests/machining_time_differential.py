#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
"""Machining time of random programs as ReadTimedHoles takes it, against LinuxCNC's rs274.

The programs are those of hole_check_differential.py, same generator, same seed. Each goes
through MachiningTimeDump (our time) and through rs274, whose canonical moves this script times
at the same rates: a traverse as long as its slowest axis, each axis at its own rate; a feed,
straight or along an arc, at the F in force; a dwell as long as it says; a tool change the same
seconds as ours. Per tool, in the order of the program, the feed, rapid, dwell and tool change
times agree within 1 ms and the feed and rapid lengths within 0.001 mm.

What no program says is left out on both sides alike: each axis's first move, every axis's next
move after a tool change, and the moves of G28, G30 and G53 and the next move of their axes.

Where the two controls differ, the comparison takes the Fanuc-style way, which is ours:
- G83 and G73 go back down (G83) or up (G73) by a clearance that is a parameter of the control:
  LinuxCNC's 0.254 mm (0.010 in) is set into ours.
- G84 and G89 under G98 feed out to R and rapid on to the initial level; rs274 feeds all the way
  to the initial level, so its feed out is split at R and the rest timed as a rapid in Z.
- G86 has no dwell on a Fanuc-style control: rs274's dwell of its P is left out.
- rs274 keeps a cycle's P after the cycle ends, where a Fanuc-style control clears it with the
  cycle: the generator gives G84 no P, so rs274's dwell in a G84 (the P of an earlier cycle) is
  left out.
- rs274 counts pecks in doubles, and where the depth is a whole number of pecks it may add one of
  nothing, going up and down again at the bottom: such a peck is left out, as a control counting
  in 0.001 mm never makes it.

Exits 0 when every program agrees, and 1 with the first that differs, written out in both
dialects with both times.
"""
import math
import os
import re
import subprocess
import sys
import tempfile

# The generator's module is imported from the source tree, which keeps no compiled copy of it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hole_check_differential import (Generator, arguments, print_differing,  # noqa: E402
                                     run_rs274, write_programs)

RATES = (12000.0, 9000.0, 5000.0)  # mm/min in X, Y and Z: each axis at a rate of its own
CLEARANCE = 0.254  # mm, rs274's G83 and G73 clearance
TOOL_CHANGE = 7.0  # s
SECONDS = 1e-3
MILLIMETRES = 1e-3
SAME = 5e-5  # mm: rs274 writes four decimals
FIELDS = ("feed s", "rapid s", "dwell s", "tool change s", "feed mm", "rapid mm")


def parse_ours(output):
    programs = []
    for line in output.splitlines():
        fields = line.split()
        if fields[0] == "program":
            programs.append([])
        elif fields[0] == "tool":
            programs[-1].append((fields[1], [float(v) for v in fields[2:8]]))
    return programs


def canonical(output):
    """(line, name, values) for each canonical call that carries our line's N number."""
    calls = []
    for text in output.splitlines():
        fields = text.split(None, 2)
        if len(fields) < 3 or not fields[0].isdigit() or not fields[1].startswith("N"):
            continue
        if not fields[1][1:].isdigit():
            continue
        name, _, args = fields[2].partition("(")
        values = [a.strip() for a in args.rstrip(")").split(",")] if args else []
        calls.append((int(fields[1][1:]), name, values))
    return calls


def drop_empty_pecks(calls, program):
    """Leaves out a peck that ends where the one before it ended, with the moves between."""
    kept = []
    for call in calls:
        line, name, values = call
        cycle = program.cycles.get(line)
        if name == "STRAIGHT_FEED" and cycle and cycle[0] in (73, 83):
            between = []
            for earlier in reversed(kept):
                if (earlier[0] != line or earlier[1] != "STRAIGHT_TRAVERSE"
                        or earlier[2][:2] != values[:2]):
                    break
                between.append(earlier)
            before = kept[len(kept) - len(between) - 1] if len(kept) > len(between) else None
            if (between and before and before[0] == line and before[1] == "STRAIGHT_FEED"
                    and before[2][:2] == values[:2]
                    and abs(float(before[2][2]) - float(values[2])) < SAME
                    # down again to the clearance above it, not to R as a repeat goes
                    and abs(float(between[0][2][2]) - float(values[2]) - CLEARANCE) < SAME):
                del kept[len(kept) - len(between):]
                continue
        kept.append(call)
    return kept


def written_axes(program, line):
    """The axes that a line names, which count as moved even where they stay: X, Y and, outside
    a cycle, where it is the depth, Z."""
    text = re.sub(r"\([^)]*\)", "", program.ours[line - 1]).upper()
    letters = "XY" if line in program.cycles else "XYZ"
    return {a for a, letter in enumerate(letters) if letter in text}


def time_theirs(output, program):
    tools = {}  # name -> the six figures, in the order first timed
    here = [0.0, 0.0, 0.0]
    known = [False, False, False]
    feed = 0.0
    tool = None

    def entry():
        return tools.setdefault(tool, [0.0] * 6)

    def rapid(distances):
        seconds = max((d / (rate / 60) for d, rate in zip(distances, RATES)), default=0.0)
        figures = entry()
        figures[1] += seconds
        figures[5] += math.sqrt(sum(d * d for d in distances))

    def feed_along(length):
        figures = entry()
        figures[0] += length / (feed / 60)
        figures[4] += length

    def moved(to, line):
        """The axes that move; whether all of them were known. Marks them known."""
        named = {a for a in range(3) if abs(to[a] - here[a]) > 1e-9}
        if line != last_line[0]:
            named |= written_axes(program, line)
            last_line[0] = line
        timed = all(known[a] for a in named)
        for a in named:
            known[a] = True
        return timed

    machine_axes = set()
    last_line = [0]  # the line of the move before: a line names its axes in its first move
    for line, name, values in drop_empty_pecks(canonical(output), program):
        if line not in program.machine and machine_axes:
            for a in machine_axes:
                known[a] = False
            machine_axes.clear()
        cycle = program.cycles.get(line)
        if name == "SET_FEED_RATE":
            feed = float(values[0])
        elif name == "CHANGE_TOOL":
            tool = values[0]
            entry()[3] += TOOL_CHANGE
            known = [False, False, False]
        elif name == "DWELL":
            if not (cycle and cycle[0] in (84, 86)):
                entry()[2] += float(values[0])
        elif name in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED"):
            to = [float(v) for v in values[:3]]
            if line in program.machine:
                machine_axes.update({0, 1})
                here = to
                continue
            timed = moved(to, line)
            distances = [abs(t - h) for t, h in zip(to, here)]
            if timed and name == "STRAIGHT_TRAVERSE":
                rapid(distances)
            elif timed:
                r = cycle[2] if cycle else None
                split = (cycle and cycle[0] in (84, 89) and cycle[1] and distances[0] < SAME
                         and distances[1] < SAME and here[2] < r - SAME and to[2] > r + SAME)
                if split:
                    feed_along(r - here[2])
                    rapid([0.0, 0.0, to[2] - r])
                else:
                    feed_along(math.sqrt(sum(d * d for d in distances)))
            here = to
        elif name == "ARC_FEED":
            end = [float(values[0]), float(values[1]), float(values[5])]
            cx, cy, turn = float(values[2]), float(values[3]), int(values[4])
            timed = moved(end, line)
            if timed:
                radius = math.hypot(here[0] - cx, here[1] - cy)
                start = math.atan2(here[1] - cy, here[0] - cx)
                stop = math.atan2(end[1] - cy, end[0] - cx)
                angle = (stop - start if turn > 0 else start - stop) % (2 * math.pi)
                if angle < 1e-12:
                    angle = 2 * math.pi
                angle += (abs(turn) - 1) * 2 * math.pi
                feed_along(math.hypot(radius * angle, end[2] - here[2]))
            here = end
    return list(tools.items())


def differs(ours, theirs):
    if [name for name, _ in ours] != [name for name, _ in theirs]:
        return f"tools {[n for n, _ in ours]} here, {[n for n, _ in theirs]} in rs274"
    for (name, a), (_, b) in zip(ours, theirs):
        for i, field in enumerate(FIELDS):
            tolerance = SECONDS if i < 4 else MILLIMETRES
            if abs(a[i] - b[i]) > tolerance:
                return f"tool {name}, {field}: {a[i]:.6f} here, {b[i]:.6f} in rs274"
    return None


def main():
    args = arguments()
    generator = Generator(args.seed)
    programs = [generator.program() for _ in range(args.programs)]
    settings = [f"rapidX={RATES[0]}", f"rapidY={RATES[1]}", f"rapidZ={RATES[2]}",
                f"peckClearance={CLEARANCE}", f"peckRetract={CLEARANCE}",
                f"toolChangeSeconds={TOOL_CHANGE}", "firstToolChange=1"]
    total = 0.0
    with tempfile.TemporaryDirectory() as folder:
        tools, ours_paths = write_programs(folder, programs)
        dump = subprocess.run([args.dump] + settings + ours_paths, capture_output=True,
                              text=True, check=True)
        ours = parse_ours(dump.stdout)
        for n, p in enumerate(programs):
            output, problem = run_rs274(args.rs274, tools, folder, n, p)
            theirs = time_theirs(output, p)
            problem = problem or differs(ours[n], theirs)
            if problem:
                print_differing(n, args.seed, problem, p)
                print("--- times here / in rs274 ---")
                for (name, a), (other, b) in zip(ours[n], theirs):
                    print(f"T{name}: {a}\nT{other}: {b}")
                return 1
            total += sum(sum(figures[:4]) for _, figures in theirs)
    print(f"{len(programs)} programs, {total:.1f} s of machining compared with rs274: "
          "all within 1 ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
