// The navigation task (task 35 "NAV main"): owns the navigation region, publishes it in its "no
// navigation" form (no route, no active leg, no waypoints, invalid values, no advisory) with its
// update time renewed every second, takes the settings requests 0x8001..0x800A (the arrival alert
// record of 0x8004 kept in registry tag 3022, the setup bytes in tag 3023), adopts the
// synchronisation record of tag 9004, follows the position task's solution (ground speed and
// track, magnetic variation, the local east and north factors), flies the direct-to, the active
// flight plan with its holds, arcs and parallel track or the OBS course, publishes the advisory,
// the bank that holds the path (roll steering) and raises the alerts of the flight, switches the
// parallel track off where it cannot be flown or ends, fills the ground-speed sectors from its
// ground speed and track, and has the map task draw its views again when the route it flies
// changes.
#include <cmath>
#include <cstring>

#include "mth.h"
#include "nav_actv_rte.h"
#include "nav_alrt.h"
#include "nav_hold_leg.h"
#include "nav_intf_rqst.h"
#include "nav_intf_tst.h"
#include "nav_path.h"
#include "nav_pt_leg.h"
#include "nav_rte.h"
#include "nav_scl.h"
#include "nav_sctr.h"
#include "nav_steer.h"
#include "nav_wind.h"
#include "navapp.h"
#include "pvt_intf.h"
#include "reg_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "nav_main";

enum : uint32_t {
  RQST_HDR = 4,
  RQST_ARVL_ALRT = 0x8004,   // the arrival alert record {byte on, f32 distance at 4}
  RQST_HDG_REF = 0x8005,
  RQST_GO_AROUND = 0x8006,   // the missed approach is flown
  RQST_OBS_CRS = 0x8007,
  RQST_SCL_SEL = 0x8008,
  RQST_CRS_CTR = 0x800A,   // the CRS knob pressed: in OBS the course through the aircraft
  SCL_CODES = 5,
  SETUP_DFLT_SCL = 5,
  ALRM_TAG = 3022,        // the arrival alert record kept
  ALRM_SIZE = 8,
  STS_CODE = 508,         // the status advisory: none
  STS_NONE = 4,
  TURN_VALID = 23037,     // the turn block's valid byte
  DB_CHANGED = 0x0000,   // the notice after an aviation-database change
  REG_CHGD = 0x0001,     // the registry's notices of a changed tag
  REG_XFIL = 0x0002,
  NEXT_LEG = 804,        // no next leg
  MAP_LEG = 14909,       // no missed-approach leg
  REF_FIX = 14924,       // no reference fix
  HAS_FIX = 676,         // 1 while the position task has a position
  DEAD_RECKONED = 817,   // 1 while that position is dead-reckoned
  PAT_BLKS = 1404,       // the procedure-turn or hold entry's and the hold's pattern for the map
  PAT_BLKS_SIZE = 672,
};

void* g_rgn;
const mem_usr_share_desc RGN_DESC = {NAV_INTF_PATH, MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL, NAV_INTF_SIZE, 0, &g_rgn};

uint8_t g_xfill[NAV_XFILL_SIZE];

bool mapped(const void* p) {
  intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }
