// The active flight plan as the navigation task flies it. The database manager's digest of
// route 0 is copied while it is complete (byte 24 is 1) under semaphore 39; when its legs change
// they become the region's leg table (the variation at the waypoint in place of the digest's
// course correction), its count and its missed-approach leg. A plan that appears while nothing
// is flown becomes the active route with its second waypoint ahead; the active leg advances one
// leg a cycle when the turn into the next leg begins (anticipation r tan(|turn| / 2), turns of
// more than 120 degrees flown over), never past the last leg, in OBS or while suspended. With a
// parallel track the legs it is flown on carry their offset ends; the digest keeps their own.
#include "nav_rte.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "mth.h"
#include "nav_ext_intf.h"
#include "nav_geo.h"
#include "nav_hold_leg.h"
#include "nav_pt_leg.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "nav_rte";

enum : uint32_t {
  OFS_MAP_LEG = 14909,
  OFS_FAF_LEG = 14902,
  OFS_SUSP = 818,
  OFS_RNWY_ELEV = 14944,
  RTE_NONE = 0,
  RTE_ACTV = 1,
  RTE_DTO_LEG = 2,
  MODE_OBS = 1,
  NO_APPR = 255,
  SUSP_ON = 1,     // sequencing suspended
  SUSP_OFF = 2,    // sequencing automatic
  LEG_FM = 10,
  LEG_HM = 13,
  LEG_VM = 21,
  OFS_TURN = 23032,   // the turn block
  TURN_SIZE = 128,
  TURN_DIR = 0,
  TURN_VALID = 5,
  TURN_OUT_CRS = 16,
  TURN_DIST = 20,
  TURN_RAD = 44,
  TURN_IN_SIN = 80,
  TURN_IN_COS = 84,
  TURN_CENTRE = 112,
  TURN_VERTEX = 120,
  TURN_LEFT = 1,
  TURN_RIGHT = 2,
  NAV_LEG_OFS_IDENT = 8,   // the waypoint's ident text
  NAV_IDENT_LEN = 12,
  OFS_PTK_LMT = 14903,     // the last leg a parallel track may be flown on
  LEG_OFS_PTK = 22,        // the leg is flown offset
  LEG_DF = 6,
  LEG_IF = 14,
  LEG_TF = 17,
  LEG_AF = 0,
  LEG_RF = 16,
  LEG_CA = 1,
  LEG_FA = 7,
  LEG_VA = 18,
  LEG_ARC_R = 64,       // f32: an arc's radius (m)
  LEG_ARC_CENTRE = 68,  // two f32: its centre (radians)
  LEG_TO_ALT = 72,      // f32: the altitude an altitude leg ends at (m)
  LEG_TURN = 23,        // 2 right
  OFS_LEG_KIND = 1321,  // 5 while an RF leg is active
  OFS_RF_RADIUS = 1388,
  KIND_RF = 5,
};
constexpr float NO_ALT = 1e24f;        // beyond this an altitude is none
constexpr float ARC_TOL = 0.1f;        // an arc's ends lie within a tenth of its radius of the circle
constexpr float FLY_OVER = 120.0f * float(M_PI) / 180.0f;

struct digest_copy {
  bool have;
  uint8_t cnt;
  uint8_t map_leg;
  uint32_t rnwy_elev;
  uint32_t dest;
  uint8_t appr_leg;
  float orig_posn[2];
  float dest_posn[2];
  uint8_t legs[NAV_EXT_LEG_MAX * NAV_EXT_LEG_SIZE];
};
digest_copy g_dgst;
uint8_t g_read[NAV_EXT_LEG_MAX * NAV_EXT_LEG_SIZE];

uint8_t* leg_at(uint8_t* d, uint32_t i) { return d + NAV_OFS_LEGS + NAV_LEG_SIZE * i; }
const uint8_t* leg_at(const uint8_t* d, uint32_t i) { return d + NAV_OFS_LEGS + NAV_LEG_SIZE * i; }

