// Range tables, range steps and fits of the map views.
#include "mpm_rng.h"

#include <cmath>

#include "adb_freq_site.h"
#include "adb_wpt.h"
#include "mdb_tile_get.h"
#include "map_svc_rgn.h"
#include "mpm_draw.h"
#include "mpm_notify.h"
#include "mpm_utl.h"
#include "prx_taws_intf.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bin_ang.h"
#include "utl_rpt.h"

// Turns a range index into metres per pixel and picks the index at which a box, a target or a
// terrain threat fits the view. mpm_set_range_tables fills a view's scale and anchor tables for
// the distance units and has to run before the fits, which compare distances with range_tbl. The
// fits and the terrain alert write prj.range_idx themselves and then call mpm_step_range with step
// 0, which clamps the index, derives the scale again and normally drops the pan. The pointer
// functions keep the pointer's position and its screen point together, under the slot's picture
// lock, semaphore 32 or both.
const float mpm_rng_naut[MPM_RANGES] = {
    152.402f,   152.402f,   243.843f,   304.804f,   457.206f,   609.607f,    914.411f,   1524.019f,  1851.989f,  2777.984f,
    3703.978f,  5555.967f,  9259.945f,  14815.912f, 18519.891f, 27779.836f,  37039.781f, 55559.672f, 92599.453f,
    148159.125f, 185198.906f, 277798.344f, 370397.812f, 555596.688f, 925994.5f, 1481591.25f, 1851989.0f, 2777983.5f,
    3703978.0f};
// Both tables rise with the index, which the search loops rely on. Index 0, labelled "Off",
// repeats the distance of index 1, so a scale taken at 0 is not zero.
const float mpm_rng_metric[MPM_RANGES] = {
    150, 150, 200, 300, 500, 800, 1000, 1500, 2000, 3000, 5000, 8000, 10000, 15000, 20000, 30000, 50000, 80000,
    100000, 150000, 200000, 300000, 500000, 800000, 1000000, 1500000, 2000000, 3000000, 4000000};

namespace {

const char SRC[] = "mpm_ctrl";
constexpr uint32_t LINE_LOCK_TABLES = 5504, LINE_LOCK_POINTER = 7115;
// 1001 tries of 30 ms each: a caller can be held for about 30 s before the lock is given up.
constexpr int32_t LOCK_MS = 30, LOCK_TRIES = 1001;
constexpr uint8_t RANGE_LAST = MPM_RANGES - 1;
// Latitudes are in semicircles, where 0x40000000 is 90 degrees. The limits stay one and two units
// short of the pole.
constexpr int32_t LAT_LIMIT = 0x3FFFFFFF, STEP_LAT_LIMIT = 0x3FFFFFFE;
constexpr uint8_t ORIENT_NORTH_UP = 0;

// Feet 0x80, nautical miles 0x88, metres 0x87, kilometres 0x82: the map fonts' unit glyphs.
const char* const LABELS_NAUT[MPM_RANGES] = {
    "Off", "500\x80", "800\x80", "1000\x80", "1500\x80", "2000\x80", "3000\x80", "5000\x80", "1\x88", "1.5\x88",
    "2\x88", "3\x88", "5\x88", "8\x88", "10\x88", "15\x88", "20\x88", "30\x88", "50\x88", "80\x88", "100\x88",
    "150\x88", "200\x88", "300\x88", "500\x88", "800\x88", "1000\x88", "1500\x88", "2000\x88"};
const char* const LABELS_METRIC[MPM_RANGES] = {
    "Off", "150\x87", "200\x87", "300\x87", "500\x87", "800\x87", "1000\x87", "1500\x87", "2\x82", "3\x82",
    "5\x82", "8\x82", "10\x82", "15\x82", "20\x82", "30\x82", "50\x82", "80\x82", "100\x82", "150\x82", "200\x82",
    "300\x82", "500\x82", "800\x82", "1000\x82", "1500\x82", "2000\x82", "3000\x82", "4000\x82"};

// One label set serves all views: the units last given to mpm_set_range_tables decide it.
const char* const* g_labels = LABELS_NAUT;
// The last alert state that came with a distance; a different one releases the latch of the
// automatic range.
uint8_t g_last_alrt_state;
// Just below the 1e25 that stands for "no distance", so d < DIST_NONE is false for it and for NaN.
constexpr float DIST_NONE = 9.9e24f;
constexpr uint8_t NOTIFY_RANGE_AUTO = 5;

// Alert states that ask for no range: invalid, none, inhibited, caution, and 12.
bool quiet_state(uint8_t s) { return s <= 3 || s == 12; }

// Semaphore 32 guards the view's projection fields; without it nothing is changed (logged).
bool lock_geom(uint32_t line) {
  for (int32_t i = 0; i < LOCK_TRIES; ++i)
    if (tsk_usr_reserve_smphr(MPM_SMPHR_GEOM, LOCK_MS) == 0) return true;
  UTL_rpt_err(SRC, line, 0, "semaphore 32");
  return false;
}
void unlock_geom() { tsk_usr_release_smphr(MPM_SMPHR_GEOM); }

// Smallest and largest index of the view kind; an index above the largest becomes 3.
void index_limits(mpm_view* v) {
  static const uint8_t largest[4] = {RANGE_LAST, 4, 8, 6};
  // A view kind of 4 or more is treated as kind 0, which has the full range list.
  const uint8_t k = v->view_kind < 4 ? v->view_kind : 0;
  v->range_min = 1;
  v->range_max = largest[k];
  // Only kinds 1 to 3 have their index replaced: kind 1 at index 7 goes to 3, while kind 0 keeps
  // what it has.
  if (k != 0 && v->prj.range_idx > largest[k]) v->prj.range_idx = 3;
}

void rescale(mpm_view* v) {
  // The table is the fallback when no scale can be derived for the index; an index past the table
  // then uses the last entry.
  if (!mpm_utl_derive_scale(v, v->prj.range_idx)) v->scale = v->range_tbl[v->prj.range_idx < MPM_RANGES ? v->prj.range_idx : RANGE_LAST];
}

}  // namespace

