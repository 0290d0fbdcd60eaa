// Holding at a route fix. The entry follows the 70-degree rule: with a the arrival course less
// the inbound course (positive right, mirrored for left turns), a from -70 to 110 degrees enters
// directly, beyond 110 by the teardrop and below -70 by the parallel entry. The pattern is the
// holding geometry at the ground speed, corrected for the wind: turn 1 from the fix, the outbound
// leg, turn 2 and the inbound leg to the fix. A direct entry starts with turn 1; the parallel
// entry flies outbound along the inbound course, the teardrop 30 degrees off it on the holding
// side, each for the outbound length, then turns back onto the inbound leg. The pattern is taken
// when the hold comes next or becomes active and again at each passage of the fix, so it stays
// put while a circuit is flown. The hold's start time (240) counts from the cycle its leg became
// active. A hold that ends by itself is left at the fix: HF once a circuit has been flown (two
// half turns at the turn radius and the inbound and outbound legs), HA once the aircraft is at
// the leg's altitude (after a circuit when the leg gives none).
#include "nav_hold_leg.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "mth.h"
#include "nav_geo.h"
#include "nav_hold.h"
#include "nav_pat_elem.h"
#include "nav_path.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

enum : uint32_t {
  OFS_HOLD_START = 240,
  LEG_HA = 11,
  LEG_HM = 13,
  HOLD_TURN = 23,     // 2 right, else left
  HOLD_CRS = 64,
  HOLD_LEN = 68,
  HOLD_TIMED = 72,    // the length is a time (s)
  TURN_RIGHT = 2,
  RTE_ACTV = 1,
  LEG_HF = 12,
  LEG_ALT = 40,        // f32: the altitude an HA leg climbs to (m)
  OFS_ENTRY_MODE = 801,
  OFS_ENTRY_ON = 807,
  OFS_DIST_TO_FIX = 164,
  OFS_OUTBOUND = 1392,
  OFS_OUTBOUND_TIMED = 1396,
  // The segments: the racetrack's four, then the entry's leg.
  SEG_TURN1 = 0,
  SEG_OUTBOUND = 1,
  SEG_TURN2 = 2,
  SEG_INBOUND = 3,
  SEG_ENTRY = 4,
  SEGS = 5,
  NO_HOLD = 255,
};
constexpr float DIRECT_LO = -70.0f * float(M_PI) / 180.0f, DIRECT_HI = 110.0f * float(M_PI) / 180.0f;
constexpr float MIN_GS = 1.0f;
constexpr float DFLT_LEG_S = 60.0f;   // a hold without a usable length: one-minute legs
constexpr float MIN_TURN_GS = 30.867373f;   // the clients' least turn speed (60 kt)
constexpr float TEARDROP = 30.0f * float(M_PI) / 180.0f;
constexpr float NO_ALT = 1e24f;             // beyond this an altitude is none

// One segment of the pattern: a line, or an arc about its centre.
struct hold_seg {
  bool arc;
  float from[2];
  float to[2];
  float centre[2];
  float r;
};

// The pattern of the hold at or next to the active leg, and where it is flown.
struct hold_state {
  uint8_t leg;               // NO_HOLD without a pattern
  uint8_t rec[NAV_LEG_SIZE];  // the leg's record the pattern was taken from
  bool right;
  bool fresh;                // taken again at the next passage of the fix
  nav_hold_rec geo;
  hold_seg seg[SEGS];
  uint8_t entry;             // the entry decided (0 none yet)
  bool flying;               // the hold is active and its segment flown
  uint8_t at;                // the segment flown
};
hold_state g_hold;

