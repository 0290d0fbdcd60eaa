// Terrain heights and the camera of the 3D terrain. Rows of the grid run along latitude and
// columns along longitude, corner (0, 0) the south-west one; a position inside the grid takes the
// heights of its cell's four corners, each weighted by its distance from the diagonally opposite one.
#include "m3d_math.h"

#include <cmath>
#include <cstring>

#include "mth.h"
#include "utl_posn.h"

namespace {

constexpr double EARTH_RADIUS_M = 6378137.0;
constexpr int32_t LAST_CELL = M3D_GRID - 2;

int32_t rd_i32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
int16_t rd_i16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

int32_t lat_at(const uint8_t* r, uint32_t i) { return rd_i32(r + M3D_OFS_POSNS + 8 * i); }
int32_t lon_at(const uint8_t* r, uint32_t i) { return rd_i32(r + M3D_OFS_POSNS + 8 * i + 4); }
float height_at(const uint8_t* r, uint32_t i) { return float(rd_i16(r + M3D_OFS_HEIGHTS + 2 * i)); }

// The cell index of an offset into the grid: the last cell for a position on its far edge.
int32_t cell_of(int64_t offset, int64_t step) {
  const int64_t i = offset / step;
  return int32_t(i > LAST_CELL ? LAST_CELL : i);
}

}  // namespace

extern "C" float m3d_terrain_height(const uint8_t* region, double lat, double lon) {
  if (!region) return 0;
  int32_t sc[2];
  geo_posn_rad_to_scir(sc, lat, lon);
  const int64_t lat0 = lat_at(region, 0), lon0 = lon_at(region, 0);
  const int64_t lat1 = lat_at(region, M3D_POINTS - 1), lon1 = lon_at(region, M3D_POINTS - 1);
  if (lat0 == lat1 || lon0 == lon1 || sc[0] < lat0 || sc[0] > lat1 || sc[1] < lon0 || sc[1] > lon1) return 0;
  const int64_t dlat = (lat1 - lat0) / (M3D_GRID - 1), dlon = (lon1 - lon0) / (M3D_GRID - 1);
  if (dlat == 0 || dlon == 0) return 0;  // a grid narrower than its cells
  const int32_t row = cell_of(sc[0] - lat0, dlat), col = cell_of(sc[1] - lon0, dlon);
  const uint32_t i00 = uint32_t(row) * M3D_GRID + uint32_t(col), i01 = i00 + 1, i10 = i00 + M3D_GRID, i11 = i10 + 1;
  auto weight = [&](uint32_t i) {
    return std::fabs(float(sc[0] - lat_at(region, i)) / float(dlat)) *
           std::fabs(float(sc[1] - lon_at(region, i)) / float(dlon));
  };
  return height_at(region, i00) * weight(i11) + height_at(region, i01) * weight(i10) +
         height_at(region, i10) * weight(i01) + height_at(region, i11) * weight(i00);
}

extern "C" void m3d_set_camera(m3d_camera* cam, double lat, double lon, float alt, float heading, float roll,
                               float pitch) {
  if (!cam) return;
  cam->lat = lat;
  cam->lon = lon;
  int32_t sc[2];
  geo_posn_rad_to_scir(sc, lat, lon);
  cam->lat_sc = sc[0];
  cam->lon_sc = sc[1];
  cam->alt = alt;
  cam->heading = heading;
  cam->roll = roll;
  cam->pitch = pitch;
  const double r = double(alt) + EARTH_RADIUS_M;
  const double v[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
  cam->eye[0] = v[1] * r;
  cam->eye[1] = v[2] * r;
  cam->eye[2] = v[0] * r;
}
