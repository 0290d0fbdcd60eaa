#!/usr/bin/env python3
"""Writes the gauge records of a demo twin-jet airframe as an items file for mk_demo_unit
(--items): airframe 22 (the Cessna Mustang page) or 31 (the Embraer jet page).

Each airframe's twenty gauge records (airframe items 6170 to 6189, 120 bytes: band count,
minimum, maximum, ten band ends, ten colours, ten band codes, title) and their readout ranges
(items 6211 to 6230) follow its engine page's record numbers. The Mustang's records carry their
gauges' titles, by which the common airframe sub-page of configuration mode lists them (up to the
first untitled record); the engine page draws labels of its own. Airframe 22: N1, oil pressure and
temperature, both fuel senders, the two fuel totals, fuel flow in pounds and in kilograms, fuel
temperature, ITT, volts, the generator currents on the ground and in the air (with the limits
that replace their first three bands), battery current, cabin altitude (with its ground bands and
those of the high-altitude check), cabin rate, differential pressure, trims and flaps. Airframe
31: N1, oil pressure and temperature, fuel in pounds, fuel totals, fuel in kilograms, fuel flow,
fuel temperature, ITT, battery volts, oxygen, cabin altitude, rate and differential pressure,
trims, the pitch trim scale and flaps; record 14's readout range also bounds that page's landing
field elevation readout (metres), so it reaches down to -1000 ft. Ranges and bands are round figures of the kind published
for this class of aircraft, in the pages' storage units (fractions of full fan speed, pascals,
degrees Celsius, litres, litres per second, metres, metres per minute or per second); they are a
trainer's demonstration values, not any aircraft's approved limits. Each airframe's fuel
installation (both flow inputs, a quantity sensor in each wing, jet fuel) is demo_fuel_items.py's.

Usage: mk_jet_items.py <output file> <22|31>
"""
import struct
import sys

from demo_fuel_items import item_lines as fuel_item_lines

GAUGE0, READOUT0 = 6170, 6211
GAUGES = 20
GAUGE_SIZE = 120
TITLE_SIZE = 16
GREEN, YELLOW, RED, WHITE = 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000, 0xFFFFFFFF
PSI, FT, GAL = 6894.7593, 0.3048, 3.7854118


def record(lo, hi, bands, more=None, title=""):
    """A gauge record: bands as (end, colour, code); more: value index -> (end, colour, code) of
    the entries after the bands that a page reads in their place (5 to 9); the title at most 15
    characters, zero-filled to its 16."""
    rows = list(bands) + [(0.0, 0, 0)] * (10 - len(bands))
    for i, row in (more or {}).items():
        rows[i] = row
    ends = [r[0] for r in rows]
    colours = [r[1] for r in rows]
    codes = [r[2] for r in rows]
    assert len(title) < TITLE_SIZE
    rec = struct.pack("<B3x2f10f10I10B", len(bands), lo, hi, *ends, *colours, *codes)
    rec += title.encode("ascii").ljust(TITLE_SIZE, b"\0")
    return rec + bytes(GAUGE_SIZE - len(rec))


FUEL_SIDE = 190 * GAL   # litres a wing tank holds
FLOW = 1000 / 6.7 * GAL / 3600   # litres per second at the top of the flow scale: 1000 lb/h
CABIN = (-1000 * FT, 15000 * FT, [(8500 * FT, GREEN, 1), (10000 * FT, YELLOW, 3), (15000 * FT, RED, 4)])

MUSTANG = {
    0: (0.0, 1.1, [(1.04, GREEN, 1), (1.1, RED, 4)]),
    1: (0.0, 250 * PSI, [(20 * PSI, RED, 4), (40 * PSI, YELLOW, 3), (210 * PSI, GREEN, 1), (230 * PSI, YELLOW, 3),
                         (250 * PSI, RED, 4)]),
    2: (-40.0, 160.0, [(-25.0, RED, 4), (0.0, YELLOW, 3), (130.0, GREEN, 1), (155.0, YELLOW, 3), (160.0, RED, 4)]),
    3: (0.0, FUEL_SIDE, [(20 * GAL, YELLOW, 3), (FUEL_SIDE, GREEN, 1)]),
    4: (0.0, FUEL_SIDE, [(20 * GAL, YELLOW, 3), (FUEL_SIDE, GREEN, 1)]),
    5: (0.0, 2 * FUEL_SIDE, [(2 * FUEL_SIDE, GREEN, 1)]),
    6: (0.0, 2 * FUEL_SIDE, [(2 * FUEL_SIDE, GREEN, 1)]),
    7: (0.0, FLOW, [(FLOW, GREEN, 1)]),
    8: (0.0, FLOW, [(FLOW, GREEN, 1)]),
    9: (-40.0, 60.0, [(60.0, GREEN, 1)]),
    10: (200.0, 900.0, [(700.0, GREEN, 1), (760.0, YELLOW, 3), (900.0, RED, 4)]),
    11: (0.0, 36.0, [(22.0, YELLOW, 3), (30.5, GREEN, 1), (36.0, RED, 4)]),
    12: (0.0, 400.0, [(300.0, GREEN, 1), (350.0, YELLOW, 3), (400.0, RED, 4)],
         {7: (275.0, 0, 0), 8: (325.0, 0, 0), 9: (400.0, 0, 0)}),
    13: (0.0, 400.0, [(300.0, GREEN, 1), (350.0, YELLOW, 3), (400.0, RED, 4)],
         {7: (275.0, 0, 0), 8: (325.0, 0, 0), 9: (400.0, 0, 0)}),
    14: (-100.0, 100.0, [(100.0, GREEN, 1)]),
    15: CABIN + ({4: (8500 * FT, GREEN, 1), 5: (10000 * FT, YELLOW, 3), 6: (15000 * FT, RED, 4),
                  7: (10000 * FT, GREEN, 1), 8: (14000 * FT, YELLOW, 3), 9: (15000 * FT, RED, 4)},),
    16: (-3000 * FT, 3000 * FT, [(3000 * FT, GREEN, 1)]),
    17: (0.0, 9.0, [(8.6, GREEN, 1), (9.0, RED, 4)]),
    18: (-25.0, 25.0, [(25.0, GREEN, 1)]),
    19: (0.0, 30.0, [(15.0, WHITE, 1), (30.0, WHITE, 1)]),
}

