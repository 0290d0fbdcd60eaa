// The flight phase of terrain awareness: on the ground or airborne, the takeoff and the departure
// with its reference point and elevation, the destination airport chosen from the nearest
// airports ahead, the heights above it, and the phase machine (departure, en route, arrival,
// approach, with the go-around back to departure).
//
// The destination is the airport kept on approach, the flight plan's destination when the aircraft
// flies its legs close to it, or else the best-scored airport ahead; the flight plan also raises
// the phase as its legs come closer to the approach. The runway end of the destination comes
// from the airport cache (prx_taws_rnwy).
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "adb_wpt.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "prx_taws.h"
#include "prx_taws_intf.h"
#include "pvt_intf.h"
#include "rte_intf.h"
#include "sys_usr.h"

// Declared ahead of its definition because dist_to needs it. The distance comes back squared, in
// square metres, and the bearing in radians.
extern "C" void geo_flat_dist2_brg(const float* p1, const float* p2, float* d2, float* brg);

namespace {

enum : uint32_t {
  LOW_SLOW_MS = 30000,
  MAX_STEP_MS = 2000,
  NRST_APT_LIST = 5,
  NRST_DIAG_LIST = 0,
  CAND_MAX = 25,
};

// Lengths in this file are metres and speeds metres per second; the names give the value in
// nautical miles, feet or knots. FT_1500 is 457.2 m and KT_50 is 25.7 m/s.
constexpr float NM = 1851.989f;
constexpr float FT_50 = 15.240186f, FT_75 = 22.860277f, FT_125 = 38.100464f, FT_150 = 45.720554f;
constexpr float FT_700 = 213.3626f, FT_1500 = 457.20557f, FT_1900 = 579.127f, FT_3500 = 1066.813f;
constexpr float KT_50 = 25.72281f;
constexpr float NM_2 = 3703.978f, NM_3 = 5555.9673f, NM_5 = 9259.9453125f, NM_15 = 27779.8359375f;
constexpr float EARTH_R_SQ = 4.068063e13f;
// A full turn is 65536 units, so a quarter turn is 16384 and the 20024 of DEP_TURN16 is 110
// degrees.
constexpr float TRK16_PER_RAD = 10430.37835047043f;
constexpr int32_t QUARTER_TURN16 = 0x4000;
constexpr int32_t DEP_TURN16 = 20024;
constexpr float SCORE_LIMIT = 2.0f;
constexpr float NM_03 = 555.59674f;
constexpr float DEG_PER_RAD = 57.29578f;
constexpr float NO_LEG_DIST = 27779.836f;
constexpr float SIXTY_DEG = 1.0471976f;
constexpr float HOLD_TURN_S = 19.098593f;
constexpr uint8_t LEG_NONE = 255, LEG_TYPE_CF = 3, LEG_TYPE_15 = 15, ROUTE_DTO_LEG = 2, ROUTE_DTO_OFF = 3;
constexpr uint8_t CLS_APT = 0;
// Selectors of the navigation client's distances and angle, and its heading flag.
constexpr uint8_t DST_ALONG = 0, DST_ACTV_WPT = 1, DST_DEST = 2, ANGLE_OFF_TRK = 2, HDG_FLAG = 1;

prx_taws_state& st() { return *prx_taws_state_get(); }

// Large values stand for "none", so this is an upper bound only: negative heights are valid, and a
// NaN fails the comparison and counts as none.
bool valid(float v) { return v < 1e24f; }

// The magnitude of a difference of two 16-bit binary angles, 0..32768.
int32_t angle16_diff(int32_t a, int32_t b) { return std::abs(static_cast<int32_t>(static_cast<int16_t>(a - b))); }

void present(float* p) {
  p[0] = static_cast<float>(st().posn[0]);
  p[1] = static_cast<float>(st().posn[1]);
}

float dist_to(const float* p) {
  float here[2], d2 = 0, brg = 0;
  present(here);
  geo_flat_dist2_brg(here, p, &d2, &brg);
  return std::sqrt(d2);
}

void put_phase(uint8_t ph) {
  st().phase = ph;
  prx_taws_rgn_put_u8(TAWS_PHASE, ph);
}

// Repeated in each cycle that finds the aircraft on the ground, so the departure reference moves
// along with it until takeoff. Turns are not summed meanwhile.
void declare_on_ground() {
  st().on_ground = true;
  prx_taws_rgn_put_u8(TAWS_ON_GROUND, 1);
  prx_taws_arm_500ft();
  prx_taws_set_dep_ref(0, false);
}

// The nearest airport becomes the departure airport and its elevation the base of the height. With
// none near, the height is measured from the reference elevation that declare_on_ground stored.
// The turn sum restarts from the present track, so that taxiing turns do not count towards the end
// of the departure.
void takeoff() {
  prx_taws_state& s = st();
  uint8_t* r = prx_taws_rgn_lock();
  if (r) {
    r[TAWS_PHASE] = TAWS_PH_DEPARTURE;
    r[TAWS_ON_GROUND] = 0;
    prx_taws_rgn_unlock();
  }
  s.phase = TAWS_PH_DEPARTURE;
  s.on_ground = false;
  s.highest_alt = s.gps_alt;
  s.low_slow_ms = 0;
  if (s.nrst_apt != TAWS_NO_ID) {
    s.dep_apt = s.nrst_apt;
    s.dist_from_dep = s.nrst_dist;
    s.hgt_abv_dep = s.gps_alt - adb_apt_get_elev(s.nrst_apt);
  } else {
    s.dep_apt = TAWS_NO_ID;
    s.dist_from_dep = 0;
    s.hgt_abv_dep = s.gps_alt - s.dep_ref_elev;
  }
  prx_taws_rgn_put_u32(TAWS_DEP_APT, s.dep_apt);
  prx_taws_rgn_put_f32(TAWS_DIST_FROM_DEP, s.dist_from_dep);
  s.acc_turn = 0;
  s.dep_trk16 = s.trk16;
  s.turn_acc_on = true;
  prx_taws_log_phase_chng();
  prx_taws_log_dep_hgt();
}

// The previous destination kept while the aircraft is close to it on approach.
bool keep_dest() {
  prx_taws_state& s = st();
  if (s.prev_dest != TAWS_NO_ID && s.prev_dest == s.nrst_apt && (s.nrst_dist < NM || s.dist_to_dest < NM) &&
      s.prev_phase == TAWS_PH_APPROACH) {
    s.dest_apt = s.prev_dest;
    s.dest_dist = s.nrst_dist;
    s.hgt_abv_dest_apt = s.gps_alt - adb_apt_get_elev(s.dest_apt);
    return true;
  }
  s.dest_new = true;
  return false;
}

// The heights and distance to the destination: to its threshold when a runway end was chosen,
// else to the airport.
void store_dest() {
  prx_taws_state& s = st();
  // A valid threshold distance is the sign that a runway end was chosen, so the runway choice must
  // come before this call. The height and distance switch together and never mix threshold and
  // airport.
  const bool thr = valid(s.thr_dist);
  s.hgt_abv_dest = thr ? s.thr_hgt : s.hgt_abv_dest_apt;
  s.dist_to_dest = thr ? s.thr_dist : s.dest_apt != TAWS_NO_ID ? s.dest_dist : TAWS_INVALID_F;
  uint8_t* r = prx_taws_rgn_lock();
  if (!r) return;
  memcpy(r + TAWS_DEST_APT, &s.dest_apt, 4);
  memcpy(r + TAWS_DEST_RNWY, &s.dest_rnwy, 4);
  memcpy(r + TAWS_DIST_TO_DEST, &s.dist_to_dest, 4);
  memcpy(r + TAWS_HGT_ABV_DEST_APT, &s.hgt_abv_dest_apt, 4);
  memcpy(r + TAWS_HGT_ABV_DEST, &s.hgt_abv_dest, 4);
  prx_taws_rgn_unlock();
}

// dest_dist already belongs to this cycle's destination. A switch from an airport 2 nautical miles
// away to one at 8 therefore sets went_outside at once, in time for the go-around test of
// prx_taws_update_phase. At exactly 3 nautical miles neither branch applies and the flags stay.
void track_3nm_flags() {
  prx_taws_state& s = st();
  if (s.prev_phase != TAWS_PH_APPROACH) {
    s.inside_3nm = s.went_outside = false;
    return;
  }
  if (s.dest_dist < NM_3 && !s.inside_3nm) {
    s.inside_3nm = true;
    s.went_outside = false;
  } else if (s.dest_dist > NM_3 && s.inside_3nm && !s.went_outside) {
    s.inside_3nm = false;
    s.went_outside = true;
  }
}

// Adds this cycle's turn to the sum, so it must run once per cycle; a second call would count the
// turn twice.
bool departure_over_now() {
  prx_taws_state& s = st();
  int32_t c = 0;
  if (s.turn_acc_on) {
    s.acc_turn += static_cast<int16_t>(s.trk16 - s.prev_trk16);
    c = angle16_diff(s.trk16, s.dep_trk16);
  }
  // Two measures, because each misses a case. A steady turn of 300 degrees ends only 60 degrees
  // off the departure track, which the difference c would pass over, but its sum is about 54613
  // units, well above 20024.
  if (std::abs(s.acc_turn) > DEP_TURN16 || c > DEP_TURN16) return true;
  // When departure and destination are the same airport, distance and height alone do not end the
  // departure, as on a circuit. It ends only if the destination has just changed to it from
  // another airport.
  if (s.dep_apt == s.dest_apt)
    return s.dest_apt != s.prev_dest && s.dest_apt != TAWS_NO_ID && s.prev_dest != TAWS_NO_ID;
  return s.dist_from_dep > NM_2 || s.hgt_abv_dep > FT_700;
}

// Judges by distance and height to the destination: 4 nautical miles at 1500 ft gives approach, 4
// at 2500 ft arrival, 4 at 4000 ft en route. A departure holds on longer: approach needs it to be
// over, arrival needs more than 5 nautical miles from the departure point. Leaving it drops the
// reference, so that a later departure takes a new one.
uint8_t proposed_phase(bool over) {
  prx_taws_state& s = st();
  if (!valid(s.dist_to_dest) || !valid(s.hgt_abv_dest) || s.dist_to_dest >= NM_15) return TAWS_PH_EN_ROUTE;
  const bool dep = s.phase == TAWS_PH_DEPARTURE;
  if (s.dist_to_dest < NM_5 && s.hgt_abv_dest <= FT_1900) {
    if (!dep) return TAWS_PH_APPROACH;
    if (over) {
      s.dep_ref_valid = false;
      return TAWS_PH_APPROACH;
    }
    return TAWS_PH_DEPARTURE;
  }
  if (s.hgt_abv_dest <= FT_3500) {
    if (!dep) return TAWS_PH_ARRIVAL;
    if (s.dist_from_dep > NM_5) {
      s.dep_ref_valid = false;
      return TAWS_PH_ARRIVAL;
    }
    return TAWS_PH_DEPARTURE;
  }
  return TAWS_PH_EN_ROUTE;
}

// Starts a departure from the missed runway. The remembered threshold is used once and then
// cleared; without it the reference is the present position and the terrain height beneath.
void go_around() {
  prx_taws_state& s = st();
  put_phase(TAWS_PH_DEPARTURE);
  s.highest_alt = s.gps_alt;
  s.inside_3nm = s.went_outside = false;
  if (s.thr_remembered) {
    s.dep_posn[0] = s.rem_thr_posn[0];
    s.dep_posn[1] = s.rem_thr_posn[1];
    s.dep_ref_elev = s.rem_dest_elev;
    s.thr_remembered = false;
  } else {
    present(s.dep_posn);
    s.dep_ref_elev = s.gps_alt - s.hgt_abv_trn;
  }
  s.dep_ref_valid = true;
  // By now dest_apt is already the new choice, so the airport being left is found in prev_dest.
  s.dep_apt = s.prev_dest;
  s.dist_from_dep = 0;
  prx_taws_rgn_put_u32(TAWS_DEP_APT, s.dep_apt);
  prx_taws_rgn_put_f32(TAWS_DIST_FROM_DEP, 0);
  s.acc_turn = 0;
  s.dep_trk16 = s.trk16;
  s.turn_acc_on = true;
  s.hgt_abv_dep = s.gps_alt - s.dep_ref_elev;
  prx_taws_log_dep();
  prx_taws_log_dep_hgt();
}

// On approach to a new destination: its threshold (the airport without a runway) and its
// elevation, the reference of a go-around.
void remember_thr() {
  prx_taws_state& s = st();
  // dest_new is set in each cycle in which the destination was not kept, so the memory is
  // refreshed along the approach and then stays as it is once keep_dest holds the airport within a
  // nautical mile.
  if (s.phase != TAWS_PH_APPROACH || !s.dest_new || !valid(s.hgt_abv_dest)) return;
  const float* p = valid(s.thr_dist) ? s.thr_posn : s.dest_posn;
  s.rem_thr_posn[0] = p[0];
  s.rem_thr_posn[1] = p[1];
  s.rem_dest_elev = s.gps_alt - s.hgt_abv_dest;
  s.thr_remembered = true;
}

// The leg is a plain byte buffer, so the float is copied out rather than read through a cast
// pointer, which alignment would not allow for.
float leg_f32(const uint8_t* leg, uint32_t at) {
  float v;
  memcpy(&v, leg + at, 4);
  return v;
}

// The navigation state of the cycle, kept for the destination rule and the flight-plan upgrade.
void read_nav_state() {
  prx_taws_state& s = st();
  NAV_state_type ns{};
  NAV_get_state(&ns);
  s.nav_actv_leg = ns.actv_leg;
  s.nav_leg_flag = ns.to_from;
  s.nav_rte_state = ns.rte_state;
  if (NAV_changed(&s.nav_chg_dest)) {
    s.fpl_dest = udb_intf_get_rte_dest(0);
    s.fpl_l3 = udb_rte_find_leg_type3(0);
    s.fpl_la = udb_intf_get_rte_appr_1st_leg(0);
  }
}

// The active leg lies before leg j, or is leg j with the state's leg flag set.
bool actv_leg_before(uint8_t j) {
  const prx_taws_state& s = st();
  return s.nav_actv_leg < j || (s.nav_actv_leg == j && s.nav_leg_flag);
}

// The flight plan's destination taken when the aircraft flies its legs close to it.
void take_fpl_dest() {
  prx_taws_state& s = st();
  const bool appr = s.phase == TAWS_PH_APPROACH;
  bool w2 = false, w03 = false;
  prx_taws_fpl_dest_near(&w2, &w03);
  s.fpl_within_2nm = w2;
  s.fpl_within_03nm = w03;
  // Off approach, 2 nautical miles are enough. On approach it takes 0.3, and inside 3 nautical
  // miles of the airport the plan no longer changes the destination, so a late switch cannot upset
  // a landing.
  if (!((w2 && !appr) || (w03 && appr)) || !actv_leg_before(s.fpl_l3) || (appr && s.inside_3nm)) return;
  if (s.nav_rte_state != ROUTE_DTO_OFF) {
    s.dest_apt = nav_intf_get_dest_id();
  } else {
    NAV_state_type ns{};
    NAV_get_state(&ns);
    // The direct-to waypoint need not be an airport; if it is not, dest_apt stays as it was and
    // prx_taws_select_dest decides from there.
    if (adb_wpt_get_cls(ns.dto_wpt) == CLS_APT) s.dest_apt = ns.dto_wpt;
  }
  s.dest_new = true;
}

// The id is compared with "none" first, so the database is never asked for the class of a missing
// waypoint.
bool is_airport(uint32_t id) { return id != TAWS_NO_ID && adb_wpt_get_cls(id) == CLS_APT; }

// Fills the position, distance and height that prx_taws_scan_apts sets only when it does the
// choosing itself.
void place_new_dest() {
  prx_taws_state& s = st();
  double p[2] = {0, 0};
  adb_wpt_get_posn(0, s.dest_apt, p);
  s.dest_posn[0] = static_cast<float>(p[0]);
  s.dest_posn[1] = static_cast<float>(p[1]);
  s.dest_dist = dist_to(s.dest_posn);
  s.hgt_abv_dest_apt = s.gps_alt - adb_apt_get_elev(s.dest_apt);
}

// The phase that the flight plan's legs ask for (phases en route to approach).
uint8_t fpl_target_phase() {
  const prx_taws_state& s = st();
  const float h = s.hgt_abv_dest, q = s.dist_to_dest;
  const uint8_t m = s.nav_actv_leg, la = s.fpl_la;
  const bool w2 = s.fpl_within_2nm, w03 = s.fpl_within_03nm;
  const bool ok_near = s.nav_rte_state != ROUTE_DTO_LEG || q < NM_5;
  if (h <= FT_1900 && q < NM_5) return TAWS_PH_APPROACH;
  if (h <= FT_3500 && q < NM_15) return m > la && w03 && ok_near ? TAWS_PH_APPROACH : TAWS_PH_ARRIVAL;
  if (q < NM_15 && w2 && actv_leg_before(la)) return TAWS_PH_ARRIVAL;
  if (m <= la) return TAWS_PH_EN_ROUTE;
  if (w03 && ok_near) return TAWS_PH_APPROACH;
  if (w2 && (s.nav_rte_state != ROUTE_DTO_LEG || q < NM_15)) return TAWS_PH_ARRIVAL;
  return TAWS_PH_EN_ROUTE;
}

void fpl_upgrade() {
  prx_taws_state& s = st();
  if (s.fpl_l3 == LEG_NONE || s.fpl_la == LEG_NONE || !actv_leg_before(s.fpl_l3)) return;
  const uint8_t target = fpl_target_phase();
  // The plan may only raise the phase, never lower it, which relies on the phase values growing
  // from en route to approach.
  if (target > s.phase) put_phase(target);
}

}  // namespace

