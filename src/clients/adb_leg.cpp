// Procedure legs of the aviation database: the decoder of a stored leg into the 48-byte route
// leg record, the leg length rule, and the hold and procedure-turn entries and paths of a decoded leg.
#include "adb_leg.h"

#include <cmath>
#include <cstring>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "hwm_usr.h"
#include "nav_geo.h"
#include "nav_hold.h"
#include "nav_pt.h"
#include "rte_leg.h"
#include "utl_bytes.h"

namespace {

constexpr float CENTI_DEG_TO_RAD = 0.00017453292f;
constexpr float TENTH_NM_TO_M = 185.1989f;
constexpr float THOU_NM_TO_M = 1.851989f;
constexpr float FT_TO_M = 0.3048037f;
constexpr float TIME_TO_M = 113.18037f;
constexpr float PI_F = 3.14159265f;
constexpr float QUARTER_PI = 0.785398163f;
constexpr double NO_POSN = 6.283185307179586;

enum : uint32_t {
  SEC_DTL = 11,
  BUF_SIZE = 80,               // the bytes read and zeros behind them for short type parts
  HDR_TYPE_MASK = 0x1F,
  HDR_H5 = 0x20,
  HDR_OPT = 0x40,
  HDR_MORE = 0x80,
  RF_SHORT_RADIUS_MAX = 10,    // S[45] up to this: the radius in tenths of a mile
  LEG_PT_BASE = 0x2C040000,
  LEG_PT_LOW = 0xFFFF,
};

enum fix_form : uint8_t { SHORT, LONG };

// A stored leg being read: the bytes read and the parts taken so far.
struct leg_rdr {
  uint8_t b[BUF_SIZE];
  uint32_t len;                // bytes read
  uint32_t at;                 // bytes taken
  bool bad;                    // a part lies beyond the bytes read
  uint32_t apt;
};

uint16_t sz(uint32_t k) { return adb_hdr_get_size(k); }

// Bytes of region 6 from ofst, at most max of them and not past the region's end; the rest of buf
// is zeros. The number read, 0 when nothing could be read.
uint32_t read_upto(uint32_t ofst, uint32_t max, uint8_t* buf) {
  memset(buf, 0, BUF_SIZE);
  uint32_t size = 0;
  uint8_t kind = 0;
  if (hwm_usr_rgn_status(ADB_RGN, &size, &kind) == 0 && size > 0) {
    if (ofst >= size) return 0;
    if (size - ofst < max) max = size - ofst;
  }
  if (hwm_usr_read_rgn(ADB_RGN, ofst, max, buf) != 0) {
    memset(buf, 0, BUF_SIZE);
    return 0;
  }
  return max;
}

// The next part of size bytes; a part beyond the bytes read marks the leg bad.
const uint8_t* take(leg_rdr& r, uint32_t size) {
  static const uint8_t ZEROS[16] = {};
  const uint8_t* p = r.at + size <= r.len ? r.b + r.at : ZEROS;
  if (p == ZEROS) r.bad = true;
  r.at += size;
  return p;
}

float angle(const uint8_t* p) { return static_cast<int16_t>(utl_get_le16(p)) * CENTI_DEG_TO_RAD; }
float dist14(const uint8_t* p) { return (utl_get_le16(p) & 0x3FFF) * TENTH_NM_TO_M; }
uint8_t kind2(const uint8_t* p) { return static_cast<uint8_t>(utl_get_le16(p) >> 14); }

// An altitude field: the altitude in metres and its h bit.
float alt_field(const uint8_t* p, uint8_t* h) {
  uint16_t w = utl_get_le16(p);
  uint32_t v = w & 0x7FFF;
  *h = static_cast<uint8_t>(w >> 15);
  float ft = *h ? static_cast<float>(v) * 100.0f : static_cast<float>(static_cast<int32_t>(v) - 1000);
  return ft * FT_TO_M;
}

// The waypoint id of a fix of class c and index byte d; classes 0..3 take their extension.
uint32_t fix_id(leg_rdr& r, uint8_t c, uint8_t d, fix_form form, uint32_t h) {
  if (c <= ADB_CLS_VOR) {
    const uint8_t* e = take(r, sz(form == SHORT ? ADB_LEG_S_EXT_SHORT : ADB_LEG_S_EXT_LONG));
    uint32_t idx = form == SHORT ? d | (utl_get_le16(e) & 0x3FFu) << 8 : d | uint32_t(e[0]) << 8 | (h & 3) << 16;
    return adb_tbl_idx_to_wpt(c, idx);
  }
  return uint32_t(c) << 26 | uint32_t(d) << 18 | (r.apt & 0x3FFFF);
}

// The route-leg point of a leg without a fix.
uint32_t leg_pt(uint32_t apt) { return LEG_PT_BASE | ((apt >> 16) & 3) << 16 | LEG_PT_LOW; }

void put_u32(uint8_t* leg, uint32_t at, uint32_t v) { utl_put_le32(leg + at, v); }

// What the type part says of the altitude constraint.
struct cnst {
  bool field;                  // the type has a constraint field
  bool present;
  uint8_t kind;
};

// Decodes the type part of type t at the reader's position into leg.
cnst decode_type(leg_rdr& r, uint8_t t, uint8_t* leg) {
  const uint8_t* T = take(r, sz(ADB_LEG_S_TYPE0 + t));
  uint8_t tp[16];
  memcpy(tp, T, sizeof tp);    // the type part's fields, read before the extensions are taken
  T = tp;
  const uint8_t cls = T[0] >> 4, idx = T[1];
  cnst c = {true, (T[0] & 1) != 0, 0};
  leg[RTE_LEG_OFS_KIND] = (T[0] >> 1) & 7;
  uint8_t h = 0;
  switch (t) {
    case RTE_LEG_AF:
      put_u32(leg, 24, fix_id(r, cls, idx, SHORT, 0));
      put_u32(leg, 28, fix_id(r, T[2] >> 4, T[3], SHORT, 0));
      rte_put_f32(leg, 32, dist14(T + 4));
      c.kind = kind2(T + 4);
      rte_put_f32(leg, 36, angle(T + 6));
      rte_put_f32(leg, 40, angle(T + 8));
      break;
    case RTE_LEG_CA:
    case RTE_LEG_VA:
      put_u32(leg, 24, leg_pt(r.apt));
      rte_put_f32(leg, 28, angle(T));
      rte_put_f32(leg, RTE_LEG_OFS_ALT, alt_field(T + 2, &h));
      leg[RTE_LEG_OFS_ALT1_H] = h;
      leg[RTE_LEG_OFS_ALT_KIND] = 1;
      leg[RTE_LEG_OFS_KIND] = 0;
      c = {false, false, 0};
      break;
    case RTE_LEG_CD:
    case RTE_LEG_VD:
      put_u32(leg, 24, leg_pt(r.apt));
      put_u32(leg, 32, fix_id(r, cls, idx, SHORT, 0));
      rte_put_f32(leg, 28, angle(T + 2));
      rte_put_f32(leg, 36, dist14(T + 4));
      c.kind = kind2(T + 4);
      break;
    case RTE_LEG_CF:
    case RTE_LEG_FC:
    case RTE_LEG_PI:
      put_u32(leg, 24, fix_id(r, cls, idx, SHORT, 0));
      rte_put_f32(leg, 28, angle(T + 2));
      rte_put_f32(leg, 32, dist14(T + 4));
      c.kind = kind2(T + 4);
      break;
    case RTE_LEG_CI:
    case RTE_LEG_VI:
    case RTE_LEG_VM:
      put_u32(leg, 24, leg_pt(r.apt));
      rte_put_f32(leg, 28, angle(T));
      leg[RTE_LEG_OFS_KIND] = 0;
      c = {true, (T[2] & 4) != 0, static_cast<uint8_t>(T[2] & 3)};
      break;
    case RTE_LEG_CR:
    case RTE_LEG_VR:
      put_u32(leg, 24, leg_pt(r.apt));
      put_u32(leg, 32, fix_id(r, cls, idx, LONG, T[6] >> 2));
      rte_put_f32(leg, 28, angle(T + 2));
      rte_put_f32(leg, 36, angle(T + 4));
      c.kind = T[6] & 3;
      break;
    case RTE_LEG_DF:
    case RTE_LEG_IF:
    case RTE_LEG_TF:
      put_u32(leg, 24, fix_id(r, cls, idx, LONG, T[2] >> 2));
      c.kind = T[2] & 3;
      break;
    case RTE_LEG_FA:
      put_u32(leg, 24, fix_id(r, cls, idx, SHORT, 0));
      rte_put_f32(leg, 28, angle(T + 2));
      rte_put_f32(leg, RTE_LEG_OFS_ALT, alt_field(T + 4, &h));
      leg[RTE_LEG_OFS_ALT1_H] = h;
      leg[RTE_LEG_OFS_ALT_KIND] = 1;
      c = {false, false, 0};
      break;
    case RTE_LEG_FD:
      put_u32(leg, 24, fix_id(r, cls, idx, SHORT, 0));
      put_u32(leg, 32, fix_id(r, T[2] >> 4, T[3], SHORT, 0));
      rte_put_f32(leg, 28, angle(T + 6));
      rte_put_f32(leg, 36, dist14(T + 4));
      c.kind = kind2(T + 4);
      break;
    case RTE_LEG_FM:
      put_u32(leg, 24, fix_id(r, cls, idx, LONG, T[4] >> 2));
      rte_put_f32(leg, 28, angle(T + 2));
      c.kind = T[4] & 3;
      break;
    case RTE_LEG_HA: {
      uint16_t w = utl_get_le16(T + 6);
      bool time = T[0] & 1;
      put_u32(leg, 24, fix_id(r, cls, idx, LONG, w >> 14));
      rte_put_f32(leg, 28, angle(T + 2));
      rte_put_f32(leg, 36, time ? static_cast<float>(w & 0x3FFF) : (w & 0x3FFF) * TENTH_NM_TO_M);
      put_u32(leg, 32, time);
      rte_put_f32(leg, RTE_LEG_OFS_ALT, alt_field(T + 4, &h));
      leg[RTE_LEG_OFS_ALT1_H] = h;
      leg[RTE_LEG_OFS_ALT_KIND] = 1;
      c = {false, false, 0};
      break;
    }
    case RTE_LEG_HF:
    case RTE_LEG_HM: {
      uint16_t w = utl_get_le16(T + 4);
      bool time = T[6] & 1;
      put_u32(leg, 24, fix_id(r, cls, idx, LONG, T[6] >> 1));
      rte_put_f32(leg, 28, angle(T + 2));
      rte_put_f32(leg, 36, time ? static_cast<float>(w & 0x3FFF) : (w & 0x3FFF) * TENTH_NM_TO_M);
      put_u32(leg, 32, time);
      c.kind = kind2(T + 4);
      break;
    }
    case RTE_LEG_RF: {
      uint16_t w = utl_get_le16(T + 4);
      put_u32(leg, 24, fix_id(r, cls, idx, SHORT, 0));
      put_u32(leg, 28, fix_id(r, T[2] >> 4, T[3], SHORT, 0));
      rte_put_f32(leg, 36, angle(T + 6));
      rte_put_f32(leg, 40, angle(T + 8));
      float radius = sz(ADB_LEG_S_TYPE0 + t) <= RF_SHORT_RADIUS_MAX
                         ? (w & 0x3FFF) * TENTH_NM_TO_M
                         : ((w & 0x3FFF) * 100.0f + (T[10] & 0x7F)) * THOU_NM_TO_M;
      rte_put_f32(leg, 32, radius);
      c.kind = kind2(T + 4);
      break;
    }
  }
  return c;
}

// Reads the leg at ofst into leg (48 bytes, bytes 10-11 and 44-47 untouched); its length, 0 when
// the leg is invalid (type 24) and ends the walk.
uint32_t decode(uint32_t ofst, uint32_t apt, uint8_t* leg) {
  leg_rdr r;
  r.len = read_upto(ofst, ADB_LEG_READ, r.b);
  r.at = 0;
  r.bad = false;
  r.apt = apt;
  leg[RTE_LEG_OFS_TYPE] = RTE_LEG_EMPTY;
  leg[RTE_LEG_OFS_MORE] = 0;
  if (r.len == 0) return 0;
  const uint8_t hdr = r.b[0];
  const uint8_t t = hdr & HDR_TYPE_MASK;
  if (t > RTE_LEG_TYPE_MAX) return 0;
  take(r, sz(ADB_LEG_S_HDR));
  memset(leg + 1, 0, 9);
  memset(leg + 12, 0, 32);
  leg[RTE_LEG_OFS_H5] = (hdr & HDR_H5) != 0;
  leg[RTE_LEG_OFS_MORE] = (hdr & HDR_MORE) != 0;
  leg[RTE_LEG_OFS_ALT_KIND] = RTE_LEG_ALT_NONE;
  cnst c = decode_type(r, t, leg);
  if (c.field) {
    if (c.present) {
      uint8_t h = 0;
      rte_put_f32(leg, RTE_LEG_OFS_ALT, alt_field(take(r, sz(ADB_LEG_S_ALT)), &h));
      leg[RTE_LEG_OFS_ALT1_H] = h;
      leg[RTE_LEG_OFS_ALT_KIND] = c.kind;
      if (c.kind == 3) {
        rte_put_f32(leg, RTE_LEG_OFS_ALT2, alt_field(take(r, sz(ADB_LEG_S_ALT)), &h));
        leg[RTE_LEG_OFS_ALT2_H] = h;
      }
    } else {
      leg[RTE_LEG_OFS_ALT_KIND] = RTE_LEG_ALT_NONE;
    }
  }
  if (hdr & HDR_OPT) {
    const uint8_t* o = take(r, sz(ADB_LEG_S_OPT));
    uint8_t o0 = o[0];
    uint16_t a = utl_get_le16(o + 1);
    leg[RTE_LEG_OFS_FLAGS] = (o0 >> 1) & 3;
    leg[RTE_LEG_OFS_O0] = o0 & 1;
    if (o0 & 8) {
      uint8_t ab[2] = {static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8)};
      uint8_t h = 0;
      rte_put_f32(leg, RTE_LEG_OFS_ALT3, alt_field(ab, &h));
      leg[RTE_LEG_OFS_ALT3_H] = h;
    }
  }
  if (r.bad) {
    // A size that reaches past the bytes read: the leg is refused.
    leg[RTE_LEG_OFS_TYPE] = RTE_LEG_EMPTY;
    leg[RTE_LEG_OFS_FLAGS] = leg[RTE_LEG_OFS_H5] = leg[RTE_LEG_OFS_O0] = leg[RTE_LEG_OFS_KIND] = 0;
    leg[RTE_LEG_OFS_MORE] = 0;
    return 0;
  }
  leg[RTE_LEG_OFS_TYPE] = t;
  return r.at;
}

