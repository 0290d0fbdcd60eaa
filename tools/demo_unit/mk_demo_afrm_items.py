#!/usr/bin/env python3
"""Writes the demo unit's own airframe installation as an items file for mk_demo_unit (--items),
read after the engine page fixture's gauge records (mk_engine_items.py), whose records it replaces.

The demo airframe is a four-seat piston single of the kind most trainers fly: one engine with a
fixed-pitch propeller, one alternator and battery and a tank in each wing. Its installation is the
one a shop wires:

- The engine/airframe unit ZOK 1 on PXO1's first RS-485 port (item 6118, PXO1's stored
  configuration, 2428 bytes: the port's input and output format 1, with format 1's baud-rate and
  parity codes, at byte 760), and PXO1's input table of that unit (146 words from byte 1232) giving
  the analog input that each of its channels carries: manifold pressure, oil pressure and
  temperature, fuel flow, the fuel-quantity sensor of each wing and both bus voltages on the main
  board's analog channels, the six cylinder heads and six exhaust probes on its twelve
  thermocouples, the tachometer on its frequency input and the alternator and battery currents on
  its current monitors. The rest of the record stays as the factory leaves it.
- The traffic system on PXO1's first RS-232 port (its input and output format 17, the traffic
  unit, at byte 728): the unit type by which the map pages know that a traffic system is
  installed, and one that stands for no transponder or autopilot.
- With --autopilot, the autopilot on PXO1's second RS-232 port (its input and output format 4,
  the unit type by which the displays take the integrated units' flight-control channel as the
  autopilot, at byte 732), for the demo unit that flies with its autopilot. Format 4 also stands
  for a lightning sensor on the map pages' status panels, so the demo unit itself leaves it out.
- The fuel-flow transducer's coefficients (item 6117: {gain, offset} of each engine, gain 1 and
  offset 0, as the flow inputs report litres per second), those of the wing sensors (items 6114 and
  6116: {gain, offset} of each of five sensors, gain 1 and offset 0, as they report litres) and
  the sensors' limits (items 6090 and 6092: {maximum, minimum} per sensor; the first sensor of each
  wing 0 to 28 US gallons in litres). Left as the factory leaves them, the coefficients are 0 and
  every flow and quantity reads 0.
- The usable fuel of its tanks (items 6044, 6045 and 6046: centre, left and right, in litres): no
  centre tank, 26.5 US gallons in each wing, from which the totaliser's fuel on board at the start
  and the fuel remaining are reckoned.
- The gauge records (items 6170 to 6189, 120 bytes: band count, minimum, maximum, ten band ends,
  ten colours, ten band codes) and their readout ranges (items 6211 to 6230) of the engine page of
  the demo airframe, by its record numbers: manifold pressure, engine speed, power, fuel flow, oil
  temperature and pressure, cylinder heads, exhaust gas (in degrees Fahrenheit, the display unit
  the page's exhaust readings are turned into before they are placed), alternator and battery
  currents, bus voltage, fuel used and at the destination, and the fuel calculation's range, economy
  and time remaining (one normal band to 2000 NM, in metres). The figures are round ones of the kind
  published for this class of aircraft, in storage units (pascals, degrees Celsius, litres, litres
  per second); they are a trainer's demonstration values, not any aircraft's approved limits.
  Records the demo airframe has no gauge for keep the fixture's.
- The vertical-speed tape range of its primary flight displays (item 6057): variant 0, "+/-2000fpm",
  the range of a light piston single. Left unwritten, the item cannot be read and the cache holds
  0xCC there, which no scale variant is.

Usage: mk_demo_afrm_items.py <output file> [--autopilot]
"""
import struct
import sys

PXO1_TAG = 6118
PXO_REC_SIZE = 2428
RS485_PORTS, RS485_ROW_SIZE = 760, 8
ZOK1_FORMAT, ZOK1_BAUD, ZOK1_PARITY = 1, 12, 4
ZOK_WORDS, ZOK_WORD_COUNT = 1232, 146
RS232_PORTS, RS232_ROW_SIZE = 728, 4
TRFC_FORMAT = 17
AFCS_FORMAT = 4