float get_f32(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

// The floats that mean "no value" while there is no navigation solution.
const uint16_t INVALID_FLOATS[] = {
    48,  52,  76,  80,  84,  128, 148, 172, 256, 264, 268, 272, 280, 284, 288, 292, 296, 300, 304, 380,
    496, 500, 656, 660, 684, 688, 712, 716, 764, 780, 788, 852, 856, 860, 864, 868, 872, 876, 1388,
};

void fill_no_nav(uint8_t* d) {
  memset(d, 0, NAV_INTF_SIZE);
  for (uint16_t at : INVALID_FLOATS) put_f32(d + at, NAV_INVALID_F);
  for (uint32_t at = 23164; at <= 23172; at += 4) put_f32(d + at, NAV_INVALID_F);
  put_f32(d + 32820, NAV_INVALID_F);
  d[NAV_OFS_RTE_STATE] = 0;
  d[NAV_OFS_ACTV_LEG] = NAV_LEG_NONE;
  d[NAV_OFS_REPL_IDX] = 0xFF;
  d[NAV_OFS_LEG_CNT] = 0;
  d[MAP_LEG] = 0xFF;
  d[NEXT_LEG] = 0xFF;
  utl_put_le32(d + REF_FIX, NAV_INVALID_WPT);
  for (uint32_t at : {NAV_OFS_FROM_WPT, NAV_OFS_TO_WPT, NAV_OFS_DTO_WPT}) utl_put_le32(d + at, NAV_INVALID_WPT);
  d[NAV_OFS_SETUP] = 0;
  d[NAV_OFS_SCL_SEL] = SETUP_DFLT_SCL;
  d[STS_CODE] = STS_NONE;
  memset(d + PAT_BLKS, 0xFF, PAT_BLKS_SIZE);   // no procedure-turn or holding pattern
  nav_intf_put_no_route(d + NAV_OFS_RTE_HDR, d + NAV_OFS_RTE_SYNC);
}

struct smphr40 {
  bool held;
  smphr40() : held(tsk_usr_reserve_smphr(NAV_SMPHR, NAV_SMPHR_MS) == 0) {}
  ~smphr40() {
    if (held) tsk_usr_release_smphr(NAV_SMPHR);
  }
};

void keep_setup(const uint8_t* d) {
  uint8_t setup[2] = {d[NAV_OFS_SETUP], d[NAV_OFS_SCL_SEL]};
  int32_t r = REG_write(NAVAPP_SETUP_TAG, setup, sizeof setup);
  if (r != 0) UTL_rpt_err(SRC, __LINE__, 0, "setup not kept");
}

// The arrival alert record: on (0 or 1) and a distance that is a number of metres.
bool alrm_valid(const uint8_t* rec) {
  const float m = get_f32(rec + 4);
  return rec[0] <= 1 && std::isfinite(m) && m >= 0.0f;
}

void keep_alrm(const uint8_t* d) {
  if (REG_write(ALRM_TAG, d + NAV_OFS_ALRM, ALRM_SIZE) != 0) UTL_rpt_err(SRC, __LINE__, 0, "arrival alert not kept");
}

// ---- the synchronisation record back into the region ----

enum : uint32_t {
  REC_LEG = 0,
  REC_B1 = 1,
  REC_B2 = 2,
  REC_STATE = 3,
  REC_MODE = 5,
  REC_SUSP = 6,
  REC_B8 = 8,
  REC_CHG = 9,
  REC_B10 = 10,
  REC_B11 = 11,
  REC_ID = 12,
  REC_CRS = 20,
  REC_VAR = 24,
  REC_POSN = 28,
  REC_DTO_POSN = 36,
  REC_IDENT = 44,
  REC_VNAV = 92,
  REC_PTK_ENBL = 4812,
  REC_PTK_OFST = 4816,
  REC_BLK = 4820,
  BLK_FROM = 1404,
  BLK_SIZE = 672,
  VNAV_CNT = 2,
  VNAV_MAX = 130,
  VNAV_ENTRY = 36,
  NAV_ENTRY = 72,
  NAV_ENTRIES = 23312,
  STATE_MAX = 3,
  MODE_OBS = 1,
  RTE_DTO_LEG = 2,
};

struct fld_map {
  uint16_t rec;
  uint16_t nav;
  uint16_t width;
};

// Byte fields of the record and where they live in the region.
const fld_map REC_BYTES[] = {
    {REC_LEG, NAV_OFS_ACTV_LEG, 1}, {REC_B1, 819, 1}, {REC_B2, 803, 1},   {REC_STATE, NAV_OFS_RTE_STATE, 1},
    {REC_MODE, NAV_OFS_MODE, 1},    {REC_SUSP, 818, 1}, {REC_B8, 816, 1}, {REC_B10, 801, 1},
    {REC_B11, 828, 1},              {REC_ID, NAV_OFS_TO_WPT, 4}, {REC_VAR, NAV_OFS_USR_VAR, 4},
    {REC_IDENT, NAV_OFS_IDENT, 12}, {REC_PTK_ENBL, NAV_OFS_PTK_ENBL, 1}, {REC_PTK_OFST, NAV_OFS_PTK_OFST, 4},
    {REC_BLK, BLK_FROM, BLK_SIZE},
};

// The point list's head (offsets within the list) and each entry's fields.
const fld_map VNAV_HEAD[] = {
    {0, 23199, 1}, {1, 23201, 1}, {2, 23204, 1}, {4, 23240, 1}, {5, 23241, 1}, {6, 23243, 6},
    {16, 23252, 4}, {20, 23260, 4}, {24, 23264, 4}, {28, 23300, 4}, {32, 23304, 4}, {36, 23308, 4},
};
const fld_map VNAV_ENTRY_FLDS[] = {
    {0, 0, 1}, {1, 1, 1}, {2, 3, 5}, {12, 12, 4}, {16, 20, 4}, {20, 24, 4}, {24, 60, 4}, {28, 64, 4}, {32, 68, 4},
};

void copy_in(uint8_t* nav, const uint8_t* rec, const fld_map* m, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) memcpy(nav + m[i].nav, rec + m[i].rec, m[i].width);
}

