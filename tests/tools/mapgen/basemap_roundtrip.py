#!/usr/bin/python3
"""A demo map image through the map reader: mapdump's GeoJSON of the image that mapgen wrote from
a feature source (the committed basemap's, or the airport diagrams' made at build time) gives back
every feature of the source, each within one map unit of its level (360 / 2^b degrees) by
python3-shapely's hausdorff_distance, with its label in capitals (and its subtype for extended
records), and nothing else.

Usage: basemap_roundtrip.py <mapdump> <image> <source.tsv> [<region>]
"""
import json
import subprocess
import sys
from collections import defaultdict

from shapely.geometry import LineString, Point, Polygon


def load_source(path):
    levels, feats, desc = {}, [], None
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            c = line.split("\t")
            if c[0] == "tile":
                desc = c[3]
            elif c[0] == "level":
                levels[int(c[1])] = int(c[2])
            elif c[0] in ("P", "L", "A", "XP", "XL", "XA"):
                pts = [tuple(map(float, p.split(" "))) for p in c[5].split(";")]
                ext = c[0].startswith("X")
                # The prefix field: a highway prefix code stored before the label, or the subtype.
                label = ("" if ext or not int(c[3]) else chr(int(c[3]))) + c[4].upper()
                feats.append({"kind": {"P": "point", "L": "line", "A": "area"}[c[0][-1]], "level": int(c[1]),
                              "type": int(c[2], 16), "subtype": int(c[3]) if ext else 0, "label": label,
                              "pts": pts})
    return desc, levels, feats


def geom(kind, pts):
    if kind == "point":
        return Point(pts[0])
    if kind == "line":
        return LineString(pts)
    return Polygon(pts)


def main():
    mapdump, image, src = sys.argv[1:4]
    region = sys.argv[4] if len(sys.argv) > 4 else "7"
    desc, levels, feats = load_source(src)
    out = subprocess.run([mapdump, "--region", region, image], check=True, capture_output=True, text=True)
    if out.stderr:
        sys.exit("mapdump wrote errors:\n" + out.stderr)
    dump = json.loads(out.stdout)
    assert dump["description"] == desc, dump["description"]

    # Source features by (level, kind, type), matched to the dumped ones nearest their first point.
    pool = defaultdict(list)
    for s in feats:
        s["geom"] = geom(s["kind"], s["pts"])
        pool[(s["level"], s["kind"], s["type"])].append(s)
    worst = defaultdict(float)
    for d in dump["features"]:
        p = d["properties"]
        key = (p["level"], p["kind"], p["type"])
        unit = 360.0 / 2 ** levels[p["level"]]
        assert p["res"] == levels[p["level"]], p
        g = d["geometry"]["coordinates"]
        pts = [tuple(g)] if p["kind"] == "point" else g if p["kind"] == "line" else g[0][:-1]
        dg = geom(p["kind"], pts)
        first = Point(pts[0])
        cands = [s for s in pool[key] if len(s["pts"]) == len(pts) and Point(s["pts"][0]).distance(first) <= unit]
        assert cands, "no source feature for %s at %s" % (key, pts[0])
        best = min(cands, key=lambda s: s["geom"].hausdorff_distance(dg))
        h = best["geom"].hausdorff_distance(dg)
        assert h <= unit, "%s at %s: hausdorff %.3g above one unit %.3g" % (key, pts[0], h, unit)
        assert p["label"] == best["label"], "%r is not %r" % (p["label"], best["label"])
        assert p["subtype"] == best["subtype"], "subtype %d is not %d" % (p["subtype"], best["subtype"])
        worst[p["level"]] = max(worst[p["level"]], h / unit)
        pool[key].remove(best)
    left = sum(len(v) for v in pool.values())
    assert left == 0, "%d source features not in the image" % left
    print("%d features round trip; largest distance per level in units: %s" %
          (len(dump["features"]), ", ".join("%d: %.3f" % kv for kv in sorted(worst.items()))))


if __name__ == "__main__":
    main()
