// The terrain source of the running 3D terrain task: the data card's terrain database (region
// 10) through the task's own copy of its reader: the grid spacings of the layer-1 band under a
// position and the elevation at a position.
#include "m3d.h"
#include "tdb_taws.h"

namespace {

enum : uint32_t { MESH_LAYER = 1 };

bool tdb_tile(const int32_t* scir, int32_t* lat_step, int32_t* lon_step) {
  tdb_tile_hdr band{};
  if (tdb_find_tile(MESH_LAYER, tdb_semi_to_tdb(scir[0]), tdb_semi_to_tdb(scir[1]), &band) != TDB_OK) return false;
  *lat_step = static_cast<int32_t>(band.spc_lat);
  *lon_step = static_cast<int32_t>(band.spc_lon);
  return true;
}

// The elevation of the point itself (the quadrant under it decoded once for its neighbours).
int16_t tdb_elev(int32_t lat, int32_t lon) { return TDB_get_elev_point(lat, lon, nullptr); }

const m3d_terr_src TDB_SRC = {tdb_tile, tdb_elev};

}  // namespace

extern "C" const m3d_terr_src* m3d_tdb_src(void) { return &TDB_SRC; }
