#!/usr/bin/env python3
"""Writes the gauge records of a demo airframe as an items file for mk_demo_unit (--items).

The records are the fixture set of the engine page tests, enough for a piston family's page to lay
out every gauge: each of the twenty gauge records (airframe items 6170 to 6189, 120 bytes) has four
equal bands, green, green, yellow and red, whose zones are 1 to 4, over 0 to 100, and its readout
range (items 6211 to 6230, 8 bytes) is the gauge's own. Manifold pressure runs from 10 to 30 inHg
(in pascals), both RPM gauges to 2800, the fuel quantities to 40 and 25 US gallons (in litres), the
oil temperature from 75 to 250 F (in degrees Celsius) and the oil pressure to 100 psi (in pascals),
the ranges of the oil dial's tick tables.
Tick records are left out: the gauges then draw no tick marks.

Usage: mk_engine_items.py <output file>
"""
import struct
import sys

GAUGE0, READOUT0 = 6170, 6211
GAUGES = 20
GAUGE_SIZE = 120
COLOURS = (0xFF00FF00, 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000)
RANGES = {0: (33863.867, 101591.6), 1: (0.0, 2800.0), 4: (23.888889, 121.11111), 5: (0.0, 689475.9),
          8: (0.0, 151.41647), 10: (0.0, 2800.0), 11: (0.0, 94.635295)}


def gauge_record(lo, hi):
    ends = [lo + (hi - lo) * 0.25 * (i + 1) for i in range(4)] + [0.0] * 6
    colours = list(COLOURS) + [0] * 6
    zones = [1, 2, 3, 4] + [0] * 6
    rec = struct.pack("<B3x2f10f10I10B", 4, lo, hi, *ends, *colours, *zones)
    return rec + bytes(GAUGE_SIZE - len(rec))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: mk_engine_items.py <output file>")
    lines = ["# gauge records and readout ranges of the demo airframe (tools/demo_unit/mk_engine_items.py)"]
    for n in range(GAUGES):
        lo, hi = RANGES.get(n, (0.0, 100.0))
        lines.append("%d %s" % (GAUGE0 + n, gauge_record(lo, hi).hex()))
        lines.append("%d %s" % (READOUT0 + n, struct.pack("<2f", lo, hi).hex()))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
