#!/usr/bin/python3
"""Compares the renderer's ellipses, chords and pies with Pillow's on the same boxes.

Reads a list of shapes, one a line: kind (ellipse, chord, pie), the box x1 y1 x2 y2 (the drawing
layer draws the right and bottom edges too, as Pillow does), start and end points, and the raw
8-bit mask file the renderer drew (nonzero = drawn). The renderer runs counter-clockwise on the screen from the start ray to
the end ray, which is Pillow's clockwise from the end's angle to the start's. Prints per shape the
intersection over union and the largest distance (in pixels, 8-neighbourhood) of a differing
pixel from the other mask."""
import math
import sys

from PIL import Image, ImageDraw

N = int(sys.argv[2])


def distance_to(mask, x, y, limit=4):
    for d in range(limit + 1):
        for yy in range(max(0, y - d), min(N, y + d + 1)):
            for xx in range(max(0, x - d), min(N, x + d + 1)):
                if mask[yy * N + xx]:
                    return d
    return limit + 1


for line in open(sys.argv[1]):
    kind, *rest = line.split()
    x1, y1, x2, y2, sx, sy, ex, ey = map(int, rest[:8])
    ours = open(rest[8], "rb").read()
    img = Image.new("L", (N, N), 0)
    d = ImageDraw.Draw(img)
    box = [x1, y1, x2, y2]
    cx, cy = (x1 + x2) / 2, (y1 + y2) / 2
    ang = lambda px, py: math.degrees(math.atan2(py - cy, px - cx))
    if kind == "ellipse":
        d.ellipse(box, fill=255, outline=255, width=1)
    elif kind == "chord":
        d.chord(box, ang(ex, ey), ang(sx, sy), fill=255, outline=255, width=1)
    else:
        d.pieslice(box, ang(ex, ey), ang(sx, sy), fill=255, outline=255, width=1)
    theirs = img.tobytes()
    a = [b != 0 for b in ours]
    b = [v != 0 for v in theirs]
    inter = sum(1 for i in range(N * N) if a[i] and b[i])
    union = sum(1 for i in range(N * N) if a[i] or b[i])
    worst = 0
    for i in range(N * N):
        if a[i] != b[i]:
            other = b if a[i] else a
            worst = max(worst, distance_to(other, i % N, i // N))
    print(f"{inter / union if union else 0:.4f} {worst}")
