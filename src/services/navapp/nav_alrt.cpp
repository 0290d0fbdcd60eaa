// The navigation's advisories and alerts. Each cycle's advisory is one of: the turn into the next
// leg ahead, counted down from 10 s before the turn begins (code 8: "Turn left to", "Turn right
// to", or "Next DTK" for a turn under 10 degrees, with the next leg's course); the turn begun, for
// 5 s after the leg advanced (code 7, "... now"); the entry into a hold that follows, from 10 s
// before its fix (codes 1..3, with the inbound course); within 10 s of the last waypoint of the route or
// of a direct-to (code 0, "Arriving at waypoint"); otherwise none (code 4). Courses are in the
// pilot's heading reference.
// The system alerts: "WPT ARRIVAL" once for each waypoint inside the arrival alert's distance
// (request 0x8004), named in its text; "STEEP TURN" while a turn counted down needs more than the
// 25 degrees of bank that a standard-rate turn may take; "SET COURSE" while the OBS course is more
// than 10 degrees off the leg's course, which its text gives; "PTK FAIL" once for each leg on
// which an enabled parallel track cannot be flown (bad geometry, leg type, past the limit leg).
#include "nav_alrt.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "mth.h"
#include "nav_hold_leg.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "nav_path.h"
#include "nav_ptk.h"
#include "nav_rte.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  OFS_STS_SUB = 492,
  OFS_STS_CRS = 496,
  OFS_STS_SECS = 500,
  OFS_STS_CODE = 508,
  OFS_SUSP = 818,
  OFS_OBS_TRUE = 660,
  STS_ARRIVING = 0,
  STS_NONE = 4,
  STS_PTK_END = 5,
  STS_TURN_NOW = 7,
  LEG_OFS_PTK = 22,
  STS_TURN_AHEAD = 8,
  SUB_NEXT_DTK = 0,
  SUB_LEFT = 1,
  SUB_RIGHT = 2,
  TURN_NOW_MS = 5000,
  RTE_ACTV = 1,
  MODE_OBS = 1,
  SUSPENDED = 1,
  IDENT_LEN = 12,
};
constexpr float AHEAD_S = 10.0f;                       // the countdown and the arrival begin
constexpr float MIN_GS = 1.0f;                         // no time to go below this ground speed
constexpr float SMALL_TURN = 10.0f * float(M_PI) / 180.0f;
constexpr float OFF_LEG = 10.0f * float(M_PI) / 180.0f;
constexpr float STD_RATE = float(M_PI) / 60.0f;        // 3 degrees a second: steep beyond the bank limit at 272

// The turn last counted down, and the one begun.
struct turn_state {
  bool ahead;
  uint8_t sub;
  float crs;   // the next leg's course, true
  bool begun;
  uint32_t begun_ms;
};

// What the cycle asks of the alert service.
struct alert_want {
  bool arrival;            // a new waypoint inside the arrival distance
  char ident[IDENT_LEN + 1];
  bool steep;
  bool set_crs;
  int32_t set_crs_deg;
  bool ptk_check;          // an enabled parallel track on the active leg
  uint8_t ptk_leg;
  float ptk_ofst;
  bool ptk_end;            // the parallel track has ended
};

// What was told to the alert service.
struct alert_told {
  uint32_t arrival_key;    // the waypoint whose arrival is told or to be told
  bool arrival;
  bool steep;
  bool set_crs;
  int32_t set_crs_deg;
  bool ptk;
  uint8_t ptk_leg;
  uint8_t ptk_result;
  bool ptk_ok;             // found feasible since it was enabled
};

turn_state g_turn;
alert_want g_want;
alert_told g_told;

