#!/usr/bin/env python3
"""Writes the gauge records of a demo single-PT6A or twin-PT6A airframe as an items file for
mk_demo_unit (--items): airframe 26 (the Kodiak 100 page) or 28 (the King Air C90 page).

Each airframe's twenty gauge records (airframe items 6170 to 6189, 120 bytes: band count,
minimum, maximum, ten band ends, ten colours, ten band codes, a 16-character title) and their
readout ranges (items 6211 to 6230) follow its engine page's record numbers. Airframe 26: torque
(its top band of code 12 held for 5 s), ITT running and starting, propeller speed, Ng, fuel flow,
oil temperature and pressure, current, volts, fuel quantity and pressure, the three trims, flaps,
de-ice fluid (titled "Ice Prot", the title the systems mode looks for) and the alternator.
Airframe 28: torque, ITT running and starting (the starting record's fourth value is the fixed
pointer of a stopped engine), propeller speed, Ng, fuel flow, oil temperature and pressure. The
ranges and bands are round figures of the kind published for this class of aircraft, in the
pages' storage units (newton metres, degrees Celsius, revolutions per minute, percent, litres per
second, pascals, litres, volts, amperes, degrees); they are a trainer's demonstration values, not
any aircraft's approved limits. Each airframe's fuel installation (the flow inputs, the wing tanks'
level probes and calibration tables, jet fuel) is demo_fuel_items.py's.

Usage: mk_turboprop_items.py <output file> <26|28>
"""
import struct
import sys

from demo_fuel_items import item_lines as fuel_item_lines

GAUGE0, READOUT0 = 6170, 6211
GAUGES = 20
GAUGE_SIZE = 120
GREEN, YELLOW, RED, WHITE = 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000, 0xFFFFFFFF
PSI = 6894.7593


def record(lo, hi, bands, title=""):
    """A gauge record: bands as (end, colour, code)."""
    rows = list(bands) + [(0.0, 0, 0)] * (10 - len(bands))
    rec = struct.pack("<B3x2f10f10I10B", len(bands), lo, hi, *[r[0] for r in rows], *[r[1] for r in rows],
                      *[r[2] for r in rows])
    rec += title.encode("ascii")[:15].ljust(16, b"\0")
    return rec + bytes(GAUGE_SIZE - len(rec))


KODIAK = {
    0: (0.0, 3000.0, [(2000.0, GREEN, 1), (2400.0, YELLOW, 4), (3000.0, RED, 12)]),
    1: (0.0, 1200.0, [(700.0, GREEN, 1), (800.0, GREEN, 1), (850.0, YELLOW, 4), (1000.0, RED, 12)]),
    2: (0.0, 1200.0, [(700.0, GREEN, 1), (1000.0, YELLOW, 4), (1100.0, RED, 12)]),
    3: (0.0, 2400.0, [(1600.0, WHITE, 1), (2150.0, GREEN, 2), (2200.0, GREEN, 3), (2250.0, YELLOW, 4),
                      (2400.0, RED, 12)]),
    4: (0.0, 110.0, [(52.0, WHITE, 1), (101.6, GREEN, 4), (110.0, RED, 12)]),
    5: (0.0, 0.06, [(0.05, GREEN, 1), (0.06, RED, 4)]),
    6: (-40.0, 120.0, [(0.0, YELLOW, 3), (99.0, GREEN, 1), (110.0, YELLOW, 3), (120.0, RED, 4)]),
    7: (0.0, 200 * PSI, [(60 * PSI, RED, 4), (105 * PSI, YELLOW, 3), (135 * PSI, GREEN, 1), (200 * PSI, RED, 4)]),
    8: (-10.0, 100.0, [(80.0, GREEN, 1), (100.0, YELLOW, 3)]),
    9: (20.0, 32.0, [(24.0, YELLOW, 3), (30.0, GREEN, 1), (32.0, RED, 4)]),
    10: (0.0, 600.0, [(50.0, YELLOW, 3), (600.0, GREEN, 1)]),
    11: (0.0, 60 * PSI, [(60 * PSI, GREEN, 1)]),
    14: (-0.35, 0.35, [(0.35, GREEN, 1)]),
    15: (-0.35, 0.35, [(0.35, GREEN, 1)]),
    16: (-0.35, 0.35, [(-0.05, WHITE, 1), (0.05, GREEN, 1), (0.35, WHITE, 1)]),
    17: (0.0, 35.0, [(35.0, WHITE, 1)]),
    18: (0.0, 10.0, [(2.0, YELLOW, 3), (10.0, GREEN, 1)], "Ice Prot"),
    19: (0.0, 50.0, [(40.0, GREEN, 1), (50.0, YELLOW, 3)]),
}

KING_AIR = {
    0: (0.0, 3000.0, [(2000.0, GREEN, 1), (2230.0, YELLOW, 3), (3000.0, RED, 4)]),
    1: (0.0, 1000.0, [(700.0, GREEN, 1), (725.0, YELLOW, 3), (1000.0, RED, 4)]),
    2: (0.0, 1200.0, [(700.0, GREEN, 1), (850.0, YELLOW, 3), (1000.0, RED, 4), (1090.0, RED, 4)]),
    3: (0.0, 2400.0, [(1800.0, WHITE, 1), (2200.0, GREEN, 1), (2300.0, RED, 4)]),
    4: (0.0, 110.0, [(52.0, WHITE, 1), (101.6, GREEN, 1), (110.0, RED, 4)]),
    5: (0.0, 0.06, [(0.05, GREEN, 1), (0.06, RED, 4)]),
    6: (-40.0, 120.0, [(0.0, YELLOW, 3), (99.0, GREEN, 1), (110.0, YELLOW, 3), (120.0, RED, 4)]),
    7: (0.0, 200 * PSI, [(60 * PSI, RED, 4), (105 * PSI, YELLOW, 3), (135 * PSI, GREEN, 1), (200 * PSI, RED, 4)]),
}

# name, records, engines, litres a wing tank holds
AIRFRAMES = {"26": ("Kodiak 100", KODIAK, 1, 600.0), "28": ("King Air C90", KING_AIR, 2, 727.0)}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in AIRFRAMES:
        sys.exit("usage: mk_turboprop_items.py <output file> <26|28>")
    name, records, engines, wing_l = AIRFRAMES[sys.argv[2]]
    lines = ["# gauge records and readout ranges of the demo %s airframe %s (tools/demo_unit/mk_turboprop_items.py)"
             % (name, sys.argv[2])]
    for n in range(GAUGES):
        lo, hi, bands, *title = records.get(n, (0.0, 100.0, [(100.0, GREEN, 1)]))
        lines.append("%d %s" % (GAUGE0 + n, record(lo, hi, bands, title[0] if title else "").hex()))
        lines.append("%d %s" % (READOUT0 + n, struct.pack("<2f", lo, hi).hex()))
    lines += fuel_item_lines(engines, wing_l, level_probes=True)
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
