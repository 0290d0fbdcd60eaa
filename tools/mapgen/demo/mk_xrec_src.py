#!/usr/bin/python3
"""Makes the feature source of a tile with extended records (FORMAT.md sections 2.2 and 5) from the
demo basemap's source: every standard area, line and point of it kept, and each stored once more as
an extended record of its kind (area type + 0x80, line type + 0x40, point type + 0x100; a line's
highway prefix code as its subtype), so that the tile's walk reads both kinds of record over the
same shapes. The map database benchmark walks it.

Usage: mk_xrec_src.py <basemap_src.tsv> <out.tsv>
"""
import sys

NAME, TILE_ID = "00000300", "0x300"
DESC = "DEMO DATA - NOT FOR NAVIGATION EXTENDED RECORDS"
# Extended records need the extended TRE header, which a tile dated after 2000 has.
PERIOD = ("2026-01-01", "2099-12-31")
BASE = {"A": 0x80, "L": 0x40, "P": 0x100}


def extended(fields):
    kind, level, typ, prefix = fields[0], fields[1], int(fields[2], 16), fields[3]
    sub = prefix if kind == "L" else "0"
    return ["X" + kind, level, "%X" % (typ + BASE[kind]), sub] + fields[4:]


def main(src, out):
    head, std, ext = [], [], []
    period = False
    with open(src, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if fields[0] == "tile":
                head.append("\t".join(["tile", NAME, TILE_ID, DESC]))
            elif fields[0] in BASE:
                std.append(line)
                ext.append("\t".join(extended(fields)))
            else:
                period = period or fields[0] == "period"
                head.append(line)
    if not period:
        head.insert(1, "\t".join(["period", *PERIOD]))
    with open(out, "w", encoding="utf-8") as f:
        f.write("# The demo basemap's features, each also as an extended record; made by mk_xrec_src.py.\n")
        for line in head + std + ext:
            f.write(line + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
