#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
"""Holes of random programs as ReadHoles reads them, against LinuxCNC's rs274 interpreter.

A seeded generator writes programs in what a Fanuc-style control and LinuxCNC read alike; each
program goes through HoleCheckDump (our reader) and through rs274, one program at a time, since
rs274 crashes when several copies run at once. The holes are compared in order: line, X and Y
(within 1e-6 mm), tool, depth and how often each is drilled.

rs274 writes a program's moves, not its holes: a hole is a feed straight down at the place where
the tool stands; the feeds of one line at one place are one hole, its depth the deepest of them,
drilled as often as a feed starts from the R level (a peck starts just above the depth reached;
a G73 whose depth is a whole number of pecks reaches the bottom twice).

What the two dialects write differently is translated, and what cannot be translated is left out
of the programs, each for a reason:
- An O number is a program number here and a subprogram word in LinuxCNC: it becomes a comment.
- K repeats a cycle here and L does in LinuxCNC. K0 (store the cycle, drill nothing) has no
  equivalent (LinuxCNC refuses L0), so every cycle block drills.
- G04 waits X seconds here and P seconds in LinuxCNC; the P of a cycle's dwell is milliseconds
  here and seconds there.
- A number without a decimal point is 0.001 mm here and 1 mm in LinuxCNC: every number has one.
- M29 (rigid tapping) is not a LinuxCNC code; G74 needs the spindle turning backwards, G76 is a
  lathe's threading cycle and G87 and G88 differ in LinuxCNC: none of them is written.
- A cycle block with Z but neither X nor Y drills in LinuxCNC and does not here: cycle blocks
  always carry X or Y.
- G28, G30 and G53 move the machine to a place that only the machine knows; the program's X and
  Y after them are known again once both are written, so the next move writes both.
- G10, G52, G54 to G59 and G92 move the coordinate system, which the reader does not follow (it
  warns): none of them is written.
- A program without M06 is read by its T words, as on a turret drilling machine; LinuxCNC knows
  only tool changes, so every program changes its first tool with M06 before its first hole.
- Under G91 a cycle's R is measured from the initial level and its Z from R, and our depth is the
  Z as written: the comparison adds the R level to it.

Exits 0 when every hole matches, and 1 with the first program that differs, written out in
both dialects. Where rs274 is missing, CMake reports the test skipped and names it.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

TOLERANCE = 1e-6  # mm


class Program:
    def __init__(self):
        self.ours = []  # lines as this system writes them
        self.theirs = []  # the same lines for LinuxCNC
        self.offsets = {}  # line -> mm added to our depth to give LinuxCNC's bottom (G91)
        self.cycles = {}  # line -> (cycle, under G98, R level in mm), for the machining time
        self.machine = set()  # lines of G28, G30 and G53

    def add(self, ours, theirs=None, numbered=True, offset=None):
        self.ours.append(ours)
        line = len(self.ours)
        theirs = ours if theirs is None else theirs
        # rs274 prints the N number of the block each move comes from: our line number.
        self.theirs.append(f"N{line} {theirs}" if numbered and theirs else theirs)
        if offset is not None:
            self.offsets[line] = offset
        return line


class Generator:
    CYCLES = [73, 81, 82, 83, 84, 85, 86, 89]

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def number(self, thousandths):
        """A number with a decimal point, written in one of the forms the controls take."""
        rng = self.rng
        sign = "-" if thousandths < 0 else ("+" if rng.random() < 0.05 else "")
        whole, fraction = divmod(abs(thousandths), 1000)
        digits = f"{fraction:03d}"
        if rng.random() < 0.6:
            digits = digits.rstrip("0")
        head = str(whole)
        if whole == 0 and digits and rng.random() < 0.3:
            head = ""  # .5
        return f"{sign}{head}.{digits}"

    def blanked(self, text):
        """Blanks and tabs inside a word, which both dialects ignore."""
        rng = self.rng
        if rng.random() >= 0.1:
            return text
        at = rng.randint(1, len(text))
        return text[:at] + rng.choice([" ", "  ", "\t"]) + text[at:]

    def word(self, letter, thousandths):
        text = self.blanked(letter + self.number(thousandths))
        return text.lower() if self.rng.random() < 0.05 else text

    def join(self, ours, theirs=None):
        """The words as one block for each dialect, with the same blanks and comments between."""
        rng = self.rng
        theirs = ours if theirs is None else theirs
        a = b = ""
        for mine, other in zip(ours, theirs):
            if a and rng.random() < 0.1:
                a, b = a + " ", b + " "
            if rng.random() < 0.03:
                note = f"(NOTE {rng.randint(0, 99)})"
                a, b = a + note, b + note
            a, b = a + mine, b + other
        return a, b

    def place(self):
        return self.rng.randint(-200000, 200000)

    def step(self):
        value = self.rng.randint(1, 30000)
        return value if self.rng.random() < 0.5 else -value

    def program(self):
        rng = self.rng
        p = Program()
        percent = rng.random() < 0.3
        if percent:
            p.add("%", numbered=False)
        if rng.random() < 0.5:
            o = f"O{rng.randint(1, 9999)}"
            p.add(o, f"({o})", numbered=False)
        p.add("G21G17G90")
        self.tool = rng.randint(1, 20)
        form = rng.randrange(3)
        if form == 0:
            p.add(f"T{self.tool}M06")
        elif form == 1:
            p.add(f"M06T{self.tool}")
        else:
            p.add(f"T{self.tool}")
            p.add("M06")
        self.pending = None
        p.add("S1000M03")
        self.cycle = False
        for _ in range(rng.randint(1, 7)):
            kind = rng.random()
            if kind < 0.6:
                self.cycle_segment(p)
            elif kind < 0.72:
                self.motion(p)
            elif kind < 0.8:
                seconds = self.number(rng.randint(1, 2000))
                p.add(f"G04X{seconds}", f"G4P{seconds}")
            elif kind < 0.9:
                self.machine_move(p)
            else:
                self.tool_change(p)
            if rng.random() < 0.1:
                p.add("", numbered=False)
        self.end(p, percent)
        return p

    def end_cycle(self, p):
        if self.cycle:
            p.add("G80")
            self.cycle = False

    def cycle_segment(self, p):
        rng = self.rng
        initial = rng.randint(10, 50) * 1000
        p.add(*self.join(["G90G00", self.word("X", self.place()), self.word("Y", self.place()),
                          self.word("Z", initial)]))
        self.cycle = True
        code = rng.choice(self.CYCLES)
        incremental = rng.random() < 0.35
        r_level = rng.randint(1, 5) * 1000
        bottom = -rng.randint(1, 30000)
        if incremental:
            r_word, z_word = r_level - initial, bottom - r_level
            offset = r_level / 1000
            retract = 98
            head = f"G91G98G{code}"
        else:
            r_word, z_word = r_level, bottom
            offset = 0
            retract = rng.choice([98, 99])
            head = f"G90G{retract}G{code}"
        cycle = (code, retract == 98, r_level / 1000)
        words = [head] + self.positions(incremental, first=True)
        words += [self.word("Z", z_word), self.word("R", r_word)]
        if code in (73, 83):
            words.append(self.word("Q", rng.randint(500, 5000)))
        ms = None
        if code in (82, 86, 89):
            ms = rng.randint(100, 2000)
        words.append(self.word("F", rng.randint(50, 500) * 1000))
        ours, theirs = self.repeat(words, ms)
        p.cycles[p.add(ours, theirs, offset=offset)] = cycle
        for _ in range(rng.randint(0, 6)):
            if rng.random() < 0.1:
                p.add(f"T{rng.randint(1, 20)}")  # readies the next tool; no hole, no change
                continue
            words = self.positions(incremental, first=False)
            if rng.random() < 0.1:
                bottom = -rng.randint(1, 30000)
                words.append(self.word("Z", bottom - r_level if incremental else bottom))
            ours, theirs = self.repeat(words, None)
            p.cycles[p.add(ours, theirs, offset=offset)] = cycle
        if rng.random() < 0.5:
            self.end_cycle(p)

    def positions(self, incremental, first):
        """X, Y or both, as a place (G90) or a step that is never zero (G91)."""
        rng = self.rng
        axes = rng.choice(["X", "Y", "XY", "XY"])
        words = []
        for axis in axes:
            value = self.step() if incremental else self.place()
            words.append(self.word(axis, value))
        return words

    def repeat(self, words, ms):
        """The block for each dialect: K here and L there, and a dwell's P in each unit."""
        rng = self.rng
        ours, theirs = list(words), list(words)
        if ms is not None:
            ours.append(f"P{ms}")
            theirs.append(f"P{self.number(ms)}")
        if rng.random() < 0.2:
            count = rng.randint(2, 4)
            ours.append(f"K{count}")
            theirs.append(f"L{count}")
        return self.join(ours, theirs)

    def motion(self, p):
        """G00 to G03, which end the cycle in both dialects."""
        rng = self.rng
        x, y = self.place(), self.place()
        code = rng.choice(["G00", "G01", "G02", "G03"])
        words = [f"G90{code}", self.word("X", x), self.word("Y", y)]
        if code in ("G02", "G03"):
            # Half of the longest chord that steps under G91 can give rise to, and more.
            words.append(self.word("R", 5000000))
        if code != "G00":
            words.append(self.word("F", rng.randint(50, 500) * 1000))
        p.add(*self.join(words))
        self.cycle = False

    def machine_move(self, p):
        """G28, G30 or G53: the next move writes both X and Y again (every segment does)."""
        rng = self.rng
        self.end_cycle(p)
        code = "G90" + rng.choice(["G28", "G30", "G53G00"])
        p.machine.add(
            p.add(*self.join([code, self.word("X", self.place()), self.word("Y", self.place())])))
        p.add(*self.join(["G90G00", self.word("X", self.place()), self.word("Y", self.place())]))

    def tool_change(self, p):
        rng = self.rng
        self.end_cycle(p)
        tool = rng.randint(1, 20)
        if rng.random() < 0.5:
            p.add(f"T{tool}M06")
        else:
            p.add(f"T{tool}")
            p.add("M6")
        p.add("S1000M03")  # LinuxCNC stops the spindle for the change

    def end(self, p, percent):
        """M30, M02 or a closing %, and lines after it that neither dialect reads."""
        rng = self.rng
        choice = rng.random()
        if percent and choice < 0.3:
            p.add("%", numbered=False)
        else:
            p.add(rng.choice(["M30", "M02", "M2"]))
            if percent:
                p.add("%", numbered=False)
        for _ in range(rng.randint(0, 2)):
            line, _ = self.join([self.word("X", self.place()), self.word("Y", self.place())])
            p.add(line, numbered=False)