uint8_t mpm_az_manual_override;

const char* const* mpm_rng_labels(void) { return g_labels; }

// Builds the view's metres-per-pixel table, the anchor distances and the corner bearings for the
// units, then brings the index limits and the scale into line. With main_h 400, no margin and
// north up, index 11 (5555.967 m) gives 13.89 m per pixel and, with G = 200, an anchor distance of
// about 2778 m.
void mpm_set_range_tables(mpm_view* v, uint8_t units) {
  if (!v) return;
  const bool metric = units == MPM_UNITS_METRIC;
  const float* tbl = metric ? mpm_rng_metric : mpm_rng_naut;
  g_labels = metric ? LABELS_METRIC : LABELS_NAUT;
  const int32_t F = mpm_utl_small_margin(v);
  const int32_t main = v->main_h, alt = v->main_w;
  float G = 0;
  int32_t brg[4] = {};
  if (v->orient == ORIENT_NORTH_UP || v->north_up_forced) {
    G = static_cast<float>(main / 2);
  } else if (v->view_kind >= 1 && v->view_kind <= 3) {
    G = static_cast<float>(main - (main - F) / 8 - F);
  } else {
    // The anchor is two thirds along the main axis: 400 gives 400 - 133 = 267.
    G = static_cast<float>(main - main / 3);
    const int32_t a = utl_atan2_bin(alt / 2, static_cast<int32_t>(G));
    const int32_t b = utl_atan2_bin(main - static_cast<int32_t>(G), alt / 2);
    // The bearings go round the view: the corner ahead, the one behind at a quarter turn
    // (0x40000000) plus b, then their two mirror images. The sums are done unsigned so that a wrap
    // is well defined. The other orientations leave all four at 0.
    brg[0] = a;
    brg[1] = static_cast<int32_t>(static_cast<uint32_t>(b) + 0x40000000u);
    brg[2] = static_cast<int32_t>(static_cast<uint32_t>(-static_cast<int64_t>(b)) - 0x40000000u);
    brg[3] = -a;
  }
  // Everything is worked out in locals first, so the lock covers only the copying and no field of
  // the view has changed if the lock is not obtained.
  float rng[MPM_RANGES], anchor[MPM_RANGES];
  const float px = static_cast<float>(main - F);
  for (uint32_t i = 0; i < MPM_RANGES; ++i) {
    // A view no larger than its margin gets scale 0 instead of a division by zero or a negative
    // scale.
    rng[i] = px > 0 ? tbl[i] / px : 0.0f;
    anchor[i] = G * rng[i];
  }
  if (!lock_geom(LINE_LOCK_TABLES)) return;
  for (uint32_t i = 0; i < MPM_RANGES; ++i) {
    v->range_tbl[i] = rng[i];
    v->anchor_tbl[i] = anchor[i];
  }
  for (int i = 0; i < 4; ++i) v->corner_brg[i] = brg[i];
  unlock_geom();
  // The limits come before the scale, since index_limits may replace the index that rescale reads.
  index_limits(v);
  rescale(v);
}