// Both answers are false unless the leg, its distance and its angle all pass. The leg is cached
// and fetched again only on a navigation change, tracked by a marker of its own so that
// read_nav_state does not use up the change. Needs nav_actv_leg of this cycle.
extern "C" void prx_taws_fpl_dest_near(bool* within_2nm, bool* within_03nm) {
  prx_taws_state& s = st();
  *within_2nm = *within_03nm = false;
  if (NAV_changed(&s.nav_chg_leg)) {
    uint8_t leg[RTE_LEG_SIZE];
    udb_intf_get_rte_leg(0, s.nav_actv_leg, leg);
    const uint8_t t = leg[RTE_LEG_OFS_TYPE];
    if (s.fpl_leg_type == LEG_TYPE_15 && t == LEG_TYPE_CF)
      leg[RTE_LEG_OFS_TYPE] = LEG_TYPE_15;
    s.fpl_leg_type = t;
    memcpy(s.fpl_leg, leg, sizeof leg);
    float ext = 0;
    s.fpl_leg_ok = nav_intf_get_leg_dist(s.nav_actv_leg, &ext);
    // A leg reported with zero length gets 15 nautical miles, since no distance along it could be
    // less than zero.
    s.fpl_leg_extent = ext == 0 ? NO_LEG_DIST : ext;
  }
  if (!s.fpl_leg_ok) return;
  float to_dest = 0;
  if (!NAV_get_dst(DST_DEST, &to_dest)) return;
  to_dest = std::fabs(to_dest);
  const uint8_t t = s.fpl_leg[RTE_LEG_OFS_TYPE];
  float along = 0, angle = 0, extent = s.fpl_leg_extent;
  if (t >= 11 && t <= 13) {
    const float v = leg_f32(s.fpl_leg, RTE_LEG_OFS_36);
    // For these types the byte at offset 32 tells whether the value at 36 is multiplied by speed
    // to become a length. With 60 and 100 m/s, e is 6000 m and the extent 9000 + 1910 = 10910 m.
    // For type 15 the same offset 32 holds a float, the extent itself.
    const float e = s.fpl_leg[RTE_LEG_OFS_32] ? s.speed * v : v;
    extent = e + e * 0.5f + s.speed * HOLD_TURN_S;
    NAV_get_dst(DST_ACTV_WPT, &along);
  } else if (t == LEG_TYPE_15) {
    NAV_get_dst(DST_ACTV_WPT, &along);
    extent = leg_f32(s.fpl_leg, RTE_LEG_OFS_32);
  } else {
    NAV_get_dst(DST_ALONG, &along);
    NAV_get_angle(ANGLE_OFF_TRK, HDG_FLAG, &angle);
    angle = std::fabs(angle);
  }
  // The angle stays 0 for the two kinds of leg above, so this limit bears only on the others. The
  // aircraft must also be within the leg: not past its end, nor farther from it than its extent.
  if (angle < SIXTY_DEG && extent > along && along >= 0) {
    *within_2nm = to_dest < NM_2;
    *within_03nm = to_dest < NM_03;
  }
}