def parse_ours(output):
    programs = []
    for line in output.splitlines():
        fields = line.split()
        if fields[0] == "program":
            programs.append({"rule": int(fields[3]), "holes": [], "warnings": []})
        elif fields[0] == "hole":
            programs[-1]["holes"].append((int(fields[1]), float(fields[2]), float(fields[3]),
                                          fields[4], float(fields[5]), int(fields[6])))
        elif fields[0] == "warning":
            programs[-1]["warnings"].append((int(fields[1]), int(fields[2])))
    return programs


def parse_theirs(output):
    """Holes from rs274's canonical moves: (line, x, y, tool, bottom, times drilled)."""
    holes = []
    index = {}
    here = (0.0, 0.0, 0.0)
    tool = 0
    for line in output.splitlines():
        fields = line.split(None, 2)
        if len(fields) < 3 or not fields[0].isdigit():
            continue
        number, call = fields[1], fields[2]
        name, _, args = call.partition("(")
        values = [a.strip() for a in args.rstrip(")").split(",")] if args else []
        if name == "CHANGE_TOOL":
            tool = int(values[0])
        elif name in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED"):
            x, y, z = (float(v) for v in values[:3])
            down = (name == "STRAIGHT_FEED" and abs(x - here[0]) < TOLERANCE
                    and abs(y - here[1]) < TOLERANCE and z < here[2] - TOLERANCE)
            if down:
                key = (number, round(x, 4), round(y, 4))
                if key not in index:
                    index[key] = len(holes)
                    holes.append([int(number.lstrip("N")), x, y, tool, []])
                holes[index[key]][4].append((here[2], z))
            here = (x, y, z)
        elif name == "ARC_FEED":
            here = (float(values[0]), float(values[1]), float(values[5]))
    result = []
    for line, x, y, tool, feeds in holes:
        bottom = min(z for _, z in feeds)
        # Each time the hole is drilled, its first feed starts at the R level; the feeds of
        # pecks start lower, just above the depth reached.
        times = sum(1 for start, _ in feeds if abs(start - feeds[0][0]) < TOLERANCE)
        result.append((line, x, y, tool, bottom, times))
    return result


