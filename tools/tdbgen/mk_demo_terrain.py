#!/usr/bin/python3
"""Makes the demo data card's terrain, obstacle and airport-terrain databases ("terrain.tdb",
"terrain.odb", "terrain.adb"; DEMO DATA - NOT FOR NAVIGATION) around 39 N 95 W.

The terrain is gdal_grid's inverse-distance interpolation of the field elevations of the public
airports the demo aviation database was made from (its source list, avtn_db.bin.src.tsv) and of
its synthetic airports, with the samples over water (the sea and lakes of GMT's low-resolution
GSHHG shorelines, Debian's gmt and gmt-gshhg-low) set to no data; the demo area lies wholly on
land, so none are. The obstacles are synthetic towers on a
fixed pattern, standing on that terrain. Airports near 39 N 95 W get flat airport-terrain grids at
their field elevation, keyed by identifier and region code as the aviation database has them.
Everything is deterministic: the same inputs give the same bytes.

Usage: mk_demo_terrain.py TDBGEN SRC_TSV SYNTH_JSON OUT_DIR
       mk_demo_terrain.py --mask-water GRID.asc OUT.asc
           (the land mask step alone, on any grid of whole arc seconds)
"""
import csv
import json
import os
import shutil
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


def land_mask(hdr, work):
    """1 for each sample whose centre is on land, 0 over water, row by row from the north: GMT's
    grdlandmask on the low-resolution GSHHG shorelines, pixel-registered like the grid (whose
    samples are cells from its lower left corner)."""
    if shutil.which("gmt") is None:
        sys.exit("mk_demo_terrain.py: gmt is missing (Debian's gmt and gmt-gshhg-low; tools/install-deps.sh)")
    sec = round(hdr["cellsize"] * 3600)
    if sec <= 0 or abs(sec / 3600 - hdr["cellsize"]) > 1e-9:
        sys.exit("mk_demo_terrain.py: the grid's spacing is not a whole number of arc seconds")
    ncols, nrows = int(hdr["ncols"]), int(hdr["nrows"])
    west, south = hdr["xllcorner"], hdr["yllcorner"]
    box = "%.10g/%.10g/%.10g/%.10g" % (west, west + ncols * sec / 3600, south, south + nrows * sec / 3600)
    nc = os.path.join(work, "land_mask.nc")
    subprocess.run(["gmt", "grdlandmask", "-R" + box, "-I%ds" % sec, "-r", "-Dl", "-G" + nc], check=True, cwd=work)
    out = subprocess.run(["gmt", "grd2xyz", nc, "-ZTLa"], check=True, cwd=work, stdout=subprocess.PIPE, text=True)
    flags = [int(float(v)) for v in out.stdout.split()]
    if len(flags) != ncols * nrows:
        sys.exit("mk_demo_terrain.py: grdlandmask gave %d samples for %d x %d" % (len(flags), ncols, nrows))
    return [flags[r * ncols:(r + 1) * ncols] for r in range(nrows)]


def mask_water(asc_in, asc_out, work):
    """Writes the ESRI ASCII grid again with its samples over water set to its no-data value
    (tdbgen's -32768 when it names none); returns how many were set."""
    with open(asc_in, encoding="utf-8") as f:
        head = [f.readline() for _ in range(5)]
    hdr, rows = read_asc(asc_in)
    nodata = int(hdr.get("nodata_value", -32768))
    land = land_mask(hdr, work)
    if len(rows) != len(land) or any(len(r) != len(m) for r, m in zip(rows, land)):
        sys.exit("mk_demo_terrain.py: %s is not %d x %d samples" % (asc_in, len(land[0]), len(land)))
    masked = 0
    with open(asc_out, "w", encoding="utf-8") as f:
        f.writelines(head)
        f.write("NODATA_value %d\n" % nodata)
        for row, mask in zip(rows, land):
            masked += mask.count(0)
            f.write(" ".join(str(v if m else nodata) for v, m in zip(row, mask)) + "\n")
    return masked


def read_asc(path):
    hdr, rows = {}, []
    with open(path, encoding="utf-8") as f:
        for _ in range(5):
            k, v = f.readline().split()
            hdr[k.lower()] = float(v)
        line = f.readline()
        if line.split()[0].lower() == "nodata_value":
            hdr["nodata_value"] = float(line.split()[1])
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
    few taller ones, each standing on the terrain below it; none where the terrain has no data."""
    out = []
    for i in range(9):
        for j in range(9):
            lat = CENTRE[0] - 1.0 + 0.25 * i + 0.01 * ((i * 7 + j * 3) % 5)
            lon = CENTRE[1] - 1.0 + 0.25 * j + 0.01 * ((i * 3 + j * 5) % 7)
            agl = 60 + 15 * ((i * 5 + j * 11) % 13)
            if (i + 2 * j) % 17 == 0:
                agl = 500
            ground = elev_at(hdr, rows, lat, lon)
            if ground == int(hdr.get("nodata_value", -32768)):
                continue
            out.append((lat, lon, ground + agl, agl, 1 if agl >= 100 else 0))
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
    if len(sys.argv) == 4 and sys.argv[1] == "--mask-water":
        work = os.path.dirname(os.path.abspath(sys.argv[3]))
        print(mask_water(sys.argv[2], sys.argv[3], work))
        return
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    tdbgen, src_tsv, synth_json, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    work = os.path.join(out_dir, "work")
    os.makedirs(work, exist_ok=True)
    airports = read_airports(src_tsv, synth_json)
    asc = os.path.join(work, "elev_land.asc")
    mask_water(make_grid(airports, work), asc, work)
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