// A record is adopted only when it can be what a display wrote: the block's marker byte, a known
// route state, an active leg of the table or none, and a point count that the list holds.
bool xfill_valid(const uint8_t* blk) {
  const uint8_t* rec = blk + NAV_XFILL_BLK_OFST;
  uint8_t leg = rec[REC_LEG];
  if (rec[REC_STATE] >= RTE_DTO_LEG && !(std::isfinite(get_f32(rec + REC_DTO_POSN)) && std::isfinite(get_f32(rec + REC_DTO_POSN + 4))))
    return false;
  return blk[0] == 1 && rec[REC_STATE] <= STATE_MAX && (leg < NAV_LEG_MAX || leg == NAV_LEG_NONE) &&
         rec[REC_VNAV + VNAV_CNT] <= VNAV_MAX;
}

enum : uint32_t {
  OFS_HDG_REF_MAG = 126,    // 1: the variation at 128 is known, the heading reference magnetic
  OFS_OBS_FORCED = 652,     // u32 1 while a direct-to's course forces the OBS course
  OFS_OBS_TRUE = 660,       // the OBS course flown, true (656 the pilot's)
};

// The east variation that turns the pilot's course into a true one: none with a true heading
// reference or without a known variation.
float pilot_var(const uint8_t* d) {
  return d[NAV_OFS_SETUP] == 0 && d[OFS_HDG_REF_MAG] == 1 ? get_f32(d + NAV_OFS_MAG_VAR) : 0.0f;
}

// A direct-to starts where the aircraft is now (at the next position when there is none yet).
void start_path(uint8_t* d, const uint8_t* rec) {
  nav_path_reset();
  utl_put_le32(d + OFS_OBS_FORCED, 0);
  if (rec[REC_STATE] < RTE_DTO_LEG) return;
  // A direct-to the route's active waypoint (the record of OBS taken on a leg) goes to the leg's
  // end; another to the record's position.
  float tgt[2] = {get_f32(rec + REC_DTO_POSN), get_f32(rec + REC_DTO_POSN + 4)};
  float leg_end[2];
  if (rec[REC_STATE] == RTE_DTO_LEG && nav_rte_wpt_posn(d, rec[REC_LEG], utl_get_le32(rec + REC_ID), leg_end))
    memcpy(tgt, leg_end, sizeof tgt);
  double p[2];
  const bool here = pvt_intf_get_posn(0, p);
  static bool told;
  if (nav_path_dto(d, tgt, here ? p : nullptr)) {
    // With a course (the pilot's; 2 pi is none) the line through the waypoint on it, the OBS
    // course forced to it.
    const float crs = get_f32(rec + REC_CRS);
    const bool forced = std::fabs(crs) < float(2 * M_PI);
    utl_put_le32(d + OFS_OBS_FORCED, forced ? 1u : 0u);
    if (!forced) return;
    put_f32(d + NAV_OFS_OBS, crs);
    nav_path_dto_crs(mth_wrap_pi_s(crs + pilot_var(d)));
    return;
  }
  if (told) return;
  told = true;
  UTL_rpt_err(SRC, __LINE__, 0, "direct-to waypoint without a position: not flown");
}

