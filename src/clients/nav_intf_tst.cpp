// Further getters of the navigation client: each reads the navigation region with the client's
// protocol (fresh data first, semaphore 40 for a copy of several fields, the documented default
// otherwise), plus the course deviations of the VHF receivers from their status records and the
// OBS course kept in the registry; the mode setting, one write-back of the navigation
// synchronisation record; and the heading-reference, scale and selected-course requests.
#include "nav_intf_tst.h"

#include <cmath>
#include <cstring>

#include "iop_ap_intf.h"
#include "iop_gs_intf.h"
#include "iop_nav_intf.h"
#include "iop_sensor_select.h"
#include "nav_cdi.h"
#include "nav_intf_rgn.h"
#include "nav_intf_rqst.h"
#include "nav_sync.h"
#include "reg_pvg.h"
#include "tsk_types.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

using namespace nav_rgn;

const char SRC[] = "nav_intf_tst";

// 2^32 divided by 2 pi, rounded to single precision: a full circle spans the whole 32-bit range,
// so angle sums and differences wrap by themselves.
constexpr float SC_PER_RAD = 683565248.0f;
constexpr float TWO_PI = 6.2831855f;
constexpr float PI_S = 3.1415927f;
constexpr float XTK_MAX = 12756274.0f;
constexpr float XTK_RATE_MAX = 514.45624f;
constexpr float SCALE_MIN = 0.0431968f;
constexpr float SCALE_MAX = 2.0f;
constexpr float M_TO_NM = 0.00053996f;
constexpr double VOR_DEV_PER_SC = 4.190951585769653e-9;
constexpr double LOC_DEV_PER_SC = 1.201706512077294e-9;
constexpr float GS_DEV_PER_COUNT = 0.00013950893f;

enum : uint32_t {
  OFS_GAIN_K = 373, OFS_GAIN_TBL = 23172, OFS_B101 = 101, OFS_VERT_STS = 23163, OFS_VDEV = 23164,
  OFS_VDEV_RATE = 23168, OFS_VSCALE = 23172, OFS_TO_FROM_VLC = 23177, OFS_CDI_SRC = 317, OFS_B329 = 329,
  OFS_SUSP = 818, OFS_FAF_LEG = 14902, OFS_MAP_WPT = 14924, OFS_MAP_ELEV = 14944, OFS_FORCED = 652,
  OFS_GOFROM = 856, OFS_OBS_TO = 872, OFS_RS = 780, OFS_RS_RATE = 788, OFS_RS_TS = 796, OFS_RS_RES = 773,
  OFS_B304 = 304, OFS_ALRT_C = 492, OFS_ALRT_A = 496, OFS_ALRT_B = 500, OFS_ALRT_RES = 508,
  LEG_OFS_HAS_ELEV = 2, LEG_OFS_ELEV = 32,
  RTE_CNT_OFS = 8, RTE_WPT_OFS = 176, RTE_WPT_SIZE = 72,
  VLC_STS_INVALID = 0x100, VLC_STS_VOR = 0x200,
  NAV_RQST_OBS_CRS = 0x8007,
  MODE_OBS = 1, STATE_DTO_LEG = 2, STATE_DTO = 3, SUSP_OBS = 3, SUSP_NONE = 2,
};

// The record the mode setting stores, overwritten by every call.
sync_state g_mode_rec;

// Folds stale data and an unmapped region into one null, so a caller tests a single pointer before
// it reads a field.
const uint8_t* fresh() { return nav_intf_is_fresh() ? data() : nullptr; }

// Holds semaphore 40 for the enclosing scope. A caller must test held before copying; the
// destructor releases only what was obtained, so early returns need no release of their own.
struct smphr40 {
  bool held = nav_intf_reserve_smphr();
  ~smphr40() {
    if (held) nav_intf_release_smphr();
  }
};

uint8_t validity() {
  NAV_state_type s;
  NAV_get_state(&s);
  return s.validity;
}

