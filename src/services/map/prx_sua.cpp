// The proximity task's airspace module: the enable table of the airspace alert settings, the
// scanline test of an airspace's outline and the airspaces containing a point. Positions are
// 2^18 units to the circle; the aviation database stores airspaces at 2^22, shifted here by 4.
#include "prx_sua.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adb_map.h"
#include "adb_sua.h"
#include "nav_geo.h"
#include "prx.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

// A quarter circle is 65536 units, so latitudes run from -65536 to 65535 and longitudes from
// -131072 to 131071. The upper ends are one unit short of 90 and 180 degrees, which gives the date
// line a single value, -131072.
constexpr int32_t LAT_S = -0x10000, LAT_N = 0xFFFF, LON_W = -0x20000, LON_E = 0x1FFFF, CIRCLE = 0x40000;
constexpr uint32_t TYPE_ALWAYS = 20, NO_TYPE = 32, KIND_CENTRE_ONLY = 1, BATCH = 15;
// Crossings of one scanline kept at most: an outline with more is cut there (an even count).
constexpr uint32_t CROSS_MAX = 256;
// Outline points read at most (the reader's guard against a damaged run).
constexpr uint32_t PTS_MAX = 65536;
constexpr double UNITS_PER_RAD = CIRCLE / (2 * M_PI);

// One enable byte per airspace type, zero until prx_sua_rebuild_enable first runs; publish raises
// no alert for a type whose byte is zero.
uint8_t g_enable[PRX_SUA_TYPES];

// Scoped hold on the shared region. The constructor can fail, on a null region or a semaphore not
// obtained in time, so callers must test held before they touch prx_rgn.
struct rgn_lock {
  bool held;
  rgn_lock() : held(prx_rgn && tsk_usr_reserve_smphr(PRX_SMPHR_RGN, PRX_SMPHR_RGN_MS) == 0) {}
  ~rgn_lock() {
    if (held) tsk_usr_release_smphr(PRX_SMPHR_RGN);
  }
};

// Brings a longitude back into range one turn at a time, so inputs should be only a few turns out.
// 131072 becomes -131072.
int32_t wrap_lon(int64_t v) {
  while (v < LON_W) v += CIRCLE;
  while (v > LON_E) v -= CIRCLE;
  return static_cast<int32_t>(v);
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int32_t round_away(float v) { return static_cast<int32_t>(v < 0 ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f)); }

// Rounds down to a cell's south or west edge. Division truncates toward zero, so a negative value
// with a remainder needs one cell less: -1 belongs to the cell starting at -ADB_SUA_CELL, not at
// 0.
int32_t snap(int32_t v) {
  const int32_t q = v / ADB_SUA_CELL - (v % ADB_SUA_CELL < 0 ? 1 : 0);
  return q * ADB_SUA_CELL;
}

bool crosses_date_line(const prx_sua_shape& s) { return s.east < s.west; }

// Edges count as inside. A box across the date line has west above east, so a longitude needs to
// satisfy only one of the two limits.
bool box_holds(const prx_sua_shape& s, int32_t lat, int32_t lon) {
  if (lat < s.south || lat > s.north) return false;
  return crosses_date_line(s) ? (lon >= s.west || lon <= s.east) : (lon >= s.west && lon <= s.east);
}

// The box's centre, with the longitude of a box across the date line taken past it.
void box_centre(const prx_sua_shape& s, int64_t* lat, int64_t* lon) {
  *lat = (int64_t{s.south} + s.north) / 2;
  // With west 131000 and east -131000, east is taken as 131144 and the centre as 131072. The
  // result may lie past the longitude range, so callers must wrap differences taken from it.
  const int64_t east = crosses_date_line(s) ? int64_t{s.east} + CIRCLE : s.east;
  *lon = (int64_t{s.west} + east) / 2;
}

// True when box b lies strictly inside box a (latitudes and longitudes unwrapped by a's west).
bool strictly_inside(const prx_sua_shape& b, const prx_sua_shape& a) {
  auto unwrap = [&a](int32_t lon) { return lon < a.west ? int64_t{lon} + CIRCLE : int64_t{lon}; };
  const int64_t aw = a.west, ae = unwrap(a.east), bw = unwrap(b.west), be = unwrap(b.east);
  // A shared edge is enough to fail. The last term rejects a box b whose east end unwraps to
  // before its west end, meaning that it runs across a's west edge.
  return b.south > a.south && b.north < a.north && bw > aw && be < ae && bw <= be;
}

// Tests two opposite corners with edges included, so equal boxes contain each other.
bool contains_box(const prx_sua_shape& a, const prx_sua_shape& b) {
  return b.south >= a.south && b.north <= a.north && box_holds(a, b.south, b.west) && box_holds(a, b.north, b.east);
}

}  // namespace

// Expands eight group settings into one byte per type. The mask keeps the group index within the
// eight bytes of cfg8.
extern "C" void prx_sua_enable_tbl(const uint8_t* cfg8, uint8_t* tbl32) {
  for (uint32_t t = 0; t < PRX_SUA_TYPES; ++t) {
    const uint8_t g = adb_sua_get_grp(t) & 7;
    tbl32[t] = cfg8[g];
  }
  // Must follow the loop, which has just written this type's entry from its group setting.
  tbl32[TYPE_ALWAYS] = 1;
}