bool offset_in_details(uint32_t ofst) {
  const adb_sec_ent* s = adb_hdr_get_sec(SEC_DTL);
  return ofst != ADB_LEG_NO_OFST && s && s->ofst != ADB_LEG_NO_OFST && ofst >= s->ofst;
}

// Wraps an angle into -pi..pi.
float wrap_pi(float a) {
  while (a > PI_F) a -= 2 * PI_F;
  while (a < -PI_F) a += 2 * PI_F;
  return a;
}

// The fields the hold and procedure-turn entries share; the fix position when it has one.
bool decode_common(const uint8_t* leg, uint8_t* g, float* fix) {
  memset(g, 0, ADB_LEG_GEOM_SIZE);
  g[ADB_GEOM_OFS_O0] = leg[RTE_LEG_OFS_O0];
  g[ADB_GEOM_OFS_FLAG08] = (leg[RTE_LEG_OFS_FLAGS] >> 3) & 1;
  g[ADB_GEOM_OFS_TYPE] = leg[RTE_LEG_OFS_TYPE];
  uint8_t turn = leg[RTE_LEG_OFS_FLAGS] & RTE_LEG_TURN_MASK;
  g[ADB_GEOM_OFS_TURN] = turn == 1 || turn == 2 ? turn : 0;
  uint32_t id = adb_rec_get_wpt_id(leg);
  utl_put_le32(g + ADB_GEOM_OFS_WPT, id);
  rte_put_f32(g, ADB_GEOM_OFS_CRS, rte_get_f32(leg, RTE_LEG_OFS_28));
  double p[2] = {NO_POSN, NO_POSN};
  if (id != ADB_WPT_NO_ID) adb_wpt_get_posn(0, id, p);
  if (p[0] == NO_POSN || p[1] == NO_POSN) return false;
  fix[0] = static_cast<float>(p[0]);
  fix[1] = static_cast<float>(p[1]);
  rte_put_f32(g, ADB_GEOM_OFS_FIX, fix[0]);
  rte_put_f32(g, ADB_GEOM_OFS_FIX + 4, fix[1]);
  return true;
}

