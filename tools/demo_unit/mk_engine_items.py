#!/usr/bin/env python3
"""Writes the gauge records of a demo airframe as an items file for mk_demo_unit (--items).

The records are the fixture set of the engine page tests, enough for a piston family's page to lay
out every gauge: each of the twenty gauge records (airframe items 6170 to 6189, 120 bytes) has four
equal bands, green, green, yellow and red, over 0 to 100, whose zones are normal, normal, caution
and warning (1, 1, 7 and 10), so that a value in a green band keeps its title, and its readout
range (items 6211 to 6230, 8 bytes) is the gauge's own. Manifold pressure runs from 10 to 30 inHg
(in pascals), both RPM gauges to 2800, the fuel quantities to 40 and 25 US gallons (in litres), the
oil temperature from 75 to 250 F (in degrees Celsius) and the oil pressure to 100 psi (in pascals),
the ranges of the oil dial's tick tables.
Tick records are left out: the gauges then draw no tick marks.

With --limits the named 32-byte limit records that the engine strip's own pages read are written
too (gauge minimum and maximum, then the lower warning, caution and safe ends and the upper safe,
caution and warning ends): engine speed to 3000 rpm with its red line at 2700, oil pressure to 115
psi, oil temperature from 100 to 260 F, exhaust gas from 600 to 1600 F, cylinder heads from 100
to 500 F, fuel flow to 20 US gal/h, fuel in each wing to 28 US gal, vacuum from 3 to 7 inHg, the
battery currents within 40 A and the bus voltage from 20 to 32 V, all in storage units.

With --diesel the records are those of the DA40D diesel airframe by its strip's numbering, each
with its own bands: the first gauge shows the engine load (a fraction from 0 to 1) in place of
manifold pressure, the second the propeller's speed (green to 2300 rpm, yellow to 2500), the oil
temperature and pressure, coolant, fuel temperature, gearbox and bus scales have their bands where
the strip's scales place their marks, and the oil boxes (records 12 and 13) run from 0 to 160 C and
from 0 to 8 bar (in pascals); the propeller-speed thresholds of the time-limit alert are written
too: 2300 rpm for at most 20 seconds (item 6352) and 2500 rpm never to exceed (6353).

With --columbia the Columbia family's records are its readings' (below), the temperature records
with the ranges its page's fixed scale labels stand on: the cylinder heads (record 3) from 100 to
500 F, the exhaust gas (9) and the turbine inlet (10) from 1000 to 1900 F (in degrees Celsius).
On 0 to 100 C every label above 212 F stood at the top of its gauge, over the others.

With --da40, --experimental, --mooney or --pa32 every gauge record that a family's pages number
for a reading spans real readings of it, by that family's numbering of the records (the numbers
differ from family to family: the experimental family's CHT is record 5, where the others keep
oil pressure, so the fixture's 0 to 100 psi in pascals stood as "1241088" at its scale's top),
with the bands of that reading (below): manifold pressure 10 to 30 inHg, engine speed to 2800 rpm
(green to the red line at 2700), fuel flow to 30 US gal/h, oil from 75 to 250 F and to 100 psi,
fuel pressure to 35 psi, cylinder heads 100 to 500 F, exhaust gas 1000 to 1700 F, turbine inlet
1000 to 1800 F, fuel to 40 US gal a wing (the DA40 25), alternator currents to 60 A, battery
currents within 40 A, bus voltages 20 to 32 V (the PA-32's bars, ticked every 33 V, 0 to 33), the
PA-32's standby alternator to 26 A and its cabin 0 to 120 F. With --columbia the Columbia's
records are given so too. A cruise flight then reads in its green bands; with the fixture's four
equal bands the engine speed at cruise stood in the red one.

With --twin the general airframe section's two engines of four cylinders (items 6013 and 6014) are
written too, for the twins' strips that size their cylinder columns by them, and the further named
limit records that the Diamond twins' gauges read: the alternator current to 60 A, manifold pressure
from 10 to 30 inHg, the engine load as a fraction to 1, the coolant from -40 to 110 C (green 60 to
101), the fuel from -40 to 70 C and the gearbox from -40 to 130 C; and the propeller-speed
thresholds of the diesel's time-limit alert, which the DA42 strip reads as well: left unset, they
read 0 and the strip showed every turning engine's speed in its red alert box.

Usage: mk_engine_items.py <output file> [--limits] [--diesel] [--columbia | --da40 | --experimental |
       --mooney | --pa32] [--twin]
"""
import struct
import sys

