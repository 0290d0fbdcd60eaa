# Writes the elevation grids of matplotlib's sample data as ESRI ASCII grids, northern row first:
#   npz_to_asc.py SAMPLE_DIR OUT_DIR
import os
import sys

import numpy as np

src, out = sys.argv[1], sys.argv[2]


def write(name, z, xll_deg, yll_deg, cell_deg):
    with open(os.path.join(out, name), "w") as f:
        f.write(f"ncols {z.shape[1]}\nnrows {z.shape[0]}\n")
        f.write(f"xllcorner {xll_deg:.12f}\nyllcorner {yll_deg:.12f}\ncellsize {cell_deg:.12f}\n")
        f.write("NODATA_value -32768\n")
        for row in z:
            f.write(" ".join(str(int(v)) for v in row) + "\n")


d = np.load(os.path.join(src, "jacksboro_fault_dem.npz"))
cell = 3 / 3600
xll = round(float(d["xmin"]) / cell) * cell
yll = round(min(float(d["ymin"]), float(d["ymax"])) / cell) * cell
write("jacksboro.asc", d["elevation"].astype(np.int32), xll, yll, cell)

d = np.load(os.path.join(src, "topobathy.npz"))
cell = 2 / 60
lat, lon = d["latitude"], d["longitude"]
z = np.rint(d["topo"]).astype(np.int32)
if lat[0] < lat[-1]:
    z = z[::-1]
xll = round((float(lon.min()) - 360) / cell) * cell
yll = round(float(lat.min()) / cell) * cell
write("topobathy.asc", z, xll, yll, cell)