uint8_t rte_state() {
  NAV_state_type s;
  NAV_get_state(&s);
  return s.rte_state;
}

// A NaN compares false with both limits and comes back unchanged.
float clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

float wrap_2pi(float a) {
  a = std::fmod(a, TWO_PI);
  return a < 0 ? a + TWO_PI : a;
}

// A position pair at ofst as doubles, with whether both are set.
bool posn_at(const uint8_t* d, uint32_t ofst, double* out) {
  const float lat = f32(d, ofst), lon = f32(d, ofst + 4);
  out[0] = lat;
  out[1] = lon;
  return lat != NAV_INVALID_F && lon != NAV_INVALID_F;
}

void put_f32(uint8_t* p, uint32_t at, float v) {
  uint32_t w;
  memcpy(&w, &v, sizeof w);
  utl_put_le32(p + at, w);
}

// A change of mode: OBS flies the selected course to the active waypoint (a direct-to when no
// leg is active); leaving OBS returns to the desired track. The course goes to the registry's
// OBS item with the OBS flag.
void put_mode(uint8_t* r, uint8_t m) {
  // Both modes put 2 pi in the record's course field; the course itself travels in crs to the
  // registry write at the end.
  put_f32(r, NAV_SYNC_CRS, TWO_PI);
  r[NAV_SYNC_MODE] = m;
  r[NAV_SYNC_B801] = 255;
  float crs = 0.0f;
  uint8_t obs;
  if (m == MODE_OBS) {
    r[NAV_SYNC_RTE_STATE] = r[NAV_SYNC_ACTV_LEG] == NAV_LEG_NONE ? uint8_t{STATE_DTO} : uint8_t{STATE_DTO_LEG};
    NAV_get_obs(&crs);
    r[NAV_SYNC_SUSP] = SUSP_OBS;
    obs = 1;
  } else {
    NAV_get_angle(1, NAV_hdg_ref(), &crs);
    r[NAV_SYNC_SUSP] = SUSP_NONE;
    obs = 0;
  }
  nav_set_obs_reg(crs, obs);
}

void no_posn(double* out) { out[0] = out[1] = double{NAV_INVALID_F}; }

enum leg_class : uint8_t { CLS_FIX, CLS_ALT, CLS_OTHER, CLS_HOLD, CLS_PT };

// Types without a case of their own, 3, 6 and 17 among them, count as fix legs. The hold action is
// the one user of the classes, and it gives altitude, hold and other legs the same answer.
leg_class class_of(uint8_t type) {
  switch (type) {
    case 1: case 7: case 18: return CLS_ALT;
    case 2: case 4: case 5: case 8: case 9: case 10: case 19: case 20: case 21: case 22: return CLS_OTHER;
    case 11: case 12: case 13: return CLS_HOLD;
    case 15: return CLS_PT;
    default: return CLS_FIX;
  }
}

}  // namespace

// The result is signed, so the correction must stay below pi in magnitude to fit; 0.5 rad gives
// 341782624. Zero stands both for no correction and for no fresh data.
extern "C" int32_t NAV_corr_sc(uint8_t hdg_ref) {
  if (!fresh()) return 0;
  return static_cast<int32_t>(NAV_corr(hdg_ref) * SC_PER_RAD);
}

