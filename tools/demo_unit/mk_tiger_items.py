#!/usr/bin/env python3
"""Writes the installation of the demo Tiger AG-5B airframe (21) as an items file for
mk_demo_unit (--items), read after the engine page fixture's gauge and limit records
(mk_engine_items.py --limits).

The Tiger's strip lays itself out from the inputs the airframe has, so the unit is wired as a
shop wires this four-cylinder single: the engine/airframe unit ZOK 1 on PXO1 as the demo airframe
wires it (mk_demo_afrm_items.py), with four cylinder heads and four exhaust probes (inputs 8 to 11
and 14 to 17) and no fuel-pressure sensor, and the general airframe section's one engine of four
cylinders (items 6013 and 6014). The named limit records that the fixture set has not and the
Tiger's gauges read are written too (gauge minimum and maximum, then the lower warning, caution
and safe ends and the upper safe, caution and warning ends, in storage units): manifold pressure
from 10 to 30 inHg with its green arc from 15 to 29 inHg and the alternator current to 60 A; round
figures of this class of aircraft, a trainer's demonstration values, not any aircraft's approved
limits. So are the overspeed and overboost warning values (items 6078 and 6104) that the gauges'
zones move their tops to: left unset they read 0, and every engine speed and manifold pressure
showed its readout in the warning colours over a needle in the green arc. They are the tops of
the records' caution bands, 2700 rpm and 29.5 inHg, which leave the zones as the arcs show them.

Usage: mk_tiger_items.py <output file>
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
import mk_demo_afrm_items as afrm  # noqa: E402

TAG_ENGINES, TAG_CYLINDERS = 6013, 6014
CYLINDERS = 4
INHG = afrm.INHG
TAG_OVSPD_RPM, TAG_OVBST = 6078, 6104
RED_LINES = {TAG_OVSPD_RPM: 2700.0, TAG_OVBST: 29.5 * INHG}
LIMITS = {
    6016: (0.0, 60.0, 0.0, 0.0, 0.0, 55.0, 58.0, 60.0),
    6032: tuple(i * INHG for i in (10, 30, 10, 10, 15, 29, 29.5, 30)),
}

# The demo airframe's channels without its fifth and sixth cylinders.
TIGER_CHANNELS = {ch: item for ch, item in afrm.ZOK1_CHANNELS.items()
                  if not (8 + CYLINDERS <= item <= 13 or 14 + CYLINDERS <= item <= 19)}


def pxo1_record():
    rec = bytearray(afrm.PXO_REC_SIZE)
    ports = afrm.RS485_PORTS
    rec[ports:ports + 4] = bytes((afrm.ZOK1_FORMAT, afrm.ZOK1_FORMAT, afrm.ZOK1_BAUD, afrm.ZOK1_PARITY))
    for channel, item in TIGER_CHANNELS.items():
        struct.pack_into("<H", rec, afrm.ZOK_WORDS + 2 * channel, item)
    return bytes(rec)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: mk_tiger_items.py <output file>")
    lines = ["# the demo Tiger AG-5B airframe's installation (tools/demo_unit/mk_tiger_items.py)",
             "%d %s" % (afrm.PXO1_TAG, pxo1_record().hex()),
             "%d %02x" % (TAG_ENGINES, 1),
             "%d %02x" % (TAG_CYLINDERS, CYLINDERS)]
    for tag, ends in sorted(LIMITS.items()):
        lines.append("%d %s" % (tag, struct.pack("<8f", *ends).hex()))
    for tag, value in sorted(RED_LINES.items()):
        lines.append("%d %s" % (tag, struct.pack("<f", value).hex()))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
