#!/usr/bin/env python3
"""Draws the desktop's icons of the program in the hicolor theme's layout:
<output>/<size>x<size>/apps/tessaly.png, the program, and
<output>/<size>x<size>/mimetypes/application-x-examora-quiz.png, a quiz file, at each size a
file manager or a launcher asks for.

Usage: draw_icons.py <output folder>

The program's picture is the shared artwork's icon 128, drawn at each size rather than scaled;
a quiz file is a page with a folded corner carrying the program's mark. Standard library only."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "lib",
                                "pyxtal_commons", "wx", "artwork"))
import draw_artwork  # noqa: E402
from draw_artwork import circle, mix, polygon, program_icon, render, rounded_rect, stroke, union, write_png  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
PROGRAM = "tessaly"
QUIZ_FILE = "application-x-examora-quiz"


def quiz_file_icon(size):
    s = size / 64.0
    paper, edge, fold = (250, 251, 251), (150, 170, 178), (214, 224, 228)
    deep, light = (25, 92, 122), (42, 157, 143)
    outline = polygon([(10 * s, 2 * s), (42 * s, 2 * s), (54 * s, 14 * s), (54 * s, 62 * s), (10 * s, 62 * s)])
    page = polygon([(12 * s, 4 * s), (41 * s, 4 * s), (52 * s, 15 * s), (52 * s, 60 * s), (12 * s, 60 * s)])
    corner = polygon([(41 * s, 4 * s), (41 * s, 15 * s), (52 * s, 15 * s)])
    lines = union(rounded_rect(18 * s, 14 * s, 36 * s, 17 * s, 1.5 * s),
                  rounded_rect(18 * s, 22 * s, 44 * s, 25 * s, 1.5 * s),
                  rounded_rect(18 * s, 30 * s, 40 * s, 33 * s, 1.5 * s))
    badge = circle(32 * s, 47 * s, 11 * s)
    check = stroke([(26.5 * s, 47 * s), (30.5 * s, 51 * s), (37.5 * s, 42.5 * s)], 3.4 * s)
    return render(size, [
        (outline, edge),
        (page, paper),
        (corner, fold),
        (lines, edge),
        (badge, lambda x, y: mix(light, deep, (y / s - 36) / 22)),
        (check, (255, 255, 255)),
    ])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    for size in SIZES:
        # Large icons have pixels enough of their own: fewer samples a pixel keep the build quick.
        draw_artwork.SAMPLES = 2 if size >= 128 else 4
        for context, name, draw in (("apps", PROGRAM, program_icon), ("mimetypes", QUIZ_FILE, quiz_file_icon)):
            target = os.path.join(folder, "%dx%d" % (size, size), context)
            os.makedirs(target, exist_ok=True)
            write_png(os.path.join(target, name + ".png"), size, size, draw(size))


if __name__ == "__main__":
    main()
