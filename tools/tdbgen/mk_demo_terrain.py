#!/usr/bin/python3
"""Makes the demo data card's terrain, obstacle and airport-terrain databases ("terrain.tdb",
"terrain.odb", "terrain.adb"; DEMO DATA - NOT FOR NAVIGATION) around 39 N 95 W.

The terrain is gdal_grid's inverse-distance interpolation of the field elevations of the public
airports the demo aviation database was made from (its source list, avtn_db.bin.src.tsv) and of
its synthetic airports; the area lies wholly on land. The obstacles are synthetic towers on a
fixed pattern, standing on that terrain. Airports near 39 N 95 W get flat airport-terrain grids at
their field elevation, keyed by identifier and region code as the aviation database has them.
Everything is deterministic: the same inputs give the same bytes.

Usage: mk_demo_terrain.py TDBGEN SRC_TSV SYNTH_JSON OUT_DIR
"""
import csv
import json
import os
import subprocess
import sys

FT = 0.3048
# The terrain's area (degrees) and its spacing: 30 arc seconds, 120 samples a degree.
SOUTH, NORTH, WEST, EAST, PER_DEG = 36, 42, -98, -92, 120
# Airports further out than this still shape the interpolation near the edges.
MARGIN = 4.0
# Airport-terrain grids: airports within this many degrees of the centre, 60 x 60 samples of
# 3 arc seconds around each (1.5 minutes of latitude either side), covering 1 NM.
CENTRE = (39.0, -95.0)
APT_REACH = 1.5
APT_DIM, APT_PER_DEG = 60, 1200
APT_RANGE_HALF_NM = 2
UNITS_PER_DEG = 5965200
# The header record of each database: its revision, and the period from its first day (the
# obstacle database's expiry is its last day), as the demo airport diagrams have it.
REVISION = "2.00"
PERIOD = ("2026-01-01", "2099-12-31")


def header(part):
    """tdbgen's header options: the part number with the demo revision and first day."""
    return ["--part", part, "--rev", REVISION, "--first", PERIOD[0]]


def read_airports(src_tsv, synth_json):
    """(ident, region code, lat, lon, elevation in metres) of every airport with an elevation."""
    out = []
    with open(src_tsv, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            if row["elevation_ft"].strip() == "":
                continue
            out.append((row["ident"], row["country"], float(row["latitude_deg"]), float(row["longitude_deg"]),
                        int(row["elevation_ft"]) * FT))
    with open(synth_json, encoding="utf-8") as f:
        for a in json.load(f)["airports"]:
            out.append((a["ident"], a["rgn"], float(a["lat"]), float(a["lon"]), float(a["elev"]) * FT))
    return out


def run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)


def make_grid(airports, work):
    """The interpolated terrain as an ESRI ASCII grid of whole metres; returns its path."""
    pts = os.path.join(work, "elev_pts.csv")
    with open(pts, "w", encoding="utf-8") as f:
        f.write("x,y,z\n")
        for _, _, lat, lon, elev in airports:
            if SOUTH - MARGIN <= lat <= NORTH + MARGIN and WEST - MARGIN <= lon <= EAST + MARGIN:
                f.write("%.6f,%.6f,%.1f\n" % (lon, lat, elev))
    vrt = os.path.join(work, "elev_pts.vrt")
    with open(vrt, "w", encoding="utf-8") as f:
        f.write('<OGRVRTDataSource><OGRVRTLayer name="elev_pts"><SrcDataSource>%s</SrcDataSource>'
                '<GeometryType>wkbPoint</GeometryType><LayerSRS>WGS84</LayerSRS>'
                '<GeometryField encoding="PointFromColumns" x="x" y="y" z="z"/></OGRVRTLayer>'
                '</OGRVRTDataSource>\n' % pts)
    tif = os.path.join(work, "elev.tif")
    asc = os.path.join(work, "elev.asc")
    n_lat, n_lon = (NORTH - SOUTH) * PER_DEG, (EAST - WEST) * PER_DEG
    run(["gdal_grid", "-q", "-zfield", "z", "-a", "invdist:power=2.0:smoothing=0.05", "-ot", "Int16",
         "-txe", str(WEST), str(EAST), "-tye", str(NORTH), str(SOUTH), "-outsize", str(n_lon), str(n_lat),
         "-l", "elev_pts", vrt, tif])
    run(["gdal_translate", "-q", "-of", "AAIGrid", tif, asc])
    return asc


