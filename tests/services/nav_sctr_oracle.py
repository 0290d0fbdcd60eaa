#!/usr/bin/env python3
"""The ground-speed sectors computed in single precision with numpy, as the reference of the
navigation task's sector table. Reads lines of two 32-bit patterns in hex (ground speed m/s,
ground track rad) from the file named on the command line and prints the disable flag, then one
line per sector: the sample count and the mean's 32-bit pattern in hex."""
import struct
import sys

import numpy as np

f32 = np.float32
MIN_GS = f32(5.1445622)
WIDTH = f32(0.17453292)
INVALID = f32(9.9e24)


def from_bits(word):
    return f32(struct.unpack("<f", struct.pack("<I", int(word, 16)))[0])


def to_bits(v):
    return struct.unpack("<I", struct.pack("<f", float(v)))[0]


def usable(x):
    return bool(np.isfinite(x)) and abs(x) < INVALID


def sector(track):
    s = np.trunc(track / WIDTH + f32(18))
    if not s >= 0:
        return 0
    return 35 if s > 35 else int(s)


def main():
    mean = [f32(0)] * 36
    count = [0] * 36
    disabled = 1
    with np.errstate(all="ignore"), open(sys.argv[1]) as f:
        for line in f:
            v, t = (from_bits(w) for w in line.split())
            if not (usable(v) and usable(t) and v >= MIN_GS):
                continue
            disabled = 0
            k = sector(t)
            count[k] = min(count[k] + 1, 50)
            n = f32(count[k])
            mean[k] = f32(v / n + (f32(1) - f32(1) / n) * mean[k])
    print(disabled)
    for k in range(36):
        print(count[k], "%08x" % to_bits(mean[k]))


main()