float f32(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

const uint8_t* leg_at(const uint8_t* d, uint32_t i) { return d + NAV_OFS_LEGS + NAV_LEG_SIZE * i; }

bool is_posn(const float* p) { return std::fabs(p[0]) <= 1.5707964f && std::fabs(p[1]) <= 3.1415927f; }

// The active leg's final course: the course on which the aircraft comes to its end.
bool final_crs(const uint8_t* l, float* crs) {
  const float a[2] = {f32(l + NAV_LEG_OFS_START), f32(l + NAV_LEG_OFS_START + 4)};
  const float b[2] = {f32(l + NAV_LEG_OFS_END), f32(l + NAV_LEG_OFS_END + 4)};
  if (!is_posn(a) || !is_posn(b)) return false;
  float m, first;
  nav_ell_inverse(b, a, &m, &first, crs);
  return m >= 1.0f;
}

// One leg of the hold in metres at ground speed gs: its length, or its time at gs; a zero,
// negative or unusable length is a minute.
float leg_m(const uint8_t* l, float gs) {
  const float len = f32(l + HOLD_LEN);
  if (!(len > 0.0f) || !std::isfinite(len)) return DFLT_LEG_S * gs;
  return l[HOLD_TIMED] ? len * gs : len;
}

// The hold at or next to the active leg (the active one first, then the next, then the last).
uint8_t hold_near(const uint8_t* d) {
  const uint32_t a = d[NAV_OFS_ACTV_LEG];
  float fix[2], inbound;
  if (d[NAV_OFS_RTE_STATE] == 0 || a >= NAV_LEG_MAX) return NO_HOLD;
  for (uint32_t n : {a, a + 1, a - 1})
    if (n < NAV_LEG_MAX && nav_hold_leg(d, static_cast<uint8_t>(n), fix, &inbound)) return static_cast<uint8_t>(n);
  return NO_HOLD;
}

void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }

// The leg's record as the holding geometry reads it: a usable length (a minute when it has
// none).
void geom_leg(const uint8_t* l, float gs, uint8_t* out) {
  memcpy(out, l, NAV_LEG_SIZE);
  const float len = f32(l + HOLD_LEN);
  if (!(len > 0.0f) || !std::isfinite(len)) {
    put_f32(out + HOLD_LEN, leg_m(l, gs));
    out[HOLD_TIMED] = 0;
  }
}

void line_seg(hold_seg* s, const float* from, const float* to) {
  *s = {false, {from[0], from[1]}, {to[0], to[1]}, {0, 0}, 0.0f};
}

void arc_seg(hold_seg* s, const float* centre, float r, const float* from, const float* to) {
  *s = {true, {from[0], from[1]}, {to[0], to[1]}, {centre[0], centre[1]}, r};
}

// The racetrack's segments from the geometry, and the entry's leg for the entry decided.
void make_segs() {
  const nav_hold_rec& g = g_hold.geo;
  arc_seg(&g_hold.seg[SEG_TURN1], g.centre1, g.radius1, g.fix, g.end1);
  line_seg(&g_hold.seg[SEG_OUTBOUND], g.end1, g.out_end);
  arc_seg(&g_hold.seg[SEG_TURN2], g.centre2, g.radius2, g.out_end, g.in_start);
  line_seg(&g_hold.seg[SEG_INBOUND], g.in_start, g.fix);
  const float s = g_hold.right ? 1.0f : -1.0f;
  float end[2];
  if (g_hold.entry == NAV_HOLD_TEARDROP)
    nav_ell_direct(end, g.fix, g.leg_len, mth_wrap_pi_s(g.in_crs + float(M_PI) - s * TEARDROP));
  else
    memcpy(end, g.in_start, sizeof end);
  line_seg(&g_hold.seg[SEG_ENTRY], g.fix, end);
}

bool geo_usable(const nav_hold_rec& g) {
  const float* pts[] = {g.fix, g.centre1, g.end1, g.centre2, g.out_end, g.in_start};
  for (const float* p : pts)
    if (!is_posn(p)) return false;
  return g.radius1 > 0.0f && g.radius2 > 0.0f && g.leg_len > 0.0f;
}

// The first segment after the entry: turn 1 for a direct entry, else the entry's leg.
uint8_t first_seg(uint8_t entry) { return entry == NAV_HOLD_DIRECT ? uint8_t{SEG_TURN1} : uint8_t{SEG_ENTRY}; }

// An element of the map's pattern from a segment.
void put_elem(uint8_t* e, const hold_seg& s, bool right) {
  if (s.arc) nav_pat_arc(e, s.centre, s.r, right, s.from, s.to);
  else nav_pat_line(e, s.from, s.to);
}

// Where p (radians) lies from the fix on the inbound course: the distance past the fix and off
// the inbound line (m).
void from_fix(const float* fix, float inbound, const double* p, float* past, float* off) {
  const float here[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
  float dist, az, az2;
  nav_ell_inverse(here, fix, &dist, &az, &az2);
  if (dist < 1.0f) az = inbound;
  *past = dist * std::cos(az - inbound);
  *off = dist * std::sin(az - inbound);
}

}  // namespace

extern "C" bool nav_hold_is_leg(uint8_t type) { return type >= LEG_HA && type <= LEG_HM; }

