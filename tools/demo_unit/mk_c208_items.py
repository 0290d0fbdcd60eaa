#!/usr/bin/env python3
"""Writes the gauge records and the maximum-torque table of the demo Cessna 208 airframe (34) as an
items file for mk_demo_unit (--items).

The gauge records (airframe items 6170 to 6189, 120 bytes: band count, minimum, maximum, ten band
ends, ten colours, ten band codes, title) and their readout ranges (items 6211 to 6230) follow the
engine strip's record numbers: torque, ITT running and starting, gas-generator and propeller
speed, fuel flow, oil temperature and pressure, battery current, bus voltage, fuel quantity, fuel
remaining and used, generator and alternator current. Its fuel installation (the flow input,
the wing tanks' level probes and calibration tables, jet fuel) is demo_fuel_items.py's. The
maximum-torque table (items 17000 on,
1024 bytes each: the airframe, four dimensions, their point counts, first values and steps, then
the values) gives the torque in ft-lb over propeller speed, ISA temperature deviation, air-data
item 31 and pressure altitude. Ranges, bands and the table are round figures of the kind
published for this class of aircraft, in storage units (newton metres, degrees Celsius, percent,
litres, litres per second, pascals, metres); they are a trainer's demonstration values, not any
aircraft's approved limits.

Usage: mk_c208_items.py <output file>
"""
import struct
import sys

from demo_fuel_items import item_lines as fuel_item_lines

AIRFRAME = 0x22
GAUGE0, READOUT0, TABLE0 = 6170, 6211, 17000
GAUGES = 20
GAUGE_SIZE = 120
ITEM_SIZE = 1024
SPILL = 952   # the value bytes a table keeps in its first item before it reads the next
GREEN, YELLOW, RED, WHITE = 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000, 0xFFFFFFFF
FTLB, PSI, PPH = 1.3558173, 6894.7593, 0.0001567
WING_L = 627.3   # litres a wing tank holds


def record(lo, hi, bands, extra=None):
    """A gauge record: bands as (end, colour, code); extra: value index -> value."""
    ends = [b[0] for b in bands] + [0.0] * (10 - len(bands))
    for i, v in (extra or {}).items():
        ends[i] = v
    colours = [b[1] for b in bands] + [0] * (10 - len(bands))
    codes = [b[2] for b in bands] + [0] * (10 - len(bands))
    rec = struct.pack("<B3x2f10f10I10B", len(bands), lo, hi, *ends, *colours, *codes)
    return rec + bytes(GAUGE_SIZE - len(rec))


DEAD_BAND = {8: -2.0, 9: 2.0}
RECORDS = {
    # value[2] is the red line, which the strip moves to the torque limit from rated power.
    0: (0.0, 2000 * FTLB, [(1300 * FTLB, GREEN, 1), (1700 * FTLB, GREEN, 1), (1865 * FTLB, GREEN, 1),
                           (2000 * FTLB, RED, 4)]),
    1: (0.0, 900.0, [(300.0, GREEN, 1), (500.0, GREEN, 1), (700.0, GREEN, 1), (805.0, GREEN, 1), (900.0, RED, 4)]),
    2: (0.0, 1100.0, [(300.0, GREEN, 1), (600.0, GREEN, 1), (805.0, GREEN, 1), (1090.0, YELLOW, 3),
                      (1100.0, RED, 4)]),
    # value[1] is the Ng limit (lowered on cold days), value[2] one percent above it.
    3: (0.0, 110.0, [(52.0, WHITE, 1), (101.6, GREEN, 1), (102.6, RED, 4), (110.0, RED, 4)]),
    4: (0.0, 2000.0, [(1600.0, WHITE, 1), (1900.0, GREEN, 1), (2000.0, RED, 4)]),
    5: (0.0, 500 * PPH, [(500 * PPH, GREEN, 1)]),
    6: (-50.0, 120.0, [(-40.0, RED, 4), (10.0, YELLOW, 3), (80.0, GREEN, 1), (99.0, GREEN, 1), (120.0, RED, 4)]),
    7: (0.0, 120 * PSI, [(40 * PSI, RED, 4), (85 * PSI, YELLOW, 3), (105 * PSI, GREEN, 1), (120 * PSI, RED, 4)]),
    8: (-50.0, 50.0, [(50.0, GREEN, 1)], DEAD_BAND),
    9: (18.0, 32.0, [(24.0, YELLOW, 3), (29.0, GREEN, 1), (32.0, RED, 4)]),
    10: (0.0, WING_L, [(50.0, YELLOW, 3), (WING_L, GREEN, 1)]),
    12: (0.0, 5640.6255, [(5640.6255, GREEN, 1)]),
    14: (0.0, 200.0, [(200.0, GREEN, 1)], DEAD_BAND),
    15: (0.0, 100.0, [(100.0, GREEN, 1)], DEAD_BAND),
}

# The maximum-torque table: propeller speed from 1600 rpm every 100, ISA deviation from -40
# degrees C every 20, air-data item 31 at 0 and 1, pressure altitude from 0 m every 3048 (10000
# ft); the torque falls with warmer air and with height, and never exceeds 1865 ft-lb.
AXES = ((1600.0, 100.0, 4), (-40.0, 20.0, 5), (0.0, 1.0, 2), (0.0, 3048.0, 4))


def table_values():
    values = []
    for i in range(AXES[0][2]):
        for j in range(AXES[1][2]):
            for k in range(AXES[2][2]):
                for m in range(AXES[3][2]):
                    isa = AXES[1][0] + AXES[1][1] * j
                    alt_kft = AXES[3][1] * m / 0.3048 / 1000.0
                    values.append(min(1865.0, 2100.0 - 8.0 * max(0.0, isa) - 15.0 * alt_kft - 20.0 * k - 0.1 * i))
    return values


def table_bytes(values):
    head = struct.pack("<B3xI", AIRFRAME, len(AXES))
    head += struct.pack("<4I", *[a[2] for a in AXES]) + struct.pack("<4f", *[a[0] for a in AXES])
    head += struct.pack("<4f", *[a[1] for a in AXES])
    body = head + struct.pack("<%df" % len(values), *values)
    items = 1
    while 4 * len(values) - SPILL - ITEM_SIZE * (items - 1) > 0:
        items += 1
    items = max(items, (len(body) + ITEM_SIZE - 1) // ITEM_SIZE)
    return body + bytes(items * ITEM_SIZE - len(body))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: mk_c208_items.py <output file>")
    lines = ["# gauge records, readout ranges and maximum-torque table of the demo Cessna 208 airframe "
             "(tools/demo_unit/mk_c208_items.py)"]
    for n in range(GAUGES):
        lo, hi, bands, *extra = RECORDS.get(n, (0.0, 100.0, [(100.0, GREEN, 1)]))
        lines.append("%d %s" % (GAUGE0 + n, record(lo, hi, bands, extra[0] if extra else None).hex()))
        lines.append("%d %s" % (READOUT0 + n, struct.pack("<2f", lo, hi).hex()))
    lines += fuel_item_lines(1, WING_L, level_probes=True)
    blob = table_bytes(table_values())
    for k in range(len(blob) // ITEM_SIZE):
        lines.append("%d %s" % (TABLE0 + k, blob[k * ITEM_SIZE:(k + 1) * ITEM_SIZE].hex()))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
