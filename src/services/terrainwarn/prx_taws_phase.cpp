// The flight phase of terrain awareness: on the ground or airborne, the takeoff and the departure
// with its reference point and elevation, the destination airport chosen from the nearest
// airports ahead, the heights above it, and the phase machine (departure, en route, arrival,
// approach, with the go-around back to departure).
//
// Least form here: the flight plan's destination and its legs are not looked at (the destination
// is the airport kept on approach or the best-scored airport ahead). The runway end of the
// destination comes from the airport cache (prx_taws_rnwy).
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "adb_wpt.h"
#include "prx_intf.h"
#include "prx_taws.h"
#include "prx_taws_intf.h"
#include "pvt_intf.h"
#include "sys_usr.h"

extern "C" void geo_flat_dist2_brg(const float* p1, const float* p2, float* d2, float* brg);

namespace {

enum : uint32_t {
  LOW_SLOW_MS = 30000,
  MAX_STEP_MS = 2000,
  NRST_APT_LIST = 5,
  NRST_DIAG_LIST = 0,
  CAND_MAX = 25,
};

constexpr float NM = 1851.989f;
constexpr float FT_50 = 15.240186f, FT_75 = 22.860277f, FT_125 = 38.100464f, FT_150 = 45.720554f;
constexpr float FT_700 = 213.3626f, FT_1500 = 457.20557f, FT_1900 = 579.127f, FT_3500 = 1066.813f;
constexpr float KT_50 = 25.72281f;
constexpr float NM_2 = 3703.978f, NM_3 = 5555.9673f, NM_5 = 9259.9453125f, NM_15 = 27779.8359375f;
constexpr float EARTH_R_SQ = 4.068063e13f;
constexpr float TRK16_PER_RAD = 10430.37835047043f;
constexpr int32_t QUARTER_TURN16 = 0x4000;
constexpr int32_t DEP_TURN16 = 20024;
constexpr float SCORE_LIMIT = 2.0f;

prx_taws_state& st() { return *prx_taws_state_get(); }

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

void declare_on_ground() {
  st().on_ground = true;
  prx_taws_rgn_put_u8(TAWS_ON_GROUND, 1);
  prx_taws_arm_500ft();
  prx_taws_set_dep_ref(0, false);
}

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

bool departure_over_now() {
  prx_taws_state& s = st();
  int32_t c = 0;
  if (s.turn_acc_on) {
    s.acc_turn += static_cast<int16_t>(s.trk16 - s.prev_trk16);
    c = angle16_diff(s.trk16, s.dep_trk16);
  }
  if (std::abs(s.acc_turn) > DEP_TURN16 || c > DEP_TURN16) return true;
  if (s.dep_apt == s.dest_apt)
    return s.dest_apt != s.prev_dest && s.dest_apt != TAWS_NO_ID && s.prev_dest != TAWS_NO_ID;
  return s.dist_from_dep > NM_2 || s.hgt_abv_dep > FT_700;
}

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
  if (s.phase != TAWS_PH_APPROACH || !s.dest_new || !valid(s.hgt_abv_dest)) return;
  const float* p = valid(s.thr_dist) ? s.thr_posn : s.dest_posn;
  s.rem_thr_posn[0] = p[0];
  s.rem_thr_posn[1] = p[1];
  s.rem_dest_elev = s.gps_alt - s.hgt_abv_dest;
  s.thr_remembered = true;
}

}  // namespace

extern "C" void geo_flat_dist2_brg(const float* p1, const float* p2, float* d2, float* brg) {
  const prx_taws_state& s = st();
  float cos_lat = 0, half_sin = 0;
  cos_lat = std::cos(static_cast<float>(s.posn[0]));
  if (cos_lat < 3.9196398e-6f) cos_lat = 3.9196398e-6f;
  half_sin = 0.5f * std::sin(static_cast<float>(s.posn[0]));
  const float pi = 3.14159265f;
  const float dlat = p2[0] - p1[0];
  float dlon = p2[1] - p1[1];
  if (dlon > pi) dlon -= 2 * pi;
  if (dlon < -pi) dlon += 2 * pi;
  const float east = (cos_lat - half_sin * dlat) * dlon;
  *d2 = (dlat * dlat + east * east) * EARTH_R_SQ;
  *brg = std::atan2(east, dlat);
}