float f32(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

bool is_posn(const float* p) { return std::fabs(p[0]) <= 1.5707964f && std::fabs(p[1]) <= 3.1415927f; }

void leg_ends(const uint8_t* l, float* from, float* to) {
  from[0] = f32(l + NAV_LEG_OFS_START);
  from[1] = f32(l + NAV_LEG_OFS_START + 4);
  to[0] = f32(l + NAV_LEG_OFS_END);
  to[1] = f32(l + NAV_LEG_OFS_END + 4);
}

// Holds and procedure turns are patterns of their own, left when they are done.
bool flown_by_itself(uint8_t type) { return nav_hold_is_leg(type) || nav_pt_leg_is(type); }

// The last legs whose courses were solved, by their ends: a cycle asks for the same two legs
// several times (sequencing, turn block, advisory).
struct crs_memo {
  bool used;
  uint8_t type;
  uint8_t ends[28];   // the ends and an arc's radius and centre
  bool ok;
  float first, last;
};
crs_memo g_memo[4];
uint32_t g_memo_next;

// The arc of leg l: its centre, radius and turn, when it is an arc leg whose ends lie on its
// circle.
bool arc_of(const uint8_t* l, float* centre, float* r, bool* right) {
  const uint8_t type = l[NAV_LEG_OFS_TYPE];
  if (type != LEG_AF && type != LEG_RF) return false;
  *r = f32(l + LEG_ARC_R);
  centre[0] = f32(l + LEG_ARC_CENTRE);
  centre[1] = f32(l + LEG_ARC_CENTRE + 4);
  *right = l[LEG_TURN] == TURN_RIGHT;
  float a[2], b[2];
  leg_ends(l, a, b);
  if (!(*r >= 1.0f) || !std::isfinite(*r) || !is_posn(centre) || !is_posn(a) || !is_posn(b)) return false;
  float da, db, az1, az2;
  nav_ell_inverse(a, centre, &da, &az1, &az2);
  nav_ell_inverse(b, centre, &db, &az1, &az2);
  return std::fabs(da - *r) <= ARC_TOL * *r && std::fabs(db - *r) <= ARC_TOL * *r;
}

// The course of an arc about centre at p: square to p's radial, in the turn's sense.
float arc_tangent_at(const float* centre, const float* p, bool right) {
  float dist, az1, radial;
  nav_ell_inverse(p, centre, &dist, &az1, &radial);
  return mth_wrap_pi_s(radial + (right ? 0.5f : -0.5f) * float(M_PI));
}

// The courses at the start and at the end of leg l (an arc's tangents, else its geodesic's);
// false when it has no two ends.
bool leg_courses(const uint8_t* l, float* first, float* last) {
  const uint8_t* ends = l + NAV_LEG_OFS_START;
  const uint8_t type = l[NAV_LEG_OFS_TYPE];
  for (const crs_memo& m : g_memo)
    if (m.used && m.type == type && memcmp(m.ends, ends, sizeof m.ends) == 0) {
      *first = m.first;
      *last = m.last;
      return m.ok;
    }
  float a[2], b[2], dist = 0.0f, centre[2], r;
  bool right;
  leg_ends(l, a, b);
  const bool posn = is_posn(a) && is_posn(b);
  if (posn) nav_ell_inverse(b, a, &dist, first, last);
  const bool arc = posn && arc_of(l, centre, &r, &right);
  if (arc) {
    *first = arc_tangent_at(centre, a, right);
    *last = arc_tangent_at(centre, b, right);
  }
  crs_memo& m = g_memo[g_memo_next++ % 4];
  m.used = true;
  m.type = type;
  memcpy(m.ends, ends, sizeof m.ends);
  m.ok = posn && dist >= 1.0f;
  m.first = posn ? *first : 0.0f;
  m.last = posn ? *last : 0.0f;
  return m.ok;
}

bool alt_leg(uint8_t type) { return type == LEG_CA || type == LEG_FA || type == LEG_VA; }

void set_actv(uint8_t* d, uint8_t n) {
  d[NAV_OFS_ACTV_LEG] = n;
  const uint8_t* l = leg_at(d, n);
  d[NAV_OFS_ACTV_TYPE] = l[NAV_LEG_OFS_TYPE];
  memcpy(d + NAV_OFS_TO_WPT, l + NAV_EXT_L_WPT, 4);
  if (n > 0) memcpy(d + NAV_OFS_FROM_WPT, leg_at(d, n - 1u) + NAV_EXT_L_WPT, 4);
  else utl_put_le32(d + NAV_OFS_FROM_WPT, NAV_INVALID_WPT);
  d[NAV_OFS_CHG] = static_cast<uint8_t>(d[NAV_OFS_CHG] + 1);
}

}  // namespace

