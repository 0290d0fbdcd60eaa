#!/usr/bin/env python3
"""Makes the REG TEST page's registry files for the data card: store files of the registry's own
layout (from the tag catalogue) with one named damage each, and three whole ones to merge.

Usage: mk_reg_test_files.py <reg_catalog.txt> <out directory>

Writes <out>/tree/<folder>/<file> (the card's folders sys_config, bkup_sys_config, lvl_d,
hwm_err_rprt and prof) and <out>/root/<file> (da40.reg, sr22.reg and test_reg_prof1.reg, for the
card's root).

A store file is a 6-byte header (tag count, version, magic, each 16 bits little-endian) and one
record per tag at the tag's place: a 16-byte header (the CRC register of the data, the size word,
the tag, the write count, two zero bytes) and the data. A record that holds no value is formatted:
its size word is the size with 0x40000000 set and its CRC and data are zero."""
import os
import struct
import sys
import zlib

MAGIC = 0x5A82
FMT_MARK = 0x40000000
REC_HDR = 16
# The stores the page swaps or merges into, with their file sizes (the registry's project table).
FILE_SIZE = {2: 4556, 3: 4804, 6: 65164, 7: 65608, 8: 65164}
DA40, SR22 = 1, 3             # aircraft identifiers of tag 6011
NAUTICAL_MILES = 30           # distance units of tag 3001


def read_catalogue(path):
    """Each store: its first and last tag and, per tag, (tag, size, record position)."""
    stores, cur = {}, None
    for line in open(path, encoding="ascii"):
        f = line.split("#")[0].split()
        if not f:
            continue
        if f[0] == "store":
            cur = int(f[1])
            stores[cur] = []
        elif f[0] == "tag" and cur is not None:
            tag, size, ofs = int(f[1]), int(f[3]), int(f[4])
            stores[cur].append((tag, size, ofs + REC_HDR * len(stores[cur])))
        elif f[0] == "array" and cur is not None:
            first, last, size, ofs = int(f[1]), int(f[2]), int(f[4]), int(f[5])
            stores[cur] = [(t, size, ofs + (t - first) * (size + REC_HDR)) for t in range(first, last + 1)]
        elif f[0] in ("type", "dflt"):
            cur = None
    return stores


def crc_register(data):
    return ~zlib.crc32(data) & 0xFFFFFFFF


class Store:
    """A store file of one store's layout, every record formatted."""

    def __init__(self, stores, index):
        self.recs = {tag: (size, pos) for tag, size, pos in stores[index]}
        self.buf = bytearray(FILE_SIZE[index])
        struct.pack_into("<HHH", self.buf, 0, len(self.recs), 0, MAGIC)
        for tag, (size, pos) in self.recs.items():
            struct.pack_into("<IIIHH", self.buf, pos, 0, size | FMT_MARK, tag, 0, 0)

    def set(self, tag, data, size_word=None, crc=None):
        size, pos = self.recs[tag]
        assert len(data) == size
        word = size if size_word is None else size_word
        struct.pack_into("<IIIHH", self.buf, pos, crc_register(data) if crc is None else crc, word, tag, 1, 0)
        self.buf[pos + REC_HDR:pos + REC_HDR + size] = data
        return self

    def header(self, count=None, version=0, magic=MAGIC):
        struct.pack_into("<HHH", self.buf, 0, len(self.recs) if count is None else count, version, magic)
        return self

    def pos(self, tag):
        return self.recs[tag][1]

    def bytes(self, cut=None):
        return bytes(self.buf if cut is None else self.buf[:cut])


def files(stores):
    """Every file: its path under the output directory and its bytes."""
    odometer = struct.pack("<f", 1234.5)
    err_rpt = Store(stores, 7)
    yield "tree/sys_config/bad_magic_number1.reg", Store(stores, 3).header(magic=0x1234).bytes()
    yield "tree/sys_config/bad_version1.reg", Store(stores, 3).header(version=1).bytes()
    yield "tree/sys_config/bad_tag_count_low1.reg", Store(stores, 3).header(count=len(stores[3]) - 1).bytes()
    yield "tree/sys_config/bad_file_size1.reg", Store(stores, 6).bytes(cut=4)
    yield "tree/sys_config/bad_tag_count_high1.reg", Store(stores, 6).header(count=len(stores[6]) + 1).bytes()
    yield "tree/sys_config/invalid_flag_set1.reg", Store(stores, 6).set(6011, bytes([DA40]), 1 | 0x80000).bytes()
    yield "tree/sys_config/size_too_large1.reg", Store(stores, 6).set(6011, bytes([DA40]), 2).bytes()
    store6 = Store(stores, 6)
    yield "tree/sys_config/bad_file_size2.reg", store6.bytes(cut=store6.pos(6100) + 8)
    yield "tree/bkup_sys_config/bad_magic_number1.reg", Store(stores, 8).header(magic=0x1234).bytes()
    yield "tree/lvl_d/short1.reg", Store(stores, 2).bytes(cut=100)
    yield "tree/lvl_d/bad_tag_size1.reg", Store(stores, 2).set(2044, odometer, 8).bytes()
    yield "tree/lvl_d/bad_tag_crc1.reg", Store(stores, 2).set(2044, odometer, crc=crc_register(odometer) ^ 1).bytes()
    yield "tree/hwm_err_rprt/short1.reg", err_rpt.bytes(cut=err_rpt.pos(7000) + 8)
    yield "tree/hwm_err_rprt/short2.reg", err_rpt.bytes(cut=err_rpt.pos(7000) + REC_HDR + 320)
    yield "tree/prof/short1.reg", Store(stores, 3).bytes(cut=7)
    yield "root/da40.reg", Store(stores, 6).set(6011, bytes([DA40])).bytes()
    yield "root/sr22.reg", Store(stores, 6).set(6011, bytes([SR22])).bytes()
    yield "root/test_reg_prof1.reg", Store(stores, 3).set(3001, bytes([NAUTICAL_MILES])).bytes()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    stores = read_catalogue(sys.argv[1])
    for rel, data in files(stores):
        path = os.path.join(sys.argv[2], rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
