#!/usr/bin/env python3
"""Writes the installation records of a demo unit wired with its integrated units as an items file
for mk_demo_unit (--items).

The installed units (item 6005) are the multi-function display itself, both integrated units
(PXO1 and PXO2) and the data link receiver (WYK12). PXO1's configuration record (item 6118, 2428
bytes, otherwise as the factory leaves it) lists the units wired to it: the attitude and air-data
monitor (unit type 1), the air data computer (2) and the audio panel (8) in its unit rows (eight
4-byte rows from byte 728), the demo unit's traffic system in the row after them (its input and
output format 17, the traffic unit, in bytes 0 and 1, as the demo airframe wires it: without it the
map pages know of no traffic system and TRAFFIC MAP shows neither its state boxes nor its state
text), and the autopilot (7) in its second unit list (five 8-byte rows from byte 760). PXO2's record
stays as the factory leaves it.

Usage: mk_integ_items.py <output file>
"""
import struct
import sys

LRUS_TAG, PXO1_TAG = 6005, 6118
LRU_MFD1, LRU_PXO1, LRU_PXO2, LRU_WYK12 = 0x4, 0x100, 0x200, 0x800
PXO_REC_SIZE = 2428
UNIT_ROWS, UNIT_ROW_SIZE = 728, 4
UNIT_ROWS_B, UNIT_ROW_B_SIZE = 760, 8
UNITS = (1, 2, 8)
UNITS_B = (7,)
TRFC_FORMAT = 17


def pxo_record():
    rec = bytearray(PXO_REC_SIZE)
    for i, unit in enumerate(UNITS):
        rec[UNIT_ROWS + i * UNIT_ROW_SIZE] = unit
    at = UNIT_ROWS + len(UNITS) * UNIT_ROW_SIZE
    rec[at:at + 2] = bytes((TRFC_FORMAT, TRFC_FORMAT))
    for i, unit in enumerate(UNITS_B):
        rec[UNIT_ROWS_B + i * UNIT_ROW_B_SIZE] = unit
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