// Moves the index by at most one and clamps it to range_min..range_max. At index 1 with range_min
// 1, step 1 changes nothing and returns 0. The result compares with the index on entry, so a
// caller that wrote the index beforehand gets 1 only if the clamp altered it.
uint8_t mpm_step_range(uint8_t step, mpm_view* v) {
  if (!v) return 0;
  const uint8_t before = v->prj.range_idx;
  uint8_t i = before;
  if (step == 1 && i > v->range_min) --i;
  if (step == 2 && i < v->range_max) ++i;
  if (i < v->range_min) i = v->range_min;
  if (i > v->range_max) i = v->range_max;
  v->prj.range_idx = i;
  rescale(v);
  // A new range normally drops the pan and the pointer; ptr_moved 8 keeps both.
  if (v->ptr_moved != 8) {
    v->ptr_active = 0;
    v->pan_x = v->pan_y = 0;
  }
  return i != before ? 1 : 0;
}

// Places the pointer on a position and derives the pan from its screen point. The result is 2 on
// every path, so it does not tell whether the point was on screen.
uint8_t mpm_pointer_to(mpm_view* v, uint8_t recentre, uint8_t on, int32_t lat, int32_t lon) {
  if (!v) return 2;
  v->ptr_active = 1;
  (void)on;
  if (lat > LAT_LIMIT) lat = LAT_LIMIT;
  if (lat < -LAT_LIMIT) lat = -LAT_LIMIT;
  v->recentre = recentre;
  const mpm_posn p{lat, lon};
  mpm_scrn s{};
  const uint16_t out = mpm_utl_posn_to_scrn(v, &p, &s);
  // Off screen or without the lock, only the position is stored; the old screen point and pan
  // stay.
  if ((out & 0x0F) != 0 || !lock_geom(LINE_LOCK_POINTER)) {
    v->ptr_lat = lat;
    v->ptr_lon = lon;
    return 2;
  }
  v->ptr_lat = lat;
  v->ptr_lon = lon;
  v->ptr_sx = s.x;
  v->ptr_sy = s.y;
  unlock_geom();
  int32_t px = recentre ? s.x - v->dsp_w / 2 : s.x, py = recentre ? s.y - v->dsp_h / 2 : s.y;
  // One negative offset clears both: with dsp_w 400 and a point at x 150, re-centring gives -50
  // and the pan becomes 0, 0.
  if (px < 0 || py < 0) px = py = 0;
  v->pan_x = static_cast<int16_t>(px);
  v->pan_y = static_cast<int16_t>(py);
  return 2;
}

namespace {

// The pointer's screen point as a position, its latitude kept off the poles.
void pointer_posn_from_point(mpm_view* v) {
  const mpm_scrn s{v->ptr_sx, v->ptr_sy};
  mpm_posn p{};
  mpm_utl_pix_to_posn(v, &s, &p);
  if (p.lat > STEP_LAT_LIMIT) p.lat = STEP_LAT_LIMIT;
  if (p.lat < -STEP_LAT_LIMIT) p.lat = -STEP_LAT_LIMIT;
  v->ptr_lat = p.lat;
  v->ptr_lon = p.lon;
}

// Callers pass hi >= lo and bounds within int16_t, so the narrowing loses nothing.
int16_t clamped(int32_t x, int32_t lo, int32_t hi) { return static_cast<int16_t>(x < lo ? lo : x > hi ? hi : x); }

}  // namespace