// The inner scope gives the region back before alerts are raised. If the lock is not obtained, cfg
// stays zero and only type 20 ends up enabled.
extern "C" void prx_sua_rebuild_enable(void) {
  uint8_t cfg[8] = {};
  {
    rgn_lock lk;
    if (lk.held) memcpy(cfg, prx_rgn->sua_alert_cfg, sizeof cfg);
  }
  uint8_t old[PRX_SUA_TYPES];
  // The old table has to be saved before g_enable is overwritten, because the recheck raises
  // alerts only for types that went from off to on.
  memcpy(old, g_enable, sizeof old);
  prx_sua_enable_tbl(cfg, g_enable);
  prx_sua_recheck_alerts(old);
}

extern "C" const uint8_t* prx_sua_enable(void) { return g_enable; }

// The output is first filled with out-of-range coordinates and no outline offset, so after a false
// return the box holds no position and prx_sua_scan finds nothing.
extern "C" bool prx_sua_get_shape(uint32_t a, prx_sua_shape* out) {
  *out = {CIRCLE, CIRCLE, CIRCLE, CIRCLE, NO_TYPE, 0, CIRCLE, CIRCLE, ADB_MAP_NO_OFST};
  adb_sua_rec r{};
  adb_sua_get_rec(a, &r);
  // The position is still in stored units here, hence the marker shifted up by 4. The class must
  // be below 32 because it later indexes the enable table.
  if (r.cls >= NO_TYPE || r.lat1 >= ADB_MAP_NO_GRID << 4) return false;
  int32_t lat = 0, lon = 0;
  uint32_t ofst = ADB_MAP_NO_OFST;
  // Unlike the box, the start point stays in stored units: prx_sua_scan adds the outline's stored
  // deltas to it.
  adb_sua_get_start(a, &lat, &lon, &ofst);
  if (ofst == ADB_MAP_NO_OFST) return false;
  *out = {r.lat1 >> 4, r.lon1 >> 4, r.lat2 >> 4, r.lon2 >> 4, r.cls, r.field2, lat, lon, ofst};
  return true;
}

