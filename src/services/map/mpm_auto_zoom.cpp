// The automatic range of a map view: while the auto-zoom is on and the aircraft is airborne, the
// range follows the active waypoint, so that the view holds the aircraft and the active leg (or
// the direct-to waypoint) between the distances that the upper and lower times give at the
// present ground speed. A range the pilot chose with the range keys holds for the hold time.
#include <cmath>
#include <cstring>

#include "adb_wpt.h"
#include "avd/mpm_avd.h"
#include "iop_utl.h"
#include "mpm_notify.h"
#include "mpm_rng.h"
#include "mpm_utl.h"
#include "mth.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "rte_ext.h"
#include "rte_intf.h"
#include "tsk_usr.h"

namespace {

constexpr uint8_t LOWEST = 9, HIGHEST = 28;
constexpr uint32_t NO_WPT = 0x3FFFF;
constexpr int32_t NO_POSN = 0x7FFFFFFF;
constexpr uint8_t CLS_GROUND_RANGE = 50;
constexpr uint8_t NOTIFY_RANGE_AUTO = 5;
constexpr uint8_t ORIENT_NORTH_UP = 0;
constexpr uint8_t UNKNOWN = 0xFF;
constexpr float HYST_PERCENT = 40.0f, ROUND_STEP = 0.1f;
constexpr double M_PER_SCIR = MPM_M_PER_SCIR;
constexpr double SCIR_TO_RAD = M_PI / 2147483648.0;

// Process-wide memory of the automatic range.
struct az_state {
  uint32_t override_start = 0;
  float far = 0.0f, near = 0.0f;
  uint32_t last_wpt = UNKNOWN;
  uint8_t last_leg = UNKNOWN;
  uint8_t last_on_grnd = UNKNOWN;
  bool grnd_transition = false;
} g_az;

int32_t dlon_of(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// Metres of a semicircle offset at a latitude.
double metres(double dlat, double dlon, int32_t lat) {
  return std::hypot(dlat, dlon * std::cos(lat * SCIR_TO_RAD)) * M_PER_SCIR;
}

// The view's reach at index i on a north-up view: its anchor distance over the smaller pixel count.
double shown_north_up(const mpm_view* v, uint8_t i) {
  const double main = v->main_h > 0 ? v->main_h : 1;
  const double smaller = v->main_w < v->main_h ? v->main_w : v->main_h;
  return smaller * v->anchor_tbl[i] / main;
}

// What the waypoint box asks of the view: the aircraft (or the view's centre) to the box's
// farthest corner, in metres.
double to_far_corner(const rte_ext_box& b, const mpm_posn& from) {
  int32_t olat = 0, olon = 0;
  mpm_avd_max_ofs(b.lat_max, dlon_of(b.lon_max, from.lon), b.lat_min, dlon_of(b.lon_min, from.lon), from.lat, 0, &olat, &olon);
  return metres(olat, olon, from.lat);
}

// A rotating view's reach with its centre at c: three times the aircraft's distance from it,
// narrowed by the width when the view is taller than wide.
double shown_rotating(const mpm_view* v, const mpm_posn& own, const mpm_posn& c) {
  double d = 3.0 * metres(static_cast<double>(own.lat) - c.lat, dlon_of(own.lon, c.lon), own.lat);
  if (v->main_w < v->main_h && v->main_h > 0) d *= static_cast<double>(v->main_w) / v->main_h;
  return d;
}

// The view's centre moved towards (ratio < 1) or away from the aircraft.
mpm_posn towards(const mpm_posn& own, const mpm_posn& c, double ratio) {
  mpm_posn p;
  p.lat = static_cast<int32_t>(std::lround(own.lat + (static_cast<double>(c.lat) - own.lat) * ratio));
  p.lon = static_cast<int32_t>(static_cast<uint32_t>(own.lon) + static_cast<uint32_t>(std::lround(dlon_of(c.lon, own.lon) * ratio)));
  return p;
}

bool north_up(const mpm_view* v) { return v->orient == ORIENT_NORTH_UP || v->north_up_forced || v->orient_eff == 0; }

struct limits {
  double far, near;
  bool far_lim, near_lim, equal;
};

uint8_t search_north_up(const mpm_view* v, uint8_t f, double w, const limits& l) {
  auto shown = [&](uint8_t i) { return shown_north_up(v, i); };
  uint8_t m = f;
  while (m > LOWEST && shown(static_cast<uint8_t>(m - 1)) >= l.near) --m;
  uint8_t h;
  if (!l.far_lim) {
    h = HIGHEST;
  } else if (l.far > shown(f)) {
    h = f;
    while (h < HIGHEST && shown(h) < l.far) ++h;
    if (h < m) h = m;
  } else {
    h = f < m ? m : f;
    if (l.equal && l.near_lim) h = m;
  }
  while ((f > m && (w <= shown(static_cast<uint8_t>(f - 1)) || (l.far_lim && shown(static_cast<uint8_t>(f - 1)) > l.far))) || f > h) --f;
  while (f < h && (shown(f) < w || (l.near_lim && shown(f) < l.near)) && (!l.far_lim || shown(f) < l.far)) ++f;
  return f;
}

uint8_t search_rotating(const mpm_view* v, uint8_t f, const mpm_posn& own, mpm_posn c, const rte_ext_box& box, const limits& l) {
  auto step = [&](const mpm_posn& at, uint8_t from, uint8_t to) {
    const double a = v->anchor_tbl[from];
    return towards(own, at, a > 0 ? v->anchor_tbl[to] / a : 1.0);
  };
  uint8_t lo = f;
  for (mpm_posn p = c; lo > LOWEST;) {
    const mpm_posn q = step(p, lo, static_cast<uint8_t>(lo - 1));
    if (!(shown_rotating(v, own, q) > l.near)) break;
    p = q;
    --lo;
  }
  uint8_t hi = f;
  if (!l.far_lim) {
    hi = HIGHEST;
  } else {
    for (mpm_posn p = c; hi < HIGHEST;) {
      const mpm_posn q = step(p, hi, static_cast<uint8_t>(hi + 1));
      if (!(shown_rotating(v, own, q) < l.far)) break;
      p = q;
      ++hi;
    }
  }
  if (hi < lo || (l.near_lim && l.equal)) hi = lo;
  double shown = shown_rotating(v, own, c), needed = to_far_corner(box, c);
  while (((f > lo && (shown * 0.9 > needed || (l.far_lim && shown > l.far))) || f > hi) && (!l.near_lim || shown > l.near * 1.05)) {
    c = step(c, f, static_cast<uint8_t>(f - 1));
    --f;
    shown = shown_rotating(v, own, c);
    needed = to_far_corner(box, c);
  }
  while (f < hi && (shown < needed || (l.near_lim && shown < l.near)) && (!l.far_lim || l.far > shown * 1.05)) {
    c = step(c, f, static_cast<uint8_t>(f + 1));
    ++f;
    shown = shown_rotating(v, own, c);
    needed = to_far_corner(box, c);
  }
  return f;
}

// The active waypoint's box: the direct-to waypoint's position, or the active leg's geometry.
bool waypoint_box(const NAV_state_type& st, rte_ext_box* box) {
  *box = {RTE_EXT_UNSET, RTE_EXT_UNSET, RTE_EXT_UNSET, RTE_EXT_UNSET};
  const bool dto = st.rte_state == 2 || st.rte_state == 3;
  const uint32_t id = dto ? st.dto_wpt : st.to_wpt;
  if (id == NO_WPT || id == NAV_INVALID_WPT) return false;
  int32_t p[2] = {NO_POSN, NO_POSN};
  adb_wpt_get_posn_int(id, p);
  if (p[0] == NO_POSN) return false;
  rte_ext_add_pt(p[0], p[1], box);
  if (dto) return true;
  int32_t start[2], end[2];
  if (nav_intf_get_leg_posn(st.actv_leg, start, end)) {
    rte_ext_add_pt(start[0], start[1], box);
    rte_ext_add_pt(end[0], end[1], box);
    uint8_t leg[RTE_LEG_SIZE] = {};
    udb_intf_get_rte_leg(0, st.actv_leg, leg);
    rte_leg_calc_geom(0, start, end, leg, box, 1);
  }
  return true;
}

}  // namespace

void mpm_az_override_begin(void) {
  mpm_az_manual_override = 1;
  g_az.override_start = tsk_usr_get_timer();
}

void mpm_az_reset(void) {
  g_az = az_state{};
  mpm_az_manual_override = 0;
}

uint8_t mpm_auto_zoom(mpm_view* v) {
  // Which display side a view belongs to is not told to the map task: every view counts as this
  // display's.
  if (!v || !v->auto_zoom || v->range_changed || v->terr_ar_active || v->az_suspend) return 0;
  float gs = 0.0f;
  if (!pvt_intf_get_gs(&gs) || !std::isfinite(gs) || gs < 0.0f) gs = 0.0f;
  g_az.far = utl_round_hyst(static_cast<float>(v->az_upper) * 60.0f * gs, g_az.far, HYST_PERCENT, ROUND_STEP);
  g_az.near = utl_round_hyst(static_cast<float>(v->az_lower) * 60.0f * gs, g_az.near, HYST_PERCENT, ROUND_STEP);
  const limits lim{g_az.far, g_az.near, v->az_upper != 0, v->az_lower != 0, v->az_upper == v->az_lower};

  NAV_state_type st{};
  NAV_get_state(&st);
  float leg_dist = 0.0f;
  rte_ext_box box{};
  if (NAV_get_actv_wpt_idx() == NO_WPT || !nav_intf_get_leg_dist(st.actv_leg, &leg_dist) || !waypoint_box(st, &box)) {
    mpm_az_manual_override = 0;
    return 0;
  }
  if (st.actv_leg != g_az.last_leg) {
    g_az.last_leg = st.actv_leg;
    mpm_az_manual_override = 0;
  }
  if (mpm_az_manual_override && v->az_hold != 0 &&
      tsk_usr_get_timer() - g_az.override_start >= static_cast<uint32_t>(v->az_hold) * 60000u)
    mpm_az_manual_override = 0;
  uint8_t on_grnd = 0;
  if (iop_get_on_grnd(&on_grnd)) {
    if (on_grnd && g_az.last_on_grnd == 0) g_az.grnd_transition = true;
    if (!on_grnd && g_az.last_on_grnd == 1) {
      g_az.grnd_transition = false;
      mpm_az_manual_override = 0;
    }
    g_az.last_on_grnd = on_grnd ? 1 : 0;
  }

  const uint8_t cur = v->prj.range_idx;
  uint8_t f = cur < LOWEST ? LOWEST : cur > HIGHEST ? HIGHEST : cur;
  mpm_posn own{};
  if (!mpm_az_manual_override && g_az.last_on_grnd == 0 && mpm_utl_fix_posn(&own)) {
    if (north_up(v)) {
      f = search_north_up(v, f, to_far_corner(box, own), lim);
    } else {
      mpm_scrn c{static_cast<int16_t>(v->pan_x + v->dsp_w / 2), static_cast<int16_t>(v->pan_y + v->dsp_h / 2)};
      mpm_posn ctr{};
      mpm_utl_pix_to_posn(v, &c, &ctr);
      f = search_rotating(v, f, own, ctr, box, lim);
    }
  }
  if (g_az.grnd_transition) {
    const uint8_t s = v->cls_range[CLS_GROUND_RANGE];
    const uint8_t e = s == MPM_RANGE_DFLT ? mpm_class_settings[CLS_GROUND_RANGE].for_dflt : s;
    if (e > 1) f = static_cast<uint8_t>(e - 1);
    g_az.grnd_transition = false;
  }
  if (f == 0 || f == cur) return 0;
  v->range_changed = 1;
  v->recentre = 1;
  v->drawn = 0;
  v->prj.range_idx = f;
  mpm_step_range(0, v);
  mpm_notify_evnt(NOTIFY_RANGE_AUTO);
  return 2;
}
