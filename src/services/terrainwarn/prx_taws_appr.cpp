// The approach areas of terrain awareness: for the destination airport, a table of its navaid
// and area-navigation approaches with each one's final approach course, lateral half-angle and
// glide path; the aircraft inside one of them (abeam the course, within its angle and above its
// glide path) is on an approach, where the forward look is not run.
#include <cmath>
#include <cstring>

#include "adb_apt.h"
#include "adb_appr_srvc.h"
#include "adb_leg.h"
#include "adb_wpt.h"
#include "nav_gc_pt_leg.h"
#include "nav_svc_intf.h"
#include "prx_taws.h"
#include "rte_leg.h"
#include "utl_bytes.h"

namespace {

constexpr float NO_LAT = 1.5707964f, NO_LON = 3.1415927f, NO_POSN = 6.2831855f;
constexpr float NONE_F = 1e25f;
constexpr float GS_MARGIN = 0.012217305f;                 // 0.7 degrees
constexpr float DEG_1_5 = 0.02617994f, DEG_2_25 = 0.03926991f, DEG_3 = 0.05235988f, DEG_5 = 0.08726646f;
constexpr float TAN_2_DEG = 0.034920771f;
constexpr float LOC_SIDE = 106.6813f, FPAP_EXTRA = 305.0f;
constexpr double EARTH_R = 6378137.0;
constexpr double SCIR_TO_RAD = 1.462918079267163e-9;
constexpr uint32_t SEGS_MAX = 16, LEGS_MAX = 64, NAVAID_IDX_MASK = 0xFF;
enum : uint8_t { ROLE_FAF = 2, ROLE_MAP = 3, LVL_LNAV_VNAV = 2, LVL_LPV = 3 };

prx_taws_state& st() { return *prx_taws_state_get(); }

// NO_POSN and any NaN fail these range tests, so a lookup that left its prefilled output alone
// reads as unknown.
bool known(const double* p) { return std::fabs(p[0]) <= M_PI / 2 && std::fabs(p[1]) <= M_PI; }

void put(float* to, const double* p) {
  to[0] = static_cast<float>(p[0]);
  to[1] = static_cast<float>(p[1]);
}

// Great-circle distance (m) between two positions (radians).
float gc_dist(const float* a, const float* b) {
  const double s1 = std::sin((b[0] - a[0]) / 2.0), s2 = std::sin((b[1] - a[1]) / 2.0);
  // Haversine formula; rounding can push h just above 1 for nearly opposite points, and asin would
  // then return NaN without the cap.
  const double h = s1 * s1 + std::cos(a[0]) * std::cos(b[0]) * s2 * s2;
  return static_cast<float>(2.0 * EARTH_R * std::asin(std::sqrt(std::fmin(h, 1.0))));
}

void unused(prx_taws_appr_rec* r) {
  *r = prx_taws_appr_rec{};
  r->kind = TAWS_APPR_UNUSED;
  r->a[0] = r->b[0] = r->gs_ref[0] = NO_LAT;
  r->a[1] = r->b[1] = r->gs_ref[1] = NO_LON;
  r->gp_ang = NONE_F;
}

bool wpt_posn(uint32_t id, float* out) {
  double p[2] = {NO_POSN, NO_POSN};
  if (id == TAWS_NO_ID) return false;
  adb_wpt_get_posn(0, id, p);
  if (!known(p)) return false;
  put(out, p);
  return true;
}

// The last leg of fix role 2 (the final approach fix) and the first of role 3 (the missed
// approach point) of approach j; false without both.
bool final_legs(uint32_t apt, uint32_t j, uint8_t* faf, uint8_t* map) {
  // have_faf outlives the segment, since the two fixes may lie in different ones. A later role 2
  // leg overwrites an earlier one until the first role 3 leg ends the search.
  bool have_faf = false;
  for (uint32_t k = 0; k < SEGS_MAX; ++k) {
    adb_trans_rec t{};
    if (!adb_appr_get_trans_name(apt, j, k, &t)) break;
    uint32_t at = t.leg_ofst;
    for (uint32_t i = 0; i < t.leg_cnt && i < LEGS_MAX && at != ADB_LEG_NO_OFST; ++i) {
      uint8_t leg[RTE_LEG_SIZE];
      adb_appr_get_leg(apt, &at, leg);
      if (leg[RTE_LEG_OFS_TYPE] == RTE_LEG_EMPTY) break;
      if (leg[RTE_LEG_OFS_KIND] == ROLE_FAF) {
        memcpy(faf, leg, RTE_LEG_SIZE);
        have_faf = true;
      } else if (leg[RTE_LEG_OFS_KIND] == ROLE_MAP) {
        memcpy(map, leg, RTE_LEG_SIZE);
        return have_faf;
      }
    }
  }
  return false;
}

// Navaid approaches and area-navigation approaches with vertical guidance (levels 2 and 3).
bool qualifies(const adb_appr_info& a) {
  if (a.kind == 0) return true;
  const uint8_t lvl = adb_appr_max_srvc_lvl(&a, 0);
  return lvl == LVL_LNAV_VNAV || lvl == LVL_LPV;
}

void load_table(uint32_t apt) {
  prx_taws_state& s = st();
  // The reset puts the no-airport id in appr_apt, so the new id has to go in after it. It is
  // stored even when no approach qualifies, which keeps an empty table from being loaded again for
  // the same destination.
  prx_taws_appr_reset();
  s.appr_apt = apt;
  const uint32_t n = adb_apt_get_appr_cnt(apt);
  for (uint32_t j = 0; j < n && s.appr_cnt < TAWS_APPR_RECS; ++j) {
    adb_appr_info a{};
    if (adb_appr_get_info(apt, j, &a) != 0 || !qualifies(a)) continue;
    uint8_t faf[RTE_LEG_SIZE] = {}, map[RTE_LEG_SIZE] = {};
    if (!final_legs(apt, j, faf, map)) continue;
    // The slot is taken before the geometry is tried; a failure leaves it counted with valid 0,
    // and the area test passes over it.
    prx_taws_appr_rec& r = s.appr[s.appr_cnt++];
    r.kind = a.kind;
    if (!wpt_posn(utl_get_le32(faf + RTE_LEG_OFS_WPT), r.a)) continue;   // stays invalid
    r.valid = (a.kind == 0 ? prx_taws_appr_geom_ils(&r, &a) : prx_taws_appr_geom_area(&r, &a, map)) ? 1 : 0;
  }
}

// The localizer's lateral half-angle from its course width (radians), or from its distance to
// the threshold without one, snapped to the angles the test uses.
float loc_half_angle(float width, float loc_to_thr) {
  // Without a usable width, 3000 m to the threshold gives atan2(106.68, 3000), about 2.04 degrees,
  // which the limits below leave as it is.
  float f = (width == 0.0f || width >= NO_POSN) ? std::atan2(LOC_SIDE, loc_to_thr) : width * 0.5f;
  // Below 1.5 degrees becomes 1.5, between 3 and 5 becomes 3, and above 5 becomes 2.25, so the
  // test against 5 has to come before the one against 3.
  if (f < DEG_1_5) f = DEG_1_5;
  else if (f > DEG_5) f = DEG_2_25;
  else if (f > DEG_3) f = DEG_3;
  return f;
}

}  // namespace