// A flat-earth estimate for short distances. Longitude is scaled by the cosine at the middle
// latitude, approximated as cos(lat) - sin(lat) * dlat / 2, with lat the aircraft's own latitude
// whatever p1 is, so both points should lie near the aircraft.
extern "C" void geo_flat_dist2_brg(const float* p1, const float* p2, float* d2, float* brg) {
  const prx_taws_state& s = st();
  float cos_lat = 0, half_sin = 0;
  cos_lat = std::cos(static_cast<float>(s.posn[0]));
  // Keeps the scale above zero at the poles.
  if (cos_lat < 3.9196398e-6f) cos_lat = 3.9196398e-6f;
  half_sin = 0.5f * std::sin(static_cast<float>(s.posn[0]));
  const float pi = 3.14159265f;
  const float dlat = p2[0] - p1[0];
  float dlon = p2[1] - p1[1];
  // Takes the short way over the 180-degree meridian: from 179 east to 179 west the raw difference
  // is -358 degrees, which becomes +2.
  if (dlon > pi) dlon -= 2 * pi;
  if (dlon < -pi) dlon += 2 * pi;
  const float east = (cos_lat - half_sin * dlat) * dlon;
  *d2 = (dlat * dlat + east * east) * EARTH_R_SQ;
  *brg = std::atan2(east, dlat);
}