// Deviation as a share of full scale: the cross-track distance is brought up to now by its rate,
// turned into nautical miles and divided by the scale. With 926 m and a scale of 1.0 the result is
// about 0.5, with a scale of 2.0 about 0.25. Failures leave 0.
extern "C" bool NAV_get_cdi(float* dev) {
  if (!dev) return false;
  *dev = 0.0f;
  const uint8_t* d = fresh();
  if (!d || validity() != NAV_VALID || u8(d, NAV_OFS_AUX)) return false;
  uint8_t code = 0;
  float s = 0.0f, x = 0.0f;
  {
    smphr40 sm;
    if (!sm.held) return false;
    nav_cdi_get_scl(u8(d, NAV_OFS_SCL_SEL), &code, &s);
    x = clamp(f32(d, NAV_OFS_XTK), -XTK_MAX, XTK_MAX);
    float rate = f32(d, NAV_OFS_XTK_RATE);
    // An implausible rate is dropped rather than clamped, which leaves the cross-track distance as
    // stored. The finite test is needed because a NaN would pass both comparisons.
    if (!finite(rate) || rate < -XTK_RATE_MAX || rate > XTK_RATE_MAX) rate = 0.0f;
    x = xtrp(x, rate, u32(d, NAV_OFS_ATK_TS));
  }
  // The lower limit also keeps the divisor off zero should the scale still have its initial 0.
  s = clamp(s, SCALE_MIN, SCALE_MAX);
  *dev = x * M_TO_NM / s;
  return true;
}

extern "C" uint8_t NAV_get_cdi_appr_gain(void) {
  const uint8_t* d = fresh();
  if (!d) return 0;
  const uint8_t k = u8(d, OFS_GAIN_K);
  // A nonzero index selects an 8-byte table entry, so the first one read is at 23172 + 8 = 23180;
  // index 0 means no entry and falls through to the rule below.
  if (k != 0) return u8(d, OFS_GAIN_TBL + 8u * k);
  const uint8_t b = u8(d, OFS_B101);
  return (b == 3 || b == 4 || u8(d, OFS_VERT_STS) == 0) ? 1 : 0;
}

extern "C" bool NAV_get_cdi_scale_info(uint8_t* code, uint8_t* sel) {
  const uint8_t* d = fresh();
  if (code) *code = d ? u8(d, NAV_OFS_SCL_WORD) : 0;
  if (sel) *sel = d ? (u8(d, NAV_OFS_SCL_PHASE) != 5 ? 1 : 0) : 0;
  return d != nullptr;
}

// The course is delivered whenever the data is fresh, even if the result is false; the result
// alone says whether it is forced.
extern "C" bool NAV_get_forced_obs(float* crs) {
  const uint8_t* d = fresh();
  if (crs) *crs = d ? f32(d, NAV_OFS_OBS) : 0.0f;
  return d && u8(d, NAV_OFS_MODE) == 1 && u32(d, OFS_FORCED) != 0;
}

extern "C" bool NAV_get_gofrom(double* out) {
  if (!out) return false;
  const uint8_t* d = fresh();
  if (!d) {
    no_posn(out);
    return false;
  }
  // The pair is written before the state is checked, so out can hold a set position although the
  // result is false.
  const bool set = posn_at(d, OFS_GOFROM, out);
  const uint8_t rs = rte_state();
  return set && (rs == 2 || rs == 3);
}

extern "C" bool NAV_get_obs_to(double* out) {
  if (!out) return false;
  const uint8_t* d = fresh();
  if (!d) {
    no_posn(out);
    return false;
  }
  const bool set = posn_at(d, OFS_OBS_TO, out);
  const uint8_t rs = rte_state();
  return set && u8(d, NAV_OFS_MODE) == 1 && (rs == 2 || rs == 3);
}

// The tests run in order of precedence: OBS mode hides the suspend state, and a suspend value
// other than 2 hides the leg class. Answer 4 covers both a plain fix leg and missing data.
extern "C" uint8_t NAV_get_hold_actn(void) {
  const uint8_t* d = fresh();
  if (!d) return 4;
  if (u8(d, NAV_OFS_MODE) == 1) return 1;
  // With no replaced leg (index 0xFF) the active leg counts as a fix leg whatever its type byte
  // holds.
  const leg_class c = u8(d, NAV_OFS_REPL_IDX) == 0xFF ? CLS_FIX : class_of(u8(d, NAV_OFS_ACTV_TYPE));
  if (u8(d, OFS_SUSP) != 2) return 2;
  switch (c) {
    case CLS_PT: return 3;
    case CLS_HOLD: case CLS_ALT: case CLS_OTHER: return 5;
    default: return 4;
  }
}

