#!/usr/bin/python3
"""Makes the feature source of the demo airport diagrams (rampglide_src.tsv, FORMAT.md section 5):
one extended area of type 0x8E (subtype 0, a runway) per runway of the demo aviation database's
synthetic airports (tools/adbgen/demo_synth.json), a rectangle of the runway's length and width
on its heading (from its ends where the data give them, else its number x 10 degrees through the
airport's position), labelled with its numbers.

Usage: mk_rampglide_src.py <demo_synth.json> <out.tsv>
"""
import json
import math
import os
import sys

SOUTH, NORTH, WEST, EAST = 38.5, 39.5, -95.6, -94.4
LEVELS = [(1, 20, 1.0, 1.2), (0, 24, 1.0, 1.2)]
DESC = "DEMO DATA - NOT FOR NAVIGATION AIRPORTS"
# The demo diagrams' period of validity (a demo's, not a cycle's: it runs far ahead).
PERIOD = ("2026-01-01", "2099-12-31")
RUNWAY, RUNWAY_SUBTYPE = 0x8E, 0
FT_PER_DEG_LAT = 364000.0
# The diagrams are drawn over the base map: display word bit 1 makes their tile one that goes with
# every other tile of a view, and never the map under the aircraft while the base map covers it.
DISPLAY_WORD = 0x2
SUFFIX = {0: "", 1: "L", 2: "R", 3: "C"}


def runway_numbers(num, sfx):
    other = (num + 18 - 1) % 36 + 1
    opp = {1: 2, 2: 1}.get(sfx, sfx)
    return "%02d%s/%02d%s" % (num, SUFFIX.get(sfx, ""), other, SUFFIX.get(opp, ""))


def rectangle(lat, lon, heading_deg, length_ft, width_ft):
    """The four corners (lon, lat) of a runway centred at (lat, lon)."""
    h = math.radians(heading_deg)
    kx = 1.0 / (FT_PER_DEG_LAT * math.cos(math.radians(lat)))
    ky = 1.0 / FT_PER_DEG_LAT
    ax, ay = math.sin(h) * length_ft / 2, math.cos(h) * length_ft / 2       # along, east and north
    bx, by = math.cos(h) * width_ft / 2, -math.sin(h) * width_ft / 2        # across
    pts = []
    for sa, sb in ((1, 1), (1, -1), (-1, -1), (-1, 1)):
        pts.append((lon + (sa * ax + sb * bx) * kx, lat + (sa * ay + sb * by) * ky))
    return pts


def main():
    with open(sys.argv[1]) as f:
        synth = json.load(f)
    out = sys.argv[2]
    rows = []
    for apt in synth["airports"]:
        for rwy in apt.get("detail", {}).get("runways", []):
            ends = rwy.get("ends")
            if ends:
                (lat1, lon1), (lat2, lon2) = ends["near"], ends["far"]
                lat, lon = (lat1 + lat2) / 2, (lon1 + lon2) / 2
                heading = math.degrees(math.atan2((lon2 - lon1) * math.cos(math.radians(lat)), lat2 - lat1))
            else:
                lat, lon, heading = apt["lat"], apt["lon"], rwy["num"] * 10.0
            corners = rectangle(lat, lon, heading, rwy["len"], rwy["width"])
            for level in LEVELS[1:]:
                rows.append(("XA", level[0], RUNWAY, RUNWAY_SUBTYPE, runway_numbers(rwy["num"], rwy.get("sfx", 0)),
                             ";".join("%.6f %.6f" % p for p in corners)))
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write("# The demo airport diagrams' runways, made by mk_rampglide_src.py from the demo aviation data.\n")
        f.write("tile\t00000200\t0x200\t%s\n" % DESC)
        f.write("region\t%g\t%g\t%g\t%g\n" % (SOUTH, NORTH, WEST, EAST))
        f.write("period\t%s\t%s\n" % PERIOD)
        f.write("display\t%X\n" % DISPLAY_WORD)
        for num, res, h, w in LEVELS:
            f.write("level\t%d\t%d\t%g\t%g\n" % (num, res, h, w))
        for kind, lvl, typ, sub, label, pts in rows:
            f.write("%s\t%d\t%02X\t%d\t%s\t%s\n" % (kind, lvl, typ, sub, label, pts))
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
