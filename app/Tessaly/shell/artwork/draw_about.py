#!/usr/bin/env python3
"""Draws the About dialog's background picture (561 x 371, opaque) as a PNG file.

Usage: draw_about.py <output file>

A warm paper ground with a soft light from the upper left, a band of stacked cards, the
program's mark at the upper right, and a lower strip where the Close button and the follow-us
row sit. The dialog paints its texts over it in brown (the version line at 118,143, the
company's address at 117,179), so the areas behind them stay light. Standard library only."""

import math
import os
import sys

# The PNG writer of the shared artwork.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "lib",
                                "pyxtal_commons", "wx", "artwork"))
from draw_artwork import program_icon, write_png  # noqa: E402

WIDTH, HEIGHT = 561, 371


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


PAPER_LIGHT = (252, 247, 236)
PAPER_DARK = (236, 224, 200)
CARD = (255, 253, 248)
CARD_EDGE = (214, 196, 160)
ACCENT = (196, 142, 62)
STRIP = (226, 210, 178)


def inside_rounded(x, y, left, top, right, bottom, radius):
    if x < left or x >= right or y < top or y >= bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


# Three cards fanned behind one another, the mark of a quiz page.
CARDS = [
    (40, 28, 138, 128, -0.10),
    (52, 22, 150, 122, 0.0),
]


def pixel(x, y):
    # The ground: light at the upper left, warmer towards the lower right.
    t = (x / WIDTH * 0.6 + y / HEIGHT * 0.4)
    colour = mix(PAPER_LIGHT, PAPER_DARK, t * 0.8)
    # Diagonal fine lines, very faint.
    if (x + 2 * y) % 23 == 0:
        colour = mix(colour, PAPER_DARK, 0.5)
    # The lower strip.
    if y >= 310:
        colour = mix(STRIP, PAPER_DARK, (y - 310) / 61)
        if y == 310:
            colour = CARD_EDGE
    # The cards.
    for left, top, right, bottom, slant in CARDS:
        sx = x - (y - top) * slant
        if inside_rounded(sx, y, left, top, right, bottom, 8):
            colour = CARD
            if not inside_rounded(sx, y, left + 2, top + 2, right - 2, bottom - 2, 6):
                colour = CARD_EDGE
    # Answer lines and ticks on the front card.
    for row in range(3):
        line_y = 50 + row * 22
        if line_y <= y < line_y + 4 and 88 <= x < 136:
            colour = mix(CARD_EDGE, CARD, 0.3)
        if (x - 72) ** 2 + (y - line_y - 2) ** 2 <= 36:
            colour = ACCENT if row != 1 else CARD_EDGE
    # An arc of light across the upper right.
    d = math.hypot(x - 700, y + 300)
    if 640 < d < 650:
        colour = mix(colour, CARD, 0.6)
    return tuple(int(round(c)) for c in colour)


# The program's mark, as its icon draws it, at the upper right.
MARK_SIZE = 112
MARK_LEFT, MARK_TOP = 410, 40


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rows = [[pixel(x, y) + (255,) for x in range(WIDTH)] for y in range(HEIGHT)]
    mark = program_icon(MARK_SIZE)
    for my, line in enumerate(mark):
        for mx, (r, g, b, a) in enumerate(line):
            if a == 0:
                continue
            x, y = MARK_LEFT + mx, MARK_TOP + my
            under = rows[y][x]
            t = a / 255.0
            rows[y][x] = tuple(int(round(under[i] + (c - under[i]) * t)) for i, c in enumerate((r, g, b))) + (255,)
    write_png(sys.argv[1], WIDTH, HEIGHT, rows)


if __name__ == "__main__":
    main()