void adopt(uint8_t* d, const uint8_t* rec) {
  copy_in(d, rec, REC_BYTES, sizeof REC_BYTES / sizeof REC_BYTES[0]);
  uint8_t state = rec[REC_STATE];
  if (state >= RTE_DTO_LEG) memcpy(d + NAV_OFS_DTO_WPT, rec + REC_ID, 4);
  if (rec[REC_MODE] == MODE_OBS) {   // the record's course is the pilot's
    const float crs = get_f32(rec + REC_CRS);
    put_f32(d + NAV_OFS_OBS, crs);
    put_f32(d + OFS_OBS_TRUE, mth_wrap_pi_s(crs + pilot_var(d)));
  }
  // The position pairs: the go-from pair for a direct-to with parallel track, else the pair of
  // the synchronisation record.
  uint32_t posn = (state >= RTE_DTO_LEG && rec[REC_PTK_ENBL]) ? 856u : 1372u;
  memcpy(d + posn, rec + REC_POSN, 16);
  const uint8_t* v = rec + REC_VNAV;
  copy_in(d, v, VNAV_HEAD, sizeof VNAV_HEAD / sizeof VNAV_HEAD[0]);
  for (uint32_t k = 0; k < VNAV_MAX; ++k) {
    uint8_t* e = d + NAV_ENTRIES + NAV_ENTRY * k;
    memset(e, 0, NAV_ENTRY);
    if (k < v[VNAV_CNT]) copy_in(e, v + 40 + VNAV_ENTRY * k, VNAV_ENTRY_FLDS, sizeof VNAV_ENTRY_FLDS / sizeof VNAV_ENTRY_FLDS[0]);
  }
  d[NAV_OFS_USR_MOD] = rec[REC_CHG];
  d[NAV_OFS_CHG] = static_cast<uint8_t>(d[NAV_OFS_CHG] + 1);
  start_path(d, rec);
  nav_rte_adopted(d);
}

// ---- the position's values ----

enum : uint32_t {
  VAR_RENEW_MS = 60000,
};
constexpr double VAR_RENEW_M = 1852.0;
constexpr double FCTR_LAT_STEP = 0.0014486233;   // the local factors hold within this latitude
constexpr double WGS_A = 6378137.0;
constexpr double WGS_E2 = 0.00669437999013;
constexpr double COS_FLOOR = 0.000029088827;

// Where and when the magnetic variation was last taken.
struct var_state {
  bool taken;
  uint32_t ms;
  double posn[2];
};
var_state g_var;

// The east factor (metres per radian of longitude) and the north radius at a latitude.
void local_radii(double lat, float* east, float* north) {
  double c = std::fmax(std::cos(lat), COS_FLOOR), s = std::sin(lat);
  double k = 1.0 / (1.0 - WGS_E2 * s * s);
  *east = static_cast<float>(std::sqrt(k) * WGS_A * c);
  *north = static_cast<float>(k * std::sqrt(k) * WGS_A * (1.0 - WGS_E2));
}

// The distance in metres between two positions with the region's local factors.
double moved_m(const uint8_t* d, const double* from, const double* to) {
  double n = (to[0] - from[0]) * get_f32(d + NAV_OFS_NRTH_RAD);
  double e = std::remainder(to[1] - from[1], 2 * M_PI) * get_f32(d + NAV_OFS_EAST_FCTR);
  return std::hypot(n, e);
}

