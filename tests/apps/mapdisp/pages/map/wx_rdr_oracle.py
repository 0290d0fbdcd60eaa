#!/usr/bin/python3
"""Recomputes the weather radar picture's edge points in single precision and compares them.

Arguments: the binary file of the points (profile byte, 3 pad bytes, radius and origin x as
float32, then 258 x 608 x 2 float32), the file of radial indexes (lines "profile degrees index")
and the file of ring label anchors of these points' profile (lines "k x y", mapdisp's ring-4 x 813
and label offset 60).
Prints the largest difference and exits 1 when a point differs by 1e-3 px or more, or an index
differs."""
import sys

import numpy as np


def edges(profile, radius, horiz_ox):
    i = np.arange(258, dtype=np.float32)
    if profile:
        ang = np.float32(1.0471976) + i * np.float32(0.0062706443)
        ox, oy = np.float32(10.0), np.float32(319.0)
    else:
        ang = np.float32(3.9269907) - i * np.float32(0.006112048)
        ox, oy = np.float32(horiz_ox), np.float32(radius) + np.float32(40.0)
    k = np.arange(608, dtype=np.float32)
    s, c = np.sin(ang).astype(np.float32), np.cos(ang).astype(np.float32)
    x = ox + k[None, :] * s[:, None]
    y = oy + k[None, :] * c[:, None]
    return np.stack([x, y], axis=2).astype(np.float32)


def radial_index(profile, deg):
    deg = np.float32(deg)
    if profile:
        i = 83 + int(np.float32(deg * np.float32(167.0)) / np.float32(60.0))
    else:
        i = 128 + int(np.float32(deg * np.float32(257.0)) / np.float32(90.0))
    return 0 if i < 0 else 257 if i > 256 else i


def anchor(profile, radius, horiz_ox, k):
    r, fk = np.float32(radius), np.float32(k)
    if profile:
        return (10 + int(np.float32(np.float32(0.866) * r * fk) / np.float32(4.0)) - 60,
                319 + int(np.float32(np.float32(0.5) * r * fk) / np.float32(4.0)) + 5)
    oy = int(r + np.float32(40.0))
    if k < 4:
        d = int(np.float32(np.float32(0.7071) * r * fk) / np.float32(4.0))
        return int(horiz_ox) + d + 5, oy - d + 5
    return 813, oy - int(np.float32(0.895) * r)


def main():
    raw = open(sys.argv[1], "rb").read()
    profile = raw[0]
    radius, horiz_ox = np.frombuffer(raw[4:12], dtype=np.float32)
    got = np.frombuffer(raw[12:], dtype=np.float32).reshape(258, 608, 2)
    want = edges(profile, radius, horiz_ox)
    diff = float(np.max(np.abs(got - want)))
    bad = diff >= 1e-3
    for line in open(sys.argv[2]):
        p, d, idx = line.split()
        if radial_index(int(p), float(d)) != int(idx):
            print("index", p, d, idx, "want", radial_index(int(p), float(d)))
            bad = True
    for line in open(sys.argv[3]):
        k, x, y = (int(t) for t in line.split())
        if anchor(profile, radius, horiz_ox, k) != (x, y):
            print("anchor", k, x, y, "want", anchor(profile, radius, horiz_ox, k))
            bad = True
    print("max difference %.6g" % diff)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
