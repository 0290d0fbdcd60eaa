// The terrain-awareness cycle, once a second: the status applied, the inputs of the navigation
// system with the filtered vertical speed, the nearest airport, the terrain under the aircraft and
// the height above it, the position accuracy against the limits of the flight phase, and the
// alert computations when the aircraft flies fast enough with terrain awareness available.
#include <cmath>
#include <cstring>

#include "adb_wpt.h"
#include "iop_air_intf.h"
#include "mem_pvg.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "prx_taws.h"
#include "prx_taws_intf.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "sys_usr.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "wpt_ident.h"

// Works through one pass of prx_taws_cycle over the single state record behind prx_taws_state_get,
// copying selected results to a shared region under its lock. The status is settled first, then
// the inputs are read, and the airport and terrain lookups build on the position just read. The
// terrain and accuracy checks can withdraw the status before alerts_may_run decides on the alert
// computations. save_previous comes last in a full pass, because the turn test, the altitude loss
// and the accuracy limits compare this cycle with the values it stored.
extern "C" bool nav_intf_get_integ_flag(void);

namespace {

enum : uint32_t {
  MODE_CONFIG = 2,
  MODE_TEST = 8,
  STARTUP_INHIBIT_MS = 7000,
  RETURN_MS = 10000,
  ACC_MS = 10000,
  // Track angles count 65536 units to the turn, so 364 units are 2 degrees.
  TURN_TRK16 = 364,
  NAV_BYTE_AT = 104,
  NRST_APT_LIST = 5,
  NRST_DIAG_LIST = 0,
};

constexpr float TRK16_PER_RAD = 10430.37835047043f;
constexpr float DESCENDING = 2.540005f;      // 500 ft/min
constexpr float VS_JUMP = 20.0f;
constexpr uint32_t VS_MAX_REJECTS = 5;
constexpr float MIN_EMC_SPEED = 0.5f;
constexpr float MIN_SPEED = 0.447f;
constexpr float INTEG_LIMIT = 556.0f;
// Scales radians to integers; even 2 pi stays just under the int32 maximum, so the casts in
// find_nrst_apt cannot overflow for a valid angle.
constexpr double APT_POSN_UNITS = 341780768.0;

// Accuracy limits (m) by 2 x phase + descending.
const float ACC_LIM[8] = {17.355326f, 17.355326f, 90.4767f, 63.735874f, 43.260929f, 36.236458f, 26.821318f, 17.355326f};

prx_taws_state& st() { return *prx_taws_state_get(); }

// Unsigned subtraction stays right when the millisecond timer wraps: from 0xFFFFFF00 to 0x100
// gives 512.
uint32_t ms_since(uint32_t then) { return st().cycle_time - then; }

// Starts the timer on its first call; true once it has run longer than ms.
bool timer_over(taws_timer* t, uint32_t ms) {
  if (!t->running) {
    t->running = true;
    t->start = st().cycle_time;
    return false;
  }
  // The comparison is strict: with a limit of 10000 and calls 1000 ms apart, the call at 10000 is
  // still false and the one at 11000 is true. The timer keeps running after that, so callers must
  // clear running before they can time anything new.
  return ms_since(t->start) > ms;
}

void change_status(uint8_t v) {
  if (st().status != v) prx_taws_set_status(v);
}

bool nav_byte(uint8_t* out) {
  if (!mem_usr_share_attach(&nav_intf_desc)) {
    *out = 1;
    return false;
  }
  *out = static_cast<const uint8_t*>(nav_intf_data)[NAV_BYTE_AT];
  return true;
}

// The position, its trigonometric terms, the radii and the altitude into the state and region.
bool read_position() {
  prx_taws_state& s = st();
  const bool posn_ok = pvt_intf_get_posn(0, s.posn);
  float cos_lat = 0, half_sin = 0;
  geo_lat_cos_half_sin(static_cast<float>(s.posn[0]), &cos_lat, &half_sin);
  pvt_intf_get_earth_radii(&s.radii[0], &s.radii[1]);
  s.alt_valid = pvt_intf_get_gps_alt(&s.gps_alt);
  // One lock covers the four writes, so position, cosine, half sine and altitude in the region
  // belong together. Without the lock the state is still updated and the result does not change.
  uint8_t* r = prx_taws_rgn_lock();
  if (r) {
    const float posn[2] = {static_cast<float>(s.posn[0]), static_cast<float>(s.posn[1])};
    memcpy(r + TAWS_POSN, posn, sizeof posn);
    memcpy(r + TAWS_COS_LAT, &cos_lat, 4);
    memcpy(r + TAWS_HALF_SIN_LAT, &half_sin, 4);
    memcpy(r + TAWS_GPS_ALT, &s.gps_alt, 4);
    prx_taws_rgn_unlock();
  }
  return posn_ok;
}

bool integrity_ok() {
  // The record is consulted only while the flag is set; otherwise this condition does not count
  // against the inputs.
  if (!nav_intf_get_integ_flag()) return true;
  pvt_rec1492 rec;
  pvt_intf_get_integ_rec(&rec);
  return rec.f[1] <= INTEG_LIMIT;
}

bool read_speed() {
  prx_taws_state& s = st();
  if (!s.emc_mode) return pvt_intf_get_gs(&s.speed);
  const bool ok = iop_air_get_ias(&s.speed);
  // The floor of 0.5 lies above MIN_SPEED, so in this mode the speed test in alerts_may_run
  // passes, and the look-ahead code can divide by the speed.
  if (s.speed < MIN_EMC_SPEED) s.speed = MIN_EMC_SPEED;
  return ok;
}

void find_nrst_apt() {
  prx_taws_state& s = st();
  const uint32_t id = prx_intf_get_nrst_wpt(SYS_diag_enbl() ? NRST_DIAG_LIST : NRST_APT_LIST);
  s.nrst_apt = id;
  if (id == TAWS_NO_ID) {
    memcpy(s.nrst_key, "______", 7);
    // An invalid, very large distance keeps terrain_elev from taking the aircraft to be inside an
    // airport's coverage.
    s.nrst_dist = TAWS_INVALID_F;
    return;
  }
  char ident[7] = {}, code[3] = {}, name[11] = {};
  adb_wpt_get_ident(id, ident);
  adb_wpt_get_rgn(id, code, name);
  // The zero fill supplies the terminator, since the two code characters are copied without one. A
  // four-character ident puts the code at offsets 4 and 5.
  memset(s.nrst_key, 0, sizeof s.nrst_key);
  const size_t n = strnlen(ident, 6);
  memcpy(s.nrst_key, ident, n);
  memcpy(s.nrst_key + n, code, 2);
  double posn[2];
  adb_wpt_get_posn(0, id, posn);
  s.nrst_posn[0] = static_cast<int32_t>(posn[0] * APT_POSN_UNITS);
  s.nrst_posn[1] = static_cast<int32_t>(posn[1] * APT_POSN_UNITS);
  float cos_lat = 0, half_sin = 0;
  // The terms are those of the aircraft's latitude, so read_position must have stored this cycle's
  // position first.
  geo_lat_cos_half_sin(static_cast<float>(s.posn[0]), &cos_lat, &half_sin);
  s.nrst_dist = prx_taws_flat_dist(cos_lat, half_sin, static_cast<float>(s.posn[0]), static_cast<float>(s.posn[1]),
                                   static_cast<float>(posn[0]), static_cast<float>(posn[1]));
}

// The terrain elevation under the aircraft: the airport's own terrain near a covered airport,
// else the terrain database.
int16_t terrain_elev() {
  prx_taws_state& s = st();
  int16_t e = TAWS_NO_ELEV;
  if (s.apt_cov_dist > s.nrst_dist) e = prx_taws_terr_apt_elev(s.nrst_key, s.posn_scir);
  // Reached both away from a covered airport and when the airport's own terrain has no value here.
  if (e == TAWS_NO_ELEV) e = prx_taws_terr_elev(s.posn_scir);
  return e;
}

void store_hgt_abv_trn(int16_t elev) {
  prx_taws_state& s = st();
  const float h = elev != TAWS_NO_ELEV && s.alt_valid ? s.gps_alt - static_cast<float>(elev) : TAWS_INVALID_F;
  s.hgt_abv_trn = h;
  prx_taws_rgn_put_f32(TAWS_HGT_ABV_TRN, h);
}

// The position accuracy against the limits of this and the previous phase. A status of 1 comes
// back only in a cycle that found terrain under the aircraft.
void check_accuracy(bool terrain) {
  prx_taws_state& s = st();
  // Testing both phases makes the tighter limit hold for the cycle of a change. Going level from
  // phase 1 to phase 2, the figure must already be within 43.26 m, not 90.48 m.
  const bool within = s.fom <= prx_taws_acc_lim(s.phase, s.dscnd) && s.fom <= prx_taws_acc_lim(s.prev_phase, s.dscnd);
  // Hysteresis with one timer for both directions: good accuracy is lost after more than ten
  // seconds outside the limits, and regained after more than ten seconds within them. One cycle to
  // the contrary clears the timer, and a cycle without terrain neither starts nor clears it on the
  // way back.
  if (s.acc_good) {
    if (within) {
      s.acc_timer.running = false;
    } else if (timer_over(&s.acc_timer, ACC_MS)) {
      change_status(TAWS_STS_NOT_AVAIL);
      s.acc_good = false;
      s.acc_timer.running = false;
    }
    return;
  }
  if (!within) {
    change_status(TAWS_STS_NOT_AVAIL);
    s.acc_timer.running = false;
  } else if (terrain && timer_over(&s.acc_timer, ACC_MS)) {
    change_status(TAWS_STS_AVAIL);
    s.acc_good = true;
    s.acc_timer.running = false;
  }
}

void save_previous() {
  prx_taws_state& s = st();
  s.prev_phase = s.phase;
  s.prev_trk16 = s.trk16;
  s.prev_alt = s.gps_alt;
  s.prev_time = s.cycle_time;
}

void apply_status(uint8_t r) {
  prx_taws_state& s = st();
  // A failed status is not left through this function, and during the startup inhibit no proposal
  // is applied. Clearing the timer makes a later return wait its full time again.
  if (r == s.status || s.status == TAWS_STS_FAILED || s.startup_inhibit) {
    s.ret_timer.running = false;
  } else if (r == TAWS_STS_AVAIL && (s.status == TAWS_STS_NOT_AVAIL || s.status == TAWS_STS_NO_SENSOR)) {
    // Coming back to available needs the proposal to stand for more than ten seconds; the other
    // changes below take effect at once.
    if (timer_over(&s.ret_timer, RETURN_MS)) {
      change_status(TAWS_STS_AVAIL);
      s.ret_timer.running = false;
    }
  } else {
    change_status(r);
  }
}

bool alerts_may_run() {
  const prx_taws_state& s = st();
  return (s.emc_mode || pvt_intf_is_gs_abv_30kt()) && s.speed >= MIN_SPEED && !s.on_ground && s.alt_valid &&
         s.status != TAWS_STS_NOT_AVAIL && s.status != TAWS_STS_NO_SENSOR && s.status != TAWS_STS_FAILED;
}

void clear_dest_heights() {
  prx_taws_state& s = st();
  // Invalidated before prx_taws_select_dest runs, so values of the last cycle cannot pass for this
  // one's.
  s.dist_to_dest = s.dest_dist = s.hgt_abv_dest_apt = s.hgt_abv_dest = TAWS_INVALID_F;
  uint8_t* r = prx_taws_rgn_lock();
  if (!r) return;
  for (uint32_t at : {TAWS_DIST_TO_DEST, TAWS_HGT_ABV_DEST_APT, TAWS_HGT_ABV_DEST}) memcpy(r + at, &TAWS_INVALID_F, 4);
  prx_taws_rgn_unlock();
}

void clear_lists() {
  uint8_t* r = prx_taws_rgn_lock();
  if (!r) return;
  // Zero counts empty the lists; the point entries themselves stay in the region as they were.
  utl_put_le16(r + TAWS_TRN_CNT, 0);
  utl_put_le16(r + TAWS_OBS_CNT, 0);
  r[TAWS_ALERT] = 0;
  prx_taws_rgn_unlock();
  st().alert = 0;
}

// The highest altitude since takeoff and the loss below it, kept in the departure phase.
void track_altitude_loss() {
  prx_taws_state& s = st();
  if (s.phase != TAWS_PH_DEPARTURE) {
    s.highest_alt = 0;
    s.dep_over = false;
    return;
  }
  if (s.gps_alt > s.highest_alt) s.highest_alt = s.gps_alt;
  // Needs prev_alt of the last cycle, so it must run before save_previous. With a highest altitude
  // of 300 m, 290 m last cycle, 280 m now and a negative filtered speed, the loss is 20 m; a level
  // or climbing cycle gives 0.
  s.alt_loss = s.gps_alt >= s.prev_alt || s.filt_vs > 0 ? 0.0f : s.highest_alt - s.gps_alt;
}

}  // namespace

