#!/usr/bin/python3
"""Raster-chart database headers for the header readers' tests, packed with struct.

    tpc_hdr_fixtures.py <directory>

writes pv_tpc_known.dat (part number "417-P6142-07", format 'e', the date January 2 of year
0x0703 at 189), pv_tpc_other.dat (another part number), pv_tpc_fmt_d.dat (the known part number
with format 'd') and pv_tpc_short.dat (30 bytes: the format is there, the part number is not).
"""
import os
import struct
import sys


def header(part, fmt):
    b = bytearray(8192)
    struct.pack_into("<I", b, 0, 256)            # the section table's offset
    struct.pack_into("<c", b, 21, fmt)           # the format letter
    struct.pack_into("<H", b, 22, 0x1234)
    struct.pack_into("<12s", b, 24, part.ljust(12).encode())
    struct.pack_into("<I", b, 141, 141141)
    struct.pack_into("<I", b, 145, 145145)
    struct.pack_into("<BBH", b, 189, 1, 2, 0x0703)  # month, day, year
    for i, (ofst, count, size) in enumerate([(256, 4, 12), (512, 2, 10), (1024, 2, 14), (4096, 1, 12)]):
        struct.pack_into("<III", b, 256 + 12 * i, ofst, count, size)
    return bytes(b)


def main():
    d = sys.argv[1]
    files = {
        "pv_tpc_known.dat": header("417-P6142-07", b"e"),
        "pv_tpc_other.dat": header("999-99999-01", b"e"),
        "pv_tpc_fmt_d.dat": header("417-P6142-07", b"d"),
        "pv_tpc_short.dat": struct.pack("<21sc8s", bytes(21), b"e", bytes(8)),
    }
    for name, data in files.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