// The magnetic variation of the database's grid at a position; the grid is read again when it
// gave none (the database may have come since).
bool mag_var_at(const double* p, float* var) {
  const float pf[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
  if (geo_get_mag_var(pf, var)) return true;
  geo_mag_var_init();
  return geo_get_mag_var(pf, var);
}

void renew_factors(uint8_t* d, double lat) {
  float fctr_lat = get_f32(d + NAV_OFS_FCTR_LAT);
  if (std::isfinite(fctr_lat) && std::fabs(lat - fctr_lat) < FCTR_LAT_STEP) return;
  float east, north;
  local_radii(lat, &east, &north);
  put_f32(d + NAV_OFS_EAST_FCTR, east);
  put_f32(d + NAV_OFS_NRTH_RAD, north);
  put_f32(d + NAV_OFS_FCTR_LAT, static_cast<float>(lat));
}

void renew_mag_var(uint8_t* d, const double* p, uint32_t now) {
  if (g_var.taken && now - g_var.ms < VAR_RENEW_MS && moved_m(d, g_var.posn, p) < VAR_RENEW_M) return;
  float var = 0;
  bool ok = mag_var_at(p, &var);
  g_var = {true, now, {p[0], p[1]}};
  put_f32(d + NAV_OFS_MAG_VAR, ok ? var : NAV_INVALID_F);
  d[OFS_HDG_REF_MAG] = ok ? 1 : 0;
}

// The active route leg becomes the path (a direct-to keeps its own); the values along it, and
// the next leg's once the active leg advanced.
bool is_dead_reckoned(uint8_t fix) { return fix == PVT_DR_GPS || fix == PVT_DR_WAAS; }

// The active route leg as the path: a hold's segment (its inbound course through its fix when it
// has no pattern), a procedure turn's segment, an arc leg's arc, another leg's geodesic; false
// (no path) for a leg without two ends.
bool leg_path(const uint8_t* d, float gs, float trk) {
  float a[2], b[2], inbound;
  if (nav_hold_leg_path(d, trk)) return true;
  if (nav_hold_leg(d, d[NAV_OFS_ACTV_LEG], b, &inbound)) {
    nav_path_thru(b, inbound);
    return true;
  }
  if (nav_pt_leg_path(d, gs)) return true;
  if (!nav_rte_actv_ends(d, a, b)) return false;
  float centre[2], r;
  bool right;
  if (nav_rte_leg_arc(d, d[NAV_OFS_ACTV_LEG], centre, &r, &right)) nav_path_arc(centre, r, right, a, b);
  else nav_path_line(a, b);
  return true;
}

// The GPS altitude (m), not a number without one.
float gps_alt() {
  float alt = 0.0f;
  return pvt_intf_get_gps_alt(&alt) ? alt : NAN;
}

// The along-track distance to go of the path flown (not a number without one).
float fly_path(uint8_t* d, const double* p, float gs, float trk, uint32_t now) {
  nav_path_obs(d[NAV_OFS_MODE] == MODE_OBS, get_f32(d + OFS_OBS_TRUE));
  if (d[NAV_OFS_RTE_STATE] == 1 && !leg_path(d, gs, trk)) {
    nav_path_reset();
    return NAN;
  }
  const float to_go = nav_path_updt(d, p, gs, trk, now);
  if (!std::isfinite(to_go)) return to_go;
  nav_hold_updt(d, now);
  float dto_crs = 0.0f;
  if (nav_rte_seq(d, to_go, gs, gps_alt())) {
    nav_alrt_turn_begun(now);
  } else if (nav_path_own_crs(&dto_crs) && nav_rte_dto_seq(d, to_go, gs, dto_crs)) {
    nav_path_reset();   // the direct-to is done: the route's leg is the path
  } else if (nav_hold_done(d, p, gs, gps_alt(), now) && nav_rte_leave_leg(d)) {
    // the hold is left at its fix
  } else if (nav_hold_leg_passed(d, to_go)) {
    // the hold's next segment
  } else {
    const uint8_t pt = nav_pt_leg_passed(d, to_go);
    if (pt == NAV_PT_STAY || (pt == NAV_PT_DONE && !nav_rte_leave_leg(d))) return to_go;
  }
  nav_hold_updt(d, now);
  if (!leg_path(d, gs, trk)) return NAN;
  return nav_path_updt(d, p, gs, trk, now);
}

// ---- the map task ----

enum : uint32_t {
  MAP_TSK = 33,            // the map task's request task
  MAP_EVNT_REDRAW = 0x200, // its views are drawn again
};

// What the route layer of a map shows of the navigation: the route state, the active leg, the
// leg count, the direct-to waypoint, the mode and the parallel track.
struct route_shown {
  uint8_t state, leg, cnt, mode, ptk;
  uint32_t dto;
};
route_shown g_shown;

route_shown shown_of(const uint8_t* d) {
  return {d[NAV_OFS_RTE_STATE], d[NAV_OFS_ACTV_LEG], d[NAV_OFS_LEG_CNT], d[NAV_OFS_MODE], d[NAV_OFS_PTK_ENBL],
          utl_get_le32(d + NAV_OFS_DTO_WPT)};
}

// A change of what the maps show of the route has them drawn again: a map drawn before the plan
// became active (or before its leg advanced) would show it as it was until something else moved.
bool same_shown(const route_shown& a, const route_shown& b) {
  return a.state == b.state && a.leg == b.leg && a.cnt == b.cnt && a.mode == b.mode && a.ptk == b.ptk &&
         a.dto == b.dto;
}

void tell_map(const uint8_t* d) {
  const route_shown now = shown_of(d);
  if (same_shown(now, g_shown)) return;
  g_shown = now;
  tsk_usr_send_evnt(MAP_TSK, MAP_EVNT_REDRAW);
}

// ---- the OBS course ----

// A course set with the knob: the pilot's at 656, and in OBS the line flown on it.
void set_obs_crs(uint8_t* d, float crs) {
  put_f32(d + NAV_OFS_OBS, crs);
  if (d[NAV_OFS_MODE] == MODE_OBS) put_f32(d + OFS_OBS_TRUE, mth_wrap_pi_s(crs + pilot_var(d)));
}

// In OBS, the course through the aircraft's position to the waypoint becomes the course flown
// (the deviation centred) and the pilot's, which the registry then keeps; false otherwise.
bool centre_obs(uint8_t* d, float* pilot) {
  double p[2];
  float crs;
  if (d[NAV_OFS_MODE] != MODE_OBS || !pvt_intf_get_posn(0, p) || !nav_path_crs_through(p, &crs)) return false;
  put_f32(d + OFS_OBS_TRUE, crs);
  *pilot = mth_wrap_pi_s(crs - pilot_var(d));
  put_f32(d + NAV_OFS_OBS, *pilot);
  return true;
}

// ---- request arguments ----

// Payload bytes of the requests 0x8001..0x800A (0x8003 is none).
const uint8_t PAYLOAD[] = {0, 1, 0, 8, 1, 0, 4, 1, 0, 0};
static_assert(sizeof PAYLOAD == NAV_RQST_LAST - NAV_RQST_FIRST + 1);

// A notice needs its code; a request its header and its payload (a plain send gives the whole
// message, a block send may give less).
bool len_ok(uint32_t code, uint32_t len) {
  if (len > NAVAPP_NAV_MSG_SIZE || len < 2) return false;
  if (code < NAV_RQST_FIRST || code > NAV_RQST_LAST) return true;
  return len >= RQST_HDR + PAYLOAD[code - NAV_RQST_FIRST];
}

// The payload bytes of the codes 0x8001..0x800A; 0x8003 is no request.
int32_t check_rqst(uint32_t code, const uint8_t* p) {
  if (code == DB_CHANGED || code == REG_CHGD || code == REG_XFIL) return NAVAPP_OK;
  if (code < NAV_RQST_FIRST || code > NAV_RQST_LAST || code == NAV_RQST_REFUSED) return NAVAPP_BAD_CODE;
  switch (code) {
    case RQST_HDG_REF:
      return p[0] <= 1 ? NAVAPP_OK : NAVAPP_BAD_VALUE;
    case RQST_ARVL_ALRT:
      return alrm_valid(p) ? NAVAPP_OK : NAVAPP_BAD_VALUE;
    case RQST_SCL_SEL:
      return p[0] < SCL_CODES ? NAVAPP_OK : NAVAPP_BAD_VALUE;
    case RQST_OBS_CRS: {
      float c = get_f32(p);
      return std::isfinite(c) && c >= -float(M_PI) && c <= float(M_PI) ? NAVAPP_OK : NAVAPP_BAD_VALUE;
    }
    default:
      return NAVAPP_OK;
  }
}

}  // namespace

