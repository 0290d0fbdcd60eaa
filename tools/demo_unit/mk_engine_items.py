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

With --diesel the records are those of a diesel airframe: the first gauge shows the engine load
(a fraction from 0 to 1) in place of manifold pressure, the oil temperature and pressure boxes
(records 12 and 13) run from 0 to 160 C and from 0 to 8 bar (in pascals), and the propeller-speed
thresholds of the time-limit alert are written too: 2300 rpm for at most 20 seconds (item 6352)
and 2500 rpm never to exceed (6353).

With --columbia the Columbia family's temperature records have the ranges its page's fixed scale
labels stand on: the cylinder heads (record 3) from 100 to 500 F, the exhaust gas (9) and the
turbine inlet (10) from 1000 to 1900 F (in degrees Celsius). On 0 to 100 C every label above
212 F stood at the top of its gauge, over the others.

With --da40, --experimental, --mooney or --pa32 every gauge record that a family's pages number
for a reading spans real readings of it, by that family's numbering of the records (the numbers
differ from family to family: the experimental family's CHT is record 5, where the others keep
oil pressure, so the fixture's 0 to 100 psi in pascals stood as "1241088" at its scale's top).
Manifold pressure 10 to 30 inHg, engine speed to 2800 rpm, fuel flow to 30 US gal/h, oil from 75
to 250 F and to 100 psi, fuel pressure to 35 psi, cylinder heads 100 to 500 F, exhaust gas 1000
to 1700 F, turbine inlet 1000 to 1800 F, fuel to 40 US gal a wing (the DA40 25), alternator
currents to 60 A, battery currents within 40 A, bus voltages 20 to 32 V (the PA-32's bars, ticked
every 33 V, 0 to 33), the PA-32's standby alternator to 26 A and its cabin 0 to 120 F. With
--columbia the Columbia's fuel flow, currents and bus voltages are given too.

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
DIESEL_RANGES = {0: (0.0, 1.0), 12: (0.0, 160.0), 13: (0.0, 800000.0)}
# The readings of the families' records, in storage units.
MAP_R, RPM_R, FF_R = (10 * INHG, 30 * INHG), (0.0, 2800.0), (0.0, 30 * GAL / 3600)
OT_R, OP_R, FP_R = (fahrenheit(75), fahrenheit(250)), (0.0, 100 * PSI), (0.0, 35 * PSI)
CHT_R, EGT_R, TIT_R = (fahrenheit(100), fahrenheit(500)), (fahrenheit(1000), fahrenheit(1700)), \
    (fahrenheit(1000), fahrenheit(1800))
FQ_R, ALT_R, BATT_R, BUS_R = (0.0, 40 * GAL), (0.0, 60.0), (-40.0, 40.0), (20.0, 32.0)
COLUMBIA_RANGES = {2: FF_R, 3: (fahrenheit(100), fahrenheit(500)), 6: ALT_R, 7: BUS_R,
                   9: (fahrenheit(1000), fahrenheit(1900)), 10: (fahrenheit(1000), fahrenheit(1900)), 19: BATT_R}
# Each family's records by its own numbering (the records it does not name keep 0 to 100).
FAMILY_RANGES = {
    "--da40": {0: BATT_R, 2: CHT_R, 3: EGT_R, 4: (0.0, 20 * GAL / 3600), 5: FP_R, 7: MAP_R, 8: OP_R, 9: OT_R,
               10: RPM_R, 11: (0.0, 25 * GAL), 12: BUS_R},
    "--experimental": {0: MAP_R, 1: RPM_R, 2: FF_R, 3: OP_R, 4: OT_R, 5: CHT_R, 6: EGT_R, 7: TIT_R, 8: FQ_R,
                       11: FP_R, 12: ALT_R, 13: BATT_R, 14: BUS_R, 19: BATT_R},
    "--mooney": {0: MAP_R, 1: RPM_R, 2: FQ_R, 3: FP_R, 4: FF_R, 5: OP_R, 6: OT_R, 7: TIT_R, 8: EGT_R, 9: CHT_R,
                 10: BUS_R, 11: BATT_R},
    "--pa32": {0: MAP_R, 1: RPM_R, 2: FF_R, 3: CHT_R, 4: OT_R, 5: OP_R, 6: ALT_R, 7: (0.0, 26.0), 8: FQ_R, 9: EGT_R,
               10: TIT_R, 11: BATT_R, 12: (fahrenheit(0), fahrenheit(120)), 16: (0.0, 33.0), 17: (0.0, 33.0)},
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
        lo, hi = ranges.get(n, (0.0, 100.0))
        lines.append("%d %s" % (GAUGE0 + n, gauge_record(lo, hi).hex()))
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