uint8_t mpm_pointer_step(mpm_view* v, int16_t dx, int16_t dy) {
  if (!v || v->slot >= MPM_SLOTS) return 0;
  const uint8_t lock = mpm_slots[v->slot].pic_smphr;
  if (tsk_usr_reserve_avbl_smphr(lock) != 0) return 0;
  uint8_t res = 0;
  if (!v->pan_moved) {
    // The margins of the slot picture (left, top, right, bottom) that the pointer stays within.
    const int32_t lo_x = v->ptr_margin[0], lo_y = v->ptr_margin[1];
    const int32_t hi_x = v->prj_w - 1 - v->ptr_margin[2], hi_y = v->prj_h - 1 - v->ptr_margin[3];
    // The sums are 32-bit, so a step near the edge of int16_t does not wrap before it is clamped.
    const int32_t x = v->ptr_sx + dx, y = v->ptr_sy + dy;
    v->ptr_sx = clamped(x, -0x7FFF, 0x7FFF);
    v->ptr_sy = clamped(y, -0x7FFF, 0x7FFF);
    // The position has to be taken from the new point first, because mpm_area_changed needs it to
    // find the map tile.
    pointer_posn_from_point(v);
    const bool inside = x >= lo_x && x <= hi_x && y >= lo_y && y <= hi_y;
    if (inside && mpm_area_changed(v, v->ptr_lat, v->ptr_lon) == 0) {
      res = 1;
    } else {
      // The point is pushed back inside the margins and its position derived again. With prj_w 480
      // and a right margin of 40, hi_x is 439, so 430 + 20 ends at 439. Margins wider than the
      // picture collapse to the low bound. While pan_moved stays set, later steps return 0.
      v->ptr_sx = clamped(x, lo_x, hi_x > lo_x ? hi_x : lo_x);
      v->ptr_sy = clamped(y, lo_y, hi_y > lo_y ? hi_y : lo_y);
      pointer_posn_from_point(v);
      v->pan_moved = 1;
      res = 2;
    }
  }
  tsk_usr_release_smphr(lock);
  return res;
}

uint8_t mpm_fit_box(mpm_view* v, int32_t north, int32_t east, int32_t south, int32_t west) {
  if (!v) return 0;
  // The difference is taken in 64 bits, since north - south or east - west can exceed int32_t.
  const int32_t clat = static_cast<int32_t>(south + (int64_t{north} - south) / 2);
  const int32_t clon = static_cast<int32_t>(west + (int64_t{east} - west) / 2);
  const double h = std::fabs(static_cast<double>(int64_t{north} - south)) * MPM_M_PER_SCIR;
  const double w = std::cos(clat * M_PI / 2147483648.0) * std::fabs(static_cast<double>(int64_t{east} - west)) * MPM_M_PER_SCIR;
  const double main_px = v->main_h - 2 * v->edge_margin - 20, alt_px = v->main_w - 2 * v->edge_margin - 20;
  // The height loop finds the first range tall enough and the width loop goes on from there, so
  // the result satisfies both, or is the last range.
  uint8_t i = 1;
  while (i < RANGE_LAST && h > main_px * v->range_tbl[i]) ++i;
  while (i < RANGE_LAST && w > alt_px * v->range_tbl[i]) ++i;
  if (i == v->prj.range_idx && clat == v->ptr_lat && clon == v->ptr_lon) return 0;
  // The range first: setting it lets go of the pointer, which must stay on the box's centre so
  // that the drawing centres there and the same box again is seen as shown.
  v->prj.range_idx = i;
  mpm_step_range(0, v);
  mpm_pointer_to(v, 1, 1, clat, clon);
  return 2;
}