extern "C" uint8_t* nav_main_rgn(void) { return mapped(g_rgn) ? static_cast<uint8_t*>(g_rgn) : nullptr; }

extern "C" bool nav_main_init(void) {
  g_rgn = nullptr;   // a new process maps a fresh store
  nav_sctr_reset();
  nav_path_reset();
  nav_rte_reset();
  nav_scl_reset();
  nav_alrt_reset();
  nav_wind_reset();
  nav_pt_leg_reset();
  nav_hold_leg_reset();
  memset(&g_var, 0, sizeof g_var);
  geo_mag_var_init();
  void* p = mem_usr_share_owner_map(&RGN_DESC);
  if (!mapped(p)) {
    UTL_rpt_err(SRC, __LINE__, 0, "navigation region");
    return false;
  }
  uint8_t* d = static_cast<uint8_t*>(p);
  uint8_t setup[2] = {0, SETUP_DFLT_SCL};
  bool kept = REG_read(NAVAPP_SETUP_TAG, setup, sizeof setup) == 0 && setup[0] <= 1 && setup[1] <= SETUP_DFLT_SCL;
  uint8_t alrm[ALRM_SIZE] = {};
  const bool alrm_kept = REG_read(ALRM_TAG, alrm, sizeof alrm) == 0 && alrm_valid(alrm);
  {
    smphr40 s;
    fill_no_nav(d);
    g_shown = shown_of(d);
    if (kept) memcpy(d + NAV_OFS_SETUP, setup, 2);
    if (alrm_kept) memcpy(d + NAV_OFS_ALRM, alrm, sizeof alrm);
    utl_put_le32(d + NAV_OFS_UPDT, tsk_usr_get_timer());
  }
  mem_usr_share_is_valid(&RGN_DESC);
  return true;
}

