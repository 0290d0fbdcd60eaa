#!/usr/bin/python3
"""Compares the textured blit of a turned, stretched picture with Pillow's affine transform.

Arguments: the source picture, the blit's N x N PGM (128 = nothing put, else the picture's grey),
N, the angle a (radians), the scales sx and sy and the offset ox, oy of the map
  X = ox + sx i cos a - sy j sin a,  Y = oy + sx i sin a + sy j cos a
from image pixel (i, j) to device pixel (X, Y). Pillow is given the inverse map in its continuous
coordinates (pixel k covers [k, k + 1)) and samples the nearest pixel. Prints the share of the
pixels inside both pictures on which the two agree, and the largest distance (pixels,
8-neighbourhood) of a pixel inside one picture's outline from the other's."""
import math
import sys

from PIL import Image

src_name, blit_name = sys.argv[1], sys.argv[2]
N = int(sys.argv[3])
a, sx, sy, ox, oy = (float(v) for v in sys.argv[4:9])

src = Image.open(src_name).convert("L")
blit = Image.open(blit_name)
c, s = math.cos(a), math.sin(a)
# Inverse of the integer map, then shifted by half a pixel on both sides.
A, B, C = c / sx, s / sx, -(c * ox + s * oy) / sx
D, E, F = -s / sy, c / sy, (s * ox - c * oy) / sy
coeffs = (A, B, C + 0.5 - 0.5 * A - 0.5 * B, D, E, F + 0.5 - 0.5 * D - 0.5 * E)
ref = src.transform((N, N), Image.AFFINE, coeffs, Image.NEAREST, fillcolor=None)
inside = Image.new("L", src.size, 255).transform((N, N), Image.AFFINE, coeffs, Image.NEAREST, fillcolor=0)

R, M, P = ref.load(), inside.load(), blit.load()
ours = {(x, y) for y in range(N) for x in range(N) if P[x, y] != 128}
theirs = {(x, y) for y in range(N) for x in range(N) if M[x, y] != 0}
both = ours & theirs
agree = sum(1 for (x, y) in both if R[x, y] == P[x, y])


def distance(p, other, limit=4):
    x, y = p
    for d in range(limit + 1):
        for yy in range(y - d, y + d + 1):
            for xx in range(x - d, x + d + 1):
                if (xx, yy) in other:
                    return d
    return limit + 1


edge = max([distance(p, theirs) for p in ours - theirs] + [distance(p, ours) for p in theirs - ours] + [0])
print("%.4f %d %d" % (agree / max(1, len(both)), edge, len(both)))