extern "C" bool nav_intf_get_integ_flag(void) {
  if (!nav_intf_is_fresh()) return false;
  if (!nav_intf_reserve_smphr()) return false;
  const uint8_t* d = static_cast<const uint8_t*>(nav_intf_data);
  const bool f = d[340] != 0 && d[665] == 0;
  nav_intf_release_smphr();
  return f;
}

// Rejects jumps, then smooths. From a reset state a steady 25 m/s is refused five times, while the
// output stays 0; the sixth call accepts it and gives 7.5. An invalid reading resets the filter
// completely.
extern "C" float prx_taws_filter_vs(float v, bool valid) {
  prx_taws_state& s = st();
  if (!valid) {
    s.vs_last = 0;
    s.vs_rejects = 0;
    s.filt_vs = 0;
    return 0;
  }
  float nv = v, old = s.vs_last;
  if (std::fabs(v - s.vs_last) > VS_JUMP) {
    if (++s.vs_rejects > VS_MAX_REJECTS) {
      nv = old = v;
      s.vs_rejects = 0;
    } else {
      nv = old = s.vs_last;
    }
  } else {
    s.vs_rejects = 0;
  }
  const float d = nv - old;
  // The slow gain is left for small changes in descent that do not rise above the filtered value:
  // from -5 with a new reading of -6 the result is -5.08. Other readings are followed with 0.3.
  const bool fast = std::fabs(d) < 0.1f || (d > 0 && nv > s.filt_vs) || nv > 0 || std::fabs(nv - s.filt_vs) > 4.0f;
  s.filt_vs += (nv - s.filt_vs) * (fast ? 0.3f : 0.08f);
  s.vs_last = nv;
  return s.filt_vs;
}