extern "C" uint8_t nav_hold_entry(float arr, float inbound, bool right) {
  float a = mth_wrap_pi_s(arr - inbound);
  if (!right) a = -a;
  if (a > DIRECT_HI) return NAV_HOLD_TEARDROP;
  if (a < DIRECT_LO) return NAV_HOLD_PARALLEL;
  return NAV_HOLD_DIRECT;
}

extern "C" bool nav_hold_leg(const uint8_t* d, uint8_t n, float* fix, float* inbound) {
  if (n >= d[NAV_OFS_LEG_CNT] || n >= NAV_LEG_MAX) return false;
  const uint8_t* l = leg_at(d, n);
  if (!nav_hold_is_leg(l[NAV_LEG_OFS_TYPE])) return false;
  fix[0] = f32(l + NAV_LEG_OFS_END);
  fix[1] = f32(l + NAV_LEG_OFS_END + 4);
  *inbound = f32(l + HOLD_CRS);
  return is_posn(fix) && std::isfinite(*inbound) && std::fabs(*inbound) <= float(2 * M_PI);
}

extern "C" bool nav_hold_next_entry(const uint8_t* d, uint8_t* entry, float* inbound) {
  const uint32_t n = d[NAV_OFS_ACTV_LEG];
  float fix[2], arr;
  if (n + 1 >= NAV_LEG_MAX || !nav_hold_leg(d, static_cast<uint8_t>(n + 1), fix, inbound) || !final_crs(leg_at(d, n), &arr))
    return false;
  *entry = nav_hold_entry(arr, *inbound, leg_at(d, n + 1)[HOLD_TURN] == TURN_RIGHT);
  return true;
}

extern "C" void nav_hold_updt(uint8_t* d, uint32_t now) {
  float fix[2], inbound;
  const bool holding = d[NAV_OFS_RTE_STATE] == RTE_ACTV && nav_hold_leg(d, d[NAV_OFS_ACTV_LEG], fix, &inbound);
  if (!holding) {
    utl_put_le32(d + OFS_HOLD_START, 0);
    return;
  }
  if (utl_get_le32(d + OFS_HOLD_START) == 0) utl_put_le32(d + OFS_HOLD_START, now ? now : 1);
}

extern "C" void nav_hold_leg_reset(void) {
  memset(&g_hold, 0, sizeof g_hold);
  g_hold.leg = NO_HOLD;
}

extern "C" void nav_hold_leg_prep(const uint8_t* d, float gs) {
  const uint8_t n = hold_near(d);
  if (n == NO_HOLD) {
    nav_hold_leg_reset();
    return;
  }
  const uint8_t* l = leg_at(d, n);
  if (g_hold.leg == n && memcmp(g_hold.rec, l, NAV_LEG_SIZE) == 0 && !g_hold.fresh) return;
  const bool same = g_hold.leg == n && memcmp(g_hold.rec, l, NAV_LEG_SIZE) == 0;
  const float v = std::fmax(gs, MIN_TURN_GS);
  uint8_t rec[NAV_LEG_SIZE];
  geom_leg(l, v, rec);
  nav_intf_is_attached();   // the geometry reads the wind and the bank limit from the region
  nav_hold_rec g;
  nav_hold_calc_geom(v, rec, 1, &g);
  if (!geo_usable(g)) {
    static bool told;
    if (!told) UTL_rpt_err("nav_hold_leg", __LINE__, n, "hold without a pattern: its inbound course is flown");
    told = true;
    nav_hold_leg_reset();
    return;
  }
  if (!same) {
    nav_hold_leg_reset();
    g_hold.leg = n;
    memcpy(g_hold.rec, l, NAV_LEG_SIZE);
  }
  g_hold.right = l[HOLD_TURN] == TURN_RIGHT;
  g_hold.geo = g;
  g_hold.fresh = false;
  make_segs();
}

