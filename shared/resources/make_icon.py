#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
"""Writes nc.png, the icon of both programs, from the picture below.

The icon is 32 x 32 pixels in the 16 standard colours (a 4-bit palette PNG), the letters NC in
red on a yellow field with no transparent pixel. It is drawn here pixel by pixel, so it stays
sharp at its one size and is the same on every machine; run this script after changing it and
commit both files: python3 shared/resources/make_icon.py
"""

import pathlib
import struct
import zlib

# ".": the yellow field, "R": the red letters.
PICTURE = [
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "..RRRR......RRR....RRRRRRRRR....",
    "..RRRR......RRR...RRRRRRRRRRR...",
    "..RRRRR.....RRR..RRRRRRRRRRRRR..",
    "..RRRRR.....RRR..RRRR.....RRRR..",
    "..RRRRRR....RRR..RRR.......RRR..",
    "..RRRRRR....RRR..RRR.......RRR..",
    "..RRR.RRR...RRR..RRR............",
    "..RRR.RRR...RRR..RRR............",
    "..RRR..RRR..RRR..RRR............",
    "..RRR..RRR..RRR..RRR............",
    "..RRR...RRR.RRR..RRR............",
    "..RRR...RRR.RRR..RRR............",
    "..RRR....RRRRRR..RRR............",
    "..RRR....RRRRRR..RRR............",
    "..RRR.....RRRRR..RRR.......RRR..",
    "..RRR.....RRRRR..RRR.......RRR..",
    "..RRR......RRRR..RRRR.....RRRR..",
    "..RRR......RRRR..RRRRRRRRRRRRR..",
    "..RRR.......RRR...RRRRRRRRRRR...",
    "..RRR.......RRR....RRRRRRRRR....",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
]

# The 16 standard colours, in their usual order; the picture uses yellow (11) and red (9).
PALETTE = [
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]
INDEX = {".": 11, "R": 9}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(picture):
    height, width = len(picture), len(picture[0])
    assert all(len(row) == width for row in picture)
    raw = b""
    for row in picture:
        indices = [INDEX[pixel] for pixel in row]
        raw += b"\0" + bytes(hi << 4 | lo for hi, lo in zip(indices[0::2], indices[1::2]))
    header = struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)  # 4-bit, palette
    colours = b"".join(struct.pack(">I", rgb)[1:] for rgb in PALETTE)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", colours)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    target = pathlib.Path(__file__).with_name("nc.png")
    target.write_bytes(png(PICTURE))
