#!/usr/bin/python3
"""The demo data card carries the demo basemap: "bmap.bin" in the card's root (read with mtools'
mcopy) is the image mapgen made, and mapdump of it lists, near 39 N 95 W, the land that holds that
position, state borders, roads and cities with their names.

Usage: card_basemap_check.py <mapdump> <card image> <bmap.bin>
"""
import json
import os
import subprocess
import sys

from shapely.geometry import LineString, Point, Polygon


def main():
    mapdump, card, image = sys.argv[1:4]
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    on_card = subprocess.run(["mcopy", "-n", "-i", card, "::/bmap.bin", "-"], check=True, capture_output=True,
                             env=env).stdout
    with open(image, "rb") as f:
        assert on_card == f.read(), "the card's bmap.bin is not the demo basemap"
    dump = json.loads(subprocess.run([mapdump, image], check=True, capture_output=True, text=True).stdout)
    assert dump["description"].startswith("DEMO DATA - NOT FOR NAVIGATION"), dump["description"]
    here = Point(-95.0, 39.0)
    near = {"land": 0, "state border": 0, "road": 0}
    cities = set()
    for d in dump["features"]:
        p, g = d["properties"], d["geometry"]["coordinates"]
        if p["level"] != 0:
            continue
        if p["kind"] == "area" and p["type"] == 0x4B and Polygon(g[0]).covers(here):
            near["land"] += 1
        elif p["kind"] == "line" and p["type"] == 0x1C and LineString(g).distance(here) < 1.0:
            near["state border"] += 1
        elif p["kind"] == "line" and p["type"] in (1, 2) and LineString(g).distance(here) < 1.0:
            near["road"] += 1
        elif p["kind"] == "point" and Point(g).distance(here) < 1.0:
            cities.add(p["label"])
    assert all(near.values()), near
    for name in ("KANSAS CITY", "TOPEKA", "LAWRENCE", "ATCHISON"):
        assert name in cities, "%s not near 39 N 95 W" % name
    print("near 39 N 95 W: %s, %d cities" % (near, len(cities)))


if __name__ == "__main__":
    main()
