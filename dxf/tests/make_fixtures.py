#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
"""Writes the DXF drawings of dxf/tests/fixtures/ with ezdxf (Debian's python3-ezdxf) and, beside
each, the hole candidates that ezdxf itself finds in it (<name>.expected), so that the reader is
held against a library written elsewhere: centres by ezdxf's ocs().to_wcs(), blocks expanded by
its multi_insert(), matrix44() and transform(), full turns by its arc_angle_span_deg().

The one rule added here is the CAD programs' own: an entity on layer "0" inside a block is drawn
on the layer of the insert that places it (ezdxf keeps "0").

Usage: dxf/tests/make_fixtures.py   (rewrites the fixtures; commit them with the script)

<name>.expected, one fact a line:
  version AC1009 | insunits 1 | encoding cp932|utf8|other
  layer <name as hex bytes> <1 visible | 0 hidden>      every layer of the LAYER table
  circle <x> <y> <diameter> <layer hex>                 in the order drawn
  point <x> <y> <layer hex>
  warning <NotParallel|Ellipse> <count>
"""

import math
import os

import ezdxf
from ezdxf.math import Matrix44, NonUniformScalingError, Vec3, arc_angle_span_deg

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]


def encoding_of(doc, data):
    if doc.dxfversion >= "AC1021":
        return "utf8"
    # A drawing without a code page is read as code page 932 (ezdxf would take 1252).
    return "cp932" if doc.encoding == "cp932" or b"$DWGCODEPAGE" not in data else "other"


def name_bytes(doc, name):
    encoding = "utf8" if doc.dxfversion >= "AC1021" else doc.encoding
    # As ezdxf writes a character that the code page lacks: \U+XXXX.
    return name.encode(encoding, errors="dxfreplace").hex() or "-"


def parallel(extrusion):
    return Vec3(extrusion).normalize().isclose(Vec3(0, 0, 1)) or Vec3(
        extrusion
    ).normalize().isclose(Vec3(0, 0, -1))


class Expected:
    def __init__(self, doc, data):
        self.doc = doc
        self.data = data
        self.lines = []
        self.warnings = {}

    def warn(self, kind):
        self.warnings[kind] = self.warnings.get(kind, 0) + 1

    def entity(self, e, layer):
        kind = e.dxftype()
        if kind in ("CIRCLE", "ARC"):
            if kind == "ARC" and arc_angle_span_deg(e.dxf.start_angle, e.dxf.end_angle) != 360:
                return
            if not parallel(e.dxf.extrusion):
                self.warn("NotParallel")
                return
            centre = e.ocs().to_wcs(e.dxf.center)
            self.lines.append(
                f"circle {centre.x!r} {centre.y!r} {2 * abs(e.dxf.radius)!r} {self.layer(layer)}"
            )
        elif kind == "POINT":
            at = Vec3(e.dxf.location)
            self.lines.append(f"point {at.x!r} {at.y!r} {self.layer(layer)}")
        elif kind == "INSERT":
            self.insert(e, layer, Matrix44())

    def insert(self, ref, layer, outer):
        # ezdxf 0.18's virtual_entities() carries a MINSERT that sits inside a block over
        # without scaling or mirroring its row and column spacing, so the copies are made here
        # in the block's own coordinates (multi_insert) and each entity is placed by ezdxf's
        # matrix44() of every insert above it and its own transform().
        for copy in ref.multi_insert() if ref.mcount > 1 else [ref]:
            m = copy.matrix44() * outer  # row vectors: the inner insert first
            for inner in copy.block():
                own = inner.dxf.layer
                inherited = layer if own == "0" else own
                if inner.dxftype() == "INSERT":
                    self.insert(inner, inherited, m)
                elif inner.dxftype() in ("CIRCLE", "ARC", "POINT"):
                    placed = inner.copy()
                    try:
                        placed.transform(m)
                    except NonUniformScalingError:  # an ellipse
                        self.warn("Ellipse")
                        continue
                    self.entity(placed, inherited)

    def layer(self, name):
        return name_bytes(self.doc, name)

    def write(self, path):
        doc = self.doc
        out = [f"version {doc.dxfversion}", f"insunits {doc.header.get('$INSUNITS', 0)}"]
        out.append(f"encoding {encoding_of(doc, self.data)}")
        for layer in doc.layers:
            visible = layer.is_on() and not layer.is_frozen()
            out.append(f"layer {name_bytes(doc, layer.dxf.name)} {int(visible)}")
        for e in doc.modelspace():
            self.entity(e, e.dxf.layer)
        out += self.lines
        out += [f"warning {k} {v}" for k, v in sorted(self.warnings.items())]
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write("\n".join(out) + "\n")