// Even-odd test along one latitude: collects where the outline crosses it, sorts the crossings and
// looks for each test longitude between a pair. Returns the index of the first longitude inside,
// so the order of lons is a priority; with a single longitude, 0 means inside.
extern "C" uint32_t prx_sua_scan(const prx_sua_shape& s, int32_t lat, const int32_t* lons, uint32_t n) {
  if (s.ofst == ADB_MAP_NO_OFST || n == 0) return PRX_SUA_NONE;
  // For an outline across the date line, negative longitudes are raised by a full circle,
  // crossings and test points alike. -131000 becomes 131144 and sorts after 131000, which keeps
  // the pairs in west to east order.
  const bool dl = crosses_date_line(s);
  int32_t cross[CROSS_MAX];
  uint32_t nc = 0;
  // The outline in stored units; each vertex is shifted to position units before use.
  int64_t cur_lat = s.start_lat, cur_lon = s.start_lon;
  const int32_t s_lat = static_cast<int32_t>(cur_lat >> 4), s_lon = wrap_lon(cur_lon >> 4);
  int32_t p_lat = s_lat, p_lon = s_lon;
  // One edge: where it meets the scanline, when it passes from one side to the other.
  auto edge = [&](int32_t q_lat, int32_t q_lon) {
    // An edge arriving on the scanline counts and one leaving it does not, so a boundary passing
    // through a vertex there is counted once: with latitudes 90, 100, 110 and a scanline at 100,
    // only the first edge adds a crossing.
    if (((p_lat < lat && q_lat >= lat) || (p_lat > lat && q_lat <= lat)) && nc < CROSS_MAX) {
      // Wrapping the difference makes the edge take the short way round when its ends lie on both
      // sides of the date line.
      const int32_t dlon = wrap_lon(int64_t{q_lon} - p_lon), dlat = q_lat - p_lat;
      int32_t x = p_lon;
      if (dlat != 0) {
        const float k = static_cast<float>(dlon) / static_cast<float>(dlat);
        // Linear interpolation along the edge: from (100, 1000) to (110, 1020) the slope is 2, so
        // latitude 105 is met at longitude 1010.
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
      // Deltas are summed at the stored scale and shifted afterwards. Sixteen deltas of 1 make one
      // position unit; shifted one by one they would all vanish.
      cur_lat += dla[i];
      cur_lon += dlo[i];
      edge(static_cast<int32_t>(cur_lat >> 4), wrap_lon(cur_lon >> 4));
    }
    read += cnt;
    // An empty batch ends the loop even if more is set, since read would otherwise stop advancing.
    if (cnt == 0 || more != 1) break;
  }
  // The stored outline ends at its last vertex: the boundary closes back to the start.
  if (p_lat != s_lat || p_lon != s_lon) edge(s_lat, s_lon);
  std::sort(cross, cross + nc);
  // Drops an unpaired last crossing, so that reading cross[i + 1] below stays within the crossings
  // collected.
  nc &= ~1u;
  for (uint32_t t = 0; t < n && t < PRX_SUA_TESTS; ++t) {
    int32_t x = lons[t];
    if (dl && x < 0) x += CIRCLE;
    for (uint32_t i = 0; i < nc; i += 2)
      if (x >= cross[i] && x <= cross[i + 1]) return t;
  }
  return PRX_SUA_NONE;
}

// Takes radians and writes latitude, then longitude. Values are floored, non-finite ones become 0,
// and a latitude of pi/2 is clamped to 65535. The longitude is reduced by fmod first to keep the
// loops of wrap_lon short.
extern "C" void prx_sua_posn_units(double lat, double lon, int32_t* out) {
  const double la = std::floor(lat * UNITS_PER_RAD), lo = std::floor(lon * UNITS_PER_RAD);
  out[0] = static_cast<int32_t>(std::clamp(std::isfinite(la) ? la : 0.0, double{LAT_S}, double{LAT_N}));
  out[1] = wrap_lon(static_cast<int64_t>(std::isfinite(lo) ? std::fmod(lo, double{CIRCLE}) : 0.0));
}

// Fills the region's list of airspaces around the point and picks one of them for id. It filters
// with a table built from the caller's settings, not g_enable. Without the region lock, or with an
// empty cell, id stays at ADB_MAP_NO_ID.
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
  // A single point needs only its own cell, so the same snapped longitude serves as west and east
  // limit.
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
    // Counting goes on past the capacity of the list, so later airspaces still compete for id.
    ++found;
    bool take = found == 1;
    // An airspace strictly inside the current choice replaces it. If either box contains the other
    // in any other way the choice stands, and only boxes that overlap partly or not at all are
    // decided by distance.
    if (!take && strictly_inside(s, best)) {
      take = true;
    } else if (!take && !contains_box(best, s) && !contains_box(s, best)) {
      // The nearer box centre (coordinates divided by 4, longitudes scaled by the latitude).
      auto d2 = [&](const prx_sua_shape& b) {
        int64_t clat, clon;
        box_centre(b, &clat, &clon);
        const double dy = static_cast<double>((clat - p[0]) / 4);
        // Wrapping the difference handles a centre past the date line; the cosine makes east-west
        // units comparable with north-south ones.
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

// ---- the scans: near list, ahead list, published list and alerts ----

namespace {

constexpr uint32_t LIST_MAX = 20, ALERTS = 4;
// INNER and OUTER are latitude distances in position units, about 1.65 and 3.3 nautical miles.
// TURN_UNITS is in 16-bit angle units, where 364 is about 2 degrees.
constexpr int32_t INNER = 20, OUTER = 40, TURN_UNITS = 364;
// In metres and metres per second: 30 and 5 knots, half a nautical mile and ten nautical miles.
// One segment therefore holds exactly 20 fine steps, a ratio ahead_scan relies on.
constexpr float MOVING_MPS = 15.4332f, SLOW_MPS = 2.572222f, STEP_M = 926.0f, SEG_M = 18520.0f;
constexpr float GREAT_CIRCLE_M = 83336.0f, LOOK_S = 600.0f;
constexpr double TRK_UNITS = 10430.37835047043;
constexpr float RADIUS_MAX = 1e8f;   // an earth radius above this is none
// The alert tables are indexed by the published status: 0 inside, 1 near and ahead, 2 ahead, 3
// near. Their order must match the values publish assigns.
constexpr uint16_t ALERT_ID[ALERTS] = {2118, 2119, 2120, 2121};
constexpr const char* ALERT_NAME[ALERTS] = {"INSIDE ARSPC", "ARSPC NEAR", "ARSPC AHEAD", "ARSPC NEAR"};
constexpr const char* ALERT_MSG[ALERTS] = {"Inside airspace.", "Airspace near and ahead.",
                                           "Airspace ahead - less than 10 minutes.", "Airspace near - less than 2 nm."};
constexpr uint8_t ALERT_ATTR[14] = {3, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0xFF, 0xFF, 0, 0};
constexpr uint32_t ALERT_ATTR_OFST = 70;
// The level of the first test longitude found inside, by test latitude (rows) and longitude.
constexpr uint8_t LEVEL[5][5] = {{1, 2, 2, 3, 3}, {2, 2, 2, 3, 3}, {2, 2, 2, 3, 3}, {3, 3, 3, 3, 3}, {3, 3, 3, 3, 3}};

// Levels: 0 holds the position but is of the centre-only kind, 1 inside, 2 near, 3 touched by the
// outer test points only, 4 not touched. hold is the number of seconds the entry may stay near,
// counted from the list's time base.
struct near_ent {
  uint32_t id;
  uint8_t lvl, hold;
};
// secs is the time to entry counted from ahead_tb; trk is the track it was found on, in 16-bit
// angle units.
struct ahead_ent {
  uint32_t id;
  int16_t secs, trk;
};

// Carried from tick to tick. A near scan moves nl to prev and refills nl, ahead_scan refills al,
// and publish merges both into pub, which the next scans read back to steady their decisions.
// active and built, once set, last until prx_sua_reset.
struct sua_state {
  near_ent nl[LIST_MAX], prev[LIST_MAX];
  uint32_t nn, np, near_tb, prev_tb;
  ahead_ent al[LIST_MAX];
  uint32_t na, ahead_tb;
  prx_sua_list pub;             // the last published list
  bool active, changed, was_moving, prev_suppress, built, near_left;
  int16_t ref_trk;
  bool alert_on[ALERTS];
};
sua_state g_s;

// The set-up of one scan: band, position, longitude step, hold time.
struct scan_ctx {
  int32_t low, high, margin;
  int32_t lat, lon, step;
  uint8_t hold;
  uint32_t now;
};

// Tracks above pi become negative so that they fit 16 bits: 3*pi/2 gives about -16384.
int16_t trk16(float rad) {
  if (!std::isfinite(rad)) return 0;
  double r = rad;
  if (r > M_PI) r -= 2 * M_PI;
  return static_cast<int16_t>(static_cast<int32_t>(r * TRK_UNITS));
}

// The vertical band in hundreds of feet.
void band_of(const prx_task_state& t, float buffer, scan_ctx* c) {
  if (!t.alt_valid) {
    c->low = -120;
    c->high = 1000;
    c->margin = 0;
    return;
  }
  const double v = t.vert_acc, a = t.gps_alt, b = buffer;
  c->low = static_cast<int32_t>((a - (b + v)) * 0.032808);
  c->high = static_cast<int32_t>((a + (b + v)) * 0.032808 + 0.99);
  c->margin = static_cast<int32_t>(v * 0.032808 + 0.99);
}

// 20 units of longitude at the latitude: the cosine from a table of 512-unit steps.
int32_t lon_step(int32_t lat) {
  const int32_t al = std::abs(lat);
  // Close to the poles the cosine runs to zero, so fixed wide steps replace the division.
  if (al > 65494) return al < 65515 ? 0xFFFF : 0x1FFFF;
  const int32_t i = (al + 256) >> 9;
  const int32_t c = i < 128 ? static_cast<int32_t>(std::lround(128 * std::cos(i * 512 * 2 * M_PI / CIRCLE))) : 1;
  if (c <= 0) return 0x1FFFF;
  // Rounded 20 * 128 / c. At the equator c is 128 and the step 20; at 60 degrees c is 64 and the
  // step 40.
  return (c / 2 + 2560) / c;
}

// True when the longitude interval [w1, e1] meets [w2, e2] (either may cross the date line).
bool lons_meet(int32_t w1, int32_t e1, int32_t w2, int32_t e2) {
  auto span = [](int32_t w, int32_t e) { return e >= w ? int64_t{e} - w : int64_t{e} + CIRCLE - w; };
  auto holds = [&](int32_t w, int32_t e, int32_t x) {
    // The distance eastward from w, made non-negative. From 131000 to -131072 it is 72, which lies
    // within an arc ending at -131000 with its span of 144.
    const int64_t off = ((int64_t{x} - w) % CIRCLE + CIRCLE) % CIRCLE;
    return off <= span(w, e);
  };
  return holds(w1, e1, w2) || holds(w2, e2, w1);
}

bool box_meets(const prx_sua_shape& s, int32_t south, int32_t west, int32_t north, int32_t east) {
  return s.south <= north && s.north >= south && lons_meet(s.west, s.east, west, east);
}

// Calls visit(id) for every airspace of the grid cells of a box.
template <typename F>
void walk_cells(int32_t south, int32_t west, int32_t north, int32_t east, F visit) {
  int32_t w = snap(wrap_lon(west)), e = snap(wrap_lon(east));
  if (e < w) e += CIRCLE;
  for (int32_t lat = snap(south); lat <= north; lat += ADB_SUA_CELL) {
    for (int32_t lon = w, guard = 0; lon <= e && guard < 400; ++guard) {
      // The start is wrapped for the lookup and the row's end is moved by the same amount, which
      // keeps the remaining width unchanged.
      const int32_t lw = wrap_lon(lon), le = static_cast<int32_t>(e - (lon - lw));
      int32_t span = 0;
      uint32_t count = 0, first = ADB_MAP_NO_FIRST;
      adb_sua_grid_find(lat, lw, le, &span, &count, &first);
      if (span <= 0) break;
      for (uint32_t i = 0; i < count && first != ADB_MAP_NO_FIRST; ++i) visit(adb_sua_get_id(first + i));
      lon += span;
    }
  }
}

int32_t find_near(const near_ent* l, uint32_t n, uint32_t id) {
  for (uint32_t i = 0; i < n; ++i)
    if (l[i].id == id) return static_cast<int32_t>(i);
  return -1;
}
int32_t find_pub(uint32_t id) {
  for (int32_t i = 0; i < g_s.pub.count && i < static_cast<int32_t>(LIST_MAX); ++i)
    if (g_s.pub.id[i] == id) return i;
  return -1;
}

// Keeps nl sorted by rising level, with equal levels in order of arrival. A full list gives up its
// last entry to make room.
void near_insert(uint32_t id, uint8_t lvl, uint8_t hold) {
  if (g_s.nn == LIST_MAX) --g_s.nn;
  uint32_t at = 0;
  while (at < g_s.nn && g_s.nl[at].lvl <= lvl) ++at;
  if (at >= LIST_MAX) return;
  for (uint32_t i = g_s.nn; i > at; --i) g_s.nl[i] = g_s.nl[i - 1];
  g_s.nl[at] = {id, lvl, hold};
  ++g_s.nn;
}

// Same scheme as near_insert, sorted by seconds to entry.
void ahead_insert(uint32_t id, int16_t secs, int16_t trk) {
  if (g_s.na == LIST_MAX) --g_s.na;
  uint32_t at = 0;
  while (at < g_s.na && g_s.al[at].secs <= secs) ++at;
  for (uint32_t i = g_s.na; i > at; --i) g_s.al[i] = g_s.al[i - 1];
  g_s.al[at] = {id, secs, trk};
  ++g_s.na;
}

// The hold rule: an airspace near at the last scan stays near (level 2) while its hold lasts.
void apply_hold(uint32_t id, const scan_ctx& c, uint8_t* lvl, uint8_t* hold) {
  const int32_t p = find_near(g_s.prev, g_s.np, id);
  if (p < 0 || (g_s.prev[p].lvl != 1 && g_s.prev[p].lvl != 2)) return;
  // The remainder becomes the new hold against the new time base, so the deadline does not move: a
  // hold of 60 set at second 100 leaves 30 at second 130.
  const int64_t left = int64_t{g_s.prev[p].hold} + g_s.prev_tb - c.now;
  if (left > 0) {
    *lvl = 2;
    *hold = static_cast<uint8_t>(left > 255 ? 255 : left);
  }
}

// Gives one airspace its level and adds it to nl. It reads prev for hold and altitude margin, so
// restart_near must have run first.
void classify(uint32_t id, const scan_ctx& c) {
  if (id == ADB_MAP_NO_ID || find_near(g_s.nl, g_s.nn, id) >= 0) return;
  prx_sua_shape s;
  if (!prx_sua_get_shape(id, &s)) return;
  if (!box_meets(s, c.lat - OUTER, wrap_lon(c.lon - 2 * int64_t{c.step}), c.lat + OUTER,
                 wrap_lon(c.lon + 2 * int64_t{c.step})))
    return;
  adb_sua_rec r{};
  adb_sua_get_rec(id, &r);
  const int32_t p = find_near(g_s.prev, g_s.np, id);
  // An airspace already at level 0 to 2 gets the altitude band widened by the vertical accuracy,
  // so that altitude noise does not make it come and go.
  const int32_t gap = p >= 0 && g_s.prev[p].lvl < 3 ? c.margin : 0;
  if (!(int32_t{r.alt1} <= c.high + gap && int32_t{r.alt2} >= c.low - gap)) return;
  uint8_t lvl = 4, hold = c.hold;
  if (s.kind == KIND_CENTRE_ONLY) {
    if (c.lat >= s.south && c.lat <= s.north && prx_sua_scan(s, c.lat, &c.lon, 1) == 0) lvl = 0;
    else apply_hold(id, c, &lvl, &hold);
  } else if (s.south < c.lat - INNER || s.north > c.lat + INNER ||
             !lons_meet(s.west, s.east, wrap_lon(c.lon - int64_t{c.step}), wrap_lon(c.lon + int64_t{c.step}))) {
    const int32_t dlat[5] = {0, -INNER, INNER, -OUTER, OUTER};
    const int32_t lons[5] = {c.lon, wrap_lon(c.lon - int64_t{c.step}), wrap_lon(c.lon + int64_t{c.step}),
                             wrap_lon(c.lon - 2 * int64_t{c.step}), wrap_lon(c.lon + 2 * int64_t{c.step})};
    uint8_t best = 4;
    for (uint32_t row = 0; row < 5; ++row) {
      const int32_t lat = c.lat + dlat[row];
      // A row outside the box cannot hit, and skipping it saves reading the whole outline.
      if (lat < s.south || lat > s.north) continue;
      const uint32_t k = prx_sua_scan(s, lat, lons, 5);
      if (k < 5) best = std::min(best, LEVEL[row][k]);
      // After the first two rows only level 1 or 2 ends the search, since a later row may still
      // turn a 3 into a 2. From the third row on any hit does, because the remaining rows yield
      // nothing better than 3.
      if (best < (row < 2 ? 3 : 4)) break;
    }
    lvl = best;
    if (lvl >= 3) apply_hold(id, c, &lvl, &hold);
  } else if (c.lat < s.south || c.lat > s.north) {
    // Here the box is small and lies within the inner window, so it is near at least; only being
    // inside remains to be tested.
    lvl = 2;
  } else {
    lvl = prx_sua_scan(s, c.lat, &c.lon, 1) == 0 ? 1 : 2;
  }
  near_insert(id, lvl, hold);
}

bool set_up(const prx_task_state& t, scan_ctx* c) {
  // About 200 feet, used when the region cannot be locked.
  float buffer = 60.96f;
  {
    rgn_lock lk;
    if (lk.held) buffer = prx_rgn->sua_alt_buffer;
  }
  band_of(t, buffer, c);
  int32_t p[2];
  prx_sua_posn_units(t.posn[0], t.posn[1], p);
  c->lat = p[0];
  c->lon = p[1];
  c->step = lon_step(p[0]);
  c->now = t.now_s;
  // The hold is the time needed to fly 926 m, kept within 10 to 60 seconds: 19 at 50 m/s. Slow or
  // non-finite speeds get 60.
  c->hold = !(t.gs >= SLOW_MPS && std::isfinite(t.gs)) ? 60
                                                      : static_cast<uint8_t>(std::clamp(std::lround(STEP_M / t.gs), 10L, 60L));
  return true;
}

// Starts a scan of the near list: the list of the last one becomes the previous list.
void restart_near(const scan_ctx& c) {
  memcpy(g_s.prev, g_s.nl, sizeof g_s.nl);
  g_s.np = g_s.nn;
  g_s.prev_tb = g_s.near_tb;
  g_s.nn = 0;
  g_s.near_tb = c.now;
  g_s.built = true;
}

// The first scan made while moving arms the module; after that scans go on at a standstill too.
void full_scan(const prx_task_state& t, bool moving) {
  if (moving) g_s.active = true;
  if (!g_s.active) return;
  scan_ctx c;
  set_up(t, &c);
  restart_near(c);
  walk_cells(c.lat - OUTER, wrap_lon(c.lon - 2 * int64_t{c.step}), c.lat + OUTER,
             wrap_lon(c.lon + 2 * int64_t{c.step}), [&c](uint32_t id) { classify(id, c); });
  g_s.near_left = g_s.nn > 0;
}

// Cheaper pass between full scans: it walks only the previous entries, without the grid. Level 4
// entries drop out until the next full scan finds them again.
void reevaluate(const prx_task_state& t) {
  if (!g_s.active) return;
  scan_ctx c;
  set_up(t, &c);
  restart_near(c);
  for (uint32_t i = 0; i < g_s.np; ++i)
    if (g_s.prev[i].lvl <= 3) classify(g_s.prev[i].id, c);
}

// One airspace against a segment of the path ahead: the first fine step inside gives the
// seconds to entry.
void test_ahead(uint32_t id, const scan_ctx& c, uint32_t seg, const double* start, const double* fine, uint32_t steps,
                uint32_t k_first, float gs, int16_t trk, const int32_t* box) {
  if (id == ADB_MAP_NO_ID) return;
  for (uint32_t i = 0; i < g_s.na; ++i)
    if (g_s.al[i].id == id) return;
  prx_sua_shape s;
  if (!prx_sua_get_shape(id, &s) || s.kind == KIND_CENTRE_ONLY) return;
  if (!box_meets(s, box[0], box[1], box[2], box[3])) return;
  adb_sua_rec r{};
  adb_sua_get_rec(id, &r);
  const int32_t pb = find_pub(id);
  const int32_t gap = pb >= 0 && (g_s.pub.status[pb] == 1 || g_s.pub.status[pb] == 2) ? c.margin : 0;
  if (!(int32_t{r.alt1} <= c.high + gap && int32_t{r.alt2} >= c.low - gap)) return;
  uint32_t i = 0;
  if (seg == 0) {
    const int32_t n = find_near(g_s.nl, g_s.nn, id);
    // When already inside, testing starts about ten seconds ahead, so an airspace about to be left
    // is not reported as one to be entered.
    if (n >= 0 && g_s.nl[n].lvl == 1) i = k_first;
  }
  for (; i < steps; ++i) {
    const int32_t lat = static_cast<int32_t>(std::lround(start[0] + fine[0] * i));
    const int32_t lon = wrap_lon(std::llround(start[1] + fine[1] * i));
    if (!box_holds(s, lat, lon) || prx_sua_scan(s, lat, &lon, 1) != 0) continue;
    // Step 4 of segment 1 at 100 m/s is 22224 m away, which gives 222 seconds.
    const double secs = std::round((i * STEP_M + seg * SEG_M) / std::max(gs, SLOW_MPS));
    ahead_insert(id, static_cast<int16_t>(std::min(secs, 32767.0)), trk);
    return;
  }
  // No step hit. An airspace published as ahead is still kept while its time runs and the track
  // stays close to the one it was found on; that old track is stored again, so small changes add
  // up against it.
  if (pb < 0 || (g_s.pub.status[pb] != 1 && g_s.pub.status[pb] != 2)) return;
  const int64_t left = int64_t{g_s.pub.secs[pb]} + g_s.pub.time_base - g_s.ahead_tb;
  if (left <= 0) return;
  const double rr = static_cast<double>(left) * gs;
  // Tolerance in radians, wider at short range: up to 18520 m it is the angle one fine step covers
  // at that distance. Both formulas give 0.05 at 18520 m, so there is no jump.
  const double tol = rr <= SEG_M ? STEP_M / rr : (2.5 * rr + 37040) / (90 * rr);
  if (std::abs(int32_t{trk} - g_s.pub.trk[pb]) <= static_cast<int32_t>(tol * TRK_UNITS))
    ahead_insert(id, static_cast<int16_t>(std::min<int64_t>(left, 32767)), g_s.pub.trk[pb]);
}

// Needs two moving ticks in a row. It then rebuilds al at phase 0, or at once on a turn; in other
// ticks the list stays as it is. A standstill empties it.
void ahead_scan(const prx_task_state& t, bool moving) {
  const int16_t trk = trk16(t.trk);
  if (!(g_s.active && g_s.was_moving && moving)) {
    if (!moving) g_s.na = 0;
    else g_s.ref_trk = trk;
    return;
  }
  const bool turning = std::abs(int32_t{trk} - g_s.ref_trk) > TURN_UNITS;
  // The reference moves only when a turn is detected, so a slow drift adds up until it passes the
  // threshold.
  if (turning) g_s.ref_trk = trk;
  else if (t.phase != 0) return;
  scan_ctx c;
  set_up(t, &c);
  g_s.na = 0;
  g_s.ahead_tb = c.now;
  g_s.changed = true;
  g_s.built = true;
  const float gs = t.gs;
  const uint32_t k_first = 1 + static_cast<uint32_t>(gs * 10 / STEP_M);
  float d = SEG_M;
  uint32_t segs = 1, steps = 10;
  double disp[2];
  auto along_great_circle = [&](float dist) {
    double to[2];
    nav_posn_project(t.posn, dist, t.trk, 0, to);
    disp[0] = (to[0] - t.posn[0]) * UNITS_PER_RAD;
    // Wrapped so that a path over the date line gives a short step, not nearly a full circle.
    disp[1] = static_cast<double>(wrap_lon(std::llround((to[1] - t.posn[1]) * UNITS_PER_RAD)));
  };
  // From the velocity and the earth radii; without radii, along the great circle instead.
  auto from_velocity = [&](float dist) {
    if (!(t.radii[0] > 0 && t.radii[0] < RADIUS_MAX && t.radii[1] > 0 && t.radii[1] < RADIUS_MAX)) {
      along_great_circle(dist);
      return;
    }
    // dist / gs is the flying time; velocity over radius gives radians per second, north for
    // latitude and east for longitude.
    disp[0] = dist / gs * t.vel[1] / t.radii[0] * UNITS_PER_RAD;
    disp[1] = dist / gs * t.vel[0] / t.radii[1] * UNITS_PER_RAD;
  };
  if (!turning) {
    d = gs * LOOK_S;
    // At 100 m/s the look-ahead is 60000 m: 4 segments and 65 fine steps. Above 83336 m, about 139
    // m/s, the great circle replaces the straight projection.
    segs = 1 + static_cast<uint32_t>(d / SEG_M);
    steps = static_cast<uint32_t>(std::lround(d / STEP_M));
    if (d > GREAT_CIRCLE_M) along_great_circle(d);
    else from_velocity(d);
  } else {
    from_velocity(d);
  }
  if (!(std::isfinite(disp[0]) && std::isfinite(disp[1])) || !(d > 0)) return;
  const double step[2] = {disp[0] * SEG_M / d, disp[1] * SEG_M / d};
  const double fine[2] = {disp[0] * STEP_M / d, disp[1] * STEP_M / d};
  double at[2] = {static_cast<double>(c.lat), static_cast<double>(c.lon)};
  // Signed because it passes below zero: 65 steps leave 45, 25, 5 and then -15, which ends the
  // loop.
  int64_t left = steps;
  for (uint32_t seg = 0; seg < segs && g_s.na < LIST_MAX && left > 0; ++seg) {
    const double end[2] = {at[0] + step[0], at[1] + step[1]};
    // Rounded outward so that the box covers the whole segment. at stays unwrapped, so minimum and
    // maximum remain right over the date line, and only the results are wrapped.
    const int32_t box[4] = {static_cast<int32_t>(std::floor(std::min(at[0], end[0]))),
                            wrap_lon(std::llround(std::floor(std::min(at[1], end[1])))),
                            static_cast<int32_t>(std::ceil(std::max(at[0], end[0]))),
                            wrap_lon(std::llround(std::ceil(std::max(at[1], end[1]))))};
    const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(left, 20));
    walk_cells(box[0], box[1], box[2], box[3], [&](uint32_t id) {
      test_ahead(id, c, seg, at, fine, n, k_first, gs, trk, box);
    });
    left -= 20;
    at[0] = end[0];
    at[1] = end[1];
  }
}

// The record is zeroed first because the texts are copied without their terminators.
void make_alert(uint32_t status, uint8_t* rec) {
  memset(rec, 0, SYS_ALRT_REC_SIZE);
  utl_put_le16(rec, ALERT_ID[status]);
  memcpy(rec + SYS_ALRT_NAME_OFST, ALERT_NAME[status], strlen(ALERT_NAME[status]));
  memcpy(rec + SYS_ALRT_MSG_OFST, ALERT_MSG[status], strlen(ALERT_MSG[status]));
  memcpy(rec + ALERT_ATTR_OFST, ALERT_ATTR, sizeof ALERT_ATTR);
}

// Clears an alert that is already on before setting it, so that it is raised again as a new one.
void raise_anew(uint32_t status) {
  if (g_s.alert_on[status]) sys_usr_alrt_clr(ALERT_ID[status]);
  uint8_t rec[SYS_ALRT_REC_SIZE];
  make_alert(status, rec);
  sys_usr_alrt_set(rec);
  g_s.alert_on[status] = true;
}

bool type_enabled(uint32_t id) {
  const uint32_t t = adb_sua_get_type(id);
  return t < PRX_SUA_TYPES && g_enable[t];
}

// Merges the lists in order of urgency: inside, then ahead, then near only. It compares the result
// with the last published list to decide which alerts are new, then replaces that list.
void publish(bool suppress) {
  prx_sua_list n{};
  auto add = [&n](uint32_t id, uint8_t st, int16_t secs, int16_t trk) {
    if (n.count >= static_cast<int16_t>(LIST_MAX)) return;
    n.id[n.count] = id;
    n.status[n.count] = st;
    n.secs[n.count] = secs;
    n.trk[n.count] = trk;
    ++n.count;
  };
  auto listed = [&n](uint32_t id) {
    for (int32_t i = 0; i < n.count; ++i)
      if (n.id[i] == id) return true;
    return false;
  };
  for (uint32_t i = 0; i < g_s.nn; ++i)
    if (g_s.nl[i].lvl == 1) add(g_s.nl[i].id, 0, 0, 0);
  // Nothing is inside, but a centre-only airspace holds the position. If an airspace of the same
  // airport was published as inside and is still near, it stays inside. The level is changed in nl
  // too, so the merge below and the next scan's hold see it.
  if (n.count == 0 && g_s.nn > 0 && g_s.pub.count > 0) {
    const int32_t z = [] {
      for (uint32_t i = 0; i < g_s.nn; ++i)
        if (g_s.nl[i].lvl == 0) return static_cast<int32_t>(i);
      return -1;
    }();
    if (z >= 0) {
      const uint32_t apt = adb_sua_get_apt(g_s.nl[z].id);
      for (int32_t j = 0; j < g_s.pub.count && j < static_cast<int32_t>(LIST_MAX); ++j) {
        if (g_s.pub.status[j] != 0 || g_s.pub.apt[j] != apt) continue;
        const int32_t k = find_near(g_s.nl, g_s.nn, g_s.pub.id[j]);
        if (k < 0 || g_s.nl[k].lvl != 2) continue;
        g_s.nl[k].lvl = 1;
        n.count = 0;
        add(g_s.nl[k].id, 0, 0, 0);
        break;
      }
    }
  }
  for (uint32_t i = 0; i < g_s.na; ++i) {
    const int32_t k = find_near(g_s.nl, g_s.nn, g_s.al[i].id);
    if (k >= 0 && g_s.nl[k].lvl == 1) continue;
    add(g_s.al[i].id, k >= 0 && g_s.nl[k].lvl == 2 ? 1 : 2, g_s.al[i].secs, g_s.al[i].trk);
  }
  for (uint32_t i = 0; i < g_s.nn; ++i)
    if (g_s.nl[i].lvl == 2 && !listed(g_s.nl[i].id)) add(g_s.nl[i].id, 3, 0, 0);
  bool wanted[ALERTS] = {}, anew[ALERTS] = {};
  for (int32_t i = 0; i < n.count; ++i) {
    n.apt[i] = adb_sua_get_apt(n.id[i]);
    // Suppressed or disabled airspaces stay in the published list; they only raise no alert.
    if (suppress || !type_enabled(n.id[i])) continue;
    const uint8_t st = n.status[i];
    wanted[st] = true;
    int32_t old = -1;
    // Matching by airport as well as id means that passing between two airspaces of one airport is
    // not taken as a new event.
    for (int32_t j = 0; j < g_s.pub.count && j < static_cast<int32_t>(LIST_MAX) && old < 0; ++j)
      if (g_s.pub.id[j] == n.id[i] || (n.apt[i] != ADB_MAP_NO_ID && g_s.pub.apt[j] == n.apt[i])) old = j;
    // A lower status is more urgent: 3 to 2 raises again, 2 to 3 does not. The end of suppression
    // raises whatever is current.
    if (old < 0 || st < g_s.pub.status[old] || (g_s.prev_suppress && !suppress)) anew[st] = true;
  }
  for (uint32_t st = 0; st < ALERTS; ++st) {
    if (anew[st]) {
      raise_anew(st);
    } else if (!wanted[st] && g_s.alert_on[st]) {
      sys_usr_alrt_clr(ALERT_ID[st]);
      g_s.alert_on[st] = false;
    }
  }
  n.time_base = g_s.ahead_tb;
  // Only now, since the comparisons above need the previous list. If the lock fails, the region
  // keeps its earlier copy while this one moves on.
  g_s.pub = n;
  rgn_lock lk;
  if (lk.held) prx_rgn->sua_list = n;
}

}  // namespace

extern "C" void prx_sua_reset(void) {
  for (uint32_t st = 0; st < ALERTS; ++st) g_s.alert_on[st] = false;
  // The reference track is the one value that survives a reset.
  const int16_t trk = g_s.ref_trk;
  memset(&g_s, 0, sizeof g_s);
  g_s.ref_trk = trk;
}

// The near scan comes first because ahead_scan and publish read its levels. The flags of the
// previous tick are updated last, since both compare against them.
extern "C" void prx_sua_tick(void) {
  const prx_task_state& t = *prx_state();
  const bool moving = t.trk_valid && t.gs >= MOVING_MPS;
  if (t.phase == 2) full_scan(t, moving);
  else if (g_s.near_left) reevaluate(t);
  ahead_scan(t, moving);
  if (g_s.built) publish(t.suppress != 0);
  g_s.prev_suppress = t.suppress != 0;
  g_s.was_moving = moving;
}

// Expects g_enable to hold the new table already. It raises the alert of each published airspace
// whose type has just been switched on, which publish would not do for an unchanged status.
extern "C" void prx_sua_recheck_alerts(const uint8_t* old_tbl) {
  for (int32_t i = 0; i < g_s.pub.count && i < static_cast<int32_t>(LIST_MAX); ++i) {
    const uint32_t t = adb_sua_get_type(g_s.pub.id[i]);
    if (t < PRX_SUA_TYPES && g_enable[t] && !old_tbl[t] && g_s.pub.status[i] < ALERTS) raise_anew(g_s.pub.status[i]);
  }
}