namespace {

constexpr int16_t NO_SITE = -1;
constexpr uint32_t NO_WPT = 0x3FFFF;
constexpr int32_t FIT_TARGET_MARGIN = 75;
constexpr int32_t PTR_TARGET_MS = 5000;

// The view's fit target: the communication site of the first (kind 1) or second (kind 2) table
// at the view's site index, or the waypoint of its target record (kind 3); false without one.
bool fit_target_posn(const mpm_view* v, int32_t* lat, int32_t* lon) {
  if (v->fit_kind == 1 || v->fit_kind == 2) {
    if (v->site_idx == NO_SITE) return false;
    // Site positions carry only the upper 16 bits: 0x2000 x 65536 = 0x20000000, which is 45
    // degrees.
    int16_t la = 0, lo = 0;
    const uint32_t site = static_cast<uint16_t>(v->site_idx);
    const bool ok = v->fit_kind == 1 ? adb_freq_site_get_posn(site, &la, &lo) : adb_freq_site2_get_posn(site, &la, &lo);
    *lat = int32_t{la} * 65536;
    *lon = int32_t{lo} * 65536;
    return ok;
  }
  if (v->fit_kind == 3) {
    // A target whose low 18 bits are all set has no waypoint.
    if ((v->tgt_wpt & NO_WPT) == NO_WPT) return false;
    int32_t p[2] = {};
    adb_wpt_get_posn_int(v->tgt_wpt, p);
    *lat = p[0];
    *lon = p[1];
    return true;
  }
  return false;
}

bool own_posn(int32_t* lat, int32_t* lon, double* lat_rad) {
  double p[2];
  // Rounding a NaN or an infinity to an integer gives no defined result, so such a position counts
  // as none.
  if (!pvt_intf_get_posn(0, p) || !std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
  const double to_scir = 2147483648.0 / M_PI;
  *lat = static_cast<int32_t>(std::lround(p[0] * to_scir));
  *lon = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(std::llround(p[1] * to_scir))));
  *lat_rad = p[0];
  return true;
}

}  // namespace

uint8_t mpm_fit_target(mpm_view* v) {
  if (!v) return 0;
  int32_t tlat = 0, tlon = 0, olat = 0, olon = 0;
  double own_lat_rad = 0;
  if (!fit_target_posn(v, &tlat, &tlon) || !own_posn(&olat, &olon, &own_lat_rad)) return 0;
  // Twice the distance to the target, so that the aircraft and the target both show.
  const double dlat = std::fabs(static_cast<double>(int64_t{olat} - tlat)) * 2 * MPM_M_PER_SCIR;
  // The unsigned subtraction wraps, so a pair on either side of 180 degrees gets the short way
  // round.
  const double dlon = std::fabs(static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(olon) - static_cast<uint32_t>(tlon)))) *
                      2 * MPM_M_PER_SCIR * std::cos(own_lat_rad);
  const double main_px = v->main_h - 2 * v->edge_margin - FIT_TARGET_MARGIN;
  const double alt_px = v->main_w - 2 * v->edge_margin - FIT_TARGET_MARGIN;
  // For a target 10 km due north, 20 km must fit. With main_h 400 and no margins, 325 pixels are
  // left, which needs 61.5 m per pixel: index 14 has 46.3 and index 15 has 69.4, so 15 is chosen.
  uint8_t i = 1;
  while (i < RANGE_LAST && dlat > main_px * v->range_tbl[i]) ++i;
  while (i < RANGE_LAST && dlon > alt_px * v->range_tbl[i]) ++i;
  // With the index unchanged, mpm_step_range is not called and the pan and pointer stay as they
  // are.
  if (i != v->prj.range_idx) {
    v->prj.range_idx = i;
    mpm_step_range(0, v);
  }
  return 2;
}

uint8_t mpm_pointer_target(mpm_view* v, int32_t lat, int32_t lon) {
  if (!v || v->slot >= MPM_SLOTS) return 0;
  const uint8_t lock = mpm_slots[v->slot].pic_smphr;
  if (tsk_usr_reserve_smphr(lock, PTR_TARGET_MS) != 0) return 0;
  uint8_t res = 0;
  if (!v->pan_moved) {
    v->ptr_tgt[0] = lat;
    v->ptr_tgt[1] = lon;
    res = 1;
    // mpm_pointer_to takes semaphore 32 while the picture lock is held, so the order is picture
    // lock first.
    if (v->ptr_info) res = mpm_pointer_to(v, 1, 1, lat, lon);
  }
  tsk_usr_release_smphr(lock);
  return res;
}