extern "C" prx_taws_apt_use prx_taws_apt_rule(float dist, int32_t off_trk16) {
  if ((dist >= NM_15 || off_trk16 >= QUARTER_TURN16) && dist >= NM_3)
    return dist < NM_5 ? TAWS_APT_CANDIDATE : TAWS_APT_IGNORED;
  return TAWS_APT_SCORED;
}

extern "C" float prx_taws_apt_score(float dist, int32_t off_trk16) {
  return (static_cast<float>(off_trk16) * (1.0f / 16384.0f) + 0.6f) * dist / NM_15;
}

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
  if (!pvt_intf_is_gs_abv_30kt() && s.hgt_abv_trn < FT_75) {
    // Only the time of cycles that follow one another counts: a gap (the task not cycling)
    // adds at most two periods.
    uint32_t step = s.prev_time ? s.cycle_time - s.prev_time : 0;
    if (step > MAX_STEP_MS) step = MAX_STEP_MS;
    s.low_slow_ms += step;
    if (s.low_slow_ms > LOW_SLOW_MS) ground = true;
  }
  if (s.prev_phase == TAWS_PH_APPROACH && (s.hgt_abv_trn < FT_50 || (s.hgt_abv_trn < FT_125 && s.dist_to_dest < NM)))
    ground = true;
  if (ground) declare_on_ground();
}

extern "C" void prx_taws_departure(void) {
  prx_taws_state& s = st();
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
  const uint32_t n = l.count < 0 ? 0 : static_cast<uint32_t>(l.count) > CAND_MAX ? CAND_MAX : static_cast<uint32_t>(l.count);
  s.cand_cnt = 0;
  float best = SCORE_LIMIT, best_dist = TAWS_INVALID_F, best_posn[2] = {0, 0};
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
    }
  }
  if (!choose) return;
  s.dest_apt = winner;
  s.dest_dist = best_dist;
  s.hgt_abv_dest_apt = winner == TAWS_NO_ID ? TAWS_INVALID_F : s.gps_alt - adb_apt_get_elev(winner);
  s.dest_posn[0] = best_posn[0];
  s.dest_posn[1] = best_posn[1];
}

extern "C" void prx_taws_select_dest(void) {
  prx_taws_state& s = st();
  s.prev_dest = s.dest_apt;
  s.prev_rnwy = s.dest_rnwy;
  s.dest_apt = s.dest_rnwy = TAWS_NO_ID;
  s.dest_new = false;
  const bool kept = keep_dest();
  bool choose = false;
  if (!kept) choose = !keep_dest();
  prx_taws_scan_apts(choose);
  prx_taws_select_rnwy();
  store_dest();
  track_3nm_flags();
  prx_taws_update_phase();
  remember_thr();
}

extern "C" void prx_taws_update_phase(void) {
  prx_taws_state& s = st();
  const bool over = departure_over_now();
  const uint8_t proposal = proposed_phase(over);
  if (proposal == TAWS_PH_EN_ROUTE) {
    if (s.phase != TAWS_PH_DEPARTURE)
      put_phase(s.nrst_dist < NM_5 && s.hgt_abv_trn < FT_1500 ? TAWS_PH_ARRIVAL : TAWS_PH_EN_ROUTE);
  } else {
    put_phase(proposal);
  }
  if (s.prev_phase == TAWS_PH_APPROACH && s.phase != TAWS_PH_APPROACH && s.dest_apt != s.prev_dest && s.went_outside)
    go_around();
  if (s.phase == TAWS_PH_DEPARTURE && (over || s.hgt_abv_dep > FT_700)) s.dep_over = true;
}

