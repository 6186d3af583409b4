#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
"""Writes docs/plate.dxf, the drawing of the README's picture of the import window: a plate of
200 x 120 mm as a shop receives it, with python3-ezdxf (Debian) as the independent writer.

R2000 in code page 932 with Japanese layer names; counterbored corner holes (two concentric
circles each), a bolt circle of eight holes around a bore, a row of tapped holes drawn as one
block inserted three times, a point marking the datum, and a hidden layer of centre marks.
Usage: scripts/plate-drawing.py [output.dxf]
"""
import math
import sys

import ezdxf

out = sys.argv[1] if len(sys.argv) > 1 else "docs/plate.dxf"
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4  # millimetres
doc.encoding = "cp932"  # $DWGCODEPAGE ANSI_932
doc.layers.add("外形", color=7)
doc.layers.add("穴", color=1)
doc.layers.add("ザグリ", color=3)
doc.layers.add("タップ", color=5)
centre = doc.layers.add("中心線", color=6)
centre.off()
msp = doc.modelspace()

msp.add_lwpolyline([(0, 0), (200, 0), (200, 120), (0, 120)], close=True,
                   dxfattribs={"layer": "外形"})
for x, y in [(15, 15), (185, 15), (185, 105), (15, 105)]:
    msp.add_circle((x, y), 4.5, dxfattribs={"layer": "穴"})      # φ9 through
    msp.add_circle((x, y), 7.0, dxfattribs={"layer": "ザグリ"})   # φ14 counterbore
    msp.add_line((x - 9, y), (x + 9, y), dxfattribs={"layer": "中心線"})
    msp.add_line((x, y - 9), (x, y + 9), dxfattribs={"layer": "中心線"})

msp.add_circle((70, 60), 20, dxfattribs={"layer": "穴"})  # φ40 bore
for k in range(8):
    a = math.radians(22.5 + 45 * k)
    msp.add_circle((70 + 32 * math.cos(a), 60 + 32 * math.sin(a)), 3.3,
                   dxfattribs={"layer": "穴"})

tapped = doc.blocks.new("M6TAP")
for k in range(4):
    tapped.add_circle((k * 12, 0), 2.5, dxfattribs={"layer": "タップ"})  # φ5 tap drill
for row in range(3):
    msp.add_blockref("M6TAP", (124, 40 + row * 20), dxfattribs={"layer": "タップ"})

msp.add_point((0, 0), dxfattribs={"layer": "外形"})
msp.add_text("ベースプレート　SS400　t12", dxfattribs={"layer": "外形", "height": 5,
                                                   "insert": (5, 125)})
doc.saveas(out)