void put_far(uint8_t* g, const float* fix, float dist, float crs) {
  float far[2];
  nav_direct(fix, dist, wrap_pi(crs + PI_F), far);
  rte_put_f32(g, ADB_GEOM_OFS_FAR, far[0]);
  rte_put_f32(g, ADB_GEOM_OFS_FAR + 4, far[1]);
}

}  // namespace

// ---- decoding ----

extern "C" void adb_appr_get_leg(uint32_t apt, uint32_t* ofst, uint8_t* leg) {
  if (!ofst || !leg) return;
  leg[RTE_LEG_OFS_TYPE] = RTE_LEG_EMPTY;
  leg[RTE_LEG_OFS_FLAGS] = leg[RTE_LEG_OFS_H5] = leg[RTE_LEG_OFS_O0] = leg[RTE_LEG_OFS_KIND] = 0;
  if (!offset_in_details(*ofst) || adb_db_wpt_cls(apt) != ADB_CLS_APT) return;
  uint32_t len = decode(*ofst, apt, leg);
  *ofst = len ? *ofst + len : ADB_LEG_NO_OFST;
}

extern "C" bool adb_leg_skip(uint32_t* ofst, uint8_t* role, float* alt) {
  uint8_t r = 0;
  float a = RTE_NO_VALUE;
  bool more = false;
  if (ofst && *ofst != ADB_LEG_NO_OFST) {
    uint8_t leg[RTE_LEG_SIZE] = {};
    uint32_t len = decode(*ofst, 0, leg);
    if (len) {
      r = leg[RTE_LEG_OFS_KIND];
      a = rte_get_f32(leg, RTE_LEG_OFS_ALT);
      more = leg[RTE_LEG_OFS_MORE] != 0;
      *ofst += len;
    } else {
      *ofst = ADB_LEG_NO_OFST;
    }
  }
  if (role) *role = r;
  if (alt) *alt = a;
  return more;
}

