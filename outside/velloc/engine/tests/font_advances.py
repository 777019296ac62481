#!/usr/bin/python3
"""Prints, as JSON, the advance of each character as python3-fonttools reads it, scaled to the
EM square given: taken from the first font that maps the character, else the first font's
missing glyph (.notdef).

Usage: font_advances.py EM CODES FONT [FONT...]   (CODES: decimal code points, comma-separated)
"""

import json
import math
import sys

from fontTools.ttLib import TTFont


def main(em, codes, paths):
    # A collection (.ttc) is read at its first face, as the engine reads a substitute.
    fonts = [TTFont(p, lazy=True, fontNumber=0) if p.lower().endswith(".ttc") else TTFont(p, lazy=True) for p in paths]
    out = []
    for code in codes:
        font = next((f for f in fonts if code in f.getBestCmap()), None)
        glyph = font.getBestCmap()[code] if font else ".notdef"
        font = font or fonts[0]
        advance = font["hmtx"][glyph][0]
        out.append(math.floor(advance * em / font["head"].unitsPerEm + 0.5))
    # The first font's kerning pairs among the characters it maps itself.
    first = fonts[0]
    cmap = first.getBestCmap()
    table = first["kern"].kernTables[0].kernTable if "kern" in first else {}
    kerning = []
    for a in codes:
        for b in codes:
            value = table.get((cmap.get(a), cmap.get(b)), 0) if a in cmap and b in cmap else 0
            scaled = math.floor(value * em / first["head"].unitsPerEm + 0.5)
            if scaled:
                kerning.append([a, b, scaled])
    print(json.dumps({"advances": out, "kerning": kerning,
                      "mapped": sorted(c for c in cmap if c <= 0xFFFF)}))


if __name__ == "__main__":
    main(float(sys.argv[1]), [int(c) for c in sys.argv[2].split(",") if c], sys.argv[3:])