extern "C" void nav_main_posn_updt(void) {
  uint8_t* d = nav_main_rgn();
  if (!d) return;
  float gs = 0, trk = 0;
  double p[2];
  const bool spd = pvt_intf_get_gs(&gs) & pvt_intf_get_trk(&trk);
  const bool posn = pvt_intf_get_posn(0, p);
  const uint32_t now = tsk_usr_get_timer();
  const bool legs = nav_rte_read();
  nav_hold_leg_prep(d, spd ? gs : 0.0f);
  {
    smphr40 s;
    if (legs) nav_rte_apply(d);
    nav_rte_idle(d);
    d[NAV_OFS_SPD_VALID] = spd && posn ? 1 : 0;
    d[NAV_OFS_AUX] = posn ? 0 : 1;
    put_f32(d + NAV_OFS_GS, d[NAV_OFS_SPD_VALID] ? gs : NAV_INVALID_F);
    put_f32(d + NAV_OFS_GND_TRK, d[NAV_OFS_SPD_VALID] ? trk : NAV_INVALID_F);
    d[HAS_FIX] = posn ? 1 : 0;
    d[DEAD_RECKONED] = posn && is_dead_reckoned(pvt_intf_get_fix()) ? 1 : 0;
    float to_go = NAN;
    if (posn) {
      renew_factors(d, p[0]);
      renew_mag_var(d, p, now);
      if (!spd) gs = trk = 0.0f;
      nav_rte_ptk(d, nav_alrt_ptk_ok());
      to_go = fly_path(d, p, gs, trk, now);
      nav_hold_leg_blk(d, to_go);
      nav_pt_leg_blk(d, gs);
      nav_rte_rf_radius(d);
      nav_steer_updt(d, to_go, gs, trk, now);
      nav_rte_susp(d);
      nav_rte_turn_blk(d, gs);
      nav_scl_updt(d, p);
    } else {
      d[TURN_VALID] = 0;
      nav_steer_updt(d, NAN, 0.0f, 0.0f, now);
    }
    nav_wind_updt(d, posn && spd, gs, trk, now);
    nav_alrt_sts(d, to_go, gs, pilot_var(d), now);
    nav_actv_rte_updt(d);
    tell_map(d);
  }
  if (nav_alrt_post()) {   // the parallel track is off: the next cycle flies the legs' own ends
    smphr40 s;
    d[NAV_OFS_PTK_ENBL] = 0;
  }
}