extern "C" void nav_rte_reset(void) {
  memset(&g_dgst, 0, sizeof g_dgst);
  memset(g_memo, 0, sizeof g_memo);
}

extern "C" bool nav_rte_read(void) {
  const uint8_t* x = nav_ext_intf_read();
  if (!x) return false;
  if (tsk_usr_reserve_smphr(NAV_EXT_SMPHR, NAV_EXT_SMPHR_MS) != 0) return false;
  bool changed = false;
  if (x[NAV_EXT_DONE] == 1) {
    uint8_t cnt = x[NAV_EXT_LEG_CNT];
    if (cnt > NAV_EXT_LEG_MAX) cnt = NAV_EXT_LEG_MAX;
    const uint32_t n = uint32_t{cnt} * NAV_EXT_LEG_SIZE;
    memcpy(g_read, x + NAV_EXT_LEGS, n);
    changed = !g_dgst.have || cnt != g_dgst.cnt || memcmp(g_read, g_dgst.legs, n) != 0;
    if (changed) {
      g_dgst.have = true;
      g_dgst.cnt = cnt;
      memcpy(g_dgst.legs, g_read, n);
      g_dgst.map_leg = x[NAV_EXT_APPR_IDX] != NO_APPR ? x[NAV_EXT_MAP_LEG] : 255;
      g_dgst.rnwy_elev = utl_get_le32(x + NAV_EXT_RNWY_ELEV);
      g_dgst.dest = utl_get_le32(x + NAV_EXT_DEST_APT);
    }
    g_dgst.appr_leg = x[NAV_EXT_APPR_LEG];
    memcpy(g_dgst.orig_posn, x + NAV_EXT_ORIG_POSN, sizeof g_dgst.orig_posn);
    memcpy(g_dgst.dest_posn, x + NAV_EXT_DEST_POSN, sizeof g_dgst.dest_posn);
  }
  tsk_usr_release_smphr(NAV_EXT_SMPHR);
  return changed;
}

extern "C" void nav_rte_apply(uint8_t* d) {
  if (!g_dgst.have) return;
  const uint8_t cnt = g_dgst.cnt;
  for (uint32_t i = 0; i < NAV_LEG_MAX; ++i) {
    uint8_t* l = leg_at(d, i);
    if (i >= cnt) {
      memset(l, 0, NAV_LEG_SIZE);
      continue;
    }
    memcpy(l, g_dgst.legs + NAV_EXT_LEG_SIZE * i, NAV_LEG_SIZE);
    memcpy(l + NAV_LEG_OFS_VAR, g_dgst.legs + NAV_EXT_LEG_SIZE * i + NAV_EXT_L_VAR, 2);
  }
  d[NAV_OFS_LEG_CNT] = cnt;
  d[OFS_MAP_LEG] = g_dgst.map_leg;
  d[OFS_FAF_LEG] = g_dgst.map_leg != NO_APPR && g_dgst.map_leg > 0 ? uint8_t(g_dgst.map_leg - 1) : uint8_t{NO_APPR};
  // A parallel track ends at the approach's first fix, else at the plan's last.
  d[OFS_PTK_LMT] = g_dgst.appr_leg < cnt ? g_dgst.appr_leg : uint8_t(cnt ? cnt - 1 : 0);
  utl_put_le32(d + OFS_RNWY_ELEV, g_dgst.rnwy_elev);
  utl_put_le32(d + NAV_OFS_DEST_ID, g_dgst.dest);
  d[NAV_OFS_CHG] = static_cast<uint8_t>(d[NAV_OFS_CHG] + 1);

  const uint8_t state = d[NAV_OFS_RTE_STATE];
  if (state == RTE_NONE) {
    nav_rte_idle(d);
  } else if (state == RTE_ACTV && cnt < 2) {
    d[NAV_OFS_RTE_STATE] = RTE_NONE;
    d[NAV_OFS_ACTV_LEG] = NAV_LEG_NONE;
  } else if (state == RTE_ACTV && d[NAV_OFS_ACTV_LEG] >= cnt) {
    set_actv(d, static_cast<uint8_t>(cnt - 1));
  } else if (state == RTE_ACTV) {
    set_actv(d, d[NAV_OFS_ACTV_LEG]);
  }
}