extern "C" float prx_taws_acc_lim(uint8_t phase, bool dscnd) {
  // The mask folds phase 4, the missed approach, onto the departure row. Phase 1 while descending
  // gives index 3, or 63.74 m.
  const uint32_t i = 2u * (phase & 3u) + (dscnd ? 1u : 0u);
  return ACC_LIM[i];
}

extern "C" bool prx_taws_read_inputs(void) {
  prx_taws_state& s = st();
  const bool posn_ok = read_position();
  bool fom_ok = false;
  if (s.alt_valid) fom_ok = pvt_intf_get_fom(0, &s.fom);
  const bool trk_ok = pvt_intf_get_trk(&s.trk);
  // The narrowing wraps the angle into the signed range: 4.8 rad is 50065 units and is stored as
  // -15471.
  s.trk16 = static_cast<int16_t>(static_cast<int32_t>(s.trk * TRK16_PER_RAD));
  const bool spd_ok = read_speed();
  const bool vel_ok = pvt_intf_get_2d_vel(s.vel);
  float vs_b = 0;
  const bool vs_ok = pvt_intf_get_vert_spd(&s.raw_vs, &vs_b);
  // Called for an invalid reading too, since that is what resets the filter.
  prx_taws_filter_vs(s.raw_vs, vs_ok);
  const bool no_wrng = pvt_intf_get_posn_wrng() == 0;
  const bool integ = integrity_ok();
  uint8_t nb = 1;
  nav_byte(&nb);
  prx_taws_rgn_put_u8(TAWS_NAV_BYTE, nb);
  // Combined only here, so one failed source does not stop the others from refreshing the state.
  return posn_ok && s.alt_valid && fom_ok && trk_ok && spd_ok && vel_ok && vs_ok && no_wrng && integ;
}