def read_asc(path):
    hdr, rows = {}, []
    with open(path, encoding="utf-8") as f:
        for _ in range(5):
            k, v = f.readline().split()
            hdr[k.lower()] = float(v)
        line = f.readline()
        if line.split()[0].lower() == "nodata_value":
            line = f.readline()
        while line:
            if line.strip():
                rows.append([int(round(float(x))) for x in line.split()])
            line = f.readline()
    return hdr, rows


def elev_at(hdr, rows, lat, lon):
    """The grid's sample holding the point, found in whole database units as tdbgen stores it."""
    cell = UNITS_PER_DEG // PER_DEG
    c = (round(lon * UNITS_PER_DEG) - round(hdr["xllcorner"] * UNITS_PER_DEG)) // cell
    r = (round(lat * UNITS_PER_DEG) - round(hdr["yllcorner"] * UNITS_PER_DEG)) // cell
    return rows[len(rows) - 1 - r][c]


def obstacles(hdr, rows):
    """Synthetic towers: a 9 x 9 pattern a quarter of a degree apart around the centre, with a
    few taller ones, each standing on the terrain below it."""
    out = []
    for i in range(9):
        for j in range(9):
            lat = CENTRE[0] - 1.0 + 0.25 * i + 0.01 * ((i * 7 + j * 3) % 5)
            lon = CENTRE[1] - 1.0 + 0.25 * j + 0.01 * ((i * 3 + j * 5) % 7)
            agl = 60 + 15 * ((i * 5 + j * 11) % 13)
            if (i + 2 * j) % 17 == 0:
                agl = 500
            out.append((lat, lon, elev_at(hdr, rows, lat, lon) + agl, agl, 1 if agl >= 100 else 0))
    return out


def airport_grids(airports):
    out = []
    half = APT_DIM // 2
    for ident, rgn, lat, lon, elev in airports:
        key = ident + rgn
        if len(key) != 6 or abs(lat - CENTRE[0]) > APT_REACH or abs(lon - CENTRE[1]) > APT_REACH:
            continue
        south = (round(lat * APT_PER_DEG) - half) * (UNITS_PER_DEG // APT_PER_DEG)
        west = (round(lon * APT_PER_DEG) - half) * (UNITS_PER_DEG // APT_PER_DEG)
        out.append((key, south, west, UNITS_PER_DEG // APT_PER_DEG, APT_DIM, APT_DIM, 0, int(round(elev))))
    return sorted(out)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    tdbgen, src_tsv, synth_json, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    work = os.path.join(out_dir, "work")
    os.makedirs(work, exist_ok=True)
    airports = read_airports(src_tsv, synth_json)
    asc = make_grid(airports, work)
    hdr, rows = read_asc(asc)
    obst = os.path.join(work, "obstacles.tsv")
    with open(obst, "w", encoding="utf-8") as f:
        for o in obstacles(hdr, rows):
            f.write("%.6f\t%.6f\t%d\t%d\t%d\n" % o)
    apts = os.path.join(work, "airports.tsv")
    with open(apts, "w", encoding="utf-8") as f:
        for a in airport_grids(airports):
            f.write("%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n" % a)
    run([tdbgen, "terrain", asc, os.path.join(out_dir, "terrain.tdb"), "1"] + header("DEMO-TERRAIN"))
    run([tdbgen, "obstacles", obst, os.path.join(out_dir, "terrain.odb")] +
        header("DEMO-OBSTACLE") + ["--last", PERIOD[1]])
    run([tdbgen, "airports", apts, os.path.join(out_dir, "terrain.adb"), str(APT_RANGE_HALF_NM),
         str(UNITS_PER_DEG // APT_PER_DEG)] + header("DEMO-AIRPORT-TERRAIN"))


if __name__ == "__main__":
    main()
