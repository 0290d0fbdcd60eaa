#!/usr/bin/env python3
# Writes a unit configuration file from a key table (configparser, as an installer's tool would):
# each row "section<TAB>key<TAB>kind<TAB>offset<TAB>size" gets a value made from its row number,
# packed at its offset into a record of the given size over the stored record's bytes; prints
# the record's CRC-32 with start 0xFFFFFFFF and no final inversion.
# Usage: unit_ini_write.py ROWS_TSV STORED_REC INI_OUT REC_OUT
import configparser
import struct
import sys
import zlib

rows_path, stored_path, ini_out, rec_out = sys.argv[1:5]
rec = bytearray(open(stored_path, "rb").read())
cp = configparser.ConfigParser()
cp.optionxform = str
# Kinds of the loaders: 0 u8, 1 u16, 2 u32, 3 s8, 4 s16, 5 s32, 6 float.
for i, line in enumerate(open(rows_path).read().splitlines()):
    sect, key, kind, ofst, size = line.split("\t")
    kind, ofst = int(kind), int(ofst)
    if kind == 0:
        v, text, fmt = (i % 250) + 1, None, "<B"
    elif kind == 1:
        v, text, fmt = 1000 + i, None, "<H"
    elif kind == 2:
        v, text, fmt = 100000 + i, None, "<I"
    elif kind == 6:
        v, text, fmt = i * 0.5, "%g" % (i * 0.5), "<f"
    else:
        raise SystemExit("kind %d" % kind)
    if not cp.has_section(sect):
        cp.add_section(sect)
    cp[sect][key] = text if text is not None else str(v)
    struct.pack_into(fmt, rec, ofst, v)
with open(ini_out, "w", newline="\r\n") as f:
    cp.write(f, space_around_delimiters=False)
with open(rec_out, "wb") as f:
    f.write(rec)
print("%08X" % (zlib.crc32(bytes(rec)) ^ 0xFFFFFFFF))