extern "C" void nav_rte_idle(uint8_t* d) {
  if (d[NAV_OFS_RTE_STATE] != RTE_NONE || d[NAV_OFS_LEG_CNT] < 2) return;
  d[NAV_OFS_RTE_STATE] = RTE_ACTV;
  set_actv(d, 1);
}

extern "C" void nav_rte_adopted(uint8_t* d) {
  if (d[NAV_OFS_RTE_STATE] == RTE_ACTV && d[NAV_OFS_ACTV_LEG] >= d[NAV_OFS_LEG_CNT]) {
    if (d[NAV_OFS_LEG_CNT] >= 2) {
      set_actv(d, 1);
    } else {
      d[NAV_OFS_RTE_STATE] = RTE_NONE;
      d[NAV_OFS_ACTV_LEG] = NAV_LEG_NONE;
    }
  }
  nav_rte_susp(d);
}

extern "C" void nav_rte_susp(uint8_t* d) {
  if (d[NAV_OFS_MODE] == MODE_OBS) return;
  const uint8_t n = d[NAV_OFS_ACTV_LEG];
  const uint8_t type = d[NAV_OFS_RTE_STATE] == RTE_ACTV && n < d[NAV_OFS_LEG_CNT] && n < NAV_LEG_MAX
                           ? leg_at(d, n)[NAV_LEG_OFS_TYPE]
                           : uint8_t{0};
  const bool manual = type == LEG_FM || type == LEG_HM || type == LEG_VM;
  if (manual) d[OFS_SUSP] = SUSP_ON;
  else if (d[OFS_SUSP] == SUSP_ON) d[OFS_SUSP] = SUSP_OFF;
}

extern "C" bool nav_rte_wpt_posn(const uint8_t* d, uint8_t n, uint32_t id, float* out) {
  if (n >= d[NAV_OFS_LEG_CNT] || n >= NAV_LEG_MAX) return false;
  const uint8_t* l = leg_at(d, n);
  if (utl_get_le32(l + NAV_EXT_L_WPT) != id) return false;
  float from[2];
  leg_ends(l, from, out);
  return is_posn(out);
}

extern "C" bool nav_rte_actv_ends(const uint8_t* d, float* from, float* to) {
  const uint8_t n = d[NAV_OFS_ACTV_LEG];
  if (d[NAV_OFS_RTE_STATE] != RTE_ACTV || n >= d[NAV_OFS_LEG_CNT] || n >= NAV_LEG_MAX) return false;
  leg_ends(leg_at(d, n), from, to);
  if (is_posn(from) && is_posn(to)) return true;
  static bool told;
  if (!told) UTL_rpt_err(SRC, __LINE__, n, "leg without two ends: not flown");
  told = true;
  return false;
}

extern "C" bool nav_rte_next_turn(const uint8_t* d, float* turn, float* next_crs) {
  const uint32_t n = d[NAV_OFS_ACTV_LEG];
  if (n + 1 >= d[NAV_OFS_LEG_CNT] || n + 1 >= NAV_LEG_MAX) return false;
  // A hold or a procedure turn is entered over its fix, and left from it: no turn is anticipated.
  if (flown_by_itself(leg_at(d, n)[NAV_LEG_OFS_TYPE]) || flown_by_itself(leg_at(d, n + 1)[NAV_LEG_OFS_TYPE])) return false;
  float in_first, in_last, out_first, out_last;
  if (!leg_courses(leg_at(d, n), &in_first, &in_last) || !leg_courses(leg_at(d, n + 1), &out_first, &out_last))
    return false;
  *turn = mth_wrap_pi_s(out_first - in_last);
  *next_crs = out_first;
  return true;
}