GAUGE0, READOUT0 = 6170, 6211
GAUGES = 20
GAUGE_SIZE = 120
COLOURS = (0xFF00FF00, 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000)
# The colour zones the bands stand for: normal, caution (black on yellow) and warning (white on
# red). Zones 2 and 3 draw a title in no colour at all, so a green band must not use them.
NORMAL, CAUTION, WARNING = 1, 7, 10
ZONES = (NORMAL, NORMAL, CAUTION, WARNING)
RANGES = {0: (33863.867, 101591.6), 1: (0.0, 2800.0), 4: (23.888889, 121.11111), 5: (0.0, 689475.9),
          8: (0.0, 151.41647), 10: (0.0, 2800.0), 11: (0.0, 94.635295)}


def gauge_record(lo, hi):
    ends = [lo + (hi - lo) * 0.25 * (i + 1) for i in range(4)] + [0.0] * 6
    colours = list(COLOURS) + [0] * 6
    zones = list(ZONES) + [0] * 6
    rec = struct.pack("<B3x2f10f10I10B", 4, lo, hi, *ends, *colours, *zones)
    return rec + bytes(GAUGE_SIZE - len(rec))


def banded_record(lo, hi, bands):
    """A gauge record of the given bands (end, colour, zone), each from the previous end."""
    ends = [b[0] for b in bands] + [0.0] * (10 - len(bands))
    colours = [b[1] for b in bands] + [0] * (10 - len(bands))
    zones = [b[2] for b in bands] + [0] * (10 - len(bands))
    rec = struct.pack("<B3x2f10f10I10B", len(bands), lo, hi, *ends, *colours, *zones)
    return rec + bytes(GAUGE_SIZE - len(rec))


# The named limit records: tag and its eight ends.
PSI, INHG, GAL = 6894.757, 3386.389, 3.7854118


def fahrenheit(f):
    return (f - 32.0) * 5.0 / 9.0


LIMITS = {
    6019: (-40.0, 40.0, -40.0, -40.0, -1.5, 40.0, 40.0, 40.0),
    6020: tuple(fahrenheit(f) for f in (100, 500, 100, 100, 200, 460, 480, 500)),
    6022: tuple(fahrenheit(f) for f in (600, 1600, 600, 600, 600, 1500, 1550, 1600)),
    6024: (0.0, 20 * GAL / 3600, 0.0, 0.0, 0.0, 17 * GAL / 3600, 18 * GAL / 3600, 20 * GAL / 3600),
    6038: tuple(p * PSI for p in (0, 115, 0, 20, 50, 90, 100, 115)),
    6040: tuple(fahrenheit(f) for f in (100, 260, 100, 100, 100, 245, 245, 260)),
    6042: (0.0, 3000.0, 0.0, 0.0, 500.0, 2500.0, 2700.0, 3000.0),
    6048: tuple(g * GAL for g in (0, 28, 0, 0, 2, 28, 28, 28)),
    6051: (20.0, 32.0, 20.0, 24.0, 24.5, 30.0, 31.0, 32.0),
    6053: tuple(i * INHG for i in (3, 7, 3, 4, 4.5, 5.5, 6, 7)),
}