def add_layers(doc, names):
    for name in names:
        doc.layers.add(name)


def common(doc, japanese):
    """Every version's drawing: the transforms, the layers and what is left out."""
    add_layers(doc, ["HOLES", "OFF", "FROZEN", japanese])
    doc.layers.get("OFF").off()
    doc.layers.get("FROZEN").freeze()

    inner = doc.blocks.new("INNER", base_point=(0, 0))
    inner.add_circle((1, 0), 0.5)  # layer "0": the insert's layer
    inner.add_point((0, 2), dxfattribs={"layer": "HOLES"})

    outer = doc.blocks.new("OUTER", base_point=(2, 3))
    outer.add_circle((4, 3), 1.25, dxfattribs={"layer": "HOLES"})
    outer.add_blockref("INNER", (5, 5), dxfattribs={"rotation": 30, "xscale": 2, "yscale": 2})
    outer.add_blockref("INNER", (-5, 5), dxfattribs={"xscale": -1, "yscale": 1})
    outer.add_circle((3, 7), 2, dxfattribs={"extrusion": (0, 0, -1)})

    grid = doc.blocks.new("GRID", base_point=(1, 1))
    grid.add_blockref("INNER", (0, 0), dxfattribs={"rotation": 10, "column_count": 2,
                                                   "row_count": 2, "column_spacing": 3,
                                                   "row_spacing": 4})

    msp = doc.modelspace()
    msp.add_circle((50, -30), 6.6, dxfattribs={"layer": "HOLES"})
    msp.add_circle((50, -30), 6.6, dxfattribs={"layer": "HOLES"})  # drawn twice
    msp.add_circle((50, -30), 3.3, dxfattribs={"layer": "HOLES"})  # concentric
    msp.add_circle((98765.4321, 0.001), 1, dxfattribs={"layer": "HOLES"})
    msp.add_circle((10, 20), 2.5, dxfattribs={"layer": "HOLES", "extrusion": (0, 0, -1)})
    msp.add_circle((7, 8, 2), 1.5, dxfattribs={"layer": japanese})
    msp.add_circle((1, 1), 1, dxfattribs={"layer": "OFF"})
    msp.add_circle((2, 2), 1, dxfattribs={"layer": "FROZEN"})
    msp.add_arc((30, 40), 4, 0, 360, dxfattribs={"layer": "HOLES"})  # a full turn
    msp.add_arc((30, 40), 5, 90, 450, dxfattribs={"layer": "HOLES"})  # a full turn
    msp.add_arc((31, 41), 4, 0, 90, dxfattribs={"layer": "HOLES"})
    msp.add_arc((32, 42), 4, 45, 45, dxfattribs={"layer": "HOLES"})
    msp.add_arc((-6, 9), 3, 10, 370, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_point((5, 5, 3), dxfattribs={"layer": "HOLES"})
    msp.add_circle((3, 4), 2, dxfattribs={"extrusion": (1, 0, 1)})  # tilted
    msp.add_blockref("OUTER", (100, 100), dxfattribs={"layer": "HOLES", "rotation": 45,
                                                     "xscale": 1.5, "yscale": 1.5})
    msp.add_blockref("OUTER", (-100, 50), dxfattribs={"extrusion": (0, 0, -1), "rotation": 10})
    msp.add_blockref("OUTER", (0, -100), dxfattribs={"xscale": -2, "yscale": 2, "zscale": 3})
    msp.add_blockref("INNER", (200, 0), dxfattribs={"rotation": 15, "column_count": 3,
                                                    "row_count": 2, "column_spacing": 10,
                                                    "row_spacing": 5})
    msp.add_blockref("GRID", (250, 50), dxfattribs={"rotation": 20, "xscale": 1.5,
                                                   "yscale": -1.5})  # an array, mirrored
    msp.add_blockref("INNER", (300, 0), dxfattribs={"xscale": 1, "yscale": 2})  # an ellipse
    msp.add_blockref("INNER", (400, 0), dxfattribs={"extrusion": (0, 1, 1)})  # tilted
    doc.layout().add_circle((60, 60), 5, dxfattribs={"layer": "HOLES"})


def save(doc, name, binary=False, edit=None):
    path = os.path.join(HERE, name + ".dxf")
    doc.saveas(path, fmt="bin" if binary else "asc")
    with open(path, "rb") as f:
        data = f.read()
    if edit:
        data = edit(data)
        with open(path, "wb") as f:
            f.write(data)
    # What ezdxf reads back from the file, not what it was given.
    Expected(ezdxf.readfile(path), data).write(os.path.join(HERE, name + ".expected"))


def main():
    os.makedirs(HERE, exist_ok=True)
    for version in VERSIONS:
        for binary in (False, True):
            doc = ezdxf.new(version)
            doc.encoding = "cp932"
            common(doc, "穴")
            save(doc, f"{version.lower()}{'-binary' if binary else ''}", binary)

    # Shift_JIS layer names: a second byte that is "\" (ソ) or an ASCII letter (ア 83 41,
    # ヂ 83 61), half-width katakana, and a character that code page 932 lacks (\U+20ac).
    for version in ("R12", "R2004"):
        doc = ezdxf.new(version)
        doc.encoding = "cp932"
        names = ["穴径10", "ソ", "ア", "ヂ", "ﾊﾝｶｸ", "単価€"]
        add_layers(doc, names)
        for i, name in enumerate(names):
            doc.modelspace().add_circle((i * 10, 0), 1 + i, dxfattribs={"layer": name})
        save(doc, f"shift-jis-{version.lower()}")

    # As JW-CAD writes them: R12 without a code page.
    doc = ezdxf.new("R12")
    doc.encoding = "cp932"
    add_layers(doc, ["穴"])
    doc.modelspace().add_circle((12.5, 0), 5, dxfattribs={"layer": "穴"})
    save(doc, "no-code-page-r12",
         edit=lambda data: data.replace(b"  9\n$DWGCODEPAGE\n  3\nANSI_932\n", b""))

    doc = ezdxf.new("R2000")
    doc.header["$INSUNITS"] = 1
    doc.modelspace().add_circle((1, 2), 0.25)
    doc.modelspace().add_circle((3.5, -1), 0.125)
    save(doc, "inch-r2000")

    colour_books()


def colour_books():
    """Circles with a true colour (420, a 32-bit integer), a colour book's colour name (430, a
    string, the first of four bytes as long as an integer) and a transparency (440, a 32-bit
    integer), in ASCII and in binary DXF."""
    for binary in (False, True):
        doc = ezdxf.new("R2018")
        msp = doc.modelspace()
        for i, name in enumerate(["RAL1", "DIC 2", "PANTONE 3"]):
            msp.add_circle((i * 10, 5), 2 + i, dxfattribs={
                "true_color": 0x123456, "color_name": name, "transparency": 0x020000FF})
        save(doc, f"colour-book-r2018{'-binary' if binary else ''}", binary)


if __name__ == "__main__":
    main()