extern "C" bool nav_rte_wpt_ident(const uint8_t* d, uint8_t n, char* out13) {
  out13[0] = 0;
  if (n >= d[NAV_OFS_LEG_CNT] || n >= NAV_LEG_MAX) return false;
  memcpy(out13, leg_at(d, n) + NAV_LEG_OFS_IDENT, NAV_IDENT_LEN);
  out13[NAV_IDENT_LEN] = 0;
  return true;
}

extern "C" float nav_rte_turn_dist(const uint8_t* d, float gs) {
  float turn, next_crs;
  if (!nav_rte_next_turn(d, &turn, &next_crs)) return 0.0f;
  turn = std::fabs(turn);
  if (turn > FLY_OVER) return 0.0f;
  nav_intf_is_attached();   // the radius reads the bank limit from the region
  return nav_intf_get_turn_rad(gs) * std::tan(turn * 0.5f);
}

extern "C" void nav_rte_turn_blk(uint8_t* d, float gs) {
  uint8_t* b = d + OFS_TURN;
  memset(b, 0, TURN_SIZE);
  float turn, out_crs, in_first, in_last, from[2], vertex[2];
  const uint8_t n = d[NAV_OFS_ACTV_LEG];
  if (d[NAV_OFS_RTE_STATE] != RTE_ACTV || d[NAV_OFS_MODE] == MODE_OBS || d[OFS_SUSP] == SUSP_ON ||
      !nav_rte_next_turn(d, &turn, &out_crs) || std::fabs(turn) > FLY_OVER || !leg_courses(leg_at(d, n), &in_first, &in_last))
    return;
  leg_ends(leg_at(d, n), from, vertex);
  nav_intf_is_attached();   // the radius reads the bank limit from the region
  const float r = nav_intf_get_turn_rad(gs), dist = r * std::tan(std::fabs(turn) * 0.5f);
  const bool right = turn > 0;
  float start[2], centre[2];
  nav_ell_direct(start, vertex, dist, mth_wrap_pi_s(in_last + float(M_PI)));
  nav_ell_direct(centre, start, r, mth_wrap_pi_s(in_last + (right ? 0.5f : -0.5f) * float(M_PI)));
  b[TURN_DIR] = right ? TURN_RIGHT : TURN_LEFT;
  b[TURN_VALID] = 1;
  memcpy(b + TURN_OUT_CRS, &out_crs, 4);
  memcpy(b + TURN_DIST, &dist, 4);
  memcpy(b + TURN_RAD, &r, 4);
  const float s_in = std::sin(in_last), c_in = std::cos(in_last);
  memcpy(b + TURN_IN_SIN, &s_in, 4);
  memcpy(b + TURN_IN_COS, &c_in, 4);
  memcpy(b + TURN_CENTRE, centre, 8);
  memcpy(b + TURN_VERTEX, vertex, 8);
}

extern "C" bool nav_rte_leg_arc(const uint8_t* d, uint8_t n, float* centre, float* r, bool* right) {
  if (n >= d[NAV_OFS_LEG_CNT] || n >= NAV_LEG_MAX) return false;
  return arc_of(leg_at(d, n), centre, r, right);
}

extern "C" void nav_rte_rf_radius(uint8_t* d) {
  float centre[2], r = NAV_INVALID_F;
  const float none = NAV_INVALID_F;
  bool right;
  const bool rf = d[NAV_OFS_RTE_STATE] == RTE_ACTV && d[NAV_OFS_ACTV_LEG] < d[NAV_OFS_LEG_CNT] &&
                  leg_at(d, d[NAV_OFS_ACTV_LEG])[NAV_LEG_OFS_TYPE] == LEG_RF &&
                  nav_rte_leg_arc(d, d[NAV_OFS_ACTV_LEG], centre, &r, &right);
  d[OFS_LEG_KIND] = rf ? uint8_t{KIND_RF} : uint8_t{0};
  memcpy(d + OFS_RF_RADIUS, rf ? &r : &none, 4);
}