void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }
float get_f32(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

uint8_t turn_sub(float turn) {
  if (std::fabs(turn) < SMALL_TURN) return SUB_NEXT_DTK;
  return turn < 0 ? SUB_LEFT : SUB_RIGHT;
}

// The status fields: code, course (pilot's), seconds and sub-code.
void put_sts(uint8_t* d, uint8_t code, float crs, float secs, uint8_t sub) {
  d[OFS_STS_CODE] = code;
  put_f32(d + OFS_STS_CRS, crs);
  put_f32(d + OFS_STS_SECS, secs);
  d[OFS_STS_SUB] = sub;
}

bool sequencing(const uint8_t* d) {
  return d[NAV_OFS_RTE_STATE] == RTE_ACTV && d[NAV_OFS_MODE] != MODE_OBS && d[OFS_SUSP] != SUSPENDED;
}

// The waypoint the path goes to: the active leg's on the route, the direct-to's otherwise.
uint32_t wpt_key(const uint8_t* d) {
  const bool rte = d[NAV_OFS_RTE_STATE] == RTE_ACTV;
  const uint32_t id = utl_get_le32(d + (rte ? NAV_OFS_TO_WPT : NAV_OFS_DTO_WPT));
  return id ^ (uint32_t{d[NAV_OFS_RTE_STATE]} << 24) ^ (uint32_t{d[NAV_OFS_ACTV_LEG]} << 16);
}

void wpt_ident(const uint8_t* d, char* out) {
  out[0] = 0;
  if (d[NAV_OFS_RTE_STATE] == RTE_ACTV) {
    nav_rte_wpt_ident(d, d[NAV_OFS_ACTV_LEG], out);
  } else {
    memcpy(out, d + NAV_OFS_IDENT, IDENT_LEN);
    out[IDENT_LEN] = 0;
  }
  for (size_t n = strlen(out); n > 0 && out[n - 1] == ' '; --n) out[n - 1] = 0;
}

// The arrival alert record {byte on, f32 distance at 4}: once for each waypoint, when it is
// ahead inside the distance.
void want_arrival(const uint8_t* d) {
  const uint32_t key = wpt_key(d);
  if (key != g_told.arrival_key) {
    g_told.arrival_key = key;
    g_told.arrival = false;
  }
  const float lim = get_f32(d + NAV_OFS_ALRM + 4), dist = get_f32(d + NAV_OFS_WPT_DST);
  if (g_told.arrival || d[NAV_OFS_ALRM] != 1 || d[NAV_OFS_TO_FROM] != 1 || !(dist <= lim)) return;
  g_told.arrival = true;
  g_want.arrival = true;
  wpt_ident(d, g_want.ident);
}

// In OBS, the leg's own course when the OBS course is more than 10 degrees off it.
void want_set_crs(const uint8_t* d, float var) {
  float own;
  if (d[NAV_OFS_MODE] != MODE_OBS || !nav_path_own_crs(&own)) return;
  if (std::fabs(mth_wrap_pi_s(get_f32(d + OFS_OBS_TRUE) - own)) <= OFF_LEG) return;
  g_want.set_crs = true;
  int32_t deg = static_cast<int32_t>(std::lround(mth_wrap_pi_s(own - var) * 180.0 / M_PI));
  g_want.set_crs_deg = deg <= 0 ? deg + 360 : deg;
}

void want_ptk(const uint8_t* d) {
  if (!d[NAV_OFS_PTK_ENBL] || d[NAV_OFS_RTE_STATE] != RTE_ACTV || g_want.ptk_end) return;
  g_want.ptk_check = true;
  g_want.ptk_leg = d[NAV_OFS_ACTV_LEG];
  g_want.ptk_ofst = get_f32(d + NAV_OFS_PTK_OFST);
}

// A built-in alert raised with its own header, its message completed by tail when given.
void raise(uint16_t id, const char* tail) {
  const uint8_t* rec = sys_alrt_rec(id);
  if (!rec) return;
  SYS_alrt_hdr_type h;
  memcpy(&h, rec, sizeof h);
  if (tail) {
    const size_t at = strnlen(h.desc_txt, sizeof h.desc_txt - 1);
    snprintf(h.desc_txt + at, sizeof h.desc_txt - at, "%s", tail);
  }
  SYS_pvg_alrt_set(&h);
}

uint16_t ptk_alert(uint8_t result) {
  switch (result) {
    case NAV_PTK_NOT: return SYS_ALRT_PTK_BAD_GMTRY;
    case NAV_PTK_NA: return SYS_ALRT_PTK_INV_LEG;
    case NAV_PTK_LIMIT: return SYS_ALRT_PTK_PAST_IAF;
    default: return SYS_ALRT_INV_ALRT;
  }
}

// The parallel track checked on the active leg: true when it cannot be flown (told once).
bool post_ptk() {
  if (!g_want.ptk_check) {
    g_told.ptk = false;
    g_told.ptk_ok = false;
    return false;
  }
  nav_intf_is_attached();   // the check reads the region through the client's mapping
  const uint8_t r = nav_ptk_chk(g_want.ptk_leg, g_want.ptk_ofst);
  if (r == NAV_PTK_OK) {
    g_told.ptk_ok = true;
    return false;
  }
  g_told.ptk_ok = false;
  if (g_told.ptk && g_told.ptk_leg == g_want.ptk_leg && g_told.ptk_result == r) return true;
  g_told.ptk = true;
  g_told.ptk_leg = g_want.ptk_leg;
  g_told.ptk_result = r;
  raise(ptk_alert(r), nullptr);
  return true;
}

// On the last offset leg of a parallel track (its flag set, the next leg's not): the seconds
// until the aircraft is the offset's distance short of its end, where the track ends.
bool ptk_ending(const uint8_t* d, float to_go, float gs, float* secs) {
  const uint32_t a = d[NAV_OFS_ACTV_LEG];
  const uint8_t cnt = d[NAV_OFS_LEG_CNT];
  if (!d[NAV_OFS_PTK_ENBL] || d[NAV_OFS_RTE_STATE] != RTE_ACTV || a >= cnt || a >= NAV_LEG_MAX) return false;
  const uint8_t* l = d + NAV_OFS_LEGS + NAV_LEG_SIZE * a;
  if (!l[LEG_OFS_PTK] || (a + 1 < cnt && a + 1 < NAV_LEG_MAX && l[uint32_t{NAV_LEG_SIZE} + LEG_OFS_PTK])) return false;
  const float left = to_go - std::fabs(get_f32(d + NAV_OFS_PTK_OFST));
  *secs = gs >= MIN_GS ? left / gs : NAV_INVALID_F;
  if (left <= 0.0f) g_want.ptk_end = true;
  return true;
}

}  // namespace

