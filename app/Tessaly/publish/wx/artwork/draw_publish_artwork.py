#!/usr/bin/env python3
"""Draws the publish dialog's pictures as PNG files: the four destination icons, the
destination buttons' backgrounds (themed and classic look) and the header's pictures.

Usage: draw_publish_artwork.py <output folder> <folder of draw_artwork.py>

Every picture is drawn from simple shapes with the shared artwork's helpers, with the
standard library only."""

import os
import sys

# The drawing helpers of the program's shared artwork, whose folder is the second argument.
sys.path.insert(0, sys.argv[2] if len(sys.argv) > 2 else ".")
from draw_artwork import circle, polygon, render, write_png  # noqa: E402


def rect(left, top, right, bottom):
    return polygon([(left, top), (right, top), (right, bottom), (left, bottom)])


def rhombus(cx, cy, rx, ry):
    return polygon([(cx - rx, cy), (cx, cy - ry), (cx + rx, cy), (cx, cy + ry)])


def ellipse_band(cx, cy, rx, ry, thickness):
    def inside(x, y):
        outer = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        inner = ((x - cx) / max(rx - thickness, 0.1)) ** 2 + ((y - cy) / max(ry - thickness, 0.1)) ** 2
        return outer <= 1.0 <= inner
    return inside


def vertical(width, height, top, bottom):
    pixels = []
    for y in range(height):
        t = y / max(height - 1, 1)
        colour = tuple(int(top[i] + (bottom[i] - top[i]) * t + 0.5) for i in range(4))
        pixels.append([colour] * width)
    return pixels


ICON = 41
BLUE = (40, 110, 190)
TEAL = (30, 150, 140)
ORANGE = (220, 120, 30)
SLATE = (70, 90, 120)
WHITE = (255, 255, 255)

icons = {
    # web: a globe with its meridian and parallels
    36072: [
        (circle(20.5, 20.5, 18), BLUE),
        (ellipse_band(20.5, 20.5, 8, 18, 2), WHITE),
        (rect(3, 13, 38, 14.5), WHITE),
        (rect(3, 26.5, 38, 28), WHITE),
        (rect(19.75, 3, 21.25, 38), WHITE),
    ],
    # online account: a cloud
    20064: [
        (circle(14, 24, 9), TEAL),
        (circle(23, 18, 11), TEAL),
        (circle(30, 25, 8), TEAL),
        (rect(14, 24, 30, 33), TEAL),
    ],
    # LMS: a square cap over a book
    20066: [
        (rhombus(20.5, 13, 18, 8), ORANGE),
        (rect(12, 14, 29, 22), ORANGE),
        (rect(33, 13, 34.5, 24), ORANGE),
        (rect(8, 26, 33, 36), SLATE),
        (rect(10, 28, 31, 29.5), WHITE),
        (rect(10, 31.5, 31, 33), WHITE),
    ],
    # Word document: a page with lines of text
    20075: [
        (rect(8, 3, 33, 38), SLATE),
        (rect(10, 5, 31, 36), WHITE),
        (rect(13, 10, 28, 12), BLUE),
        (rect(13, 16, 28, 18), BLUE),
        (rect(13, 22, 28, 24), BLUE),
        (rect(13, 28, 23, 30), BLUE),
    ],
}

BUTTON_W, BUTTON_H, MARK_H = 183, 68, 6
backgrounds = {
    36071: vertical(BUTTON_W, BUTTON_H, (246, 247, 250, 255), (222, 226, 233, 255)),
    20069: vertical(BUTTON_W, BUTTON_H, (252, 252, 255, 255), (205, 220, 240, 255)),
    20067: vertical(BUTTON_W, MARK_H, (165, 171, 185, 160), (165, 171, 185, 0)),
    20073: vertical(BUTTON_W, BUTTON_H, (236, 236, 236, 255), (212, 212, 212, 255)),
    20072: vertical(BUTTON_W, BUTTON_H, (246, 246, 246, 255), (222, 222, 222, 255)),
    20071: vertical(BUTTON_W, MARK_H, (128, 128, 128, 160), (128, 128, 128, 0)),
    20074: vertical(BUTTON_W, BUTTON_H, (255, 255, 255, 255), (240, 240, 240, 255)),
    # the header's gloss over its colour
    38066: vertical(8, 58, (255, 255, 255, 110), (255, 255, 255, 0)),
}

HEADER_MARK = 40
header_mark = [
    (circle(14, 20, 11), (235, 235, 235)),
    (circle(26, 20, 11), (200, 200, 200)),
    (circle(20, 20, 5), WHITE),
]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for resource, layers in icons.items():
        write_png(os.path.join(out, "publish_%d.png" % resource), ICON, ICON, render(ICON, layers))
    for resource, pixels in backgrounds.items():
        write_png(os.path.join(out, "publish_%d.png" % resource), len(pixels[0]), len(pixels), pixels)
    write_png(os.path.join(out, "publish_38065.png"), HEADER_MARK, HEADER_MARK, render(HEADER_MARK, header_mark))


if __name__ == "__main__":
    main()