RPM_DELAYS = {6352: 2300.0, 6353: 2500.0}
# The readings of the families' records, in storage units: each reading's range and its bands
# (end, colour, zone), each from the previous end (the first from the minimum), round figures of
# the kind published for a piston single of this class, as the demo airframe's own records
# (mk_demo_afrm_items.py) are: the engine speed green to its red line at 2700 rpm, the oil
# pressure red under 10 psi, yellow to 30 and green to 90, the oil temperature green from 100 to
# 245 F, the cylinder heads to 460 F, the bus green from 24 to 30 V, and so on. A cruise flight
# (about 2100 rpm, 19 inHg, 190 F and 50 psi of oil, 320 F at the heads, 28 V) reads in the green.
GREEN, YELLOW, RED, WHITE, NONE = 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000, 0xFFFFFFFF, 0
GPH = GAL / 3600


def reading(lo, hi, bands):
    return (lo, hi, bands)


F = fahrenheit
MAP_R = reading(10 * INHG, 30 * INHG, [(15 * INHG, NONE, NORMAL), (30 * INHG, GREEN, NORMAL)])
RPM_R = reading(0.0, 2800.0, [(500.0, NONE, NORMAL), (2700.0, GREEN, NORMAL), (2800.0, RED, WARNING)])
FF_R = reading(0.0, 30 * GPH, [(30 * GPH, GREEN, NORMAL)])
OT_R = reading(F(75), F(250), [(F(100), NONE, NORMAL), (F(245), GREEN, NORMAL), (F(250), RED, WARNING)])
OP_R = reading(0.0, 100 * PSI, [(10 * PSI, RED, WARNING), (30 * PSI, YELLOW, CAUTION), (90 * PSI, GREEN, NORMAL),
                                (100 * PSI, RED, WARNING)])
FP_R = reading(0.0, 35 * PSI, [(35 * PSI, GREEN, NORMAL)])
CHT_R = reading(F(100), F(500), [(F(200), NONE, NORMAL), (F(460), GREEN, NORMAL), (F(500), RED, WARNING)])
EGT_R = reading(F(1000), F(1700), [(F(1700), WHITE, NORMAL)])
TIT_R = reading(F(1000), F(1800), [(F(1650), GREEN, NORMAL), (F(1800), RED, WARNING)])
FQ_R = reading(0.0, 40 * GAL, [(5 * GAL, YELLOW, CAUTION), (40 * GAL, GREEN, NORMAL)])
ALT_R = reading(0.0, 60.0, [(60.0, GREEN, NORMAL)])
BATT_R = reading(-40.0, 40.0, [(-1.5, YELLOW, CAUTION), (40.0, GREEN, NORMAL)])
BUS_R = reading(20.0, 32.0, [(24.0, RED, WARNING), (30.0, GREEN, NORMAL), (32.0, RED, WARNING)])
# The fuel calculator's boxes: the fuel remaining and used to 120 US gal, the range to 2000 NM (in
# metres) and the economy. On the fixture's 0 to 100 the fuel on board of a full airframe (its
# litres) stood above the readout's range and read invalid, and so did the range reckoned from it.
CALC_R = reading(0.0, 120 * GAL, [(120 * GAL, WHITE, NORMAL)])
RANGE_R = reading(0.0, 2000 * 1852.0, [(2000 * 1852.0, WHITE, NORMAL)])
# The DA40D's records by its strip's numbering: the engine load as a fraction of its rating, the
# propeller's speed (green to 2300 rpm, yellow to its never-exceed speed of 2500), fuel flow, oil
# temperature and pressure, coolant, fuel temperature, fuel in each wing (15 US gal), the bus,
# the alternator, the gearbox, the coolant and oil boxes and the fuel calculator's boxes. The
# bands end where the strip's scales place their marks.
BAR = 100000.0
DIESEL_OT = [(-32.0, RED, WARNING), (50.0, YELLOW, CAUTION), (130.0, GREEN, NORMAL), (140.0, YELLOW, CAUTION)]
DIESEL_OP = [(1.2 * BAR, RED, WARNING), (2.3 * BAR, YELLOW, CAUTION), (5.2 * BAR, GREEN, NORMAL),
             (6.5 * BAR, YELLOW, CAUTION)]
