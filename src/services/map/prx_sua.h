// The proximity task's airspace module: the per-type enable table of the airspace alert
// settings, the scanline test of a point against an airspace's outline, and the airspaces that
// contain a point, for the map's aviation layer.
#pragma once
#include <cstdint>

enum : uint32_t {
  PRX_SUA_TYPES = 32,
  PRX_SUA_AT_POINT_MAX = 25,
  PRX_SUA_TESTS = 5,            // test longitudes of one scanline test at most
  PRX_SUA_NONE = 5,             // no test longitude inside
};

// An airspace's box and outline start in position units (2^18 to the circle).
struct prx_sua_shape {
  int32_t south, west, north, east;
  uint8_t type;                 // airspace class; 32 without a record
  uint8_t kind;                 // the record's 2-bit shape field
  int32_t start_lat, start_lon;
  uint32_t ofst;                // outline offset (0xFFFFFF: none)
};

extern "C" {
// The enable table of eight group setting bytes: entry t is the setting of type t's group, entry
// 20 always 1.
void prx_sua_enable_tbl(const uint8_t* cfg8, uint8_t* tbl32);
// Rebuilds the task's table from the region's settings; an airspace published with a type
// enabled only now raises its alert anew.
void prx_sua_rebuild_enable(void);
void prx_sua_recheck_alerts(const uint8_t* old_tbl32);
// Forgets the lists, the published airspaces and the active alerts (a settings reload).
void prx_sua_reset(void);
// One tick of the proximity task: the near list, the ahead list, publishing and the alerts.
void prx_sua_tick(void);
const uint8_t* prx_sua_enable(void);
// The airspace's record; false (box 0x40000, type 32) without one.
bool prx_sua_get_shape(uint32_t a, prx_sua_shape* out);
// The index of the first of n test longitudes that lies inside the outline on latitude lat
// (position units), PRX_SUA_NONE for none.
uint32_t prx_sua_scan(const prx_sua_shape& s, int32_t lat, const int32_t* lons, uint32_t n);
// The position (radians) in position units: latitude clamped, longitude wrapped.
void prx_sua_posn_units(double lat, double lon, int32_t* out);
// The enabled airspaces that contain the point (radians), stored in inside_sua_ids under the
// region's semaphore in order of discovery (25 at most); *id the preferred one, 0x3FFFF none.
void prx_sua_at_point(const uint8_t* cfg8, const float* posn, uint32_t* id);
}