// Within 3 nautical miles an airport is scored in any direction. Beyond that it must be less than
// a quarter turn off track and under 15 nautical miles. One at 4 nautical miles behind is still a
// candidate, one at 6 behind is ignored.
extern "C" prx_taws_apt_use prx_taws_apt_rule(float dist, int32_t off_trk16) {
  if ((dist >= NM_15 || off_trk16 >= QUARTER_TURN16) && dist >= NM_3)
    return dist < NM_5 ? TAWS_APT_CANDIDATE : TAWS_APT_IGNORED;
  return TAWS_APT_SCORED;
}

extern "C" float prx_taws_apt_score(float dist, int32_t off_trk16) {
  return (static_cast<float>(off_trk16) * (1.0f / 16384.0f) + 0.6f) * dist / NM_15;
}

// The reference elevation is the terrain under the aircraft, altitude minus height above terrain,
// so both must be current. The departure airport is left to the callers.
extern "C" void prx_taws_set_dep_ref(int32_t trk16, bool accumulate) {
  prx_taws_state& s = st();
  present(s.dep_posn);
  s.dep_ref_valid = true;
  s.turn_acc_on = accumulate;
  s.dep_ref_elev = s.gps_alt - s.hgt_abv_trn;
  s.dist_from_dep = 0;
  prx_taws_rgn_put_f32(TAWS_DIST_FROM_DEP, 0);
  s.acc_turn = 0;
  s.dep_trk16 = trk16;
}

