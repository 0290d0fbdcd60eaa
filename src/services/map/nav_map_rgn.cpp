// Navigation-region readers of the map task. Each copies from the navigation task's region only
// while it is attached and fresh, under semaphore 40, and answers its default otherwise. The
// region is another task's output: leg numbers and the leg count are kept within the table's 100
// records before any leg is read, and pattern elements within their slots.
#include "nav_map_rgn.h"

#include <cmath>
#include <cstring>

#include "adb_leg.h"
#include "geo_cnvt.h"
#include "mth.h"
#include "nav_geo.h"
#include "nav_hold.h"
#include "nav_intf.h"
#include "nav_pt.h"
#include "nav_turn_geom.h"
#include "utl_bytes.h"

namespace {

constexpr double SCIR_PER_RAD_CORR = 683565248.0;
constexpr double SCIR_PER_METRE = 107.17318796639678;
constexpr double PI_D = 3.14159265358979323846;

enum : uint32_t {
  OFS_MODE_BYTE = 104,
  OFS_TURN = 23032,
  TURN_SIZE = 128,
  OFS_PAT_ACTV_LEG = 14902,
  OFS_ENTRY_MODE = 801,
  OFS_ENTRY_MODE2 = 1321,
  OFS_HOLD_ENTRY_ON = 807,
  OFS_DIST_TO_FIX = 164,
  OFS_OUTBOUND = 1392,
  OFS_OUTBOUND_TIMED = 1396,
  OFS_PAT_BLK = 1404,
  OFS_HOLD_BLK = 1740,
  NAV_ELEM_SIZE = 84,
  LEG_OFS_WPT = 44,
  LEG_TYPE_ENTRY = 3,
  LEG_TYPE_PT = 15,
  LEG_TYPE_HOLD_FIRST = 11,
  LEG_TYPE_HOLD_LAST = 13,
  NAV_ELEM_ARC = 16,
  NO_LEG = 255,
  BLOCK_EMPTY = 0xFF,
};

// The mapped data, or null when the slot is empty or holds an error code (-60 to -1).
const uint8_t* mapped() {
  const intptr_t p = reinterpret_cast<intptr_t>(nav_intf_data);
  if (p == 0 || (p < 0 && p >= -60)) return nullptr;
  return static_cast<const uint8_t*>(nav_intf_data);
}

const uint8_t* fresh() { return nav_intf_is_fresh() ? mapped() : nullptr; }

float f32(const uint8_t* p, uint32_t at) {
  const uint32_t w = utl_get_le32(p + at);
  float f;
  memcpy(&f, &w, sizeof f);
  return f;
}

// Copies n bytes of the fresh region from `at` under semaphore 40; false when nothing was copied.
bool copy_fresh(uint32_t at, void* out, uint32_t n) {
  const uint8_t* d = fresh();
  if (!d || !nav_intf_reserve_smphr()) return false;
  memcpy(out, d + at, n);
  nav_intf_release_smphr();
  return true;
}

// Metres (or any f32 distance) to semicircles, rounded and kept within 32 bits.
int32_t scir_of_metres(float m) {
  const double s = std::round(static_cast<double>(m) * SCIR_PER_METRE);
  if (!(s == s)) return 0;
  if (s >= 2147483647.0) return INT32_MAX;
  if (s <= -2147483647.0) return -INT32_MAX;
  return static_cast<int32_t>(s);
}

void scir_of_rad_pair(int32_t* out, float lat, float lon) {
  geo_rad_to_scir(&out[0], lat);
  geo_rad_to_scir(&out[1], lon);
}

// The leg table: its count kept within the 100 records.
uint32_t leg_count(const uint8_t* d) {
  const uint32_t n = d[NAV_OFS_LEG_CNT];
  return n < NAV_LEG_MAX ? n : NAV_LEG_MAX;
}
const uint8_t* leg_rec(const uint8_t* d, uint32_t i) { return d + NAV_OFS_LEGS + NAV_LEG_SIZE * i; }
uint8_t leg_type(const uint8_t* d, uint32_t i) { return leg_rec(d, i)[NAV_LEG_OFS_TYPE]; }
bool leg_is_hold(const uint8_t* d, uint32_t i) {
  if (i >= leg_count(d)) return false;
  const uint8_t t = leg_type(d, i);
  return t >= LEG_TYPE_HOLD_FIRST && t <= LEG_TYPE_HOLD_LAST;
}

// Leg b is the active leg or one of its two neighbours.
bool near_active(uint32_t active, uint32_t b) {
  return active != NO_LEG && (b + 1 == active || b == active || b == active + 1);
}

// Holds semaphore 40 for one pattern read; a time-out leaves it unheld.
struct smphr40 {
  bool held = nav_intf_reserve_smphr();
  ~smphr40() {
    if (held) nav_intf_release_smphr();
  }
};

void pt_modes(uint8_t entry_mode, nav_map_pt_pattern* out) {
  if (entry_mode <= 1) {
    out->mode = entry_mode;
    out->mode_kind = 1;
  } else if (entry_mode <= 3) {
    out->mode = 2;
    out->mode_kind = 2;
  } else {
    out->mode = 0;
    out->mode_kind = 0;
  }
}

// The holding block's entry elements apply: entry turns are on, the aircraft is in the hold or
// close to it at ground speed, and one entry mode is a real entry.
bool hold_entry_applies(const uint8_t* d, bool active_is_hold) {
  if (!d[OFS_HOLD_ENTRY_ON]) return false;
  const bool close = d[NAV_OFS_SPD_VALID] && f32(d, OFS_DIST_TO_FIX) < 120.0f * f32(d, NAV_OFS_GS);
  if (!active_is_hold && !close) return false;
  return d[OFS_ENTRY_MODE] <= 3 || d[OFS_ENTRY_MODE2] <= 3;
}

}  // namespace

