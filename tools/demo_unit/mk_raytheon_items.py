#!/usr/bin/env python3
"""Writes the gauge records of the demo Raytheon A36 (18) or B58 (19) airframe as an items file
for mk_demo_unit (--items), read after the engine page fixture's records (mk_engine_items.py),
whose records it replaces.

The gauge records (airframe items 6170 to 6189, 120 bytes: band count, minimum, maximum, ten band
ends, ten colours, ten band codes) and their readout ranges (items 6211 to 6230) follow the
record numbers that both Raytheon strips read: manifold pressure, engine speed, fuel flow, cylinder heads, oil
temperature and pressure, alternator load, bus voltage, fuel in each wing, exhaust gas and the
turbine inlet temperature. Each range is the one the strip's scale marks span (manifold pressure
10 to 35 inHg, engine speed to 3000 rpm, fuel flow to 30 US gal/h, cylinder heads 50 to 250 C, oil
to 120 C and 105 psi, alternator load to 110 %, bus to 33 V, 37 US gallons a wing, on the B58 75),
so that the marks stand where they read; the bands are round figures of the kind published for this
airframe, in storage units (pascals, degrees Celsius, litres, litres per second); they are a
trainer's demonstration values, not any aircraft's approved limits. Records 10 (the fuel
calculation's boxes) and 11 (the alternator load timer) keep the fixture's.

With --tit the airframe has the turbine inlet temperature probe: the engine/airframe unit ZOK 1 on
PXO1 as the demo airframe wires it (mk_demo_afrm_items.py), its second current monitor carrying
the second alternator's load (input 2) and a further analog channel the probe (input 31); the fuel
flow then runs to 42 US gal/h, where the strip's scale with the probe ends.

With --b58 the records are the twin's: the same figures for each engine, with 75 US gallons in
each wing, and the general airframe section's two engines of six cylinders (items 6013 and 6014),
by which the simulated engine/airframe unit runs the second engine in demo mode.

Usage: mk_raytheon_items.py <output file> [--tit | --b58]
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
import mk_demo_afrm_items as afrm  # noqa: E402

GAUGE0, READOUT0 = 6170, 6211
GREEN, YELLOW, RED, WHITE, NONE = 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000, 0xFFFFFFFF, 0
# The bands' zones: normal, caution (black on yellow) and warning (white on red), as the demo
# airframe's; zones 2 and 3 draw a title in no colour at all.
NORMAL, CAUTION, WARNING = afrm.NORMAL, afrm.CAUTION, afrm.WARNING
PSI, INHG, GAL = afrm.PSI, afrm.INHG, afrm.GAL
GPH = GAL / 3600.0
F = afrm.fahrenheit

# The A36's channels: the demo airframe's, with the second current monitor on the second
# alternator and the probe on a free analog channel.
TIT_CHANNELS = {**afrm.ZOK1_CHANNELS, 25: 2, 9: 31}
# The B58's engines and each engine's cylinders.
B58_COUNTS = {6013: 2, 6014: 6}


def records(tit, b58):
    ff_max = (42 if tit else 30) * GPH
    wing = (75 if b58 else 37) * GAL
    return {
        0: (10 * INHG, 35 * INHG, [(15 * INHG, NONE, NORMAL), (29.6 * INHG, GREEN, NORMAL), (35 * INHG, NONE, NORMAL)]),
        1: (0.0, 3000.0, [(2100.0, NONE, NORMAL), (2700.0, GREEN, NORMAL), (3000.0, RED, WARNING)]),
        2: (0.0, ff_max, [(ff_max, GREEN, NORMAL)]),
        3: (50.0, 250.0, [(F(200), NONE, NORMAL), (F(460), GREEN, NORMAL), (250.0, RED, WARNING)]),
        4: (0.0, 120.0, [(F(75), NONE, NORMAL), (F(240), GREEN, NORMAL), (120.0, RED, WARNING)]),
        5: (0.0, 105 * PSI, [(10 * PSI, RED, WARNING), (30 * PSI, YELLOW, CAUTION), (60 * PSI, GREEN, NORMAL),
                             (100 * PSI, YELLOW, CAUTION), (105 * PSI, RED, WARNING)]),
        6: (0.0, 110.0, [(100.0, GREEN, NORMAL), (110.0, RED, WARNING)]),
        7: (0.0, 33.0, [(22.0, RED, WARNING), (27.0, YELLOW, CAUTION), (29.5, GREEN, NORMAL), (33.0, RED, WARNING)]),
        8: (0.0, wing, [(5 * GAL, YELLOW, CAUTION), (wing, GREEN, NORMAL)]),
        9: (F(1000), F(1600), [(F(1600), WHITE, NORMAL)]),
        12: (F(1000), F(1750), [(F(1650), GREEN, NORMAL), (F(1750), RED, WARNING)]),
    }


def pxo1_record():
    rec = bytearray(afrm.PXO_REC_SIZE)
    ports = afrm.RS485_PORTS
    rec[ports:ports + 4] = bytes((afrm.ZOK1_FORMAT, afrm.ZOK1_FORMAT, afrm.ZOK1_BAUD, afrm.ZOK1_PARITY))
    for channel, item in TIT_CHANNELS.items():
        assert 0 < channel < afrm.ZOK_WORD_COUNT
        struct.pack_into("<H", rec, afrm.ZOK_WORDS + 2 * channel, item)
    return bytes(rec)


def main():
    opts = sys.argv[2:]
    if len(sys.argv) < 2 or any(o not in ("--tit", "--b58") for o in opts) or len(opts) > 1:
        sys.exit("usage: mk_raytheon_items.py <output file> [--tit | --b58]")
    tit, b58 = "--tit" in opts, "--b58" in opts
    lines = ["# the demo %s airframe's gauge records (tools/demo_unit/mk_raytheon_items.py%s)"
             % ("B58" if b58 else "A36", "".join(" " + o for o in opts))]
    if tit:
        lines.append("%d %s" % (afrm.PXO1_TAG, pxo1_record().hex()))
    for n, (lo, hi, bands) in sorted(records(tit, b58).items()):
        lines.append("%d %s" % (GAUGE0 + n, afrm.record(lo, hi, bands).hex()))
        lines.append("%d %s" % (READOUT0 + n, struct.pack("<2f", lo, hi).hex()))
    if b58:
        for tag, n in sorted(B58_COUNTS.items()):
            lines.append("%d %02x" % (tag, n))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
