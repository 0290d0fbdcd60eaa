#!/usr/bin/env python3
"""Writes the installation records of a demo unit wired with its integrated units as an items file
for mk_demo_unit (--items), read after the demo airframe's installation (mk_demo_afrm_items.py),
whose PXO1 record it replaces with one that keeps that airframe's engine/airframe unit.

The installed units (item 6005) are the multi-function display itself, both integrated units
(PXO1 and PXO2) and the data link receiver (WYK12). PXO1's configuration record (item 6118, 2428
bytes, otherwise as the factory leaves it) lists the units wired to it: the attitude and air-data
monitor (unit type 1), the air data computer (2) and the audio panel (8) in its unit rows (eight
4-byte rows from byte 728), the demo unit's traffic system in the row after them (its input and
output format 17, the traffic unit, in bytes 0 and 1, as the demo airframe wires it: without it the
map pages know of no traffic system and TRAFFIC MAP shows neither its state boxes nor its state
text), and in its second unit list (five 8-byte rows from byte 760, the RS-485 ports) the demo
airframe's engine/airframe unit ZOK 1 on the first port with its input table (146 words from byte
1232), as the demo airframe wires them, and the autopilot (7) on the second. Without ZOK 1 the
fuel flow and quantities never read, so that the ENGINE page's range and economy stayed invalid in
flight. PXO2's record stays as the factory leaves it.

Usage: mk_integ_items.py <output file>
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
import mk_demo_afrm_items as afrm  # noqa: E402

LRUS_TAG, PXO1_TAG = 6005, afrm.PXO1_TAG
LRU_MFD1, LRU_PXO1, LRU_PXO2, LRU_WYK12 = 0x4, 0x100, 0x200, 0x800
UNIT_ROWS, UNIT_ROW_SIZE, UNIT_ROW_CNT = afrm.RS232_PORTS, afrm.RS232_ROW_SIZE, 8
UNIT_ROWS_B, UNIT_ROW_B_SIZE = afrm.RS485_PORTS, afrm.RS485_ROW_SIZE
UNITS = (1, 2, 8)
# The autopilot's row of the second list: the first carries ZOK 1.
AUTOPILOT_ROW_B, AUTOPILOT = 1, 7
TRFC_FORMAT = afrm.TRFC_FORMAT


def pxo_record():
    rec = bytearray(afrm.pxo1_record(False))
    rec[UNIT_ROWS:UNIT_ROWS + UNIT_ROW_CNT * UNIT_ROW_SIZE] = bytes(UNIT_ROW_CNT * UNIT_ROW_SIZE)
    for i, unit in enumerate(UNITS):
        rec[UNIT_ROWS + i * UNIT_ROW_SIZE] = unit
    at = UNIT_ROWS + len(UNITS) * UNIT_ROW_SIZE
    rec[at:at + 2] = bytes((TRFC_FORMAT, TRFC_FORMAT))
    at = UNIT_ROWS_B + AUTOPILOT_ROW_B * UNIT_ROW_B_SIZE
    assert not any(rec[at:at + UNIT_ROW_B_SIZE]), "the autopilot's row is taken"
    rec[at] = AUTOPILOT
    return bytes(rec)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: mk_integ_items.py <output file>")
    lrus = LRU_MFD1 | LRU_PXO1 | LRU_PXO2 | LRU_WYK12
    lines = ["# installed units and PXO1's wired units (tools/demo_unit/mk_integ_items.py)",
             "%d %s" % (LRUS_TAG, struct.pack("<I", lrus).hex()),
             "%d %s" % (PXO1_TAG, pxo_record().hex())]
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