extern "C" {

int32_t NAV_corr_scir(void) {
  const double s = static_cast<double>(NAV_corr(NAV_hdg_ref())) * SCIR_PER_RAD_CORR;
  return static_cast<int32_t>(s);   // NAV_corr is within +-pi
}

uint8_t nav_intf_get_mode_byte(void) {
  const uint8_t* d = fresh();
  return d ? d[OFS_MODE_BYTE] : 1;
}

void nav_intf_get_blk108(uint8_t out[NAV_MAP_BLK108_SIZE]) {
  if (copy_fresh(NAV_OFS_RTE_HDR, out, NAV_MAP_BLK108_SIZE)) return;
  static uint8_t sync[NAV_ACTV_RTE_SYNC];   // the defaults' other half, not used
  memset(out, 0, NAV_MAP_BLK108_SIZE);
  nav_intf_put_no_route(out, sync);
}

bool nav_intf_get_turn(mpm_arc* turn) {
  uint8_t b[TURN_SIZE];
  if (!copy_fresh(OFS_TURN, b, TURN_SIZE)) return false;
  if (!b[5]) return false;
  turn->dir = b[0] == 2 ? 1 : 0;
  turn->major = 0;
  turn->radius = scir_of_metres(f32(b, 44));
  int32_t c[2], s[2], e[2];
  scir_of_rad_pair(c, f32(b, 112), f32(b, 116));
  const float at[2] = {f32(b, 120), f32(b, 124)};
  const float dist = f32(b, 20);
  const float back = static_cast<float>(mth_wrap_pi_d(std::atan2(f32(b, 80), f32(b, 84)) + PI_D));
  float p[2];
  nav_fe_posn_ofst(at, dist, back, p);
  scir_of_rad_pair(s, p[0], p[1]);
  nav_fe_posn_ofst(at, dist, f32(b, 16), p);
  scir_of_rad_pair(e, p[0], p[1]);
  turn->cx = c[0];
  turn->cy = c[1];
  turn->sx = s[0];
  turn->sy = s[1];
  turn->ex = e[0];
  turn->ey = e[1];
  return true;
}

uint32_t nav_intf_pt_leg(uint32_t dflt_id, uint8_t leg_b, int32_t posn[2]) {
  const uint8_t* d = mapped();
  if (!d) return dflt_id;
  const uint32_t n = leg_count(d), active = d[OFS_PAT_ACTV_LEG];
  if (leg_b >= n) return dflt_id;
  const uint8_t* b = leg_rec(d, leg_b);
  posn[0] = static_cast<int32_t>(utl_get_le32(b + NAV_LEG_OFS_END));
  posn[1] = static_cast<int32_t>(utl_get_le32(b + NAV_LEG_OFS_END + 4));
  bool past_turn = false;
  for (uint32_t i = leg_b; i < n; ++i) {
    const uint8_t* l = leg_rec(d, i);
    if (past_turn && (l[NAV_LEG_OFS_TYPE] == LEG_TYPE_ENTRY || i == active)) {
      posn[0] = static_cast<int32_t>(utl_get_le32(l + NAV_LEG_OFS_END));
      posn[1] = static_cast<int32_t>(utl_get_le32(l + NAV_LEG_OFS_END + 4));
      return utl_get_le32(l + LEG_OFS_WPT);
    }
    if (i == active) return dflt_id;
    if (l[NAV_LEG_OFS_TYPE] == LEG_TYPE_PT) past_turn = true;
  }
  return dflt_id;
}

void nav_intf_leg_to_map(nav_map_pat_elem* out, const uint8_t* e) {
  memset(out, 0, sizeof *out);
  scir_of_rad_pair(out->start, f32(e, 52), f32(e, 56));
  scir_of_rad_pair(out->end, f32(e, 60), f32(e, 64));
  if (e[25] != NAV_ELEM_ARC) {
    out->kind = 1;
    return;
  }
  out->kind = 0;
  out->dir = e[27];
  scir_of_rad_pair(out->centre, f32(e, 72), f32(e, 76));
  out->radius = scir_of_metres(f32(e, 68));
}

bool nav_intf_get_pt_pattern(float speed, uint32_t wpt_id, uint8_t leg_b, nav_map_pt_pattern* out) {
  (void)speed;
  (void)wpt_id;
  memset(out, 0, sizeof *out);
  smphr40 s;
  if (!s.held) return false;
  const uint8_t* d = fresh();
  if (!d || leg_b >= leg_count(d) || leg_type(d, leg_b) != LEG_TYPE_PT) return false;
  if (!near_active(d[NAV_OFS_ACTV_LEG], leg_b) || d[OFS_PAT_BLK] == BLOCK_EMPTY) {
    // The pattern would be computed here from the leg record; this build has no such
    // computation, so the leg has no pattern to draw.
    return false;
  }
  for (uint32_t i = 0; i < NAV_MAP_PAT_PT_MAX; ++i) nav_intf_leg_to_map(&out->elem[i], d + OFS_PAT_BLK + NAV_ELEM_SIZE * i);
  out->count = NAV_MAP_PAT_PT_MAX;
  pt_modes(d[OFS_ENTRY_MODE], out);
  return true;
}

bool nav_intf_get_hold_pattern(float speed, float* outbound, uint8_t leg_b, nav_map_hold_pattern* out) {
  memset(out, 0, sizeof *out);
  *outbound = 1e25f;
  smphr40 s;
  if (!s.held) return false;
  const uint8_t* d = fresh();
  if (!d) return false;
  const uint32_t a = d[NAV_OFS_ACTV_LEG];
  const bool hold_near = a != NO_LEG && ((a > 0 && leg_is_hold(d, a - 1)) || leg_is_hold(d, a) || leg_is_hold(d, a + 1));
  if (!hold_near || !near_active(a, leg_b) || d[OFS_HOLD_BLK] == BLOCK_EMPTY) {
    // A hold leg away from the active leg would have its pattern computed from the leg record,
    // which this build does not do.
    return false;
  }
  for (uint32_t i = 0; i < NAV_MAP_PAT_HOLD_MAX; ++i) nav_intf_leg_to_map(&out->hold[i], d + OFS_HOLD_BLK + NAV_ELEM_SIZE * i);
  out->hold_count = NAV_MAP_PAT_HOLD_MAX;
  if (hold_entry_applies(d, leg_is_hold(d, a))) {
    uint16_t n = 0;
    while (n < NAV_MAP_PAT_ENTRY_MAX) {
      const uint8_t* e = d + OFS_PAT_BLK + NAV_ELEM_SIZE * n;
      if (e[1] == BLOCK_EMPTY) break;
      nav_intf_leg_to_map(&out->entry[n++], e);
    }
    out->entry_count = n;
  }
  const float len = f32(d, OFS_OUTBOUND);
  *outbound = d[OFS_OUTBOUND_TIMED] == 1 ? len * speed : len;
  return true;
}

}  // extern "C"