extern "C" void prx_taws_detect_ground(void) {
  prx_taws_state& s = st();
  if (s.emc_mode) {
    s.on_ground = false;
    prx_taws_rgn_put_u8(TAWS_ON_GROUND, 0);
    return;
  }
  bool ground = false;
  // Slow and low must add up to more than 30 seconds, so one brief dip does not count as a
  // landing. The first cycle has no previous time and adds nothing.
  if (!pvt_intf_is_gs_abv_30kt() && s.hgt_abv_trn < FT_75) {
    // Only the time of cycles that follow one another counts: a gap (the task not cycling)
    // adds at most two periods.
    uint32_t step = s.prev_time ? s.cycle_time - s.prev_time : 0;
    if (step > MAX_STEP_MS) step = MAX_STEP_MS;
    s.low_slow_ms += step;
    if (s.low_slow_ms > LOW_SLOW_MS) ground = true;
  }
  // Over a long destination runway both thresholds can be more than a mile away.
  bool near_dest = s.over_dest_rnwy || s.dist_to_dest < NM;
  // After an approach there is no wait: below 50 ft is enough anywhere, and below 125 ft when over
  // the runway or within a nautical mile. Airborne again is not decided here but by takeoff, apart
  // from the mode above.
  if (s.prev_phase == TAWS_PH_APPROACH && (s.hgt_abv_trn < FT_50 || (s.hgt_abv_trn < FT_125 && near_dest)))
    ground = true;
  if (ground) declare_on_ground();
}