extern "C" void adb_ref_id_split(uint32_t ref, uint32_t* id, uint32_t* idx) {
  // For ref 0x80005 the id is 5 and the index 2. Either output may be null when the caller does
  // not want it.
  if (id) *id = ref & 0x3FFFF;
  // The index field of a reference id is its byte above the id; the class sits above it.
  if (idx) *idx = (ref >> 18) & NAVAID_IDX_MASK;
}

extern "C" void prx_taws_appr_reset(void) {
  prx_taws_state& s = st();
  for (prx_taws_appr_rec& r : s.appr) unused(&r);
  s.appr_cnt = 0;
  s.appr_apt = TAWS_NO_ID;
}

extern "C" bool prx_taws_appr_geom_ils(prx_taws_appr_rec* rec, const adb_appr_info* appr) {
  if (!rec || !appr) return false;
  rec->geom = TAWS_GEOM_NONE;
  rec->gp_ang = appr->vpa;
  // The margin lowers the path, so a 3 degree approach is tested against the tangent of 2.3
  // degrees, 0.0402. The floor at 0 stops a very shallow angle from giving a slope that runs below
  // the threshold.
  rec->tan_gs = std::fmax(std::tan(appr->vpa - GS_MARGIN), 0.0f);
  uint32_t apt = TAWS_NO_ID, idx = 0;
  adb_ref_id_split(appr->ref, &apt, &idx);
  if (apt == TAWS_NO_ID) return false;
  st().dest_apt = apt;
  adb_loc_info loc{};
  if (!adb_apt_get_navaid(apt, idx, &loc)) return false;
  const double lp[2] = {loc.lat, loc.lon}, gp[2] = {loc.gs_lat, loc.gs_lon};
  // Both positions are needed, so a localizer without a known glide slope position leaves the
  // record invalid.
  if (!known(lp) || !known(gp)) return false;   // positions stay (pi/2, pi)
  put(rec->b, lp);
  put(rec->gs_ref, gp);
  adb_rnwy_ends e{};
  // The localizer's own position stands in for an unknown threshold. The distance is then 0, and
  // without a course width the half-angle comes out at 90 degrees, which snaps to 2.25.
  float thr[2] = {rec->b[0], rec->b[1]};
  if (adb_apt_get_rnwy_ends(apt, loc.l1, &e) && e.valid) {
    const int32_t lat = loc.l2 ? e.far_lat : e.near_lat, lon = loc.l2 ? e.far_lon : e.near_lon;
    rec->thr_elev = loc.l2 ? e.far_elev : e.near_elev;
    if (lat != 0x7FFFFFFF && lon != 0x7FFFFFFF) {
      thr[0] = static_cast<float>(lat * SCIR_TO_RAD);
      thr[1] = static_cast<float>(lon * SCIR_TO_RAD);
    }
  }
  rec->tan_loc = std::tan(loc_half_angle(loc.ang_a, gc_dist(rec->b, thr)));
  rec->geom = TAWS_GEOM_NAVAID;
  return true;
}