extern "C" void nav_main_tick(void) {
  uint8_t* d = nav_main_rgn();
  if (!d) return;
  nav_main_posn_updt();
  smphr40 s;
  utl_put_le32(d + NAV_OFS_UPDT, tsk_usr_get_timer());
  if (d[NAV_OFS_SPD_VALID]) nav_sctr_updt(get_f32(d + NAV_OFS_GS), get_f32(d + NAV_OFS_GND_TRK));
}

extern "C" int32_t nav_main_adopt_xfill(void) {
  uint8_t* d = nav_main_rgn();
  if (!d) return NAVAPP_NO_REGION;
  if (REG_read(NAV_XFILL_TAG, g_xfill, sizeof g_xfill) != 0 || !xfill_valid(g_xfill)) {
    UTL_rpt_err(SRC, __LINE__, 0, "crossfill record refused");
    return NAVAPP_BAD_RECORD;
  }
  const uint8_t* rec = g_xfill + NAV_XFILL_BLK_OFST;
  smphr40 s;
  if (rec[REC_CHG] == d[NAV_OFS_USR_MOD]) return NAVAPP_OK;
  adopt(d, rec);
  tell_map(d);
  return NAVAPP_OK;
}

extern "C" int32_t nav_main_rqst(const uint8_t* msg, uint32_t len) {
  uint32_t code = utl_get_le16(msg);
  const uint8_t* p = msg + RQST_HDR;
  int32_t r = len_ok(code, len) ? check_rqst(code, p) : NAVAPP_BAD_LEN;
  if (r != NAVAPP_OK) {
    UTL_rpt_err(SRC, __LINE__, 0, "navigation request refused");
    return r;
  }
  if (code == NAV_RQST_XFILL) return nav_main_adopt_xfill();
  uint8_t* d = nav_main_rgn();
  if (!d) return NAVAPP_NO_REGION;
  bool setup = false, obs_kept = false, alrm = false;
  float obs_pilot = 0.0f;
  {
    smphr40 s;
    switch (code) {
      case RQST_HDG_REF:
        d[NAV_OFS_SETUP] = p[0];
        setup = true;
        break;
      case RQST_SCL_SEL:
        d[NAV_OFS_SCL_SEL] = p[0];
        setup = true;
        break;
      case RQST_ARVL_ALRT:
        memcpy(d + NAV_OFS_ALRM, p, ALRM_SIZE);
        alrm = true;
        break;
      case RQST_OBS_CRS:
        set_obs_crs(d, get_f32(p));
        break;
      case RQST_CRS_CTR:
        obs_kept = centre_obs(d, &obs_pilot);
        break;
      case RQST_GO_AROUND:
        if (nav_rte_missed_appr(d)) nav_path_reset();   // the next cycle flies the leg
        break;
      default:   // nothing of the others changes a region without a route
        break;
    }
  }
  if (setup) keep_setup(d);
  if (alrm) keep_alrm(d);
  if (obs_kept) nav_set_obs_reg(obs_pilot, 1);
  return NAVAPP_OK;
}

extern "C" void nav_main(void) {
  nav_main_init();
  tsk_usr_send_evnt(NAVAPP_PVT_TASK, TSK_EVNT_START);
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  uint8_t m[NAVAPP_NAV_MSG_SIZE];
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    if (bits & TSK_EVNT_PERIODIC) nav_main_tick();
    else if (bits & NAVAPP_EVNT_PVT) nav_main_posn_updt();
    if (bits & TSK_EVNT_MSG) {
      uint32_t from = 0, len = 0;
      while (tsk_usr_get_msg_len(m, &from, &len) == TSK_OK) nav_main_rqst(m, len);
    }
  }
}
