#!/usr/bin/env python3
"""Reads the trend lines that the 3D TEST page's ENT writes back as fixed-width fields.

Runs the page's ENT test of the test-code application's test program with ORL_TST_TREND_OUT set
to a file in a directory of its own, then splits each 69-byte line into its 17 columns and checks
the columns that the test rows decide: the serial (zero-padded to six digits, '#' when it does not
fit), the two speeds in hundredths with one decimal (5 columns, '#' when they do not fit), the fuel
flow in pounds per hour of the fuel type and the CR LF that ends every line; the fifth line, from
a cleared record, has those columns blank.
"""
import os
import struct
import subprocess
import sys
import tempfile

WIDTHS = [2, 6, 6, 5, 5, 5, 3, 3, 5, 5, 5, 5, 4, 4, 1, 3, 2]
ROWS = [
    [123.0, -2.34, 5.5, 55.5, 0.551, 0.973882, 67.481, 0.0368],
    [123456.0, 555.5, 99999.1, 99998.9, 9.999, 0.375882, -675.481, 1.0],
    [1234567.0, 1234.4, 123456.4, 123456.0, 12.0, 12.0, 12345.1, 2.0],
    [0.0] * 8,
]
HUNDREDTHS = {10: 4, 11: 5}  # column: value slot
FUEL_COLUMN, FUEL_SLOT = 13, 7
# Pounds per hour per litre per second of fuel type 0, the type of the test program's unit.
FUEL_FACTOR = 5516.16796875


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def fits(text, width):
    return text if len(text) == width else "#" * width


def fields(line):
    out, at = [], 0
    for w in WIDTHS:
        out.append(line[at:at + w])
        at += w
    return out


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "ectm.txt")
        env = dict(os.environ, ORL_TST_TREND_OUT=path)
        subprocess.run([program, "--gtest_filter=Test3dPage.EntAppendsFiveTrendLines"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        data = open(path, "rb").read().decode("latin-1")
    assert sum(WIDTHS) == 69
    assert len(data) == 5 * 69, len(data)
    lines = [data[i * 69:(i + 1) * 69] for i in range(5)]
    failures = []
    for n, line in enumerate(lines):
        cols = fields(line)
        if cols[16] != "\r\n":
            failures.append(f"line {n + 1}: ends with {cols[16]!r}")
        if n == 4:
            for c in [1, FUEL_COLUMN] + list(HUNDREDTHS):
                if cols[c].strip():
                    failures.append(f"line 5 column {c}: {cols[c]!r} from a cleared record")
            continue
        row = ROWS[n]
        serial = fits("%06.0f" % f32(row[0]), 6)
        if cols[1] != serial:
            failures.append(f"line {n + 1} serial: {cols[1]!r}, expected {serial!r}")
        for c, slot in HUNDREDTHS.items():
            want = fits("%5.1f" % f32(f32(row[slot]) * f32(100.0)), 5)
            if cols[c] != want:
                failures.append(f"line {n + 1} column {c}: {cols[c]!r}, expected {want!r}")
        fuel = fits("%4.0f" % f32(f32(row[FUEL_SLOT]) * f32(FUEL_FACTOR)), 4)
        if cols[FUEL_COLUMN] != fuel:
            failures.append(f"line {n + 1} fuel flow: {cols[FUEL_COLUMN]!r}, expected {fuel!r}")
    if lines[0][2:8] != "000123" or lines[2][2:8] != "######":
        failures.append("the serials of rows 1 and 3")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
