// The aviation-database readers that only the map task links: waypoint positions as 16-bit
// coordinates, the map's waypoint classes and airport tests, the communication-centre (ARTCC)
// areas and the airspaces with their grids and shape encoding, the second communication-site
// table, the grid of highest elevations and the route-leg pseudo waypoints. Every reader reads
// flash region 6 in place and gives its default when the record is absent or unreadable.
#pragma once
#include <cstdint>

enum : uint32_t {
  ADB_MAP_NO_ID = 0x3FFFF,
  ADB_MAP_NO_OFST = 0xFFFFFF,
  ADB_MAP_NO_IDX = 0xFFFF,
  ADB_MAP_NO_FIRST = 0xFFFFFFFF,   // a grid search that found nothing
  ADB_MAP_NO_CLS = 32,             // the class of an airspace out of range
  // Element kinds of an airspace outline.
  ADB_SUA_END = 0,
  ADB_SUA_POINTS = 1,
  ADB_SUA_ARC2 = 2,
  ADB_SUA_ARC3 = 3,
  ADB_SUA_CIRCLE = 4,
};
enum : int32_t {
  ADB_MAP_NO_GRID = 0x40000,       // grid coordinate and airspace unit default
  ADB_MAP_NO_POSN16 = 0x7FFF,
  ADB_ACC_CELL = 3643,             // grid units per centre-grid cell
  ADB_SUA_CELL = 1457,             // grid units per airspace-grid cell
};

// A decoded airspace record: corners in airspace units (2^22 to the circle).
struct adb_sua_rec {
  int32_t lat1, lon1;              // first (south-west) corner
  int32_t lat2, lon2;              // second (north-east) corner
  uint16_t alt1, alt2;             // the two 10-bit altitude fields
  uint8_t flag1, flag2;            // their flags
  int32_t start_dlon;              // outline start's longitude offset from the first corner
  uint32_t outl_ofst;              // region offset of the outline
  uint8_t cls;                     // airspace class
  uint8_t field2;                  // the record's 2-bit field
};

// A circle of an outline: centre offset from the running position and radius (airspace units).
struct adb_sua_circle {
  int32_t dlat, dlon;
  uint16_t radius;
};

// An arc of an outline: centre offset, radius, direction bit and end offset from its start.
struct adb_sua_arc {
  int32_t dlat, dlon;
  uint16_t radius;
  uint8_t dir;
  int32_t end_dlat, end_dlon;
};

extern "C" {
// ---- waypoints and airports ----
void adb_wpt_get_posn16(uint32_t id, int16_t* out);
uint32_t adb_wpt_idx_to_id(uint32_t cls, uint32_t i);
uint32_t adb_wpt_cls_id(uint32_t cls, uint32_t i);
uint8_t adb_wpt_get_cls_map(uint32_t id);
bool adb_apt_meets_criteria(uint32_t id, uint8_t code, float min_len_m);
void adb_apt_get_rnwy_dspl(uint32_t apt, uint32_t rnwy, uint16_t* out);
bool adb_rte_leg_wpt_ok(uint32_t id);
// The size class of an airport by its longest runway: 2 above 8000 ft, 1 above 4900 ft, else 0.
uint8_t adb_apt_get_rnwy_class(uint32_t apt);

// ---- communication centres ----
uint32_t adb_acc_get_id(uint32_t i);
void adb_acc_get_start(uint32_t c, int32_t* lat, int32_t* lon, uint32_t* ofst);
void adb_acc_get_bounds(uint32_t c, int32_t* box);   // south, west, north, east
void adb_acc_get_freqs(uint32_t c, uint32_t* count, int32_t* first);
void adb_acc_read_pts(uint32_t* ofst, uint32_t n, int32_t* lats, int32_t* lons, uint32_t* count, uint8_t* more);
void adb_acc_grid_find(int32_t lat, int32_t lon_w, int32_t lon_e, int32_t* span, uint32_t* count, uint32_t* first);
uint32_t adb_acc_grid_row(int32_t lat);
uint32_t adb_acc_grid_cnt(void);

// ---- airspaces ----
void adb_sua_get_rec(uint32_t a, adb_sua_rec* out);
uint8_t adb_sua_get_style(uint32_t cls);
uint8_t adb_sua_get_grp(uint32_t cls);
void adb_sua_get_start(uint32_t a, int32_t* lat, int32_t* lon, uint32_t* ofst);
void adb_sua_get_first(uint32_t a, int32_t* lat, int32_t* lon, uint32_t* ofst, uint8_t* kind);
void adb_sua_read_pts(uint32_t* ofst, uint32_t n, int32_t* lats, int32_t* lons, uint32_t* count, uint8_t* more);
void adb_sua_read_pts_skip(uint32_t* ofst, uint32_t n, int32_t* lats, int32_t* lons, uint32_t* count,
                           uint8_t* more);
void adb_sua_read_circle(uint32_t* ofst, adb_sua_circle* out, uint8_t* kind);
void adb_sua_read_arc(uint32_t a, uint32_t* ofst, adb_sua_arc* out, uint8_t* kind);
uint32_t adb_sua_get_id(uint32_t i);
void adb_sua_grid_find(int32_t lat, int32_t lon_w, int32_t lon_e, int32_t* span, uint32_t* count, uint32_t* first);
uint32_t adb_sua_grid_row(int32_t lat);
uint32_t adb_sua_grid_cnt(void);

// ---- second communication-site table, height grid, grid scaling ----
bool adb_frq2_find_lat(int32_t lat_from, int32_t lat_to, uint32_t* first, uint32_t* last);
bool adb_grid_max_elev(int32_t row, int32_t first_col, uint32_t count, int16_t* out);
void adb_grid_cos_half_sin(float angle, float* cos_out, float* half_sin);
}