extern "C" void nav_alrt_reset(void) {
  memset(&g_turn, 0, sizeof g_turn);
  memset(&g_want, 0, sizeof g_want);
  memset(&g_told, 0, sizeof g_told);
  g_told.arrival_key = NAV_INVALID_WPT;
}

extern "C" void nav_alrt_turn_begun(uint32_t now) {
  if (!g_turn.ahead) return;
  g_turn.ahead = false;
  g_turn.begun = true;
  g_turn.begun_ms = now;
}

extern "C" void nav_alrt_sts(uint8_t* d, float to_go, float gs, float var, uint32_t now) {
  const bool arrival = g_want.arrival;   // not yet posted
  memset(&g_want, 0, sizeof g_want);
  g_want.arrival = arrival;
  if (!std::isfinite(to_go)) {
    g_turn = {};
    put_sts(d, STS_NONE, NAV_INVALID_F, NAV_INVALID_F, 0);
    return;
  }
  want_arrival(d);
  want_set_crs(d, var);
  float ptk_secs;
  const bool ptk_last = ptk_ending(d, to_go, gs, &ptk_secs);
  want_ptk(d);

  if (ptk_last && !g_want.ptk_end && ptk_secs <= AHEAD_S) {
    put_sts(d, STS_PTK_END, NAV_INVALID_F, std::fmax(ptk_secs, 0.0f), 0);
    return;
  }
  if (g_turn.begun && now - g_turn.begun_ms < TURN_NOW_MS) {
    put_sts(d, STS_TURN_NOW, mth_wrap_pi_s(g_turn.crs - var), 0.0f, g_turn.sub);
    return;
  }
  g_turn.begun = false;
  float turn, next_crs, inbound;
  uint8_t entry;
  const bool moving = gs >= MIN_GS;
  if (sequencing(d) && nav_hold_next_entry(d, &entry, &inbound)) {
    g_turn.ahead = false;
    if (moving && to_go / gs <= AHEAD_S) {
      put_sts(d, entry, mth_wrap_pi_s(inbound - var), std::fmax(to_go / gs, 0.0f), 0);
      return;
    }
  } else if (sequencing(d) && nav_rte_next_turn(d, &turn, &next_crs)) {
    g_turn.ahead = true;
    g_turn.sub = turn_sub(turn);
    g_turn.crs = next_crs;
    const float secs = moving ? (to_go - nav_rte_turn_dist(d, gs)) / gs : NAV_INVALID_F;
    if (moving && secs <= AHEAD_S) {
      put_sts(d, STS_TURN_AHEAD, mth_wrap_pi_s(next_crs - var), std::fmax(secs, 0.0f), g_turn.sub);
      g_want.steep = gs * STD_RATE > get_f32(d + NAV_OFS_LAT_ACC);
      return;
    }
  } else if (d[NAV_OFS_MODE] != MODE_OBS && moving && to_go > 0 && to_go / gs <= AHEAD_S) {
    g_turn.ahead = false;
    put_sts(d, STS_ARRIVING, NAV_INVALID_F, to_go / gs, 0);
    return;
  }
  put_sts(d, STS_NONE, NAV_INVALID_F, NAV_INVALID_F, 0);
}

extern "C" bool nav_alrt_ptk_ok(void) { return g_told.ptk_ok; }

extern "C" bool nav_alrt_post(void) {
  if (g_want.arrival) {
    g_want.arrival = false;
    SYS_pvg_alrt_clr(SYS_ALRT_ARRVL_WPT);   // an earlier waypoint's, not viewed
    raise(SYS_ALRT_ARRVL_WPT, g_want.ident);
  }
  if (g_want.steep != g_told.steep) {
    if (g_want.steep) raise(SYS_ALRT_STEEP_TURN, nullptr);
    else SYS_pvg_alrt_clr(SYS_ALRT_STEEP_TURN);
    g_told.steep = g_want.steep;
  }
  if (g_told.set_crs && (!g_want.set_crs || g_want.set_crs_deg != g_told.set_crs_deg)) {
    SYS_pvg_alrt_clr(SYS_ALRT_SET_COURSE);
    g_told.set_crs = false;
  }
  if (g_want.set_crs && !g_told.set_crs) {
    char tail[8];
    snprintf(tail, sizeof tail, "%03d\x91", static_cast<int>(g_want.set_crs_deg));
    raise(SYS_ALRT_SET_COURSE, tail);
    g_told.set_crs = true;
    g_told.set_crs_deg = g_want.set_crs_deg;
  }
  if (g_want.ptk_end) {   // ended as planned: no check, no alert
    g_told.ptk_ok = false;
    return true;
  }
  return post_ptk();
}