extern "C" uint8_t NAV_get_map_leg(void) {
  const uint8_t* d = fresh();
  return d ? u8(d, NAV_OFS_MAP_LEG) : static_cast<uint8_t>(NAV_LEG_NONE);
}

extern "C" bool NAV_get_node_posn(uint8_t n, float* out) {
  if (!out) return false;
  out[0] = out[1] = NAV_INVALID_F;
  const uint8_t* d = fresh();
  if (!d || n >= NAV_LEG_MAX) return false;
  smphr40 sm;
  // The count is read under the semaphore so that it belongs to the same state of the table as the
  // entry copied next.
  if (!sm.held || n >= u8(d, NAV_OFS_LEG_CNT)) return false;
  out[0] = f32(leg(d, n), NAV_LEG_OFS_END);
  out[1] = f32(leg(d, n), NAV_LEG_OFS_END + 4);
  return true;
}

extern "C" uint8_t NAV_get_rs_data(float* v, float* rate, float* a, float* b) {
  float o[4] = {0, 0, 0, 0};
  uint8_t r = 0;
  const uint8_t* d = fresh();
  if (d && validity() == NAV_VALID && !u8(d, NAV_OFS_AUX)) {
    // The value is extrapolated to now, while the rate goes out as stored. If any condition fails,
    // the four outputs and the result stay 0.
    o[0] = xtrp(f32(d, OFS_RS), f32(d, OFS_RS_RATE), u32(d, OFS_RS_TS));
    o[1] = f32(d, OFS_RS_RATE);
    o[2] = f32(d, NAV_OFS_DTK_NOW);
    o[3] = f32(d, OFS_B304);
    r = u8(d, OFS_RS_RES);
  }
  if (v) *v = o[0];
  if (rate) *rate = o[1];
  if (a) *a = o[2];
  if (b) *b = o[3];
  return r;
}

extern "C" uint8_t NAV_get_sts_alert(float* a, float* b, uint8_t* c) {
  const uint8_t* d = fresh();
  if (a) *a = d ? f32(d, OFS_ALRT_A) : NAV_INVALID_F;
  if (b) *b = d ? f32(d, OFS_ALRT_B) : NAV_INVALID_F;
  if (c) *c = d ? u8(d, OFS_ALRT_C) : 0;
  return d ? u8(d, OFS_ALRT_RES) : 4;
}

extern "C" uint8_t NAV_get_to_from(void) {
  if (!fresh()) return 2;
  NAV_state_type s;
  NAV_get_state(&s);
  // The sense is inverted: a flag of 0 gives 1 and any other flag gives 0. Route states outside 1
  // to 3 have no indication and give 2.
  if (s.rte_state >= 1 && s.rte_state <= 3) return s.to_from_flag == 0 ? 1 : 0;
  return 2;
}

extern "C" uint8_t NAV_get_waas_vert_dev(float* dev, float* scale, float* ratio, uint8_t* flag) {
  float o_dev = NAV_INVALID_F, o_scale = NAV_INVALID_F, o_ratio = 0.0f;
  uint8_t o_flag = 0, r = 0;
  const uint8_t* d = fresh();
  bool flag_rule = false;
  if (d && validity() == NAV_VALID) {
    smphr40 sm;
    // A failed reservation becomes a NaN scale, so it takes the same rejecting path as a scale
    // outside 1 to 300 and the outputs keep their defaults.
    const float s = sm.held ? f32(d, OFS_VSCALE) : NAN;
    if (finite(s) && s >= 1.0f && s <= 300.0f) {
      o_dev = xtrp(f32(d, OFS_VDEV), f32(d, OFS_VDEV_RATE), u32(d, NAV_OFS_ATK_TS));
      o_scale = s;
      // The range check on s rules out a zero divisor here; a deviation of 30 on a scale of 60
      // gives 0.5.
      o_ratio = o_dev / s;
      r = u8(d, OFS_VERT_STS) == 0 ? 1 : 0;
      const uint8_t susp = u8(d, OFS_SUSP);
      // Only the region's part of the rule is settled here. The flag also needs a lateral
      // deviation within one full scale, which is asked after the semaphore is released at the end
      // of this block.
      flag_rule = r == 1 && u8(d, NAV_OFS_ACTV_LEG) >= u8(d, OFS_FAF_LEG) && u8(d, OFS_B329) > 8 &&
                  (susp == 1 || susp == 2) && u8(d, NAV_OFS_TO_FROM) != 0;
    }
  }
  // The lateral deviation takes semaphore 40 itself: asked only after the copy above.
  if (flag_rule) {
    float cdi = 0.0f;
    o_flag = NAV_get_cdi(&cdi) && std::fabs(cdi) <= 1.0f ? 1 : 0;
  }
  if (dev) *dev = o_dev;
  if (scale) *scale = o_scale;
  if (ratio) *ratio = o_ratio;
  if (flag) *flag = o_flag;
  return r;
}