def differs(ours, theirs, offsets):
    if len(ours) != len(theirs):
        return f"{len(ours)} holes here, {len(theirs)} in rs274"
    for i, (a, b) in enumerate(zip(ours, theirs)):
        line, x, y, tool, depth, times = a
        expected_bottom = depth + offsets.get(line, 0)
        same = (line == b[0] and abs(x - b[1]) <= TOLERANCE and abs(y - b[2]) <= TOLERANCE
                and tool != "-" and int(tool) == b[3]
                and abs(expected_bottom - b[4]) <= TOLERANCE and times == b[5])
        if not same:
            return f"hole {i}: here {a} (bottom {expected_bottom}), rs274 {b}"
    return None


def arguments():
    """The options of this script and of those that compare other figures of the same programs."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--dump", required=True)
    parser.add_argument("--rs274", default="rs274")
    parser.add_argument("--programs", type=int, default=300)
    parser.add_argument("--seed", type=int, default=17)
    return parser.parse_args()


def write_programs(folder, programs):
    """rs274's tool table and our dialect's files in folder: the table's path and the files'."""
    tools = os.path.join(folder, "tools.tbl")
    with open(tools, "w") as f:
        f.writelines(f"T{t} P{t} Z0 D1 ;\n" for t in range(1, 21))
    paths = []
    for n, p in enumerate(programs):
        path = os.path.join(folder, f"p{n}.nc")
        with open(path, "w", newline="") as f:
            f.write("\r\n".join(p.ours) + "\r\n")
        paths.append(path)
    return tools, paths


def run_rs274(rs274, tools, folder, n, program):
    """rs274's output for the program, and what went wrong, or None."""
    path = os.path.join(folder, f"p{n}.ngc")
    with open(path, "w") as f:
        f.write("\n".join(program.theirs) + "\n")
    # One at a time: rs274 crashes when several copies run at once, and another program on the
    # machine may run one; a crash, which says nothing, is tried again.
    for _ in range(3):
        run = subprocess.run([rs274, "-t", tools, "-g", path], capture_output=True, text=True,
                             timeout=60, cwd=folder)
        if run.returncode == 0 or run.stderr.strip():
            break
    if run.returncode != 0:
        return run.stdout, "rs274 refused it: " + " / ".join(run.stderr.split("\n")[:3])
    return run.stdout, None


