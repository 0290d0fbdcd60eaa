#!/usr/bin/env python3
"""Appends the checklist file's CRC to each file named on the command line: the CRC-32 register
of the bytes (binascii.crc32 without its final inversion), least significant byte first, so that
the CRC over the whole file comes out 0."""
import binascii
import struct
import sys

for path in sys.argv[1:]:
    with open(path, "rb") as f:
        d = f.read()
    with open(path, "ab") as f:
        f.write(struct.pack("<I", binascii.crc32(d) ^ 0xFFFFFFFF))
