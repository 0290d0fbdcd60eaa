#!/usr/bin/env python3
# Writes a data concentrator's configuration file with every key of one unit (configparser, as an
# installer's tool would), the 1,024-byte record those values make (packed here on their own),
# and prints the record's CRC-32 with start 0xFFFFFFFF and no final inversion.
# Usage: qun_ini_write.py UNIT(1|2) INI_OUT REC_OUT
import configparser
import struct
import sys
import zlib

unit, ini_out, rec_out = int(sys.argv[1]), sys.argv[2], sys.argv[3]
pre = "QUN_%d." % unit
cp = configparser.ConfigParser()
cp.optionxform = str
rec = bytearray(1024)

for n in range(1, 41):
    name = pre + ("A717_%d" % (1 if n == 24 else 2) if n in (24, 40) else "A429_%d" % n)
    hi, fmt = n % 2, n % 21
    cp[name] = {"hi_speed": str(hi), "format": str(fmt)}
    struct.pack_into("<BB", rec, 4 * (n - 1), hi, fmt)
for i in range(45):
    name = pre + ("DIS_IN_%d" % (i + 1) if i < 24 else "DIS_IN_%dA" % (i - 23))
    inv, pin, act, inact = i % 2, 10 + i * 10, 1000 * i + 1, 70000 + i
    cp[name] = {"inverted": str(inv), "pin_func": str(pin), "debounce_actv": str(act), "debounce_inactv": str(inact)}
    base = 160 + 16 * i
    struct.pack_into("<B", rec, base, inv)
    struct.pack_into("<H", rec, base + 2, pin)
    struct.pack_into("<II", rec, base + 8, act, inact)
for i in range(16):
    vals = (i % 7, (i + 3) % 7, i + 1, i % 5, 0x100 + i)
    cp[pre + "RS485_%d" % (i + 1)] = dict(zip(("in_format", "out_format", "baud_rate", "parity", "addr_bitfield"),
                                              map(str, vals)))
    struct.pack_into("<BBBBH", rec, 880 + 8 * i, *vals)
cp["ARFRM.FUEL"] = {"fuel_type": "2"}
rec[1008] = 2

with open(ini_out, "w", newline="\r\n") as f:
    cp.write(f, space_around_delimiters=False)
with open(rec_out, "wb") as f:
    f.write(rec)
print("%08X" % (zlib.crc32(bytes(rec)) ^ 0xFFFFFFFF))
