// The navigation external data builder: the digest of route 0 written into the database
// manager's region "/shr_mem/nav_ext_intf.shr" while semaphore 39 is held (the route queries
// take semaphore 47 inside it, one at a time): the header with the plan's ends, procedures and
// approach, then one record per leg with its waypoint, positions, constraint and the geometry of
// its leg type, and last the course and distance of every leg.
#include "nav_ext_intf.h"

#include <cmath>
#include <cstring>

#include "adb_appr_srvc.h"
#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_leg.h"
#include "adb_wpt.h"
#include "mem_usr_share.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "udb_rte_qry.h"
#include "utl_bytes.h"
#include "wpt_ident.h"

namespace {

constexpr float PI_F = 3.14159265f;
constexpr float CDEG_PER_RAD = 57.29578f * 100.0f;
constexpr uint8_t NONE = 255;
// Differs from NONE on purpose: 254 says there is no approach, while 255 says there is an approach
// without a transition.
constexpr uint8_t NO_APPR_TRANS = 254;
constexpr uint8_t LVL_NONE = ADB_LVL_NONE;
constexpr uint8_t LVL_VAL_NONE = ADB_LVL_VAL_NONE;
constexpr uint32_t NO_FREQ = 0xFFFF;

void* g_rgn;
const mem_usr_share_desc DESC = {NAV_EXT_INTF_PATH, MEM_USR_SHARE_IN_PLACE, NAV_EXT_INTF_SIZE, 0, &g_rgn};
// The navigation task's view: read-only, and nothing before the database manager has published
// the store (a look in place would make the file itself when it is not there yet).
void* g_rd;
const mem_usr_share_desc RD_DESC = {NAV_EXT_INTF_PATH, MEM_USR_SHARE_READER, NAV_EXT_INTF_SIZE, 0, &g_rd};

// Takes off or adds one turn per pass, so the angle must be finite. 2.0 + pi = 5.14 becomes -1.14,
// the reverse of course 2.0.
float wrap_pi(float a) {
  while (a > PI_F) a -= 2 * PI_F;
  while (a < -PI_F) a += 2 * PI_F;
  return a;
}

void put_f32(uint8_t* p, uint32_t at, float v) { rte_put_f32(p, at, v); }
float get_f32(const uint8_t* p, uint32_t at) { return rte_get_f32(p, at); }
void put_posn(uint8_t* p, uint32_t at, const float* v) {
  put_f32(p, at, v[0]);
  put_f32(p, at + 4, v[1]);
}
void get_posn(const uint8_t* p, uint32_t at, float* v) {
  v[0] = get_f32(p, at);
  v[1] = get_f32(p, at + 4);
}
// Hundredths of a degree of an angle in radians, as the record's 16 bits.
void put_cdeg(uint8_t* p, uint32_t at, float rad) {
  // Negative angles are kept in two's complement: -90 degrees is -9000, stored as 0xDCD8.
  utl_put_le16(p + at, static_cast<uint32_t>(static_cast<int32_t>(std::lround(rad * CDEG_PER_RAD))));
}

// A waypoint's position as floats; 2 pi twice when it has none.
void wpt_posn(uint32_t id, float* out) {
  // The preset lies outside the range posn_known accepts, so a waypoint without an id fails that
  // test later.
  double p[2] = {NAV_EXT_NO_ANGLE, NAV_EXT_NO_ANGLE};
  if (id != ADB_WPT_NO_ID) adb_wpt_get_posn(0, id, p);
  out[0] = static_cast<float>(p[0]);
  out[1] = static_cast<float>(p[1]);
}
// Latitude comes first, then longitude, in radians. The small margin admits a pole or the date
// line after rounding to float, and a NaN counts as unknown.
bool posn_known(const float* p) { return std::fabs(p[0]) <= PI_F / 2 + 1e-6f && std::fabs(p[1]) <= PI_F + 1e-6f; }

// Does not check i. Callers keep it below NAV_EXT_LEG_MAX, which fill_plan ensures by capping the
// leg count.
uint8_t* leg_rec(uint8_t* d, uint32_t i) { return d + NAV_EXT_LEGS + NAV_EXT_LEG_SIZE * i; }

// Semaphore 39 for the whole build.
struct ext_lock {
  // The wait is limited, so the semaphore may not be obtained. The owner must test held before
  // touching the region.
  bool held = tsk_usr_reserve_smphr(NAV_EXT_SMPHR, NAV_EXT_SMPHR_MS) == 0;
  // Releases on every way out of the scope, but not when the semaphore was not taken.
  ~ext_lock() {
    if (held) tsk_usr_release_smphr(NAV_EXT_SMPHR);
  }
};

void raise_locked_alert() {
  // Aligned because the bytes are also accessed through the header struct below.
  alignas(SYS_alrt_hdr_type) uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  if (!sys_usr_alrt_get_hdr_text(rec, "LOCKED FPL")) {
    // The built-in header of the alert.
    memset(rec, 0, sizeof rec);
    utl_put_le16(rec, SYS_ALRT_CANT_NAV_RTE);
    // The length of 11 includes the terminating zero, as does the 36 of the message.
    memcpy(rec + SYS_ALRT_NAME_OFST, "LOCKED FPL", 11);
    memcpy(rec + SYS_ALRT_MSG_OFST, "Cannot navigate locked flight plan.", 36);
    SYS_alrt_hdr_type* h = reinterpret_cast<SYS_alrt_hdr_type*>(rec);
    h->lvl = SYS_ALRT_LVL_MESSAGE;
    h->notify = SYS_ALRT_MODE_CREW;
    h->ack_flags = SYS_ALRT_ACK_SKEY;
    h->clear_flags = SYS_ALRT_CLR_VIEW;
    h->set_aud_id = 255;
    h->clr_aud_id = 255;
  }
  sys_usr_alrt_set(rec);
}

// ---- header ----

// Step 3: the departure's legs and airport, and the true course along its runway.
void fill_dprt(uint8_t* d) {
  d[NAV_EXT_FLAG2_LEG] = udb_intf_get_rte_flag2_leg(0);
  d[NAV_EXT_RNWY_TRANS_LEG] = udb_rte_rnwy_trans_leg(0);
  d[NAV_EXT_LAST_FLAG2_LEG] = udb_intf_get_rte_last_flag2_leg(0);
  utl_put_le32(d + NAV_EXT_DPRT_APT, udb_intf_get_rte_dprt_apt(0));
  // Preset to no angle, so each early return below leaves the course marked as unknown.
  put_f32(d, NAV_EXT_RNWY_CRS, NAV_EXT_NO_ANGLE);
  if (d[NAV_EXT_FLAG2_LEG] == NONE) return;
  uint32_t ref = ADB_WPT_NO_ID;
  udb_intf_get_rte_dprt_info(0, nullptr, nullptr, nullptr, &ref, nullptr, nullptr);
  // A runway course needs a departure reference that is a runway end; other waypoint classes stop
  // here.
  if (ref == ADB_WPT_NO_ID || adb_wpt_get_cls(ref) != ADB_CLS_RNWY) return;
  uint32_t apt;
  uint8_t idx, end;
  adb_unpack_wpt_ref(ref, &apt, &idx, &end);
  // The same runway with the other end: end 0 asks for 1, and a nonzero end asks for 0.
  uint32_t opp = adb_rnwy_make_id(adb_sub_wpt_apt(ref), idx, end ? 0 : 1);
  if (opp == ADB_WPT_NO_ID) return;
  double p[2], q[2];
  adb_wpt_get_posn(0, ref, p);
  adb_wpt_get_posn(0, opp, q);
  float pf[2] = {float(p[0]), float(p[1])}, qf[2] = {float(q[0]), float(q[1])};
  if (!posn_known(pf) || !posn_known(qf)) return;
  float dist, crs;
  // Going from the departure end to the opposite end makes the course the take-off direction. The
  // floats above serve the validity test, while the geodesic uses the full doubles.
  NAV_geodesic(p, q, 1, &dist, &crs);
  put_f32(d, NAV_EXT_RNWY_CRS, crs);
}

// An end of the plan when it is an airport: its id and position.
void fill_end(uint8_t* d, uint32_t id, uint32_t at_id, uint32_t at_posn) {
  // For anything but an airport neither field is written. fill_plan has already set the id to
  // none, so the id decides whether the position counts.
  if (id == ADB_WPT_NO_ID || adb_wpt_get_cls(id) != ADB_CLS_APT) return;
  utl_put_le32(d + at_id, id);
  float p[2];
  wpt_posn(id, p);
  put_posn(d, at_posn, p);
}

// Step 4: arrival, leg count, approach legs, origin and destination.
void fill_plan(uint8_t* d) {
  d[NAV_EXT_FLAG4_LEG] = udb_intf_get_rte_flag4_leg(0);
  utl_put_le32(d + NAV_EXT_ARVL_APT, udb_intf_get_rte_arvl_apt(0));
  uint8_t n = udb_intf_get_rte_leg_cnt(0);
  // The cap keeps every later leg_rec index inside the region's table.
  if (n > NAV_EXT_LEG_MAX) n = NAV_EXT_LEG_MAX;
  d[NAV_EXT_LEG_CNT] = d[NAV_EXT_LEG_CNT2] = n;
  // Cleared for each build; the leg loop sets it again when it meets a locked waypoint.
  d[NAV_EXT_LOCKED] = 0;
  d[NAV_EXT_FLAG1_LEG] = udb_intf_get_rte_flag1_leg(0);
  uint8_t fin = udb_rte_first_final_leg(0);
  // Without a final leg of its own the plan uses the flag 1 leg, which may itself be NONE.
  d[NAV_EXT_FINAL_LEG] = fin != NONE ? fin : d[NAV_EXT_FLAG1_LEG];
  d[NAV_EXT_APPR_LEG] = udb_intf_get_rte_appr_1st_leg(0);
  d[NAV_EXT_MAP_LEG] = udb_intf_get_rte_kind3_leg(0);   // the missed approach point
  utl_put_le32(d + NAV_EXT_DEST_APT, ADB_WPT_NO_ID);
  utl_put_le32(d + NAV_EXT_ORIG_APT, ADB_WPT_NO_ID);
  fill_end(d, udb_intf_get_rte_orig(0), NAV_EXT_ORIG_APT, NAV_EXT_ORIG_POSN);
  fill_end(d, udb_intf_get_rte_dest(0), NAV_EXT_DEST_APT, NAV_EXT_DEST_POSN);
}

// Step 9: the approach's fields, or their defaults without one.
void fill_appr(uint8_t* d, const adb_appr_info& s) {
  // Reads the approach airport and index that nav_ext_build has stored, and expects s to describe
  // that same approach. The three flag bytes and the table must have been cleared before, since
  // the path without an approach does not write them.
  uint32_t apt = utl_get_le32(d + NAV_EXT_APPR_APT);
  uint8_t j = d[NAV_EXT_APPR_IDX];
  if (apt == ADB_WPT_NO_ID) {
    d[NAV_EXT_APPR_F3] = 0;
    d[NAV_EXT_APPR_TRANS] = NO_APPR_TRANS;
    d[NAV_EXT_VERT_FLAGS] = LVL_NONE;
    memset(d + NAV_EXT_LVLS, LVL_NONE, 4);
    memset(d + NAV_EXT_LVL_VALS, LVL_VAL_NONE, 4);
    d[NAV_EXT_VERT_CLS_OWN] = d[NAV_EXT_VERT_CLS_MAX] = 0;
    utl_put_le32(d + NAV_EXT_NAV_FREQ, NO_FREQ);
    put_f32(d, NAV_EXT_APPR_ELEV, NAV_EXT_NO_VALUE);
    put_f32(d, NAV_EXT_RNWY_HGT, 0.0f);
    put_f32(d, NAV_EXT_RNWY_ELEV, NAV_EXT_NO_VALUE);
    put_f32(d, NAV_EXT_APPR_VPA, 0.0f);
    return;
  }
  float elev = adb_apt_get_elev(apt);
  put_f32(d, NAV_EXT_APPR_ELEV, elev);
  uint8_t trans = NONE;
  udb_intf_get_rte_appr_info(0, nullptr, &trans, nullptr, nullptr, nullptr);
  d[NAV_EXT_APPR_TRANS] = trans;
  uint8_t lvl = LVL_NONE, own = LVL_NONE, vert = LVL_NONE;
  adb_appr_get_srvc_lvls(apt, j, &lvl, &own, &vert);
  d[NAV_EXT_VERT_FLAGS] = vert;
  // Set for an approach of nonzero kind whose own level is not 1, 2 or 3.
  d[NAV_EXT_NO_VERT] = s.kind != 0 && own != 1 && own != 2 && own != 3;
  d[NAV_EXT_VERT_CLS_MAX] = nav_ext_vert_class(adb_appr_max_srvc_lvl(&s, 1), s.kind);
  d[NAV_EXT_VERT_CLS_OWN] = nav_ext_vert_class(own, s.kind);
  // The record is fetched when the highest level is 3 and the approach has a record index.
  // Otherwise the table stays zero from the build's clearing.
  if (adb_appr_max_srvc_lvl(&s, 0) == 3 && s.fas_idx != NONE)
    adb_appr_get_sbas_rec(apt, s.fas_idx, d + NAV_EXT_APPR_TBL);
  d[NAV_EXT_KIND_246] = s.kind == 2 || s.kind == 4 || s.kind == 6;
  d[NAV_EXT_APPR_F3] = s.f3;
  put_f32(d, NAV_EXT_APPR_VPA, s.vpa);
  uint32_t freq = NO_FREQ;
  uint32_t how = adb_appr_get_nav_freq(apt, j, &freq);
  // A frequency from any other source is replaced by the no-frequency mark.
  utl_put_le32(d + NAV_EXT_NAV_FREQ, how == ADB_NAV_FREQ_LOC || how == ADB_NAV_FREQ_VOR ? freq : NO_FREQ);
  memcpy(d + NAV_EXT_LVLS, s.lvl, 4);
  memcpy(d + NAV_EXT_LVL_VALS, s.lvl_val, 4);
  uint32_t rw = UDB_get_rte_dest_rnwy(0);
  float thr = ADB_apt_rnwy_elev(rw);
  // Without a threshold elevation the airport's elevation stands in for it.
  put_f32(d, NAV_EXT_RNWY_ELEV, thr == RTE_NO_VALUE ? elev : thr);
  float hgt = adb_rnwy_end_val(rw);
  // Without a runway height the altitude offset of the position interface is asked for; hgt holds
  // the no-value mark going into that call.
  if (hgt == RTE_NO_VALUE) {
    hgt = RTE_NO_VALUE;
    pvt_intf_get_alt_ofst(&hgt);
  }
  put_f32(d, NAV_EXT_RNWY_HGT, hgt);
  d[NAV_EXT_NO_TRANS] = trans == NONE;
}

// ---- legs ----

// The common fields of leg i from its route leg; false when its waypoint or reference is locked.
bool fill_leg_common(uint8_t* o, uint8_t i, const uint8_t* leg) {
  // The locked test comes before the first write, so a refused leg leaves its record as the caller
  // zeroed it.
  uint32_t id = adb_rec_get_wpt_id(leg);
  if (id == ADB_WPT_LOCKED || rte_leg_ref_navaid(leg) == ADB_WPT_LOCKED) return false;
  uint8_t cls = adb_wpt_get_cls(id);
  utl_put_le32(o + NAV_EXT_L_WPT, id);
  o[NAV_EXT_L_TYPE] = leg[RTE_LEG_OFS_TYPE];
  o[NAV_EXT_L_O0] = leg[RTE_LEG_OFS_O0];
  o[NAV_EXT_L_FLAG08] = (leg[RTE_LEG_OFS_FLAGS] & RTE_LEG_FLAG_08) ? 1 : 0;
  // A waypoint of the leg class is given flag 1 without asking the database.
  o[NAV_EXT_L_NAV_FLAG] = cls == ADB_CLS_LEG ? 1 : adb_wpt_get_nav_flag(id);
  o[NAV_EXT_L_SLOT3] = udb_rte_leg_byte(i);
  o[NAV_EXT_L_IS_APT] = cls == ADB_CLS_APT;
  o[NAV_EXT_L_IS_RNWY] = cls == ADB_CLS_RNWY;
  // The whole buffer is copied, so it is zeroed first to keep stack bytes after a short name out
  // of the shared record.
  char name[WPT_NAME_SIZE] = {};
  adb_wpt_get_name(id, name);
  memcpy(o + NAV_EXT_L_NAME, name, WPT_NAME_SIZE);
  put_f32(o, NAV_EXT_L_ELEV, cls == ADB_CLS_APT ? adb_apt_get_elev(id) : NAV_EXT_NO_VALUE);
  // Turn values 1 and 2 are kept; any other becomes 0, meaning no turn direction.
  uint8_t turn = leg[RTE_LEG_OFS_FLAGS] & RTE_LEG_TURN_MASK;
  o[NAV_EXT_L_TURN] = turn == 1 || turn == 2 ? turn : 0;
  return true;
}

// Step 10: desired course, distance and variations of leg i.
void fill_leg_crs(uint8_t* o, uint8_t i, uint8_t hdg_ref, float corr) {
  // Runs after the geometry pass, since it reads the leg's type, waypoint and computed length from
  // the record.
  float dst = RTE_NO_VALUE, crs = RTE_NO_VALUE;
  udb_intf_calc_rte_leg_crs_dst(0, i, &dst, &crs);
  uint8_t t = o[NAV_EXT_L_TYPE];
  // These two types take the length that nav_ext_leg_geom stored instead of the route's distance.
  if (t == RTE_LEG_FC || t == RTE_LEG_FD) dst = get_f32(o, NAV_EXT_L_G68);
  // The no-value mark must be caught before conversion, as it would not fit the 16-bit field.
  if (crs == RTE_NO_VALUE)
    utl_put_le16(o + NAV_EXT_L_DTK, NAV_EXT_DTK_NONE);
  else
    put_cdeg(o, NAV_EXT_L_DTK, crs);
  // Starts as the general correction, so that value is stored if the query does not replace it.
  float var = corr;
  uint8_t how = udb_intf_get_rte_leg_crs(hdg_ref, 0, i, corr, &var);
  o[NAV_EXT_L_CRS_GIVEN] = how == 1;
  put_cdeg(o, NAV_EXT_L_HDG_CRS, var);
  put_cdeg(o, NAV_EXT_L_VAR, adb_wpt_get_mag_var(utl_get_le32(o + NAV_EXT_L_WPT)));
  put_f32(o, NAV_EXT_L_DIST, dst);
  // Comes last because it overrides the distance and course written above with zeros for legs that
  // fail the type test.
  if (!udb_intf_rte_leg_type_test(0, i)) {
    put_f32(o, NAV_EXT_L_DIST, 0.0f);
    utl_put_le16(o + NAV_EXT_L_DTK, 0);
  }
}

// Where a course from p meets the path of the next leg; false when it does not.
bool meet_next(const float* p, float crs, const uint8_t* next, float* out) {
  // Here p is where the current leg starts and crs is its course. The type of the next leg selects
  // the shape to intersect.
  uint8_t t = next[RTE_LEG_OFS_TYPE];
  float fix[2];
  switch (t) {
    case RTE_LEG_AF:
    case RTE_LEG_RF: {   // the arc around its centre
      float c[2];
      // For arcs this field holds the centre's waypoint id, while the line types below read a
      // course from the same offset.
      wpt_posn(utl_get_le32(next + RTE_LEG_OFS_28), c);
      return posn_known(c) && nav_arc_intercept(p, crs, c, get_f32(next, RTE_LEG_OFS_32), 0, out) != 0;
    }
    case RTE_LEG_CF:     // the course line into its fix
    case RTE_LEG_FC:     // the course lines out of their fix
    case RTE_LEG_FD:
    case RTE_LEG_FM: {
      wpt_posn(adb_rec_get_wpt_id(next), fix);
      if (!posn_known(fix)) return false;
      float b = get_f32(next, RTE_LEG_OFS_28);
      // A CF course leads into its fix, so it is reversed to run outward from the fix like the
      // other three. A course of 2.0 becomes about -1.14.
      if (t == RTE_LEG_CF) b = wrap_pi(b + PI_F);
      return nav_gc_crs_int(p, crs, fix, b, out) == 2;
    }
    case RTE_LEG_DF:     // a fix: the point abeam it
    case RTE_LEG_IF:
    case RTE_LEG_TF: {
      wpt_posn(adb_rec_get_wpt_id(next), fix);
      if (!posn_known(fix)) return false;
      float d, dir1[2], dir2[2];
      nav_gc_crs_and_dst(p, fix, &d, dir1, dir2);
      // Projects the way to the fix onto the course: a fix 10000 away and 60 degrees off the
      // course gives 5000 along it.
      float along = d * (dir1[0] * std::sin(crs) + dir1[1] * std::cos(crs));
      // A fix abeam or behind gives no meeting point, and neither does a NaN.
      if (!(along > 0.0f)) return false;
      nav_direct(p, along, crs, out);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

extern "C" {

bool nav_ext_intf_is_attached(void) { return mem_usr_share_attach(&DESC); }

// Null when the region cannot be attached, so callers must test the result before writing.
uint8_t* nav_ext_intf_data(void) { return nav_ext_intf_is_attached() ? static_cast<uint8_t*>(g_rgn) : nullptr; }

const uint8_t* nav_ext_intf_read(void) {
  return mem_usr_share_attach(&RD_DESC) ? static_cast<const uint8_t*>(g_rd) : nullptr;
}

// Clears both pointers, the writer's and the reader's, without detaching anything. A pointer
// handed out earlier is not affected.
void nav_ext_intf_reset_mapping(void) {
  __atomic_store_n(&g_rgn, nullptr, __ATOMIC_RELEASE);
  __atomic_store_n(&g_rd, nullptr, __ATOMIC_RELEASE);
}

// Levels 0 to 3 become classes 3 to 6, so level 3 gives 6. Any other level gives 2 for kinds 0, 2,
// 5 and 6, and 1 for the rest. Class 0 is left to mean no approach.
uint8_t nav_ext_vert_class(uint8_t s, uint8_t k) {
  if (s <= 3) return static_cast<uint8_t>(s + 3);
  return k == 0 || k == 2 || k == 5 || k == 6 ? 2 : 1;
}

// Length of a leg whose end is not a fix. The record must already hold the start and, for FD, the
// arc centre in G72. A missing leg or record and all types not handled here give the 30 NM
// default.
float nav_ext_leg_dist(const uint8_t* leg, const uint8_t* rec, const uint8_t* next) {
  if (!leg || !rec) return NAV_EXT_30NM;
  float start[2];
  get_posn(rec, NAV_EXT_L_START, start);
  float crs = get_f32(leg, RTE_LEG_OFS_28);
  float pt[2], d = 0.0f, dir1[2], dir2[2];
  switch (leg[RTE_LEG_OFS_TYPE]) {
    case RTE_LEG_FC:
      return get_f32(leg, RTE_LEG_OFS_32);
    case RTE_LEG_FD: {
      float c[2];
      get_posn(rec, NAV_EXT_L_G72, c);
      // The end is where the course cuts the circle around c. With an unknown position or no
      // intersection the length is 0.
      if (!posn_known(c) || !posn_known(start) || !nav_arc_intercept(start, crs, c, get_f32(leg, RTE_LEG_OFS_36), 0, pt))
        return 0.0f;
      nav_gc_crs_and_dst(start, pt, &d, dir1, dir2);
      return d;
    }
    case RTE_LEG_FA:
      // The leg runs until it meets the next one. The fixed extension is used when there is no
      // next leg, no known start or no meeting point.
      if (!next || !posn_known(start) || !meet_next(start, crs, next, pt)) return NAV_EXT_FA_EXT;
      nav_gc_crs_and_dst(start, pt, &d, dir1, dir2);
      return d;
    default:
      return NAV_EXT_30NM;
  }
}

// Fills the altitude constraint and the fields that depend on the leg type. The record's start and
// end must be set beforehand: some types keep them, others replace them from the leg's own data.
// It must run in leg order, because the next leg's start is copied from this end.
void nav_ext_leg_geom(const adb_appr_info* appr, const uint8_t* leg, uint8_t* o, uint8_t j, uint32_t apt,
                      const uint8_t* prev, const uint8_t* next) {
  (void)apt;
  (void)prev;
  if (!leg || !o) return;
  uint8_t t = leg[RTE_LEG_OFS_TYPE];
  // Holds and procedure turns are filled by their own decoders, and the constraint and geometry
  // code below is skipped for them.
  if (t == RTE_LEG_HA || t == RTE_LEG_HF || t == RTE_LEG_HM) {
    adb_leg_decode_hold(leg, o);
    return;
  }
  if (t == RTE_LEG_PI) {
    adb_leg_decode_pt(leg, o);
    return;
  }
  // The altitude constraint.
  uint8_t k = leg[RTE_LEG_OFS_ALT_KIND];
  // Kind 0 gives class 2, kinds 1 and 3 give 1, kind 2 gives 3 and any other gives 0.
  o[NAV_EXT_L_ALT_CLS] = k == 0 ? 2 : k == 1 || k == 3 ? 1 : k == 2 ? 3 : 0;
  uint32_t code_at = RTE_LEG_OFS_ALT1_H, alt_at = RTE_LEG_OFS_ALT;
  // Kind 3 takes the second altitude. Otherwise, on an approach of kind 0, the first approach leg
  // and legs with a nonzero H5 byte take the third, and the remaining legs take the first. The
  // code byte and the altitude are switched together so that they match.
  if (k == 3) {
    code_at = RTE_LEG_OFS_ALT2_H, alt_at = RTE_LEG_OFS_ALT2;
  } else if (appr && appr->kind == 0 && (j == udb_intf_get_rte_appr_1st_leg(0) || leg[RTE_LEG_OFS_H5] != 0)) {
    code_at = RTE_LEG_OFS_ALT3_H, alt_at = RTE_LEG_OFS_ALT3;
  }
  o[NAV_EXT_L_ALT_CODE] = leg[code_at];
  put_f32(o, NAV_EXT_L_ALT, get_f32(leg, alt_at));

  // The geometry of the leg type.
  float p[2], end[2];
  // A course for the types that use the helpers below; for arcs the same bytes are a waypoint id,
  // so it must not be used there.
  float c28 = get_f32(leg, RTE_LEG_OFS_28);
  // Read before the switch, so the back helper works from the end the caller stored.
  get_posn(o, NAV_EXT_L_END, end);
  auto copy32 = [&](uint32_t to, uint32_t from) { put_f32(o, to, get_f32(leg, from)); };
  auto along = [&](float d) {   // the end at d along the course from the start
    float s[2];
    get_posn(o, NAV_EXT_L_START, s);
    nav_direct(s, d, c28, p);
    put_posn(o, NAV_EXT_L_END, p);
  };
  auto back = [&](float d) {    // the start at d back from the end
    nav_direct(end, d, wrap_pi(c28 + PI_F), p);
    put_posn(o, NAV_EXT_L_START, p);
  };
  switch (t) {
    case RTE_LEG_AF:
    case RTE_LEG_RF:
      copy32(NAV_EXT_L_G64, RTE_LEG_OFS_32);
      wpt_posn(utl_get_le32(leg + RTE_LEG_OFS_28), p);
      put_posn(o, NAV_EXT_L_G68, p);
      break;
    case RTE_LEG_CA:
    case RTE_LEG_VA:
      // These legs end at an altitude, not at a fix, so the end position comes from the leg data
      // and replaces the waypoint position stored earlier.
      copy32(NAV_EXT_L_G64, RTE_LEG_OFS_28);
      copy32(NAV_EXT_L_G72, RTE_LEG_OFS_ALT);
      copy32(NAV_EXT_L_END, RTE_LEG_OFS_32);
      copy32(NAV_EXT_L_END + 4, RTE_LEG_OFS_36);
      break;
    case RTE_LEG_CD:
    case RTE_LEG_CR:
    case RTE_LEG_VD:
    case RTE_LEG_VR:
      copy32(NAV_EXT_L_G64, RTE_LEG_OFS_28);
      copy32(NAV_EXT_L_G68, RTE_LEG_OFS_36);
      wpt_posn(utl_get_le32(leg + RTE_LEG_OFS_32), p);
      put_posn(o, NAV_EXT_L_G72, p);
      copy32(NAV_EXT_L_END, RTE_LEG_OFS_40);
      copy32(NAV_EXT_L_END + 4, RTE_LEG_OFS_44);
      break;
    case RTE_LEG_CF:
      copy32(NAV_EXT_L_G64, RTE_LEG_OFS_28);
      copy32(NAV_EXT_L_G68, RTE_LEG_OFS_32);
      // Replaces the start taken from the previous leg by a point the leg's length back from the
      // fix, so the stored line agrees with the course.
      back(get_f32(leg, RTE_LEG_OFS_32));
      break;
    case RTE_LEG_CI:
    case RTE_LEG_VI:
    case RTE_LEG_VM:
      copy32(NAV_EXT_L_G64, RTE_LEG_OFS_28);
      copy32(NAV_EXT_L_END, RTE_LEG_OFS_32);
      copy32(NAV_EXT_L_END + 4, RTE_LEG_OFS_36);
      break;
    case RTE_LEG_FA:
    case RTE_LEG_FC:
    case RTE_LEG_FD: {
      copy32(NAV_EXT_L_G64, RTE_LEG_OFS_28);
      if (t == RTE_LEG_FA) copy32(NAV_EXT_L_G72, RTE_LEG_OFS_ALT);
      // These legs begin at their own fix, so the start is replaced before the length is computed
      // from it.
      wpt_posn(adb_rec_get_wpt_id(leg), p);
      put_posn(o, NAV_EXT_L_START, p);
      // The centre has to be in the record before the call below, which reads it from there to
      // find where the arc is met.
      if (t == RTE_LEG_FD) {
        wpt_posn(utl_get_le32(leg + RTE_LEG_OFS_32), p);
        put_posn(o, NAV_EXT_L_G72, p);
      }
      float d = nav_ext_leg_dist(leg, o, next);
      put_f32(o, NAV_EXT_L_G68, d);
      along(d);
      break;
    }
    case RTE_LEG_FM: {
      copy32(NAV_EXT_L_G64, RTE_LEG_OFS_28);
      float d = nav_ext_leg_dist(leg, o, next);
      put_f32(o, NAV_EXT_L_G68, d);
      back(d);
      break;
    }
    default:   // DF, IF, TF: the common fields; no leg or an unknown type: nothing
      break;
  }
}

void nav_ext_build(void) {
  // Starting values for the query to overwrite; the heading reference is taken from the first
  // byte.
  uint8_t setup[2] = {0, 5};
  NAV_get_setup(setup);
  uint8_t hdg_ref = setup[0];
  float corr = NAV_corr(hdg_ref);
  uint8_t* d = nav_ext_intf_data();
  if (!d) return;
  ext_lock lock;
  // If the semaphore does not come in time the region is left untouched, with the digest of the
  // previous build.
  if (!lock.held) return;

  // Every slot is marked empty, so records beyond the new leg count do not keep waypoints of a
  // longer earlier plan.
  for (uint32_t i = 0; i < NAV_EXT_LEG_MAX; ++i) {
    utl_put_le32(leg_rec(d, i) + NAV_EXT_L_WPT, ADB_WPT_NO_ID);
    leg_rec(d, i)[NAV_EXT_L_PTK] = 0;
  }
  // Both header steps must precede the leg loop, which uses the leg count and the departure and
  // approach leg numbers.
  fill_dprt(d);
  fill_plan(d);
  d[NAV_EXT_APPR_IDX] = udb_intf_get_rte_appr_idx(0);
  utl_put_le32(d + NAV_EXT_APPR_APT, d[NAV_EXT_APPR_IDX] == NONE ? uint32_t{ADB_WPT_NO_ID} : udb_rte_appr_apt(0));
  adb_appr_info s;
  // Done once before the loop, since the geometry of each leg needs the approach's kind and
  // fill_appr uses the same data afterwards.
  adb_appr_get_info(utl_get_le32(d + NAV_EXT_APPR_APT), d[NAV_EXT_APPR_IDX], &s);

  // Kept in a local because a locked leg sets the stored count to 0 during the loop.
  uint8_t n = d[NAV_EXT_LEG_CNT];
  uint8_t prev[RTE_LEG_SIZE], cur[RTE_LEG_SIZE], next[RTE_LEG_SIZE];
  udb_intf_get_rte_leg(0, NONE, prev);   // the empty leg
  if (n) udb_intf_get_rte_leg(0, 0, cur);
  for (uint8_t i = 0; i < n; ++i) {
    // The three buffers slide along the route, so each leg is fetched once although the geometry
    // looks at its successor too.
    udb_intf_get_rte_leg(0, static_cast<uint8_t>(i + 1), next);
    uint8_t* o = leg_rec(d, i);
    memset(o, 0, NAV_EXT_LEG_SIZE);
    if (!fill_leg_common(o, i, cur)) {
      // A locked leg withdraws the whole plan: both counts go to 0 and the loop ends. Records
      // already written stay in place but are no longer counted.
      d[NAV_EXT_LEG_CNT] = d[NAV_EXT_LEG_CNT2] = 0;
      d[NAV_EXT_LOCKED] = 1;
      raise_locked_alert();
      break;
    }
    float end[2];
    // First assumes that the leg ends at its waypoint; the geometry step overrides this for types
    // that end elsewhere.
    wpt_posn(adb_rec_get_wpt_id(cur), end);
    put_posn(o, NAV_EXT_L_END, end);
    put_f32(o, NAV_EXT_L_DIST, 0.0f);
    // The first leg has no predecessor and starts at its own end. Later legs start at the end the
    // previous geometry step left, so a computed end carries forward.
    if (i == 0)
      put_posn(o, NAV_EXT_L_START, end);
    else
      memcpy(o + NAV_EXT_L_START, leg_rec(d, i - 1) + NAV_EXT_L_END, 8);
    bool dprt = d[NAV_EXT_LAST_FLAG2_LEG] != NONE && i <= d[NAV_EXT_LAST_FLAG2_LEG];
    uint32_t apt = utl_get_le32(d + (dprt ? NAV_EXT_DPRT_APT : NAV_EXT_APPR_APT));
    nav_ext_leg_geom(&s, cur, o, i, apt, prev, next);
    uint8_t t = cur[RTE_LEG_OFS_TYPE];
    // The end of these legs is a computed point, so the route's name for the leg replaces the
    // waypoint name stored earlier.
    if (t == RTE_LEG_FC || t == RTE_LEG_FD) {
      char name[RTE_LEG_NAME_SIZE] = {};
      udb_intf_get_rte_leg_name(0, i, name);
      memcpy(o + NAV_EXT_L_NAME, name, RTE_LEG_NAME_SIZE);
    }
    // When the route names no missed-approach leg, the first runway waypoint after the first
    // approach leg is taken. Once set, the NONE test keeps later runways from replacing it.
    if (d[NAV_EXT_APPR_LEG] != NONE && i > d[NAV_EXT_APPR_LEG] && d[NAV_EXT_MAP_LEG] == NONE &&
        adb_wpt_get_cls(adb_rec_get_wpt_id(cur)) == ADB_CLS_RNWY)
      d[NAV_EXT_MAP_LEG] = i;
    memcpy(prev, cur, RTE_LEG_SIZE);
    memcpy(cur, next, RTE_LEG_SIZE);
  }
  // With no runway found either, the leg after the first approach leg is used: first approach leg
  // 4 gives 5.
  if (d[NAV_EXT_APPR_LEG] != NONE && d[NAV_EXT_MAP_LEG] == NONE)
    d[NAV_EXT_MAP_LEG] = static_cast<uint8_t>(d[NAV_EXT_APPR_LEG] + 1);

  // Must come before fill_appr, which sets these bytes for an approach and leaves them alone
  // without one.
  d[NAV_EXT_NO_TRANS] = d[NAV_EXT_NO_VERT] = d[NAV_EXT_KIND_246] = 0;
  memset(d + NAV_EXT_APPR_TBL, 0, NAV_EXT_APPR_TBL_SIZE);
  fill_appr(d, s);

  // A second pass over the finished records. It uses the stored count, so nothing is done for a
  // locked plan.
  for (uint8_t i = 0; i < d[NAV_EXT_LEG_CNT]; ++i) fill_leg_crs(leg_rec(d, i), i, hdg_ref, corr);
  // Written after all other fields. It is set for a locked plan too, so the locked byte and the
  // count tell the two results apart.
  d[NAV_EXT_DONE] = 1;
}

}  // extern "C"
