// The proximity task's airspace module: the enable table of the airspace alert settings, the
// scanline test of an airspace's outline and the airspaces containing a point. Positions are
// 2^18 units to the circle; the aviation database stores airspaces at 2^22, shifted here by 4.
#include "prx_sua.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adb_map.h"
#include "prx.h"
#include "tsk_usr.h"

namespace {

constexpr int32_t LAT_S = -0x10000, LAT_N = 0xFFFF, LON_W = -0x20000, LON_E = 0x1FFFF, CIRCLE = 0x40000;
constexpr uint32_t TYPE_ALWAYS = 20, NO_TYPE = 32, KIND_CENTRE_ONLY = 1, BATCH = 15;
// Crossings of one scanline kept at most: an outline with more is cut there (an even count).
constexpr uint32_t CROSS_MAX = 256;
// Outline points read at most (the reader's guard against a damaged run).
constexpr uint32_t PTS_MAX = 65536;
constexpr double UNITS_PER_RAD = CIRCLE / (2 * M_PI);

uint8_t g_enable[PRX_SUA_TYPES];

struct rgn_lock {
  bool held;
  rgn_lock() : held(prx_rgn && tsk_usr_reserve_smphr(PRX_SMPHR_RGN, PRX_SMPHR_RGN_MS) == 0) {}
  ~rgn_lock() {
    if (held) tsk_usr_release_smphr(PRX_SMPHR_RGN);
  }
};

int32_t wrap_lon(int64_t v) {
  while (v < LON_W) v += CIRCLE;
  while (v > LON_E) v -= CIRCLE;
  return static_cast<int32_t>(v);
}

int32_t round_away(float v) { return static_cast<int32_t>(v < 0 ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f)); }

int32_t snap(int32_t v) {
  const int32_t q = v / ADB_SUA_CELL - (v % ADB_SUA_CELL < 0 ? 1 : 0);
  return q * ADB_SUA_CELL;
}

bool crosses_date_line(const prx_sua_shape& s) { return s.east < s.west; }

bool box_holds(const prx_sua_shape& s, int32_t lat, int32_t lon) {
  if (lat < s.south || lat > s.north) return false;
  return crosses_date_line(s) ? (lon >= s.west || lon <= s.east) : (lon >= s.west && lon <= s.east);
}

// The box's centre, with the longitude of a box across the date line taken past it.
void box_centre(const prx_sua_shape& s, int64_t* lat, int64_t* lon) {
  *lat = (int64_t{s.south} + s.north) / 2;
  const int64_t east = crosses_date_line(s) ? int64_t{s.east} + CIRCLE : s.east;
  *lon = (int64_t{s.west} + east) / 2;
}

// True when box b lies strictly inside box a (latitudes and longitudes unwrapped by a's west).
bool strictly_inside(const prx_sua_shape& b, const prx_sua_shape& a) {
  auto unwrap = [&a](int32_t lon) { return lon < a.west ? int64_t{lon} + CIRCLE : int64_t{lon}; };
  const int64_t aw = a.west, ae = unwrap(a.east), bw = unwrap(b.west), be = unwrap(b.east);
  return b.south > a.south && b.north < a.north && bw > aw && be < ae && bw <= be;
}

bool contains_box(const prx_sua_shape& a, const prx_sua_shape& b) {
  return b.south >= a.south && b.north <= a.north && box_holds(a, b.south, b.west) && box_holds(a, b.north, b.east);
}

}  // namespace

extern "C" void prx_sua_enable_tbl(const uint8_t* cfg8, uint8_t* tbl32) {
  for (uint32_t t = 0; t < PRX_SUA_TYPES; ++t) {
    const uint8_t g = adb_sua_get_grp(t) & 7;
    tbl32[t] = cfg8[g];
  }
  tbl32[TYPE_ALWAYS] = 1;
}

extern "C" void prx_sua_rebuild_enable(void) {
  uint8_t cfg[8] = {};
  {
    rgn_lock lk;
    if (lk.held) memcpy(cfg, prx_rgn->sua_alert_cfg, sizeof cfg);
  }
  prx_sua_enable_tbl(cfg, g_enable);
}

extern "C" const uint8_t* prx_sua_enable(void) { return g_enable; }

extern "C" bool prx_sua_get_shape(uint32_t a, prx_sua_shape* out) {
  *out = {CIRCLE, CIRCLE, CIRCLE, CIRCLE, NO_TYPE, 0, CIRCLE, CIRCLE, ADB_MAP_NO_OFST};
  adb_sua_rec r{};
  adb_sua_get_rec(a, &r);
  if (r.cls >= NO_TYPE || r.lat1 >= ADB_MAP_NO_GRID << 4) return false;
  int32_t lat = 0, lon = 0;
  uint32_t ofst = ADB_MAP_NO_OFST;
  adb_sua_get_start(a, &lat, &lon, &ofst);
  if (ofst == ADB_MAP_NO_OFST) return false;
  *out = {r.lat1 >> 4, r.lon1 >> 4, r.lat2 >> 4, r.lon2 >> 4, r.cls, r.field2, lat, lon, ofst};
  return true;
}