extern "C" bool NAV_get_wpt_elev(uint8_t n, float* elev) {
  if (!elev) return false;
  *elev = NAV_INVALID_F;
  const uint8_t* d = fresh();
  if (!d || n >= NAV_LEG_MAX) return false;
  const uint8_t map_leg = NAV_get_map_leg();
  smphr40 sm;
  if (!sm.held) return false;
  // For the map leg, the elevation kept with the map waypoint takes precedence over the one in the
  // leg entry, and it is used even if the entry has none.
  if (u32(d, OFS_MAP_WPT) != NAV_INVALID_WPT && n == map_leg) {
    *elev = f32(d, OFS_MAP_ELEV);
    return true;
  }
  if (n < u8(d, NAV_OFS_LEG_CNT) && u8(leg(d, n), LEG_OFS_HAS_ELEV)) {
    *elev = f32(leg(d, n), LEG_OFS_ELEV);
    return true;
  }
  return false;
}

// Unlike the CDI getter this applies no limits to distance or rate and ignores the auxiliary byte;
// failure is marked by the invalid value instead of 0.
extern "C" bool NAV_get_xtk(float* xtk) {
  if (!xtk) return false;
  *xtk = NAV_INVALID_F;
  const uint8_t* d = fresh();
  if (!d || validity() != NAV_VALID) return false;
  *xtk = xtrp(f32(d, NAV_OFS_XTK), f32(d, NAV_OFS_XTK_RATE), u32(d, NAV_OFS_ATK_TS));
  return true;
}

extern "C" uint8_t NAV_get_wind(uint8_t* out) {
  if (!out) return 0;
  memset(out, 0, NAV_WIND_SIZE);
  const uint8_t* d = fresh();
  if (!d) return 0;
  smphr40 sm;
  if (!sm.held) return 0;
  memcpy(out, d + NAV_OFS_WIND, NAV_WIND_SIZE);
  // The first byte of the record doubles as the result, so a caller can't tell a failed read from
  // a record that starts with 0.
  return out[0];
}

extern "C" bool NAV_get_obi(float* crs, float* rate) {
  float c = 0.0f, r = 0.0f;
  const uint8_t* d = fresh();
  const bool ok = d && validity() == NAV_VALID && !nav_intf_is_actv_leg_hdg(0);
  if (ok) {
    const float brg = xtrp(f32(d, NAV_OFS_BRG), f32(d, NAV_OFS_BRG_RATE), u32(d, NAV_OFS_BRG_TS));
    // Subtracting the correction can go below zero, hence the wrap: 0.1 - 0.3 gives about 6.083.
    c = wrap_2pi(brg - NAV_corr(NAV_hdg_ref()));
    r = f32(d, NAV_OFS_BRG_RATE);
  }
  if (crs) *crs = c;
  if (rate) *rate = r;
  return ok;
}