extern "C" bool prx_taws_inputs_valid(void) {
  prx_taws_state& s = st();
  // Reading once per cycle matters because another read would advance the vertical-speed filter a
  // second time. prx_taws_cycle clears the flag.
  if (!s.inputs_read) {
    s.inputs_valid = prx_taws_read_inputs();
    s.inputs_read = true;
  }
  return s.inputs_valid;
}

extern "C" uint8_t prx_taws_cycle(void) {
  prx_taws_state& s = st();
  const uint8_t mode = SYS_get_mode();
  if (mode == MODE_TEST || mode == MODE_CONFIG) return 0;
  // Set before anything else uses time, since the timers measure against this one value throughout
  // the cycle.
  s.cycle_time = tsk_usr_get_timer();
  s.inputs_read = false;
  if (s.startup_inhibit && s.cycle_time - s.start_time > STARTUP_INHIBIT_MS) s.startup_inhibit = false;
  prx_taws_get_units_online();

  apply_status(prx_taws_get_status());
  // The not-available status is missing here on purpose of the flow: the pass must go on for
  // check_accuracy to bring the status back.
  if (s.taws_lvl == 0 || s.status == TAWS_STS_NO_SENSOR || s.status == TAWS_STS_TEST || s.status == TAWS_STS_FAILED)
    return 0;
  prx_taws_inputs_valid();

  geo_posn_rad_to_scir_flt(s.posn_scir, static_cast<float>(s.posn[0]), static_cast<float>(s.posn[1]));
  s.dscnt_rate = -s.filt_vs;
  s.prev_dscnd = s.dscnd;
  s.prev_turning = s.turning;
  s.dscnd = s.dscnt_rate >= DESCENDING;
  s.turning = std::abs(s.trk16 - s.prev_trk16) > static_cast<int32_t>(TURN_TRK16);

  find_nrst_apt();
  const int16_t elev = terrain_elev();
  s.terr_elev = elev;
  store_hgt_abv_trn(elev);

  const bool terrain = elev != TAWS_NO_ELEV;
  if (!terrain) {
    change_status(TAWS_STS_NOT_AVAIL);
  } else {
    if (s.on_ground) {
      // The reference elevation is taken once, while the departure position follows the aircraft
      // for as long as it is on the ground.
      if (!s.dep_ref_valid) {
        s.dep_ref_elev = static_cast<float>(elev);
        s.dep_ref_valid = true;
      }
      s.dep_posn[0] = static_cast<float>(s.posn[0]);
      s.dep_posn[1] = static_cast<float>(s.posn[1]);
    } else {
      const bool was_on_ground = s.on_ground;
      prx_taws_detect_ground();
      if (!was_on_ground && s.on_ground) prx_taws_log_phase_chng();
    }
    prx_taws_departure();
  }

  check_accuracy(terrain);

  if (alerts_may_run()) {
    clear_dest_heights();
    prx_taws_select_dest();
    track_altitude_loss();
    prx_taws_alerts();
    prx_taws_rgn_put_u8(TAWS_ALERT, s.alert);
    save_previous();
    return 1;
  }
  clear_lists();
  // prev_phase still holds the last full cycle's phase here, so a change is logged once; saving
  // first would hide it.
  if (s.phase != s.prev_phase) prx_taws_log_phase_chng();
  save_previous();
  return 0;
}
