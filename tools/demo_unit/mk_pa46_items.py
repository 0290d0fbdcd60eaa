#!/usr/bin/env python3
"""Writes the gauge records of the demo PA-46 piston airframe (33) as an items file for
mk_demo_unit (--items).

The twenty gauge records (airframe items 6170 to 6189, 120 bytes: band count, minimum, maximum,
ten band ends, ten colours, ten band codes, title) and their readout ranges (items 6211 to 6230)
follow the engine page's record numbers: manifold pressure, engine speed, turbine inlet
temperature, power, fuel flow, oil temperature and pressure, both currents, voltage, fuel
quantities, cylinder heads, rudder trim, vacuum, flaps, cabin altitude, cabin rate and cabin
differential pressure. Their ranges and bands are round figures of the kind published for this
class of aircraft, in storage units (pascals, degrees Celsius, litres, litres per second, metres);
they are a trainer's demonstration values, not any aircraft's approved limits.

Usage: mk_pa46_items.py <output file>
"""
import struct
import sys

GAUGE0, READOUT0 = 6170, 6211
GAUGES = 20
GAUGE_SIZE = 120
GREEN, YELLOW, RED, WHITE = 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000, 0xFFFFFFFF
PSI, INHG, GAL, FT = 6894.7593, 3386.389, 3.7854118, 0.3048


def fahrenheit(f):
    return (f - 32.0) * 5.0 / 9.0


def record(lo, hi, bands, extra=None):
    """A gauge record: bands as (end, colour, code); extra: value index -> value (5 to 9)."""
    ends = [b[0] for b in bands] + [0.0] * (10 - len(bands))
    for i, v in (extra or {}).items():
        ends[i] = v
    colours = [b[1] for b in bands] + [0] * (10 - len(bands))
    codes = [b[2] for b in bands] + [0] * (10 - len(bands))
    rec = struct.pack("<B3x2f10f10I10B", len(bands), lo, hi, *ends, *colours, *codes)
    return rec + bytes(GAUGE_SIZE - len(rec))


RECORDS = {
    0: (10 * INHG, 45 * INHG, [(42 * INHG, GREEN, 1), (45 * INHG, RED, 4)]),
    1: (0.0, 2800.0, [(2200, WHITE, 1), (2500, GREEN, 1), (2800, RED, 4)]),
    3: (fahrenheit(1000), fahrenheit(1800), [(fahrenheit(1750), GREEN, 1), (fahrenheit(1800), RED, 4)]),
    4: (0.0, 100.0, [(100.0, GREEN, 1)]),
    5: (0.0, 30 * GAL / 3600, [(30 * GAL / 3600, GREEN, 1)]),
    # The oil scales place their band ends at fixed fractions of the gauge: oil temperature's
    # fourth and oil pressure's fifth end fall on the gauge's end.
    6: (fahrenheit(75), fahrenheit(245), [(fahrenheit(100), YELLOW, 3), (fahrenheit(230), GREEN, 1),
                                          (fahrenheit(240), YELLOW, 3), (fahrenheit(245), RED, 4)]),
    7: (0.0, 100 * PSI, [(10 * PSI, RED, 4), (30 * PSI, YELLOW, 3), (85 * PSI, GREEN, 1), (95 * PSI, YELLOW, 3),
                         (100 * PSI, RED, 4)],
        {7: -2 * PSI, 8: 2 * PSI, 9: 0.0}),
    8: (0.0, 100.0, [(100.0, GREEN, 1)]),
    9: (20.0, 32.0, [(24.0, YELLOW, 3), (30.0, GREEN, 1), (32.0, RED, 4)], {6: 24.5}),
    10: (0.0, 60 * GAL, [(5 * GAL, YELLOW, 3), (60 * GAL, GREEN, 1)]),
    11: (0.0, 120 * GAL, [(120 * GAL, GREEN, 1)]),
    12: (fahrenheit(200), fahrenheit(500), [(fahrenheit(460), GREEN, 1), (fahrenheit(500), RED, 4)]),
    13: (0.0, 100.0, [(100.0, GREEN, 1)]),
    14: (-13.0, 13.0, [(13.0, GREEN, 1)]),
    15: (3 * INHG, 7 * INHG, [(4.5 * INHG, YELLOW, 3), (5.5 * INHG, GREEN, 1), (7 * INHG, RED, 4)]),
    16: (0.0, 36.0, [(10.0, WHITE, 1), (20.0, WHITE, 1), (36.0, WHITE, 1)]),
    17: (-1000 * FT, 25000 * FT, [(10000 * FT, GREEN, 1), (12500 * FT, YELLOW, 3), (25000 * FT, RED, 4)]),
    18: (-1000 * FT / 60, 1000 * FT / 60, [(1000 * FT / 60, GREEN, 1)], {6: 1.0}),
    19: (0.0, 6 * PSI, [(5.5 * PSI, GREEN, 1), (6 * PSI, RED, 10)], {3: 0.0}),
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: mk_pa46_items.py <output file>")
    lines = ["# gauge records and readout ranges of the demo PA-46 airframe (tools/demo_unit/mk_pa46_items.py)"]
    for n in range(GAUGES):
        lo, hi, bands, *extra = RECORDS.get(n, (0.0, 100.0, [(100.0, GREEN, 1)]))
        lines.append("%d %s" % (GAUGE0 + n, record(lo, hi, bands, extra[0] if extra else None).hex()))
        lines.append("%d %s" % (READOUT0 + n, struct.pack("<2f", lo, hi).hex()))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
