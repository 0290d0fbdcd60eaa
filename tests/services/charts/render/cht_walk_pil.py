#!/usr/bin/python3
"""Compares the pixel walkers' lines and arcs with Pillow's ImageDraw.line and arc.

Reads shapes, one a line: "line x0 y0 x1 y1 MASK" or "arc x1 y1 x2 y2 sx sy ex ey MASK", MASK the raw
8-bit file of the walked pixels (nonzero = walked) in an N x N image. The walker runs
counter-clockwise on the screen from the start ray to the end ray, which is Pillow's clockwise
from the end's angle to the start's. Prints per shape the largest distance (pixels,
8-neighbourhood) of a pixel of either set from the other set."""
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
    img = Image.new("L", (N, N), 0)
    d = ImageDraw.Draw(img)
    if kind == "line":
        x0, y0, x1, y1 = map(int, rest[:4])
        d.line([x0, y0, x1, y1], fill=255, width=1)
    else:
        x1, y1, x2, y2, sx, sy, ex, ey = map(int, rest[:8])
        cx, cy = (x1 + x2) // 2, (y1 + y2) // 2
        ang = lambda px, py: math.degrees(math.atan2(py - cy, px - cx))
        if ang(ex, ey) == ang(sx, sy):  # equal rays: the whole ellipse
            d.ellipse([x1, y1, x2, y2], outline=255, width=1)
        else:
            d.arc([x1, y1, x2, y2], ang(ex, ey), ang(sx, sy), fill=255, width=1)
    ours = [b != 0 for b in open(rest[-1], "rb").read()]
    theirs = [v != 0 for v in img.tobytes()]
    worst = 0
    for i in range(N * N):
        if ours[i] != theirs[i]:
            other = theirs if ours[i] else ours
            worst = max(worst, distance_to(other, i % N, i // N))
    print(worst)