extern "C" void prx_taws_departure(void) {
  prx_taws_state& s = st();
  // All four conditions must hold together; the height of 150 ft lies above the landing limits of
  // prx_taws_detect_ground, so the two do not alternate.
  if (s.on_ground && s.speed > KT_50 && s.hgt_abv_trn > FT_150 && s.filt_vs >= 0) takeoff();
  if (s.prev_phase != TAWS_PH_DEPARTURE) return;
  if (s.dep_ref_valid) {
    s.dist_from_dep = dist_to(s.dep_posn);
    s.hgt_abv_dep = s.gps_alt - s.dep_ref_elev;
    prx_taws_rgn_put_f32(TAWS_DIST_FROM_DEP, s.dist_from_dep);
    prx_taws_log_dep_hgt();
  } else {
    prx_taws_set_dep_ref(s.trk16, true);
  }
  // This is where a departure turns into en route: prx_taws_update_phase leaves the phase alone
  // when its proposal is en route.
  if (s.gps_alt - s.dep_ref_elev > FT_1500 || s.dist_from_dep > NM_15 || s.hgt_abv_trn > FT_3500) {
    put_phase(TAWS_PH_EN_ROUTE);
    s.dep_ref_valid = false;
  } else {
    put_phase(TAWS_PH_DEPARTURE);
  }
}