extern "C" bool nav_rte_seq(uint8_t* d, float to_go, float gs, float alt) {
  const uint32_t n = d[NAV_OFS_ACTV_LEG];
  if (d[NAV_OFS_RTE_STATE] != RTE_ACTV || d[NAV_OFS_MODE] == MODE_OBS || d[OFS_SUSP] == 1) return false;
  if (n + 1 >= d[NAV_OFS_LEG_CNT] || n + 1 >= NAV_LEG_MAX) return false;
  const uint8_t* l = leg_at(d, n);
  if (flown_by_itself(l[NAV_LEG_OFS_TYPE])) return false;   // left by nav_rte_leave_leg
  const float to_alt = f32(l + LEG_TO_ALT);
  if (alt_leg(l[NAV_LEG_OFS_TYPE]) && std::isfinite(to_alt) && std::fabs(to_alt) < NO_ALT) {
    // Its end is where the altitude is reached, however far along or past its estimated end.
    if (!(std::isfinite(alt) && alt >= to_alt)) return false;
  } else if (!(to_go < 0.0f || to_go <= nav_rte_turn_dist(d, gs))) {
    return false;
  }
  set_actv(d, static_cast<uint8_t>(n + 1));
  return true;
}

extern "C" bool nav_rte_dto_seq(uint8_t* d, float to_go, float gs, float final_crs) {
  const uint32_t n = d[NAV_OFS_ACTV_LEG];
  if (d[NAV_OFS_RTE_STATE] != RTE_DTO_LEG || d[NAV_OFS_MODE] == MODE_OBS || d[OFS_SUSP] == SUSP_ON) return false;
  if (n + 1 >= d[NAV_OFS_LEG_CNT] || n + 1 >= NAV_LEG_MAX) return false;
  float dist = 0.0f, out_first, out_last;
  const uint8_t* next = leg_at(d, n + 1);
  if (!flown_by_itself(next[NAV_LEG_OFS_TYPE]) && leg_courses(next, &out_first, &out_last)) {
    const float turn = std::fabs(mth_wrap_pi_s(out_first - final_crs));
    nav_intf_is_attached();   // the radius reads the bank limit from the region
    if (turn <= FLY_OVER) dist = nav_intf_get_turn_rad(gs) * std::tan(turn * 0.5f);
  }
  if (!(to_go < 0.0f || to_go <= dist)) return false;
  d[NAV_OFS_RTE_STATE] = RTE_ACTV;
  utl_put_le32(d + NAV_OFS_DTO_WPT, NAV_INVALID_WPT);
  set_actv(d, static_cast<uint8_t>(n + 1));
  return true;
}

extern "C" bool nav_rte_missed_appr(uint8_t* d) {
  const uint32_t map = d[OFS_MAP_LEG];
  if (map == NO_APPR || map + 1 >= d[NAV_OFS_LEG_CNT] || map + 1 >= NAV_LEG_MAX) return false;
  d[NAV_OFS_RTE_STATE] = RTE_ACTV;
  d[NAV_OFS_MODE] = 0;
  d[OFS_SUSP] = SUSP_OFF;
  utl_put_le32(d + NAV_OFS_DTO_WPT, NAV_INVALID_WPT);
  set_actv(d, static_cast<uint8_t>(map + 1));
  nav_rte_susp(d);
  return true;
}

extern "C" bool nav_rte_leave_leg(uint8_t* d) {
  const uint32_t n = d[NAV_OFS_ACTV_LEG];
  if (d[NAV_OFS_RTE_STATE] != RTE_ACTV || n + 1 >= d[NAV_OFS_LEG_CNT] || n + 1 >= NAV_LEG_MAX) return false;
  set_actv(d, static_cast<uint8_t>(n + 1));
  return true;
}

