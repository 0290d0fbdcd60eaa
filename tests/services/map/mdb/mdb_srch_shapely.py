# Checks the map database's spatial searches over the demo basemap against shapely: the probes and
# what the searches found (written by mdb_srch_demo_test.cpp) against mapdump's GeoJSON of the same
# image, in the searches' planar frame (map units, longitudes scaled by a cosine: the probe's for
# areas and lines, that of the mean latitude of the probe and the point for points).
# Usage: mdb_srch_shapely.py <mapdump> <image> <results>; prints one line per disagreement and
# "checked <probes>" at the end; exit status 1 on any disagreement.
import json
import math
import subprocess
import sys

from shapely.geometry import LineString, Point, Polygon

UNITS_PER_DEG = 4294967296.0 / 360.0
Q31 = 2147483648.0
REL_TOL, ABS_TOL = 0.002, 3.0   # the searches' integer square roots and Q31 cosine


def units(c):
    return round(c[0] * UNITS_PER_DEG), round(c[1] * UNITS_PER_DEG)   # lon, lat


def finest(features):
    level = min(f["properties"]["level"] for f in features)
    return [f for f in features if f["properties"]["level"] == level]


def close(a, b):
    return abs(a - b) <= ABS_TOL + REL_TOL * max(abs(a), abs(b))


def main():
    dump = json.loads(subprocess.run([sys.argv[1], sys.argv[2]], check=True, capture_output=True).stdout)
    feats = finest(dump["features"])
    areas = [(f["properties"]["type"], [units(c) for c in f["geometry"]["coordinates"][0]])
             for f in feats if f["properties"]["kind"] == "area"]
    lines = [[units(c) for c in f["geometry"]["coordinates"]] for f in feats if f["properties"]["kind"] == "line"]
    points = [units(f["geometry"]["coordinates"]) for f in feats if f["properties"]["kind"] == "point"]
    bad = 0
    probes = 0
    for row in open(sys.argv[3]):
        w = row.split()
        if not w:
            continue
        if w[0] == "probe":
            lon, lat, c = int(w[1]), int(w[2]), int(w[3]) / Q31
            probes += 1
            frame = lambda xy: (xy[0] * c, xy[1])
            p = Point(lon * c, lat)
            continue
        if w[0] == "areas":
            # type and first vertex (lon lat) of each area found, against shapely's contains
            mine = sorted((int(w[i]), int(w[i + 1]), int(w[i + 2])) for i in range(1, len(w), 3))
            theirs = sorted((t, ring[0][0], ring[0][1]) for t, ring in areas
                            if Polygon([frame(v) for v in ring]).contains(p))
            if mine != theirs:
                print("areas at", lon, lat, "searched", mine, "shapely", theirs)
                bad += 1
        elif w[0] == "lines":
            # distances of the nearest lines, in order
            mine = [int(d) for d in w[1:]]
            dist = sorted(LineString([frame(v) for v in l]).distance(p) for l in lines)[:len(mine)]
            if mine != sorted(mine) or not all(close(a, b) for a, b in zip(mine, dist)):
                print("lines at", lon, lat, "searched", mine, "shapely", [round(d) for d in dist])
                bad += 1
        elif w[0] == "points":
            mine = [int(d) for d in w[1:]]
            def point_dist(v):
                cm = math.cos((lat / 2 + v[1] / 2) * 2 * math.pi / 4294967296.0)
                return Point(v[0] * cm, v[1]).distance(Point(lon * cm, lat))
            dist = sorted(point_dist(v) for v in points)[:len(mine)]
            if mine != sorted(mine) or not all(close(a, b) for a, b in zip(mine, dist)):
                print("points at", lon, lat, "searched", mine, "shapely", [round(d) for d in dist])
                bad += 1
    print("checked", probes)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