uint8_t mpm_terrain_range(const mpm_view* v, float d) {
  if (!v) return 0;
  if (v->terr.terr_page) {
    // The terrain page's own table B of the projection.
    uint8_t f = 3;
    while (f < 8 && d > mpm_utl_tbl_b(f) * 0.5f) ++f;
    return f;
  }
  // The search uses the nautical table in either unit and stops when the threat lies within half
  // the range. With offset 0 it starts at 12: for d = 6000 m, half of 9260 is too little and half
  // of 14816 is enough, so the result is 13.
  uint8_t f = static_cast<uint8_t>(12 - (v->prj.range_ofst < 12 ? v->prj.range_ofst : 12));
  while (f < RANGE_LAST && d > mpm_rng_naut[f] * 0.5f) ++f;
  return f;
}

uint8_t mpm_terrain_auto_range(mpm_view* v) {
  if (!v) return 0;
  uint8_t level = 0;
  float d = 1e25f;
  const uint8_t s = prx_taws_intf_get_alrt(&level, &d);
  if (v->auto_zoom && mpm_view_closed_flag) {
    // A closed view first releases the latch and only a second close ends the active state; the
    // flag is used up either way.
    if (v->terr_ar_latched) v->terr_ar_latched = 0;
    else v->terr_ar_active = 0;
    mpm_view_closed_flag = 0;
  }
  if (s != g_last_alrt_state && d < DIST_NONE) {
    g_last_alrt_state = s;
    v->terr_ar_latched = 0;
    if (v->terr_ar_active && quiet_state(s)) {
      v->terr_ar_active = 0;
      if (v->auto_zoom) mpm_az_manual_override = 0;
    }
  }
  // The latch lets one alert state set the range once, so a range chosen afterwards is not
  // overridden until the state changes. A range change still pending also blocks a new one.
  if (v->terr_ar_latched || quiet_state(s) || v->range_changed) return 0;
  // Only an alert with a threat's distance asks for a range: a unit that is not available, has
  // failed or is testing gives none, and would otherwise drive the map to its largest range.
  if (!(d < DIST_NONE)) return 0;
  // Which display side a view belongs to is not known yet here: every view counts as this side's.
  if (!v->terr.terr_page && !v->auto_zoom) return 0;
  v->terr_ar_active = 1;
  const uint8_t f = mpm_terrain_range(v, d);
  // The range already fits, so nothing is latched and a later distance can still ask for another.
  if (f == v->prj.range_idx) return 0;
  v->prj.range_idx = f;
  v->range_changed = 1;
  v->recentre = 1;
  v->drawn = 0;
  v->terr_ar_latched = 1;
  mpm_step_range(0, v);
  mpm_notify_evnt(NOTIFY_RANGE_AUTO);
  return 3;
}

uint8_t mpm_fit_posn(mpm_view* v, double lat_rad, double lon_rad) {
  if (!v) return 2;
  const double to_scir = 2147483648.0 / M_PI;
  const int32_t lat = static_cast<int32_t>(std::lround(lat_rad * to_scir));
  const int32_t lon = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(std::llround(lon_rad * to_scir))));
  const double dlat = std::fabs(static_cast<double>(int64_t{lat} - v->prj.ctr_lat)) * MPM_M_PER_SCIR;
  const double dlon =
      std::fabs(static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(lon) - static_cast<uint32_t>(v->prj.ctr_lon)))) *
      MPM_M_PER_SCIR;
  // The distances run from the projection's centre, so only half of each side, less 60 pixels, is
  // available: main_h 400 leaves 140 pixels.
  uint8_t i = 1;
  while (i < RANGE_LAST && ((v->main_h / 2 - 60) * v->range_tbl[i] < dlat || dlon > v->range_tbl[i] * (v->main_w / 2 - 60))) ++i;
  v->prj.range_idx = i;
  mpm_step_range(0, v);
  return 2;
}

uint8_t mpm_area_changed(mpm_view* v, int32_t lat, int32_t lon) {
  if (!v) return 1;
  const uint16_t t = mdb_tile_best(lat, lon, v->prj.finest_bits, 2, nullptr);
  // The tile found is recorded even when the result is 1; db_area_id moves only to a tile listed
  // among the view's areas, of which at most 4 are looked at.
  v->map_area_id = static_cast<int16_t>(t);
  if (v->map_area_id == v->db_area_id) return 0;
  for (uint32_t i = 0; i < v->area_cnt && i < 4; ++i)
    if (v->areas[i].tile == t) {
      v->db_area_id = static_cast<int16_t>(t);
      return 0;
    }
  return 1;
}