namespace {

bool fix_term(uint8_t type) { return type == LEG_DF || type == LEG_IF || type == LEG_TF; }

// Position p moved o metres square to the course crs (right for o > 0).
void move_square(float* p, float crs, float o) {
  float out[2];
  nav_ell_direct(out, p, std::fabs(o), mth_wrap_pi_s(crs + (o > 0 ? 0.5f : -0.5f) * float(M_PI)));
  memcpy(p, out, sizeof out);
}

// The vertex v of the turn from a leg of final course fin into one of initial course next moved
// to where the two tracks offset by o meet: on the turn's bisector, o / cos(turn / 2) away.
void move_to_offset_turn(float* v, float fin, float next, float o) {
  const float turn = mth_wrap_pi_s(next - fin), c = std::cos(turn * 0.5f);
  if (c < 0.5f) {   // beyond 120 degrees the check refuses the offset: square to the leg
    move_square(v, fin, o);
    return;
  }
  float crs = next + (float(M_PI) - turn) * 0.5f;
  if (o < 0) crs += float(M_PI);
  float out[2];
  nav_ell_direct(out, v, std::fabs(o) / c, mth_wrap_pi_s(crs));
  memcpy(v, out, sizeof out);
}

}  // namespace

extern "C" void nav_rte_ptk(uint8_t* d, bool ok) {
  const uint8_t cnt = std::min<uint8_t>(d[NAV_OFS_LEG_CNT], g_dgst.have ? g_dgst.cnt : 0);
  for (uint32_t i = 0; i < cnt; ++i) {   // every leg its own ends
    uint8_t* l = leg_at(d, i);
    memcpy(l + NAV_LEG_OFS_START, g_dgst.legs + NAV_EXT_LEG_SIZE * i + NAV_LEG_OFS_START, 16);
    l[LEG_OFS_PTK] = 0;
  }
  const float o = f32(d + NAV_OFS_PTK_OFST);
  const uint32_t a = d[NAV_OFS_ACTV_LEG];
  if (!ok || !d[NAV_OFS_PTK_ENBL] || d[NAV_OFS_RTE_STATE] != RTE_ACTV || d[NAV_OFS_MODE] == MODE_OBS || a >= cnt ||
      !std::isfinite(o) || o == 0.0f)
    return;
  uint32_t end = a;
  while (end < cnt && end <= d[OFS_PTK_LMT] && fix_term(leg_at(d, end)[NAV_LEG_OFS_TYPE])) ++end;
  for (uint32_t i = a; i < end; ++i) {
    uint8_t* l = leg_at(d, i);
    const uint8_t* own = g_dgst.legs + NAV_EXT_LEG_SIZE * i;
    float first, last, start[2], stop[2];
    if (!leg_courses(own, &first, &last)) return;
    leg_ends(own, start, stop);
    float prev_first, prev_last, next_first, next_last;
    const bool prev = i > 0 && fix_term(leg_at(d, i - 1)[NAV_LEG_OFS_TYPE]) &&
                      leg_courses(g_dgst.legs + NAV_EXT_LEG_SIZE * (i - 1), &prev_first, &prev_last);
    const bool next = i + 1 < end && leg_courses(g_dgst.legs + NAV_EXT_LEG_SIZE * (i + 1), &next_first, &next_last);
    if (prev) move_to_offset_turn(start, prev_last, first, o);
    else move_square(start, first, o);
    if (next) move_to_offset_turn(stop, last, next_first, o);
    else move_square(stop, last, o);
    memcpy(l + NAV_LEG_OFS_START, start, 8);
    memcpy(l + NAV_LEG_OFS_END, stop, 8);
    l[LEG_OFS_PTK] = 1;
  }
}

extern "C" uint8_t nav_rte_appr_leg(void) { return g_dgst.have ? g_dgst.appr_leg : uint8_t{NO_APPR}; }

extern "C" bool nav_rte_airports(float* orig, float* dest) {
  if (!g_dgst.have) return false;
  memcpy(orig, g_dgst.orig_posn, sizeof g_dgst.orig_posn);
  memcpy(dest, g_dgst.dest_posn, sizeof g_dgst.dest_posn);
  return true;
}
