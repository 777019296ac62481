#!/usr/bin/env python3
"""Draws the program's shared artwork as PNG files: the program icon and the six follow-us
icons (normal and hover image of each of the three buttons).

Usage: draw_artwork.py <output folder>

Pictures are drawn from simple shapes, four by four samples a pixel, with the standard
library only, so the build needs nothing beyond Python."""

import math
import os
import struct
import sys
import zlib

SAMPLES = 4


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    temporary = path + ".part"
    with open(temporary, "wb") as out:
        out.write(png)
    os.replace(temporary, path)


# Shapes: functions of a point (x, y) that tell whether it lies inside.

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, thickness):
    inner = r - thickness
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rounded_rect(left, top, right, bottom, radius):
    def inside(x, y):
        dx = max(left + radius - x, 0.0, x - (right - radius))
        dy = max(top + radius - y, 0.0, y - (bottom - radius))
        return left <= x <= right and top <= y <= bottom and dx * dx + dy * dy <= radius * radius
    return inside


def segment_distance(x, y, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    px, py = ax + t * vx, ay + t * vy
    return math.hypot(x - px, y - py)


def stroke(points, width):
    half = width / 2.0
    pairs = list(zip(points, points[1:]))
    return lambda x, y: any(segment_distance(x, y, ax, ay, bx, by) <= half for (ax, ay), (bx, by) in pairs)


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def render(size, layers):
    """layers: (shape, colour) pairs painted in order; colour is a function of (x, y) giving
    (r, g, b) or an (r, g, b) tuple."""
    rows = []
    step = 1.0 / SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            # Premultiplied colour of the pixel, averaged over its samples.
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) * step
                    y = py + (sy + 0.5) * step
                    r = g = b = a = 0.0
                    for shape, colour in layers:
                        if shape(x, y):
                            cr, cg, cb = colour(x, y) if callable(colour) else colour
                            r, g, b, a = cr, cg, cb, 1.0
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(c / acc[3])) for c in acc[:3]) + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def mix(top, bottom, t):
    return tuple(a + (b - a) * t for a, b in zip(top, bottom))


def program_icon(size=64):
    s = size / 64.0
    deep, light = (25, 92, 122), (42, 157, 143)
    background = rounded_rect(2 * s, 2 * s, 62 * s, 62 * s, 13 * s)
    gradient = lambda x, y: mix(light, deep, y / size)
    card = rounded_rect(13 * s, 12 * s, 47 * s, 52 * s, 5 * s)
    lines = union(rounded_rect(19 * s, 20 * s, 41 * s, 23 * s, 1.5 * s),
                  rounded_rect(19 * s, 27 * s, 35 * s, 30 * s, 1.5 * s))
    badge = circle(45 * s, 44 * s, 12 * s)
    check = stroke([(39 * s, 44 * s), (43.5 * s, 48.5 * s), (51 * s, 39.5 * s)], 3.6 * s)
    return render(size, [
        (background, gradient),
        (card, (247, 250, 250)),
        (lines, (150, 170, 178)),
        (badge, (244, 162, 52)),
        (check, (255, 255, 255)),
    ])


def star(cx, cy, outer, inner):
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        r = outer if i % 2 == 0 else inner
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return polygon(points)


def follow_us_icon(kind, hover):
    size = 25
    fill = (42, 157, 143) if hover else (91, 103, 112)
    white = (255, 255, 255)
    disc = circle(12.5, 12.5, 12.0)
    if kind == 0:  # a speech bubble
        symbol = union(rounded_rect(6, 7, 19, 16, 3), polygon([(8, 15), (12, 15), (7.5, 19.5)]))
    elif kind == 1:  # a star
        symbol = star(12.5, 13.0, 7.5, 3.2)
    else:  # three connected points
        a, b, c = (8.0, 16.5), (17.0, 16.5), (12.5, 8.0)
        symbol = union(stroke([a, b, c, a], 1.4), circle(*a, 2.6), circle(*b, 2.6), circle(*c, 2.6))
    return render(size, [(disc, fill), (symbol, white)])


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: draw_artwork.py <output folder>")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "program_icon.png"), 64, 64, program_icon())
    for kind in range(3):
        for hover in (False, True):
            name = "follow_us_%d_%s.png" % (kind + 1, "hover" if hover else "normal")
            write_png(os.path.join(folder, name), 25, 25, follow_us_icon(kind, hover))


if __name__ == "__main__":
    main()
