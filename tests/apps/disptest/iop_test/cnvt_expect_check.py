#!/usr/bin/python3
"""Recomputes the conversion screen's expectations from the input texts alone and compares them
with the table the screen uses (printed by the program given as the argument): Python's int() for
the decimal and hexadecimal kinds with each type's range and width, numpy.float32 for floats, the
buffer length for texts, and the bit-field rule (zero clears the dummy 42, another value is ORed
into it)."""
import struct
import subprocess
import sys

import numpy

DUMMY = 42
# code: (width in bytes, lowest, highest, base)
INTS = {
    0: (1, 0, 0xFF, 10), 1: (2, 0, 0xFFFF, 10), 2: (4, 0, 0xFFFFFFFF, 10),
    8: (4, 0, 0xFFFFFFFF, 16), 9: (4, 0, 0xFFFFFFFF, 10),
    3: (1, -0x80, 0x7F, 10), 4: (2, -0x8000, 0x7FFF, 10), 5: (4, -0x80000000, 0x7FFFFFFF, 10),
}
FLOAT, TEXT, BITS = 6, 7, 9


def expect(code, text, size):
    """(valid, expected value) for one case."""
    if code == TEXT:
        return (len(text) < size, text)
    if code == FLOAT:
        if size < 4:
            return (False, None)
        try:
            v = numpy.float32(text)
        except ValueError:
            return (False, None)
        return (True, struct.unpack("<I", struct.pack("<f", v))[0])
    width, lo, hi, base = INTS[code]
    if size < width:
        return (False, None)
    try:
        v = int(text, base)
    except ValueError:
        return (False, None)
    if v < lo or v > hi:
        return (False, None)
    if code == BITS:
        v = 0 if v == 0 else DUMMY | v
    return (True, v)


def main():
    out = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    bad = 0
    rows = 0
    for line in out.splitlines():
        code, text, size, valid, value = line.split("\t")
        code, size, valid = int(code), int(size), valid == "1"
        rows += 1
        want_valid, want = expect(code, text, size)
        if code == FLOAT and valid:
            value = int(value, 16)
        elif code != TEXT and valid:
            value = int(value)
        ok = want_valid == valid and (not valid or want == value)
        if not ok:
            bad += 1
            print(f"type {code} input {text!r} size {size}: table {valid} {value!r}, recomputed {want_valid} {want!r}")
    print(f"{rows} cases, {bad} disagree")
    return 1 if bad or rows == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