extern "C" uint8_t NAV_vnav_prev_rte_wpt(uint8_t w, const uint8_t* rte) {
  if (!rte) return w;
  const uint8_t cnt = rte[RTE_CNT_OFS];
  const uint32_t lim = w < cnt ? w : cnt;
  // Walks back from the waypoint before w, or from the last one when w is past the end: w = 5 with
  // 3 waypoints starts at 2. The post-decrement test ends the unsigned loop after index 0. If
  // nothing matches, w itself is returned.
  for (uint32_t i = lim; i-- > 0;) {
    float v;
    memcpy(&v, rte + RTE_WPT_OFS + RTE_WPT_SIZE * i, sizeof v);
    if (v == 0.0f) return static_cast<uint8_t>(i);
  }
  return w;
}

extern "C" void nav_set_obs_reg(float crs, uint8_t obs) {
  const float c = wrap_2pi(crs);
  // The step through 64 bits matters at the top of the range: the product can round up to 2^32,
  // which doesn't fit 32 bits but then reduces to 0, the same direction.
  uint32_t sc = static_cast<uint32_t>(static_cast<int64_t>(c * SC_PER_RAD));
  // The lowest bit of the angle is given up for the OBS flag, so a course of pi with OBS on is
  // stored as 0x80000001.
  sc = (sc & ~1u) | (obs & 1u);
  REG_write(NAV_OBS_REG_ITEM, &sc, sizeof sc);
}

// Stale or missing navigation data would store the record's defaults, which the navigation task
// adopts: the setting is then refused like the other edits of the record.
extern "C" bool NAV_set_mode(uint8_t m) {
  // The second semaphore covers the whole read, change and store, since the static record is
  // shared by all callers. Semaphore 40 is taken inside the store, so the order is this one first,
  // then 40.
  if (!nav_intf_reserve_smphr2()) {
    UTL_rpt_err(SRC, __LINE__, 0, "navigation sync busy: mode not set");
    return false;
  }
  const bool ok = nav_get_sync_state(&g_mode_rec);
  if (ok) {
    uint8_t* r = g_mode_rec.b;
    // Setting the current mode again leaves course and suspend state alone, but the change count
    // still advances and the parallel track is still cleared.
    if (m != NAV_get_mode()) put_mode(r, m);
    ++r[NAV_SYNC_CHG];
    r[NAV_SYNC_PTK_ENBL] = 0;
    put_f32(r, NAV_SYNC_PTK_OFST, 0.0f);
    nav_intf_store_xfill(r);
  } else {
    UTL_rpt_err(SRC, __LINE__, 0, "no navigation data: mode not set");
  }
  nav_intf_release_smphr2();
  return ok;
}

extern "C" bool NAV_set_hdg_ref(uint8_t ref) { return nav_intf_is_open() && nav_intf_set_nav_angle(ref) == TSK_OK; }

extern "C" bool NAV_set_scale(uint8_t scale) { return nav_intf_is_open() && nav_intf_rqst_8008(scale) == TSK_OK; }

extern "C" bool NAV_set_goto_crs(uint32_t wpt, float crs) {
  if (!std::isfinite(crs) || crs < -PI_S || crs > PI_S) return false;
  // The course is accepted only for the waypoint that is active now, so a choice made before the
  // route moved on is refused.
  if (!fresh() || wpt == NAV_INVALID_WPT || wpt != NAV_get_actv_wpt_idx()) return false;
  return nav_intf_send_rqst(NAV_RQST_OBS_CRS, &crs) == TSK_OK;
}

// A nonzero side selection wins without looking at the region; 0 defers to the region's source
// byte, and remains the answer when there is no fresh data.
extern "C" uint8_t NAV_get_cdi_src(void) {
  const uint8_t sel = usr_get_side_sel();
  if (sel != 0) return sel;
  const uint8_t* d = fresh();
  return d ? u8(d, OFS_CDI_SRC) : sel;
}

