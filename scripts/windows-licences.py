#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
"""The licence texts of the third-party code inside the libraries the Windows installers ship.

    windows-licences.py <qt6-base source> <output> <DLL>=<Debian copyright file>...

Most of these licences (zlib's aside) want their text beside the binaries. Qt's libraries carry
the code that Qt keeps in its sources with a qt_attribution.json; which of it ends up in the
libraries installed beside the programs is a fact of the build's options (scripts/build-windows.sh
turns the system's copies off), read once from the libraries' symbols and kept in BUILT_IN. The
compiler's runtime libraries get their Debian packages' copyright files whole.
"""
import json
import sys
from pathlib import Path

# The attribution entries in Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and qwindows.dll. Left out
# on purpose: what only other platforms, Qt Network, Qt D-Bus, Qt Test or Vulkan use, and libjpeg,
# which only the qjpeg plugin holds (not installed).
BUILT_IN = {
    "Qt6Core.dll": [
        "zlib", "pcre2", "pcre2-sljit", "doubleconversion", "tinycbor", "easing", "siphash",
        "blake2", "md4", "md5", "sha1", "sha3_endian", "sha3_keccak", "rfc6234",
        "unicode-character-database", "unicode-cldr",
    ],
    "Qt6Gui.dll": [
        "freetype", "freetype-zlib", "freetype-bdf", "freetype-pcf", "grayraster", "harfbuzz-ng",
        "libpng", "md4c", "smooth-scaling-algorithm", "xserverhelper", "aglfn",
        "icc-sRGB-color-profile", "opengl-headers",
    ],
}

# Of FreeType's two licences the programs take the FTL, which asks for its credit line in the
# documentation.
CREDITS = {"freetype": "Portions of this software are copyright © 2022 The FreeType Project "
                       "(www.freetype.org). All rights reserved."}

RULE = "=" * 78


def attributions(qt_source):
    found = {}
    for path in sorted(Path(qt_source, "src").rglob("qt_attribution.json")):
        # Some of Qt's files hold line breaks inside their strings.
        entries = json.loads(path.read_text(encoding="utf-8"), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            found[entry["Id"]] = (path.parent, entry)
    return found


def licence_files(entry):
    files = entry.get("LicenseFiles") or entry.get("LicenseFile") or []
    return [files] if isinstance(files, str) else files


def qt_section(qt_source):
    found = attributions(qt_source)
    missing = [i for ids in BUILT_IN.values() for i in ids if i not in found]
    if missing:
        sys.exit(f"{qt_source} has no qt_attribution.json entry for {', '.join(missing)}: "
                 "the list in scripts/windows-licences.py is of another Qt version")
    parts, shown = [], {}
    for library, ids in BUILT_IN.items():
        for attribution_id in ids:
            folder, entry = found[attribution_id]
            version = f" {entry['Version']}" if entry.get("Version") else ""
            head = [RULE, entry["Name"] + version,
                    f"In {library}, from {folder.relative_to(qt_source)} of Qt's sources",
                    f"Licence: {entry.get('LicenseId') or entry.get('License')}",
                    "Copyright: " + "\n           ".join(
                        line.strip() for line in entry.get("Copyright", "").splitlines())]
            if attribution_id in CREDITS:
                head.append(CREDITS[attribution_id])
            head.append(RULE)
            texts = []
            for name in licence_files(entry):
                path = (folder / name).resolve()
                if path in shown:
                    texts.append(f"(the same text as for {shown[path]} above)")
                else:
                    shown[path] = entry["Name"]
                    texts.append(path.read_text(encoding="utf-8", errors="replace").strip())
            if not texts:
                texts.append(f"({entry.get('License')}: no licence text)")
            parts.append("\n".join(head) + "\n\n" + "\n\n".join(texts) + "\n")
    return parts


def runtime_section(pairs):
    by_file = {}
    for pair in pairs:
        dll, _, copyright_file = pair.partition("=")
        by_file.setdefault(copyright_file, []).append(dll)
    parts = []
    for copyright_file, dlls in by_file.items():
        package = Path(copyright_file).parent.name
        head = [RULE, f"{', '.join(dlls)}: the compiler's runtime",
                f"The copyright file of the Debian package {package}, which holds them", RULE]
        parts.append("\n".join(head) + "\n\n" + Path(copyright_file).read_text(encoding="utf-8")
                     .strip() + "\n")
    return parts


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    qt_source, output = sys.argv[1], Path(sys.argv[2])
    text = ("The licences of the third-party code inside the libraries installed with the program\n"
            "\n" + "\n".join(qt_section(qt_source) + runtime_section(sys.argv[3:])))
    output.write_text(text, encoding="utf-8")


main()