DIESEL_CT = [(-32.0, RED, WARNING), (60.0, YELLOW, CAUTION), (101.0, GREEN, NORMAL), (105.0, YELLOW, CAUTION),
             (140.0, RED, WARNING)]
DIESEL_RANGES = {
    0: reading(0.0, 1.0, [(1.0, GREEN, NORMAL)]),
    1: reading(0.0, 2800.0, [(2300.0, GREEN, NORMAL), (2500.0, YELLOW, CAUTION), (2800.0, RED, WARNING)]),
    2: reading(0.0, 20 * GPH, [(20 * GPH, GREEN, NORMAL)]),
    3: reading(-40.0, 155.0, DIESEL_OT + [(155.0, RED, WARNING)]),
    4: reading(0.0, 6.8 * BAR, DIESEL_OP + [(6.8 * BAR, RED, WARNING)]),
    5: reading(-40.0, 140.0, DIESEL_CT),
    6: reading(-40.0, 85.0, [(-30.0, RED, WARNING), (5.0, YELLOW, CAUTION), (70.0, GREEN, NORMAL),
                             (75.0, YELLOW, CAUTION), (85.0, RED, WARNING)]),
    7: reading(0.0, 15 * GAL, [(3 * GAL, YELLOW, CAUTION), (15 * GAL, GREEN, NORMAL)]),
    8: reading(10.0, 17.0, [(11.0, RED, WARNING), (12.6, YELLOW, CAUTION), (15.0, GREEN, NORMAL),
                            (15.5, YELLOW, CAUTION), (17.0, RED, WARNING)]),
    9: reading(0.0, 120.0, [(85.0, GREEN, NORMAL), (90.0, YELLOW, CAUTION), (120.0, RED, WARNING)]),
    10: reading(35.0, 155.0, [(115.0, GREEN, NORMAL), (120.0, YELLOW, CAUTION), (155.0, RED, WARNING)]),
    11: reading(-40.0, 140.0, DIESEL_CT),
    12: reading(0.0, 160.0, DIESEL_OT[1:] + [(160.0, RED, WARNING)]),
    13: reading(0.0, 8 * BAR, DIESEL_OP + [(8 * BAR, RED, WARNING)]),
    14: CALC_R, 15: CALC_R, 17: RANGE_R,
}
COLUMBIA_RANGES = {0: MAP_R, 1: RPM_R, 2: FF_R, 3: CHT_R, 4: OT_R, 5: OP_R, 6: ALT_R, 7: BUS_R, 8: FQ_R,
                   9: reading(F(1000), F(1900), [(F(1900), WHITE, NORMAL)]),
                   10: reading(F(1000), F(1900), [(F(1750), GREEN, NORMAL), (F(1900), RED, WARNING)]),
                   14: CALC_R, 15: RANGE_R, 19: BATT_R}