# Channel (word of PXO1's input table of ZOK 1) -> the analog input it carries.
ZOK1_CHANNELS = {
    1: 24,   # manifold pressure
    2: 28,   # oil pressure
    3: 29,   # oil temperature
    4: 20,   # fuel flow
    5: 60,   # left wing fuel quantity
    6: 65,   # right wing fuel quantity
    7: 4,    # bus voltage 1
    8: 5,    # bus voltage 2
    **{11 + c: 8 + c for c in range(6)},    # cylinder head temperatures 1 to 6
    **{17 + c: 14 + c for c in range(6)},   # exhaust gas temperatures 1 to 6
    23: 30,  # tachometer
    24: 1,   # alternator current
    25: 3,   # battery current
}

TAG_CAP_CNTR, TAG_CAP_LEFT, TAG_CAP_RIGHT = 6044, 6045, 6046
WING_USABLE_GAL = 26.5
TAG_FUEL_LIM_L, TAG_FUEL_LIM_R = 6090, 6092
TAG_FUEL_COEFF_L, TAG_FUEL_COEFF_R, TAG_FFLOW_COEFF = 6114, 6116, 6117
FUEL_SENSORS, ENGINES = 5, 2

TAG_VS_RNG, VS_RNG_2000_FPM = 6057, 0

GAUGE0, READOUT0 = 6170, 6211
GAUGE_SIZE = 120
GREEN, YELLOW, RED, WHITE = 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000, 0xFFFFFFFF
# The colour zones a band stands for: normal, caution (black on yellow) and warning (white on
# red). A band coloured yellow or red is a caution or warning zone, by which the gauge's title and
# readout take the zone's colours and the exceedance monitor, armed from a warning zone up, sees it.
NORMAL, CAUTION, WARNING = 1, 7, 10
PSI, INHG, GAL, NM = 6894.7593, 3386.389, 3.7854118, 1852.0
GPH = GAL / 3600.0


def fahrenheit(f):
    return (f - 32.0) * 5.0 / 9.0


def pxo1_record(autopilot):
    rec = bytearray(PXO_REC_SIZE)
    rec[RS485_PORTS:RS485_PORTS + 4] = bytes((ZOK1_FORMAT, ZOK1_FORMAT, ZOK1_BAUD, ZOK1_PARITY))
    rec[RS232_PORTS:RS232_PORTS + 2] = bytes((TRFC_FORMAT, TRFC_FORMAT))
    if autopilot:
        at = RS232_PORTS + RS232_ROW_SIZE
        rec[at:at + 2] = bytes((AFCS_FORMAT, AFCS_FORMAT))
    for channel, item in ZOK1_CHANNELS.items():
        assert 0 < channel < ZOK_WORD_COUNT
        struct.pack_into("<H", rec, ZOK_WORDS + 2 * channel, item)
    return bytes(rec)


def fuel_limits(wing_l):
    return struct.pack("<%df" % (2 * FUEL_SENSORS), wing_l, 0.0, *([0.0] * (2 * FUEL_SENSORS - 2)))


def unit_coeffs(n):
    """{gain 1, offset 0} for each of n sensors."""
    return struct.pack("<%df" % (2 * n), *([1.0, 0.0] * n))


def record(lo, hi, bands):
    """A gauge record: bands as (end, colour, code), each from the previous end (the first from the
    minimum)."""
    ends = [b[0] for b in bands] + [0.0] * (10 - len(bands))
    colours = [b[1] for b in bands] + [0] * (10 - len(bands))
    codes = [b[2] for b in bands] + [0] * (10 - len(bands))
    rec = struct.pack("<B3x2f10f10I10B", len(bands), lo, hi, *ends, *colours, *codes)
    return rec + bytes(GAUGE_SIZE - len(rec))


