// Coordinates of the terrain databases: semicircles to database units, longitude sums and
// differences wrapped into one circle, and floor-snapping to a spacing.
#include "tdb_taws.h"

namespace {

int32_t wrap_lon(int64_t v) {
  if (v < -TDB_LON_HALF) {
    v += TDB_LON_CIRCLE;
  } else if (v >= TDB_LON_HALF) {
    v -= TDB_LON_CIRCLE;
  }
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t tdb_semi_to_tdb(int32_t semi) {
  if (semi > 2147472001) return TDB_LON_HALF;
  if (semi < -2147472000) return -TDB_LON_HALF;
  return semi >> 1;
}

int32_t tdb_lon_add(int32_t a, int32_t b) { return wrap_lon(static_cast<int64_t>(a) + b); }

int32_t tdb_lon_diff(int32_t a, int32_t b) { return wrap_lon(static_cast<int64_t>(a) - b); }

int32_t tdb_snap(int32_t v, uint32_t spacing) {
  if (spacing == 0) return 0;
  const int64_t s = spacing;
  int64_t q = v / s;
  if (v % s != 0 && v < 0) --q;
  return static_cast<int32_t>(q * s);
}

void tdb_snap_pt(int32_t* lat, int32_t* lon, uint32_t spc_lat, uint32_t spc_lon) {
  if (spc_lat == 0 || spc_lon == 0) {
    *lat = *lon = 0;
    return;
  }
  *lat = tdb_snap(*lat, spc_lat);
  *lon = tdb_snap(*lon, spc_lon);
}