def print_differing(n, seed, problem, program):
    print(f"program {n} (seed {seed}) differs: {problem}")
    print("--- ours ---")
    print("\n".join(f"{i + 1:3} {l}" for i, l in enumerate(program.ours)))
    print("--- LinuxCNC ---")
    print("\n".join(program.theirs))


def main():
    args = arguments()
    generator = Generator(args.seed)
    programs = [generator.program() for _ in range(args.programs)]
    # What ReadHoles leaves out after the end is warned of; nothing else in these programs is.
    after_end = 8
    with tempfile.TemporaryDirectory() as folder:
        tools, ours_paths = write_programs(folder, programs)
        dump = subprocess.run([args.dump] + ours_paths, capture_output=True, text=True, check=True)
        ours = parse_ours(dump.stdout)
        holes = drilled = 0
        for n, p in enumerate(programs):
            output, problem = run_rs274(args.rs274, tools, folder, n, p)
            theirs = parse_theirs(output)
            reading = ours[n]
            warnings = [w for w in reading["warnings"] if w[1] != after_end]
            if not problem and reading["rule"] != 1:
                problem = "not read by the M06 rule"
            if not problem and warnings:
                problem = f"warnings {warnings}"
            problem = problem or differs(reading["holes"], theirs, p.offsets)
            if problem:
                print_differing(n, args.seed, problem, p)
                return 1
            holes += len(theirs)
            drilled += sum(h[5] for h in theirs)
    print(f"{len(programs)} programs, {holes} holes ({drilled} drillings) compared with rs274: "
          "all the same")
    return 0


if __name__ == "__main__":
    sys.exit(main())
