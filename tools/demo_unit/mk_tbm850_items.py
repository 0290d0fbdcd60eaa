#!/usr/bin/env python3
"""Writes the gauge records and torque-target tables of the demo TBM 850 airframe (29) as an items
file for mk_demo_unit (--items).

The twenty gauge records (airframe items 6170 to 6189, 120 bytes: band count, minimum, maximum,
ten band ends, ten colours, ten band codes, title) and their readout ranges (items 6211 to 6230)
follow the engine page's record numbers: torque in percent, ITT running and starting, propeller
speed, NG, fuel flow, oil temperature and pressure, battery current (with the generator's and the
standby generator's ranges), voltage, fuel quantity and pressure, oxygen, the three trims, flaps,
cabin altitude (with the selected altitude's range), cabin rate and differential pressure. The
three torque-target tables (items 17000 on, 1024 bytes each) give the climb and both cruise torques
over outside air temperature and pressure altitude. Ranges, bands and tables are round figures of
the kind published for this class of aircraft, in storage units (pascals, degrees Celsius,
litres, litres per second, metres, percent); they are a trainer's demonstration values, not any
aircraft's approved limits.

With --tables-only the file holds the three tables alone, for a unit of the airframe that keeps
no gauge records of its own.

Usage: mk_tbm850_items.py <output file> [--tables-only]
"""
import struct
import sys

AIRFRAME = 0x1D
GAUGE0, READOUT0, TABLE0 = 6170, 6211, 17000
GAUGES = 20
GAUGE_SIZE = 120
ITEM_SIZE = 1024
SPILL = 952   # the value bytes a table keeps in its first item before it reads the next
GREEN, YELLOW, RED, WHITE = 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000, 0xFFFFFFFF
PSI, FT, GAL = 6894.7593, 0.3048, 3.7854118


def record(lo, hi, bands, extra=None):
    """A gauge record: bands as (end, colour, code); extra: value index -> value."""
    ends = [b[0] for b in bands] + [0.0] * (10 - len(bands))
    for i, v in (extra or {}).items():
        ends[i] = v
    colours = [b[1] for b in bands] + [0] * (10 - len(bands))
    codes = [b[2] for b in bands] + [0] * (10 - len(bands))
    rec = struct.pack("<B3x2f10f10I10B", len(bands), lo, hi, *ends, *colours, *codes)
    return rec + bytes(GAUGE_SIZE - len(rec))


RECORDS = {
    0: (0.0, 121.0, [(100.0, GREEN, 1), (121.0, RED, 4)]),
    1: (0.0, 1000.0, [(400.0, WHITE, 1), (840.0, GREEN, 1), (1000.0, RED, 4)]),
    2: (0.0, 1200.0, [(700.0, WHITE, 1), (840.0, GREEN, 1), (870.0, YELLOW, 3), (1000.0, RED, 4),
                      (1200.0, RED, 4)], {5: 1090.0}),
    3: (0.0, 2200.0, [(1000.0, WHITE, 1), (1950.0, GREEN, 1), (2000.0, GREEN, 1), (2200.0, RED, 4)]),
    4: (0.0, 110.0, [(52.0, WHITE, 1), (100.0, GREEN, 1), (104.0, RED, 4)]),
    5: (0.0, 100 * GAL / 3600, [(100 * GAL / 3600, GREEN, 1)]),
    6: (-40.0, 120.0, [(0.0, YELLOW, 3), (104.0, GREEN, 1), (110.0, YELLOW, 3), (120.0, RED, 4)]),
    7: (0.0, 200 * PSI, [(60 * PSI, RED, 4), (105 * PSI, YELLOW, 3), (135 * PSI, GREEN, 1), (200 * PSI, RED, 4)]),
    8: (-200.0, 200.0, [(200.0, GREEN, 1)], {2: 0.0, 3: 300.0, 4: 0.0, 5: 100.0}),
    9: (20.0, 32.0, [(24.0, YELLOW, 3), (30.0, GREEN, 1), (32.0, RED, 4)]),
    10: (0.0, 151 * GAL, [(30 * GAL, YELLOW, 3), (151 * GAL, GREEN, 1)]),
    11: (0.0, 60 * PSI, [(60 * PSI, GREEN, 1)]),
    12: (0.0, 2000 * PSI, [(2000 * PSI, GREEN, 1)]),
    13: (-10.0, 10.0, [(10.0, GREEN, 1)]),
    14: (-10.0, 10.0, [(10.0, GREEN, 1)]),
    15: (-10.0, 10.0, [(-2.0, WHITE, 1), (2.0, GREEN, 1), (10.0, WHITE, 1)]),
    16: (0.0, 34.0, [(10.0, WHITE, 1), (34.0, WHITE, 1)]),
    17: (-1000 * FT, 15000 * FT, [(10000 * FT, GREEN, 1), (15000 * FT, RED, 4)], {8: -1000 * FT, 9: 15000 * FT}),
    18: (-2000 * FT / 60, 2000 * FT / 60, [(2000 * FT / 60, GREEN, 1)]),
    19: (0.0, 7 * PSI, [(6.2 * PSI, GREEN, 1), (7 * PSI, RED, 4)]),
}

# The torque-target tables: outside air temperature from -40 degrees C every 20, pressure altitude
# from 0 ft every 10000; the torque falls with both.
OATS, ALTS = (-40.0, 20.0, 5), (0.0, 10000.0, 4)


def table_values(top, per_deg, per_kft):
    return [top - per_deg * max(0.0, OATS[0] + OATS[1] * i + 40.0) - per_kft * (ALTS[1] * j / 1000.0)
            for i in range(OATS[2]) for j in range(ALTS[2])]


def table_bytes(first, values):
    head = struct.pack("<I", AIRFRAME) if first else b""
    head += struct.pack("<3I4f", 2, OATS[2], ALTS[2], OATS[0], ALTS[0], OATS[1], ALTS[1])
    body = head + struct.pack("<%df" % len(values), *values)
    items = 1
    while 4 * len(values) - SPILL - ITEM_SIZE * (items - 1) > 0:
        items += 1
    return body + bytes(items * ITEM_SIZE - len(body))


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--tables-only"):
        sys.exit("usage: mk_tbm850_items.py <output file> [--tables-only]")
    records = len(sys.argv) == 2
    lines = ["# gauge records, readout ranges and torque-target tables of the demo TBM 850 airframe "
             "(tools/demo_unit/mk_tbm850_items.py)"]
    for n in range(GAUGES if records else 0):
        lo, hi, bands, *extra = RECORDS.get(n, (0.0, 100.0, [(100.0, GREEN, 1)]))
        lines.append("%d %s" % (GAUGE0 + n, record(lo, hi, bands, extra[0] if extra else None).hex()))
        lines.append("%d %s" % (READOUT0 + n, struct.pack("<2f", lo, hi).hex()))
    blob = (table_bytes(True, table_values(100.0, 0.15, 1.2)) + table_bytes(False, table_values(95.0, 0.15, 1.5)) +
            table_bytes(False, table_values(90.0, 0.15, 1.5)))
    for k in range(len(blob) // ITEM_SIZE):
        lines.append("%d %s" % (TABLE0 + k, blob[k * ITEM_SIZE:(k + 1) * ITEM_SIZE].hex()))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