extern "C" bool nav_hold_leg_path(const uint8_t* d, float trk) {
  const uint8_t n = d[NAV_OFS_ACTV_LEG];
  if (g_hold.leg == NO_HOLD || d[NAV_OFS_RTE_STATE] != RTE_ACTV || g_hold.leg >= d[NAV_OFS_LEG_CNT] ||
      memcmp(g_hold.rec, leg_at(d, g_hold.leg), NAV_LEG_SIZE) != 0)
    return false;   // a route changed since the pattern was taken: the next cycle takes it again
  if (g_hold.leg != n) {
    // The hold comes next: its entry is the one for the active leg's final course, as the
    // advisory gives it.
    float inbound;
    uint8_t entry;
    if (g_hold.leg == n + 1u && nav_hold_next_entry(d, &entry, &inbound) && entry != g_hold.entry) {
      g_hold.entry = entry;
      make_segs();
    }
    g_hold.flying = false;
    return false;
  }
  if (!g_hold.flying) {
    // Activated here (a direct-to its fix, ACTIVATE LEG): the entry for the track flown.
    if (g_hold.entry == 0) g_hold.entry = nav_hold_entry(trk, g_hold.geo.in_crs, g_hold.right);
    make_segs();
    g_hold.flying = true;
    g_hold.at = first_seg(g_hold.entry);
  }
  const hold_seg& s = g_hold.seg[g_hold.at];
  if (s.arc) nav_path_arc(s.centre, s.r, g_hold.right, s.from, s.to);
  else nav_path_line(s.from, s.to);
  return true;
}

extern "C" bool nav_hold_leg_passed(const uint8_t* d, float to_go) {
  if (!g_hold.flying || g_hold.leg != d[NAV_OFS_ACTV_LEG] || !(to_go <= 0.0f)) return false;
  switch (g_hold.at) {
    case SEG_ENTRY:
      g_hold.at = SEG_INBOUND;
      break;
    case SEG_INBOUND:
      g_hold.at = SEG_TURN1;
      g_hold.fresh = true;   // over the fix: the next pattern takes the wind as it is now
      break;
    default:
      ++g_hold.at;
      break;
  }
  return true;
}

extern "C" void nav_hold_leg_blk(uint8_t* d, float to_go) {
  nav_pat_empty(d, NAV_PAT_ENTRY_BLK);
  if (g_hold.leg == NO_HOLD) {
    nav_pat_empty(d, NAV_PAT_HOLD_BLK);
    d[OFS_ENTRY_ON] = 0;
    return;
  }
  for (uint32_t i = 0; i < 4; ++i) put_elem(d + NAV_PAT_HOLD_BLK + NAV_PAT_ELEM_SIZE * i, g_hold.seg[i], g_hold.right);
  // The entry is shown while it is still to be flown: a parallel or teardrop entry ahead, or its
  // leg flown.
  const bool ahead = !g_hold.flying && g_hold.entry > NAV_HOLD_DIRECT;
  const bool flown = g_hold.flying && g_hold.at == SEG_ENTRY;
  if (ahead || flown) put_elem(d + NAV_PAT_ENTRY_BLK, g_hold.seg[SEG_ENTRY], g_hold.right);
  d[OFS_ENTRY_ON] = ahead || flown ? 1 : 0;
  if (g_hold.entry != 0) d[OFS_ENTRY_MODE] = g_hold.entry;
  put_f32(d + OFS_OUTBOUND, g_hold.geo.leg_len);
  d[OFS_OUTBOUND_TIMED] = 0;
  const bool next = g_hold.leg == d[NAV_OFS_ACTV_LEG] + 1u && std::isfinite(to_go);
  put_f32(d + OFS_DIST_TO_FIX, g_hold.flying ? 0.0f : next ? std::fmax(to_go, 0.0f) : NAV_INVALID_F);
}

extern "C" bool nav_hold_done(const uint8_t* d, const double* p, float gs, float alt, uint32_t now) {
  const uint8_t n = d[NAV_OFS_ACTV_LEG];
  float fix[2], inbound;
  if (!nav_hold_leg(d, n, fix, &inbound) || leg_at(d, n)[NAV_LEG_OFS_TYPE] == LEG_HM) return false;
  const uint32_t start = utl_get_le32(d + OFS_HOLD_START);
  if (start == 0 || gs < MIN_GS) return false;
  nav_intf_is_attached();   // the radius reads the bank limit from the region
  const float r = nav_intf_get_turn_rad(gs);
  float past, off;
  from_fix(fix, inbound, p, &past, &off);
  // Over the fix: at or past it on the inbound course, nearer the inbound leg than the outbound.
  if (past < 0.0f || std::fabs(off) >= r) return false;
  const uint8_t* l = leg_at(d, n);
  const float to_alt = f32(l + LEG_ALT);
  if (l[NAV_LEG_OFS_TYPE] != LEG_HF && std::isfinite(to_alt) && std::fabs(to_alt) < NO_ALT)
    return std::isfinite(alt) && alt >= to_alt;
  const float circuit_s = (2.0f * float(M_PI) * r + 2.0f * leg_m(l, gs)) / gs;
  return float(now - start) >= circuit_s * 1000.0f;
}