extern "C" uint32_t prx_sua_scan(const prx_sua_shape& s, int32_t lat, const int32_t* lons, uint32_t n) {
  if (s.ofst == ADB_MAP_NO_OFST || n == 0) return PRX_SUA_NONE;
  const bool dl = crosses_date_line(s);
  int32_t cross[CROSS_MAX];
  uint32_t nc = 0;
  // The outline in stored units; each vertex is shifted to position units before use.
  int64_t cur_lat = s.start_lat, cur_lon = s.start_lon;
  const int32_t s_lat = static_cast<int32_t>(cur_lat >> 4), s_lon = wrap_lon(cur_lon >> 4);
  int32_t p_lat = s_lat, p_lon = s_lon;
  // One edge: where it meets the scanline, when it passes from one side to the other.
  auto edge = [&](int32_t q_lat, int32_t q_lon) {
    if (((p_lat < lat && q_lat >= lat) || (p_lat > lat && q_lat <= lat)) && nc < CROSS_MAX) {
      const int32_t dlon = wrap_lon(int64_t{q_lon} - p_lon), dlat = q_lat - p_lat;
      int32_t x = p_lon;
      if (dlat != 0) {
        const float k = static_cast<float>(dlon) / static_cast<float>(dlat);
        x = wrap_lon(int64_t{p_lon} + round_away(static_cast<float>(lat - p_lat) * k));
      }
      if (dl && x < 0) x += CIRCLE;
      cross[nc++] = x;
    }
    p_lat = q_lat;
    p_lon = q_lon;
  };
  uint32_t ofst = s.ofst;
  for (uint32_t read = 0; read < PTS_MAX;) {
    int32_t dla[BATCH], dlo[BATCH];
    uint32_t cnt = 0;
    uint8_t more = 0;
    adb_sua_read_pts_skip(&ofst, BATCH, dla, dlo, &cnt, &more);
    for (uint32_t i = 0; i < cnt && i < BATCH; ++i) {
      cur_lat += dla[i];
      cur_lon += dlo[i];
      edge(static_cast<int32_t>(cur_lat >> 4), wrap_lon(cur_lon >> 4));
    }
    read += cnt;
    if (cnt == 0 || more != 1) break;
  }
  // The stored outline ends at its last vertex: the boundary closes back to the start.
  if (p_lat != s_lat || p_lon != s_lon) edge(s_lat, s_lon);
  std::sort(cross, cross + nc);
  nc &= ~1u;
  for (uint32_t t = 0; t < n && t < PRX_SUA_TESTS; ++t) {
    int32_t x = lons[t];
    if (dl && x < 0) x += CIRCLE;
    for (uint32_t i = 0; i < nc; i += 2)
      if (x >= cross[i] && x <= cross[i + 1]) return t;
  }
  return PRX_SUA_NONE;
}

extern "C" void prx_sua_posn_units(double lat, double lon, int32_t* out) {
  const double la = std::floor(lat * UNITS_PER_RAD), lo = std::floor(lon * UNITS_PER_RAD);
  out[0] = static_cast<int32_t>(std::clamp(std::isfinite(la) ? la : 0.0, double{LAT_S}, double{LAT_N}));
  out[1] = wrap_lon(static_cast<int64_t>(std::isfinite(lo) ? std::fmod(lo, double{CIRCLE}) : 0.0));
}

extern "C" void prx_sua_at_point(const uint8_t* cfg8, const float* posn, uint32_t* id) {
  *id = ADB_MAP_NO_ID;
  uint8_t tbl[PRX_SUA_TYPES];
  prx_sua_enable_tbl(cfg8, tbl);
  int32_t p[2];
  prx_sua_posn_units(posn[0], posn[1], p);
  const double cos_lat = std::cos(static_cast<double>(posn[0]));
  rgn_lock lk;
  if (!lk.held) return;
  for (uint32_t& v : prx_rgn->inside_sua_ids) v = ADB_MAP_NO_ID;
  const int32_t cell_lon = snap(p[1]);
  int32_t span = 0;
  uint32_t count = 0, first = ADB_MAP_NO_FIRST;
  adb_sua_grid_find(snap(p[0]), cell_lon, cell_lon, &span, &count, &first);
  if (first == ADB_MAP_NO_FIRST) return;
  uint32_t found = 0;
  prx_sua_shape best{};
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t a = adb_sua_get_id(first + i);
    prx_sua_shape s;
    if (a == ADB_MAP_NO_ID || !prx_sua_get_shape(a, &s) || !tbl[s.type] || s.kind == KIND_CENTRE_ONLY) continue;
    if (!box_holds(s, p[0], p[1]) || prx_sua_scan(s, p[0], &p[1], 1) != 0) continue;
    if (found < PRX_SUA_AT_POINT_MAX) prx_rgn->inside_sua_ids[found] = a;
    ++found;
    bool take = found == 1;
    if (!take && strictly_inside(s, best)) {
      take = true;
    } else if (!take && !contains_box(best, s) && !contains_box(s, best)) {
      // The nearer box centre (coordinates divided by 4, longitudes scaled by the latitude).
      auto d2 = [&](const prx_sua_shape& b) {
        int64_t clat, clon;
        box_centre(b, &clat, &clon);
        const double dy = static_cast<double>((clat - p[0]) / 4);
        const double dx = static_cast<double>(wrap_lon(clon - p[1]) / 4) * cos_lat;
        return dx * dx + dy * dy;
      };
      take = d2(s) < d2(best);
    }
    if (take) {
      best = s;
      *id = a;
    }
  }
}