# The Mustang's gauges as a maintainer knows them, by record: the second fuel sender ("ALT") and
# its total beside the main ones, the fuel flows in pounds and kilograms an hour, the generator
# currents on the ground and in the air.
MUSTANG_TITLES = ["N1", "OIL PRESS", "OIL TEMP", "FUEL QTY ALT", "FUEL QTY", "FUEL TOTAL ALT", "FUEL TOTAL",
                  "FUEL FLOW LB", "FUEL FLOW KG", "FUEL TEMP", "ITT", "VOLTS", "GEN AMPS GND", "GEN AMPS AIR",
                  "BATT AMPS", "CABIN ALT", "CABIN RATE", "DIFF PRESS", "TRIM", "FLAPS"]

EMBRAER = {
    0: (0.0, 1.1, [(1.0, GREEN, 1), (1.1, RED, 4)]),
    1: (0.0, 200 * PSI, [(20 * PSI, RED, 4), (40 * PSI, YELLOW, 3), (180 * PSI, GREEN, 1), (200 * PSI, RED, 4)]),
    2: (-40.0, 160.0, [(0.0, YELLOW, 3), (140.0, GREEN, 1), (160.0, RED, 4)]),
    3: (0.0, FUEL_SIDE, [(20 * GAL, YELLOW, 3), (FUEL_SIDE, GREEN, 1)]),
    4: (0.0, 2 * FUEL_SIDE, [(2 * FUEL_SIDE, GREEN, 1)]),
    5: (0.0, FUEL_SIDE, [(20 * GAL, YELLOW, 3), (FUEL_SIDE, GREEN, 1)]),
    7: (0.0, FLOW, [(FLOW, GREEN, 1)]),
    8: (-40.0, 60.0, [(60.0, GREEN, 1)]),
    9: (0.0, 1000.0, [(740.0, GREEN, 1), (1000.0, RED, 4)]),
    10: (0.0, 36.0, [(22.0, YELLOW, 3), (30.5, GREEN, 1), (36.0, RED, 4)]),
    11: (0.0, 2000 * PSI, [(400 * PSI, YELLOW, 3), (2000 * PSI, GREEN, 1)]),
    12: CABIN,
    13: (-3000 * FT / 60, 3000 * FT / 60, [(3000 * FT / 60, GREEN, 1)]),
    14: (-1000 * FT, 10 * PSI, [(9 * PSI, GREEN, 1), (10 * PSI, RED, 4)]),
    15: (-10.0, 10.0, [(10.0, GREEN, 1)]),
    16: (0.0, 20.0, [(5.0, WHITE, 1), (12.0, GREEN, 1), (20.0, WHITE, 1)]),
    17: (0.0, 40.0, [(40.0, WHITE, 1)]),
}

AIRFRAMES = {"22": ("Cessna Mustang", MUSTANG, MUSTANG_TITLES), "31": ("Embraer jet", EMBRAER, [""] * GAUGES)}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in AIRFRAMES:
        sys.exit("usage: mk_jet_items.py <output file> <22|31>")
    name, records, titles = AIRFRAMES[sys.argv[2]]
    lines = ["# gauge records and readout ranges of the demo %s airframe %s (tools/demo_unit/mk_jet_items.py)"
             % (name, sys.argv[2])]
    for n in range(GAUGES):
        lo, hi, bands, *more = records.get(n, (0.0, 100.0, [(100.0, GREEN, 1)]))
        rec = record(lo, hi, bands, more[0] if more else None, titles[n])
        lines.append("%d %s" % (GAUGE0 + n, rec.hex()))
        lines.append("%d %s" % (READOUT0 + n, struct.pack("<2f", lo, hi).hex()))
    lines += fuel_item_lines(2, FUEL_SIDE, level_probes=False)
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