extern "C" void prx_taws_scan_apts(bool choose) {
  prx_taws_state& s = st();
  prx_nrst_list l{};
  prx_intf_get_nrst_list(SYS_diag_enbl() ? NRST_DIAG_LIST : NRST_APT_LIST, &l);
  // The count is clamped at both ends before it is used: a negative one gives an empty scan, and
  // 25 is the most that are stored as candidates.
  const uint32_t n = l.count < 0 ? 0 : static_cast<uint32_t>(l.count) > CAND_MAX ? CAND_MAX : static_cast<uint32_t>(l.count);
  s.cand_cnt = 0;
  // Scored airports stay below 1.6, so the first of them always beats the starting limit of 2. On
  // equal scores the earlier in the list stays.
  float best = SCORE_LIMIT, best_dist = TAWS_INVALID_F, best_posn[2] = {0, 0}, best_brg = TAWS_INVALID_F;
  uint32_t winner = TAWS_NO_ID;
  float here[2];
  present(here);
  for (uint32_t i = 0; i < n; ++i) {
    double p[2];
    adb_wpt_get_posn(0, l.id[i], p);
    const float apt[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
    float d2 = 0, brg = 0;
    geo_flat_dist2_brg(here, apt, &d2, &brg);
    const float d = std::sqrt(d2);
    const int32_t t = angle16_diff(s.trk16, static_cast<int32_t>(brg * TRK16_PER_RAD));
    const prx_taws_apt_use use = prx_taws_apt_rule(d, t);
    if (use == TAWS_APT_IGNORED) continue;
    // Candidates are recorded even when the destination is already settled; choose governs only
    // the scoring and the fields after the loop.
    s.cand[s.cand_cnt].id = l.id[i];
    s.cand[s.cand_cnt].dist = d;
    ++s.cand_cnt;
    if (use != TAWS_APT_SCORED || !choose) continue;
    const float score = prx_taws_apt_score(d, t);
    if (score < best) {
      best = score;
      winner = l.id[i];
      best_dist = d;
      best_posn[0] = apt[0];
      best_posn[1] = apt[1];
      best_brg = brg * DEG_PER_RAD;
    }
  }
  if (!choose) return;
  // With no winner these become "none" values, so an old destination does not linger.
  s.dest_apt = winner;
  s.dest_dist = best_dist;
  s.hgt_abv_dest_apt = winner == TAWS_NO_ID ? TAWS_INVALID_F : s.gps_alt - adb_apt_get_elev(winner);
  s.dest_posn[0] = best_posn[0];
  s.dest_posn[1] = best_posn[1];
  s.dest_brg_deg = best_brg;
}

// The order matters: the previous choice is saved, the navigation state read, the airport settled,
// then its runway. Only after that can store_dest pick threshold or airport, and the phase needs
// those distances.
extern "C" void prx_taws_select_dest(void) {
  prx_taws_state& s = st();
  s.prev_dest = s.dest_apt;
  s.prev_rnwy = s.dest_rnwy;
  s.dest_apt = s.dest_rnwy = TAWS_NO_ID;
  s.dest_new = false;
  read_nav_state();
  s.fpl_within_2nm = s.fpl_within_03nm = false;
  const bool kept = keep_dest();
  bool choose = false;
  // A kept destination is opened again only if it is also the flight plan's. If the plan yields no
  // airport, keep_dest gets a second chance before the scan is told to choose.
  if (!kept || s.prev_dest == s.fpl_dest) {
    take_fpl_dest();
    if (!is_airport(s.dest_apt))
      choose = !keep_dest();
    else if (s.dest_new)
      place_new_dest();
  }
  prx_taws_scan_apts(choose);
  prx_taws_select_rnwy();
  store_dest();
  track_3nm_flags();
  prx_taws_update_phase();
  remember_thr();
  if (s.dest_apt != s.prev_dest) prx_taws_log_dest();
}

extern "C" void prx_taws_update_phase(void) {
  prx_taws_state& s = st();
  const bool over = departure_over_now();
  const uint8_t proposal = proposed_phase(over);
  if (proposal == TAWS_PH_EN_ROUTE) {
    // En route as a proposal also means "nothing better known", so a departure is left as it is.
    // Otherwise a low aircraft, under 1500 ft above terrain and within 5 nautical miles of the
    // nearest airport, counts as arriving even without a usable destination.
    if (s.phase != TAWS_PH_DEPARTURE)
      put_phase(s.nrst_dist < NM_5 && s.hgt_abv_trn < FT_1500 ? TAWS_PH_ARRIVAL : TAWS_PH_EN_ROUTE);
  } else {
    put_phase(proposal);
  }
  // A go-around takes all four signs: the last phase was approach, this one is not, the
  // destination changed, and the aircraft left the 3-mile circle after being inside. It overrides
  // the phase set just above.
  if (s.prev_phase == TAWS_PH_APPROACH && s.phase != TAWS_PH_APPROACH && s.dest_apt != s.prev_dest && s.went_outside)
    go_around();
  if (s.phase == TAWS_PH_DEPARTURE) {
    // Set here but not cleared here. A departure returns before the flight-plan upgrade, so the
    // plan's legs cannot cut it short.
    if (over || s.hgt_abv_dep > FT_700) s.dep_over = true;
    return;
  }
  fpl_upgrade();
}

