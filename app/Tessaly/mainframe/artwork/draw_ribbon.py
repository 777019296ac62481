#!/usr/bin/env python3
"""Draws the ribbon's pictures as PNG files named <number>.png, from the list in
ribbon_bitmaps.txt: button images (32 x 32 large, 16 x 16 small, with alpha) and the question
tooltip pictures (opaque, a sketch of the question as the learner sees it).

Usage: draw_ribbon.py <list file> <output folder>

Standard library only; the PNG writer and the shape helpers are the shared artwork's."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "lib",
                                "pyxtal_commons", "wx", "artwork"))
from draw_artwork import circle, polygon, render, ring, rounded_rect, stroke, union, write_png  # noqa: E402

WHITE = (255, 255, 255)
INK = (52, 64, 74)

# A tile colour a family of buttons shares.
FILE = (58, 110, 165)
EDIT = (94, 106, 116)
QUESTION = (42, 140, 128)
SURVEY = (214, 136, 40)
HELP = (120, 86, 160)
GO = (60, 150, 70)
STOP = (190, 70, 60)


def lines(s, count, left=9, right=23, top=10, gap=4.5, width=2.0):
    return union(*[rounded_rect(left * s, (top + i * gap) * s, right * s, (top + i * gap + width) * s, 0.8 * s)
                   for i in range(count)])


def glyph(name, s):
    """The white sign on a tile, drawn on a 32-unit grid scaled by s; with its tile colour."""
    c = lambda *a: circle(*[v * s for v in a])
    r = lambda left, top, right, bottom, radius=1.0: rounded_rect(left * s, top * s, right * s, bottom * s, radius * s)
    st = lambda points, width: stroke([(x * s, y * s) for x, y in points], width * s)
    pg = lambda points: polygon([(x * s, y * s) for x, y in points])
    check = st([(9, 16), (14, 21), (23, 11)], 3.2)
    signs = {
        "truefalse": (QUESTION, union(check, st([(9, 25), (13, 25)], 2))),
        "choice": (QUESTION, union(c(10, 11, 2.6), c(10, 21, 2.6), lines(s, 2, 15, 24, 10, 10))),
        "response": (QUESTION, union(r(7, 8, 13, 14), r(7, 18, 13, 24), lines(s, 2, 16, 25, 10, 10))),
        "typein": (QUESTION, union(r(6, 12, 26, 20, 1.5), st([(10, 14), (10, 18)], 1.2))),
        "matching": (QUESTION, union(c(9, 10, 2.4), c(9, 22, 2.4), c(23, 10, 2.4), c(23, 22, 2.4),
                                     st([(9, 10), (23, 22)], 1.6), st([(9, 22), (23, 10)], 1.6))),
        "sequence": (QUESTION, union(r(8, 7, 24, 11), r(8, 14, 20, 18), r(8, 21, 16, 25))),
        "numeric": (QUESTION, union(st([(11, 8), (9, 24)], 2), st([(20, 8), (18, 24)], 2), st([(6, 13), (25, 13)], 2),
                                    st([(6, 19), (24, 19)], 2))),
        "fillblank": (QUESTION, union(lines(s, 1, 6, 26, 10), r(6, 17, 12, 20), st([(14, 21), (25, 21)], 1.4))),
        "choicetext": (QUESTION, union(c(9, 10, 2.4), lines(s, 1, 14, 25, 9), r(6, 17, 26, 24, 1.5))),
        "wordbank": (QUESTION, union(r(6, 7, 15, 12), r(17, 7, 26, 12), r(6, 15, 18, 20), r(20, 15, 26, 20),
                                     st([(6, 25), (26, 25)], 1.4))),
        "hotspot": (QUESTION, union(ring(16 * s, 16 * s, 10 * s, 2.2 * s), ring(16 * s, 16 * s, 5 * s, 2 * s),
                                    c(16, 16, 1.6))),
        "essay": (SURVEY, lines(s, 4, 8, 24, 8, 4.5)),
        "likert": (SURVEY, union(c(7, 16, 2.2), c(13, 16, 2.2), c(19, 16, 2.2), c(25, 16, 2.2), st([(7, 16), (25, 16)], 1))),
        "blank": (EDIT, r(8, 6, 24, 26, 1.5)),
        "duplicate": (EDIT, union(r(6, 5, 19, 20, 1.5), r(13, 12, 26, 27, 1.5))),
        "cut": (EDIT, union(ring(10 * s, 23 * s, 3.6 * s, 1.6 * s), ring(22 * s, 23 * s, 3.6 * s, 1.6 * s),
                            st([(12, 20), (21, 5)], 2), st([(20, 20), (11, 5)], 2))),
        "copy": (EDIT, union(r(6, 5, 19, 20, 1.5), r(13, 12, 26, 27, 1.5))),
        "paste": (EDIT, union(r(8, 7, 24, 27, 1.5), r(12, 4, 20, 9, 1.5))),
        "new": (FILE, union(pg([(9, 5), (19, 5), (24, 10), (24, 27), (9, 27)]))),
        "open": (FILE, union(pg([(5, 10), (12, 10), (14, 13), (27, 13), (27, 26), (5, 26)]))),
        "save": (FILE, union(r(6, 6, 26, 26, 2), r(10, 6, 22, 13, 0.5))),
        "saveas": (FILE, union(r(6, 6, 22, 22, 2), st([(16, 27), (27, 16)], 2.6))),
        "saveclose": (FILE, union(r(5, 6, 21, 22, 2), st([(19, 19), (27, 27)], 2.4), st([(27, 19), (19, 27)], 2.4))),
        "import": (FILE, union(pg([(16, 22), (8, 14), (13, 14), (13, 5), (19, 5), (19, 14), (24, 14)]),
                               st([(6, 26), (26, 26)], 2))),
        "export": (FILE, union(pg([(16, 4), (24, 12), (19, 12), (19, 21), (13, 21), (13, 12), (8, 12)]),
                               st([(6, 26), (26, 26)], 2))),
        "publish": (GO, union(ring(16 * s, 16 * s, 10 * s, 2 * s), st([(6, 16), (26, 16)], 1.6),
                              st([(16, 6), (16, 26)], 1.6))),
        "close": (STOP, union(st([(9, 9), (23, 23)], 3.2), st([(23, 9), (9, 23)], 3.2))),
        "exit": (STOP, union(r(7, 6, 17, 26, 1.5), pg([(18, 16), (24, 10), (24, 22)]))),
        "preview": (GO, pg([(10, 7), (25, 16), (10, 25)])),
        "previewquestion": (GO, union(pg([(8, 7), (20, 16), (8, 25)]), c(24, 22, 3))),
        "settings": (EDIT, union(ring(16 * s, 16 * s, 9 * s, 3.5 * s), r(14, 4, 18, 9), r(14, 23, 18, 28),
                                 r(4, 14, 9, 18), r(23, 14, 28, 18))),
        "options": (EDIT, union(ring(16 * s, 16 * s, 9 * s, 3.5 * s), c(16, 16, 2))),
        "graded": (QUESTION, union(check, r(8, 24, 24, 27, 1))),
        "survey": (SURVEY, union(c(9, 10, 2.4), c(9, 21, 2.4), lines(s, 2, 14, 25, 9, 11))),
        "update": (HELP, union(ring(16 * s, 16 * s, 9 * s, 2.6 * s), pg([(22, 4), (27, 12), (18, 11)]))),
        "about": (HELP, union(c(16, 8, 2.4), r(14, 12, 18, 26, 1))),
        "forum": (HELP, union(r(4, 6, 21, 17, 3), r(11, 13, 28, 24, 3))),
        "knowledge": (HELP, union(r(6, 6, 15, 26, 1), r(17, 6, 26, 26, 1))),
        "support": (HELP, union(ring(16 * s, 16 * s, 10 * s, 3 * s), c(16, 16, 3))),
        "site": (HELP, union(ring(16 * s, 16 * s, 10 * s, 1.8 * s), st([(6, 16), (26, 16)], 1.4),
                             st([(16, 6), (16, 26)], 1.4))),
        "application": (FILE, union(check, c(16, 16, 0.1))),
        "facebook": (FILE, union(r(8, 6, 24, 26, 3), st([(18, 26), (18, 12), (22, 10)], 3), st([(14, 16), (22, 16)], 2.4))),
        "twitter": (QUESTION, union(c(16, 16, 7), pg([(9, 22), (5, 26), (13, 24)]))),
        "linkedin": (FILE, union(r(9, 13, 12, 24), c(10.5, 9, 2), r(15, 13, 18, 24), r(15, 13, 24, 16, 2),
                                 r(21, 13, 24, 24))),
    }
    return signs[name]


def button(name, size):
    s = size / 32.0
    tile_colour, sign = glyph(name, s)
    tile = rounded_rect(1 * s, 1 * s, 31 * s, 31 * s, 6 * s)
    return render(size, [(tile, tile_colour), (sign, WHITE)])


# ---- Tooltip pictures: the question as the learner meets it, drawn without supersampling ----

def picture(name, group):
    width, height = (280, 150) if group == "graded" else (252, 132)
    accent = QUESTION if group == "graded" else SURVEY
    pixels = [[(246, 248, 249, 255)] * width for _ in range(height)]

    def box(left, top, right, bottom, colour):
        for y in range(max(0, top), min(height, bottom)):
            row = pixels[y]
            for x in range(max(0, left), min(width, right)):
                row[x] = colour + (255,)

    def dot(cx, cy, radius, colour, hollow=False):
        for y in range(cy - radius, cy + radius + 1):
            for x in range(cx - radius, cx + radius + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= radius * radius and (not hollow or d >= (radius - 2) ** 2):
                    if 0 <= x < width and 0 <= y < height:
                        pixels[y][x] = colour + (255,)

    def text(left, top, length, colour=(150, 160, 168)):
        box(left, top, left + length, top + 5, colour)

    box(0, 0, width, 26, accent)
    text(12, 11, width // 2, WHITE)
    rows = [40 + i * 24 for i in range(4)]
    if name in ("truefalse", "choice", "likert"):
        count = {"truefalse": 2, "choice": 4, "likert": 1}[name]
        if name == "likert":
            for i in range(5):
                dot(40 + i * ((width - 80) // 4), 70, 7, INK, hollow=i != 3)
                text(28 + i * ((width - 80) // 4), 86, 24)
        for i in range(count if name != "likert" else 0):
            dot(24, rows[i] + 2, 6, INK, hollow=i != 0)
            text(40, rows[i], 90 + 30 * (i % 2))
    elif name == "response":
        for i in range(4):
            box(18, rows[i] - 4, 30, rows[i] + 8, INK)
            if i % 2:
                box(20, rows[i] - 2, 28, rows[i] + 6, WHITE)
            text(40, rows[i], 100 + 20 * (i % 2))
    elif name in ("typein", "numeric", "essay"):
        text(16, 40, width - 60)
        lines_high = 60 if name == "essay" else 20
        box(16, 60, width - 20, 60 + lines_high, WHITE)
        box(16, 60, width - 20, 61, INK)
        box(16, 60 + lines_high, width - 20, 61 + lines_high, INK)
        if name == "numeric":
            text(24, 68, 30, INK)
    elif name == "matching":
        for i in range(3):
            box(16, rows[i] - 6, 100, rows[i] + 10, WHITE)
            box(width - 110, rows[i] - 6, width - 20, rows[i] + 10, WHITE)
            text(22, rows[i], 50)
            text(width - 104, rows[i], 50)
    elif name == "sequence":
        for i in range(4):
            box(16, rows[i] - 6, width - 40, rows[i] + 10, WHITE)
            text(24, rows[i], 40 + 25 * i)
    elif name in ("fillblank", "choicetext", "wordbank"):
        text(16, 44, 60)
        box(84, 38, 140, 54, WHITE)
        box(84, 53, 140, 54, INK)
        text(148, 44, width - 170)
        if name == "wordbank":
            for i in range(3):
                box(16 + i * 70, 80, 76 + i * 70, 98, accent)
    elif name == "hotspot":
        box(16, 36, width - 16, height - 12, (190, 208, 200))
        dot(width // 2, height // 2 + 10, 14, STOP, hollow=True)
    return width, height, pixels


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: draw_ribbon.py <list file> <output folder>")
    folder = sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    with open(sys.argv[1], encoding="utf-8") as listing:
        for line in listing:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            number, kind, name = fields[0], fields[1], fields[2]
            path = os.path.join(folder, number + ".png")
            if kind == "picture":
                width, height, rows = picture(name, fields[3])
                write_png(path, width, height, rows)
            else:
                size = 32 if kind == "large" else 16
                write_png(path, size, size, button(name, size))


if __name__ == "__main__":
    main()