extern "C" bool prx_taws_appr_geom_area(prx_taws_appr_rec* rec, const adb_appr_info* appr, const uint8_t* leg) {
  if (!rec || !appr || !leg) return false;
  rec->geom = TAWS_GEOM_NONE;
  const uint8_t lvl = adb_appr_max_srvc_lvl(appr, 0);
  if (lvl == LVL_LPV) {
    uint8_t blk[ADB_FAS_REC_READ];
    adb_fas_blk fas{};
    // Index 255 means there is no block. The order matters, because the decoder works on the
    // record just read into blk.
    if (appr->fas_idx == 255 || !adb_appr_get_sbas_rec(st().dest_apt, appr->fas_idx, blk) ||
        !adb_appr_decode_fas_blk(blk, &fas))
      return false;
    const double ltp[2] = {fas.ltp_lat, fas.ltp_lon}, fpap[2] = {fas.fpap_lat, fas.fpap_lon};
    if (!known(ltp) || !known(fpap)) return false;
    rec->gp_ang = fas.gpa;
    rec->tan_gs = std::fmax(std::tan(fas.gpa - GS_MARGIN), 0.0f);
    put(rec->b, ltp);
    put(rec->gs_ref, ltp);
    float fp[2];
    put(fp, fpap);
    // Width over length gives the tangent directly: 105 m with fp 2695 m away is 105 / 3000, or
    // 0.035, about 2 degrees to each side.
    rec->tan_loc = fas.crs_wdth / (gc_dist(rec->b, fp) + FPAP_EXTRA);
    rec->thr_elev = fas.ltp_hgt + fas.tch;
    rec->geom = TAWS_GEOM_AREA;
    return true;
  }
  if (lvl != LVL_LNAV_VNAV) return false;
  // At this level there is no block to read, so the waypoint of the missed approach leg ends the
  // course and serves as the glide path reference as well.
  if (!wpt_posn(utl_get_le32(leg + RTE_LEG_OFS_WPT), rec->b)) return false;
  rec->gs_ref[0] = rec->b[0];
  rec->gs_ref[1] = rec->b[1];
  rec->gp_ang = appr->vpa;
  rec->tan_gs = std::tan(appr->vpa - GS_MARGIN);
  rec->thr_elev = ADB_apt_rnwy_elev(st().dest_rnwy) + rte_get_f32(leg, RTE_LEG_OFS_ALT);
  rec->tan_loc = TAN_2_DEG;
  rec->geom = TAWS_GEOM_AREA;
  return true;
}

extern "C" bool prx_taws_in_appr_area(void) {
  prx_taws_state& s = st();
  if (s.dest_apt != TAWS_NO_ID && s.dest_apt != s.appr_apt) load_table(s.dest_apt);
  const float here[2] = {static_cast<float>(s.posn[0]), static_cast<float>(s.posn[1])};
  bool inside = false;
  for (uint32_t k = 0; k < s.appr_cnt && !inside; ++k) {
    const prx_taws_appr_rec& r = s.appr[k];
    if (!r.valid) continue;
    nav_pt_leg_rslt leg{};
    nav_gc_pt_to_leg(r.a, r.b, here, &leg);
    if (leg.kind != NAV_PT_ABEAM) continue;
    const float d_gs = prx_taws_dist_to(r.gs_ref[0], r.gs_ref[1]);
    // Measured along the course from the point abeam the aircraft to B, so the side distance
    // allowed below narrows towards B.
    const float d_loc = gc_dist(leg.posn, r.b);
    float hgt = s.gps_alt;
    // Navaid records use the cycle's altitude and area records the raw one; when no raw altitude
    // is had, the record is skipped.
    if (r.kind != 0) {
      float raw = NONE_F;
      if (!pvt_intf_get_alt_raw(&raw)) continue;
      hgt = raw;
    }
    const float above = hgt - r.thr_elev;
    // With a 3 degree path, 5000 m from the reference takes about 201 m above thr_elev, and a
    // lateral tangent of 0.035 at 6000 m allows 210 m to either side. Height has no upper limit.
    inside = above >= r.tan_gs * d_gs && r.tan_loc * d_loc >= std::fabs(leg.xtk);
    prx_taws_log_within_ils(&r, inside, leg.xtk, d_loc, d_gs);
  }
  s.within_ils = inside;
  uint8_t* rgn = prx_taws_rgn_lock();
  if (rgn) {
    rgn[TAWS_WITHIN_ILS] = inside ? 1 : 0;
    prx_taws_rgn_unlock();
  }
  return inside;
}