F = fahrenheit
RECORDS = {
    0: (10 * INHG, 30 * INHG, [(15 * INHG, 0, NORMAL), (30 * INHG, GREEN, NORMAL)]),
    1: (0.0, 3000.0, [(2100.0, 0, NORMAL), (2700.0, GREEN, NORMAL), (3000.0, RED, WARNING)]),
    2: (0.0, 1.0, [(1.0, GREEN, NORMAL)]),   # a fraction of the rated power
    3: (0.0, 20 * GPH, [(20 * GPH, GREEN, NORMAL)]),
    4: (F(75), F(250), [(F(100), 0, NORMAL), (F(245), GREEN, NORMAL), (F(250), RED, WARNING)]),
    # Oil pressure of a six-cylinder piston engine: a red minimum at 10 psi, a caution band to 30,
    # the normal range to 100, in which the engine runs from idle to full speed, a red maximum above.
    5: (0.0, 115 * PSI, [(10 * PSI, RED, WARNING), (30 * PSI, YELLOW, CAUTION), (100 * PSI, GREEN, NORMAL),
                         (115 * PSI, RED, WARNING)]),
    6: (F(0), F(500), [(F(200), 0, NORMAL), (F(490), GREEN, NORMAL), (F(500), RED, WARNING)]),
    8: (600.0, 1600.0, [(1600.0, WHITE, NORMAL)]),
    9: (600.0, 1600.0, [(1600.0, WHITE, NORMAL)]),
    10: (0.0, 60.0, [(60.0, GREEN, NORMAL)]),
    11: (-40.0, 40.0, [(-1.5, YELLOW, CAUTION), (40.0, GREEN, NORMAL)]),
    12: (20.0, 32.0, [(24.0, RED, WARNING), (30.0, GREEN, NORMAL), (32.0, RED, WARNING)]),
    13: (0.0, 56 * GAL, [(56 * GAL, GREEN, NORMAL)]),
    # The fuel calculation's range, economy and time remaining, to 2000 NM (in metres): on the
    # fixture's 0 to 100 every range, economy and time in flight stood in its red band.
    14: (0.0, 2000 * NM, [(2000 * NM, WHITE, NORMAL)]),
    17: (0.0, 56 * GAL, [(56 * GAL, GREEN, NORMAL)]),
    18: (20.0, 32.0, [(24.0, RED, WARNING), (30.0, GREEN, NORMAL), (32.0, RED, WARNING)]),
    19: (0.0, 56 * GAL, [(5 * GAL, YELLOW, CAUTION), (56 * GAL, GREEN, NORMAL)]),
}


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--autopilot"):
        sys.exit("usage: mk_demo_afrm_items.py <output file> [--autopilot]")
    autopilot = len(sys.argv) == 3
    lines = ["# the demo airframe's installation and gauge records (tools/demo_unit/mk_demo_afrm_items.py)",
             "%d %s" % (PXO1_TAG, pxo1_record(autopilot).hex()),
             "%d %s" % (TAG_CAP_CNTR, struct.pack("<f", 0.0).hex()),
             "%d %s" % (TAG_CAP_LEFT, struct.pack("<f", WING_USABLE_GAL * GAL).hex()),
             "%d %s" % (TAG_CAP_RIGHT, struct.pack("<f", WING_USABLE_GAL * GAL).hex()),
             "%d %s" % (TAG_FFLOW_COEFF, unit_coeffs(ENGINES).hex()),
             "%d %s" % (TAG_FUEL_COEFF_L, unit_coeffs(FUEL_SENSORS).hex()),
             "%d %s" % (TAG_FUEL_COEFF_R, unit_coeffs(FUEL_SENSORS).hex()),
             "%d %s" % (TAG_FUEL_LIM_L, fuel_limits(28 * GAL).hex()),
             "%d %s" % (TAG_FUEL_LIM_R, fuel_limits(28 * GAL).hex()),
             "%d %s" % (TAG_VS_RNG, bytes((VS_RNG_2000_FPM,)).hex())]
    for n, (lo, hi, bands) in sorted(RECORDS.items()):
        lines.append("%d %s" % (GAUGE0 + n, record(lo, hi, bands).hex()))
        lines.append("%d %s" % (READOUT0 + n, struct.pack("<2f", lo, hi).hex()))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