namespace {

// A map element from a segment of a computed path record (32 bytes, semicircles).
void elem_of_seg(nav_map_pat_elem* out, const uint8_t* seg) {
  memset(out, 0, sizeof *out);
  out->kind = seg[0] == NAV_PATH_SEG_ARC ? 0 : 1;
  out->dir = seg[1];
  for (int k = 0; k < 2; ++k) {
    out->start[k] = static_cast<int32_t>(utl_get_le32(seg + 4 + 4 * k));
    out->centre[k] = static_cast<int32_t>(utl_get_le32(seg + 12 + 4 * k));
    out->end[k] = static_cast<int32_t>(utl_get_le32(seg + 20 + 4 * k));
  }
  out->radius = static_cast<int32_t>(utl_get_le32(seg + 28));
}

uint16_t seg_count(const uint8_t* path, uint32_t at, uint16_t max) {
  const uint16_t n = static_cast<uint16_t>(path[at] | path[at + 1] << 8);
  return n < max ? n : max;
}

}  // namespace

extern "C" bool nav_calc_hold(float speed, const uint8_t* leg, nav_map_hold_pattern* out) {
  if (!leg || !out) return false;
  memset(out, 0, sizeof *out);
  uint8_t path[NAV_HOLD_PATH_SIZE] = {};
  if (!adb_leg_hold_geom(speed, leg, nullptr, path)) return false;
  const uint16_t n = seg_count(path, NAV_HOLD_PATH_CNT, NAV_MAP_PAT_HOLD_MAX);
  for (uint16_t i = 0; i < n; ++i) elem_of_seg(&out->hold[i], path + NAV_HOLD_PATH_SEGS + NAV_PATH_SEG_SIZE * i);
  out->hold_count = n;
  return n > 0;
}

extern "C" bool nav_calc_pt(float speed, uint32_t fix, uint32_t ref_fix, const double* posn, const uint8_t* leg,
                            nav_map_pt_pattern* out) {
  if (!leg || !out || !posn) return false;
  memset(out, 0, sizeof *out);
  uint8_t path[NAV_PT_PATH_SIZE] = {};
  const float pos[2] = {static_cast<float>(posn[0]), static_cast<float>(posn[1])};
  if (!adb_leg_pt_geom(speed, fix, ref_fix, pos, leg, path)) return false;
  const uint16_t n = seg_count(path, NAV_PT_PATH_CNT, NAV_MAP_PAT_PT_MAX);
  for (uint16_t i = 0; i < n; ++i) elem_of_seg(&out->elem[i], path + NAV_PT_PATH_SEGS + NAV_PATH_SEG_SIZE * i);
  out->count = n;
  return n > 0;
}