// ---- hold and procedure-turn entries ----

namespace {

// The hold entry of a decoded leg; false when its fix has no position.
bool decode_hold(const uint8_t* leg, uint8_t* g) {
  float fix[2];
  bool has_fix = decode_common(leg, g, fix);
  float alt = rte_get_f32(leg, RTE_LEG_OFS_ALT);
  float len = rte_get_f32(leg, RTE_LEG_OFS_36);
  uint8_t time = leg[RTE_LEG_OFS_32];
  rte_put_f32(g, ADB_GEOM_OFS_ALT, alt);
  rte_put_f32(g, ADB_GEOM_OFS_LEN, len);
  g[ADB_GEOM_OFS_TIME] = time;
  rte_put_f32(g, ADB_GEOM_OFS_ALT2, alt);
  if (has_fix) put_far(g, fix, time ? len * TIME_TO_M : len, rte_get_f32(leg, RTE_LEG_OFS_28));
  return has_fix;
}

// The procedure-turn entry of a decoded leg; false when its fix has no position.
bool decode_pt(const uint8_t* leg, uint8_t* g) {
  float fix[2];
  bool has_fix = decode_common(leg, g, fix);
  float dist = rte_get_f32(leg, RTE_LEG_OFS_32);
  rte_put_f32(g, ADB_GEOM_OFS_LEN, dist);
  float crs = rte_get_f32(leg, RTE_LEG_OFS_28);
  float turn_crs = g[ADB_GEOM_OFS_TURN] == 1 ? crs - QUARTER_PI : crs + QUARTER_PI;
  if (has_fix) put_far(g, fix, dist, turn_crs);
  return has_fix;
}

}  // namespace

extern "C" void adb_leg_decode_hold(const uint8_t* leg, uint8_t* g) {
  if (leg && g) decode_hold(leg, g);
}

extern "C" void adb_leg_decode_pt(const uint8_t* leg, uint8_t* g) {
  if (leg && g) decode_pt(leg, g);
}

// ---- hold and procedure-turn paths ----

// A leg whose fix cannot be placed would draw its pattern around latitude and longitude 0.
extern "C" bool adb_leg_hold_geom(float speed, const uint8_t* leg, float* len, uint8_t* path) {
  if (!leg || !path) return false;
  uint8_t g[ADB_LEG_GEOM_SIZE];
  if (!decode_hold(leg, g)) return false;
  nav_hold_calc_path(speed, g, len, path);
  return true;
}

extern "C" bool adb_leg_pt_geom(float speed, uint32_t id1, uint32_t id2, const float* pos, const uint8_t* leg,
                                uint8_t* path) {
  if (!leg || !path) return false;
  uint8_t g[ADB_LEG_GEOM_SIZE];
  if (!decode_pt(leg, g)) return false;
  nav_pt_calc_path(speed, g, id1, id2, pos, path);
  return true;
}