extern "C" void nav_vlc_calc_cdi(uint8_t rcvr, nav_vlc_cdi* out, int32_t* diff) {
  if (!out) return;
  uint8_t rec[IOP_VLC_DATA_SIZE];
  const bool read = IOP_get_vlc_data(rcvr + 2u, rec) == 1;
  const int32_t course = static_cast<int32_t>(IOP_get_crs_select());
  const uint16_t sts = utl_get_le16(rec);
  const int16_t value = static_cast<int16_t>(utl_get_le16(rec + 10));
  int32_t d = 0;
  out->second_flag = (sts & VLC_STS_VOR) ? 1 : 0;
  if (!read || (sts & VLC_STS_INVALID)) {
    out->nav_flag = 1;
    out->brg = 0;
    out->dev = 0.0f;
    out->to_from = 2;
  } else if (sts & VLC_STS_VOR) {
    out->nav_flag = 0;
    // Subtracting 0x8000 turns the bearing by half a circle, and the shift puts it on the 32-bit
    // circle: 0x4000 (90 degrees) becomes 0xC0000000 (270 degrees). The unsigned steps avoid
    // signed overflow.
    const int32_t b = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(value - 0x8000)) << 16);
    d = static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(course));
    // Doubling moves bit 30 into the sign bit. The signs of d and d2 therefore differ exactly when
    // d lies outside the quarter circle on either side of zero.
    const int32_t d2 = static_cast<int32_t>(static_cast<uint32_t>(d) << 1);
    if ((d ^ d2) < 0) {
      // More than a quarter circle off: the station is behind.
      out->to_from = 1;
      d = static_cast<int32_t>(0u - static_cast<uint32_t>(d));
    } else {
      out->to_from = 0;
    }
    out->brg = b;
    // Ten degrees off course is full scale: with to_from 0, a difference of 5 degrees gives 0.5.
    out->dev = static_cast<float>(2.0 * d * VOR_DEV_PER_SC);
  } else {
    out->nav_flag = 0;
    // The raw value goes into the upper half as in the branch above, so a raw 12698 comes out at
    // about 1.0. No course is involved, and the difference stays 0.
    const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(value)) << 16);
    out->dev = static_cast<float>(v * LOC_DEV_PER_SC);
    out->to_from = 2;
  }
  if (diff) *diff = d;
}

extern "C" void NAV_get_vlc_cdi(nav_vlc_cdi* out) {
  if (!out) return;
  const uint8_t src = NAV_get_cdi_src();
  const uint8_t* d = fresh();
  if (!d || (src != 1 && src != 2)) {
    out->dev = 0.0f;
    out->nav_flag = 1;
    out->to_from = 2;
    return;
  }
  // Sources 1 and 2 become receivers 0 and 1, which the calculation reads as records 2 and 3. Its
  // to/from result is then replaced by the region's.
  nav_vlc_calc_cdi(static_cast<uint8_t>(src - 1), out, nullptr);
  out->to_from = u8(d, OFS_TO_FROM_VLC);
}

extern "C" void NAV_get_gs_vdi(uint8_t rcvr, nav_gs_vdi* out) {
  if (!out) return;
  uint8_t rec[IOP_GS_PKT_SIZE];
  if ((rcvr != 2 && rcvr != 3) || !iop_gs_get_pkt(rcvr, rec)) {
    // Without a packet only the flag is set; dev keeps what the caller had in it, so the flag must
    // be checked first.
    out->flag = 1;
    return;
  }
  out->flag = (rec[0] >> 3) & 1;
  // The count is signed, and 7168 counts make 1.0; 3584 gives 0.5.
  out->dev = static_cast<float>(static_cast<int16_t>(utl_get_le16(rec + 4))) * GS_DEV_PER_COUNT;
}

// The upper limit comes before the lower one in the arguments. Both limits are inclusive, and a
// NaN or infinity is replaced like a value out of range.
extern "C" uint8_t utl_range_or_set_s(float* v, float hi, float lo, float repl) {
  if (!v) return 0;
  if (std::isfinite(*v) && *v >= lo && *v <= hi) return 1;
  *v = repl;
  return 0;
}
