#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
"""Holds the reader against ezdxf on every .dxf file under the folders given: for each file that
ezdxf reads, the candidates that dxf_corpus_check --candidates prints must be the ones that
ezdxf finds (make_fixtures.py's Expected: ocs().to_wcs(), matrix44(), transform()), in the same
order, positions and diameters within 1e-9. Files that ezdxf refuses are counted and named.

Usage: corpus_against_ezdxf.py DXF_CORPUS_CHECK FOLDER...   (ends 77 when no file is found)
"""

import importlib.util
import logging
import os
import subprocess
import sys

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
module = importlib.util.spec_from_file_location("make_fixtures", os.path.join(HERE, "make_fixtures.py"))
make_fixtures = importlib.util.module_from_spec(module)
module.loader.exec_module(make_fixtures)


def ezdxf_candidates(path):
    doc = ezdxf.readfile(path)
    with open(path, "rb") as f:
        expected = make_fixtures.Expected(doc, f.read())
    for e in doc.modelspace():
        expected.entity(e, e.dxf.layer)
    # "circle x y d layer" / "point x y layer", without the layer
    return [line.split()[:-1] for line in expected.lines]


def near(a, b):
    return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))


def same(ours, theirs):
    if len(ours) != len(theirs):
        return False
    for o, t in zip(ours, theirs):
        if o[0] != t[0] or len(o) != len(t):
            return False
        if not all(near(float(a), float(b)) for a, b in zip(o[1:], t[1:])):
            return False
    return True


def main():
    logging.disable(logging.CRITICAL)  # ezdxf's notes on the files it repairs
    check, folders = sys.argv[1], sys.argv[2:]
    files = sorted(
        os.path.join(root, name)
        for folder in folders
        for root, _, names in os.walk(folder)
        for name in names
        if name.lower().endswith(".dxf")
    )
    if not files:
        print("no DXF file found")
        return 77
    compared = refused = differing = 0
    for path in files:
        try:
            theirs = ezdxf_candidates(path)
        except Exception as error:  # ezdxf refuses the file: nothing to hold the reader to
            refused += 1
            print(f"{path}: ezdxf refuses it ({type(error).__name__})")
            continue
        out = subprocess.run([check, "--candidates", path], capture_output=True, text=True,
                             check=True).stdout.split("\n")
        ours = [line.split() for line in out if line.startswith(("circle", "point"))]
        compared += 1
        if not same(ours, theirs):
            differing += 1
            print(f"{path}: {len(ours)} candidates, ezdxf finds {len(theirs)}: DIFFERENT")
    print(f"{len(files)} files: {compared} compared with ezdxf, {refused} refused by ezdxf, "
          f"{differing} different")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