# Each family's records by its own numbering (the records it does not name keep 0 to 100).
FAMILY_RANGES = {
    "--da40": {0: BATT_R, 2: CHT_R, 3: EGT_R, 4: reading(0.0, 20 * GPH, [(20 * GPH, GREEN, NORMAL)]), 5: FP_R,
               7: MAP_R, 8: OP_R, 9: OT_R, 10: RPM_R,
               11: reading(0.0, 25 * GAL, [(3 * GAL, YELLOW, CAUTION), (25 * GAL, GREEN, NORMAL)]), 12: BUS_R,
               13: CALC_R, 14: RANGE_R},
    "--experimental": {0: MAP_R, 1: RPM_R, 2: FF_R, 3: OP_R, 4: OT_R, 5: CHT_R, 6: EGT_R, 7: TIT_R, 8: FQ_R,
                       11: FP_R, 12: ALT_R, 13: BATT_R, 14: BUS_R, 16: CALC_R, 18: RANGE_R, 19: BATT_R},
    "--mooney": {0: MAP_R, 1: RPM_R, 2: FQ_R, 3: FP_R, 4: FF_R, 5: OP_R, 6: OT_R, 7: TIT_R, 8: EGT_R, 9: CHT_R,
                 10: BUS_R, 11: BATT_R, 17: RANGE_R, 18: CALC_R},
    "--pa32": {0: MAP_R, 1: RPM_R, 2: FF_R, 3: CHT_R, 4: OT_R, 5: OP_R, 6: ALT_R,
               7: reading(0.0, 26.0, [(26.0, GREEN, NORMAL)]), 8: FQ_R, 9: EGT_R, 10: TIT_R, 11: BATT_R,
               12: reading(F(0), F(120), [(F(120), GREEN, NORMAL)]), 13: CALC_R, 14: RANGE_R,
               16: reading(0.0, 33.0, [(24.0, RED, WARNING), (30.0, GREEN, NORMAL), (33.0, RED, WARNING)]),
               17: reading(0.0, 33.0, [(24.0, RED, WARNING), (30.0, GREEN, NORMAL), (33.0, RED, WARNING)])},
}
OPTIONS = ("--limits", "--diesel", "--columbia", "--twin") + tuple(FAMILY_RANGES)
TWIN_COUNTS = {6013: 2, 6014: 4}
TWIN_LIMITS = {
    6016: (0.0, 60.0, 0.0, 0.0, 0.0, 55.0, 58.0, 60.0),
    6032: tuple(i * INHG for i in (10, 30, 10, 10, 15, 29, 29.5, 30)),
    6082: (-40.0, 70.0, -30.0, -30.0, -25.0, 55.0, 60.0, 70.0),
    6084: (-40.0, 110.0, -30.0, -30.0, 60.0, 101.0, 105.0, 110.0),
    6086: (-40.0, 130.0, -30.0, -30.0, 25.0, 115.0, 120.0, 130.0),
    6088: (0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0),
}


def main():
    opts = sys.argv[2:]
    families = [o for o in opts if o in FAMILY_RANGES or o == "--columbia"]
    if len(sys.argv) < 2 or any(o not in OPTIONS for o in opts) or len(set(opts)) != len(opts) or len(families) > 1:
        sys.exit("usage: mk_engine_items.py <output file> [--limits] [--diesel] "
                 "[--columbia | --da40 | --experimental | --mooney | --pa32] [--twin]")
    ranges = dict(RANGES)
    for o in opts:
        if o in FAMILY_RANGES:
            ranges = dict(FAMILY_RANGES[o])
    if "--diesel" in opts:
        ranges.update(DIESEL_RANGES)
    if "--columbia" in opts:
        ranges.update(COLUMBIA_RANGES)
    lines = ["# gauge records and readout ranges of the demo airframe (tools/demo_unit/mk_engine_items.py)"]
    for n in range(GAUGES):
        lo, hi, *bands = ranges.get(n, (0.0, 100.0))
        rec = banded_record(lo, hi, bands[0]) if bands else gauge_record(lo, hi)
        lines.append("%d %s" % (GAUGE0 + n, rec.hex()))
        lines.append("%d %s" % (READOUT0 + n, struct.pack("<2f", lo, hi).hex()))
    if "--limits" in opts:
        for tag, ends in sorted(LIMITS.items()):
            lines.append("%d %s" % (tag, struct.pack("<8f", *ends).hex()))
    if "--diesel" in opts or "--twin" in opts:
        for tag, rpm in sorted(RPM_DELAYS.items()):
            lines.append("%d %s" % (tag, struct.pack("<f", rpm).hex()))
    if "--twin" in opts:
        for tag, n in sorted(TWIN_COUNTS.items()):
            lines.append("%d %02x" % (tag, n))
        for tag, ends in sorted(TWIN_LIMITS.items()):
            lines.append("%d %s" % (tag, struct.pack("<8f", *ends).hex()))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
