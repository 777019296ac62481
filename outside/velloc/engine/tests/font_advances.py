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
    fonts = [TTFont(p, lazy=True) for p in paths]
    out = []
    for code in codes:
        font = next((f for f in fonts if code in f.getBestCmap()), None)
        glyph = font.getBestCmap()[code] if font else ".notdef"
        font = font or fonts[0]
        advance = font["hmtx"][glyph][0]
        out.append(math.floor(advance * em / font["head"].unitsPerEm + 0.5))
    print(json.dumps({"advances": out, "family": fonts[0]["name"].getDebugName(1),
                      "mapped": sorted(c for c in fonts[0].getBestCmap() if c <= 0xFFFF)}))


if __name__ == "__main__":
    main(float(sys.argv[1]), [int(c) for c in sys.argv[2].split(",") if c], sys.argv[3:])
