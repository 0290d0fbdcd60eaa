// The whole-aircraft alerts of terrain awareness and the alerting tail of the cycle: the 500-ft
// callout, excessive descent rate, the forward-looking pass (when the flight state changed or
// 3 s have passed), premature descent near the destination and negative climb rate after
// takeoff, published in the region's alert byte.
#include <cmath>

#include "iop_aud_msg_intf.h"
#include "prx_taws.h"

namespace {

enum : uint32_t { PASS_EVERY_MS = 3000, STARTUP_MS = 7000, AURAL_500FT = 8 };
enum : uint8_t { LVL_FULL = 2 };

constexpr float FT_50 = 15.240186f, FT_200 = 60.960743f, FT_350 = 106.6813f, FT_500 = 152.40186f;
constexpr float FT_675 = 205.74251f, FT_700 = 213.3626f, FT_70 = 21.33626f;
constexpr float NM_HALF = 925.9945f, NM_5 = 9259.9453125f, NM_15 = 27779.8359375f;
constexpr float EDR_MIN = 6.3246126f;
constexpr float PASS_ALT_M = 15.0f, PASS_SPEED_RISE = 10.2891245f;
constexpr int32_t PASS_TRK16 = 1365;

prx_taws_state& st() { return *prx_taws_state_get(); }

bool valid(float v) { return v < 1e24f; }

float ref_height() {
  const prx_taws_state& s = st();
  return s.phase == TAWS_PH_APPROACH ? s.hgt_abv_dest : s.hgt_abv_trn;
}

bool in_startup() { return st().cycle_time - st().start_time <= STARTUP_MS; }

void clear_lists() {
  uint8_t* r = prx_taws_rgn_lock();
  if (!r) return;
  r[TAWS_TRN_CNT] = r[TAWS_TRN_CNT + 1] = 0;
  r[TAWS_OBS_CNT] = r[TAWS_OBS_CNT + 1] = 0;
  prx_taws_rgn_unlock();
}

void callout_500ft() {
  prx_taws_state& s = st();
  const float h = ref_height();
  // Releasing at 675 ft but calling at 500 ft keeps height noise from repeating the callout:
  // afterwards a climb to 600 ft changes nothing, while one to 700 ft makes it ready again.
  if (valid(h) && h > FT_675) s.latch_500 = false;
  if (s.latch_500 || s.taws_lvl != LVL_FULL || !prx_taws_500ft(h)) return;
  iop_aud_msg_play_owner(AURAL_500FT);
  s.latch_500 = true;
  s.callout_marked = true;
}

bool pass_may_be_skipped() {
  const prx_taws_state& s = st();
  // Comparing with the last pass, not the last cycle, lets slow drift add up until it forces a
  // pass. The cast drops the fraction, so a change of 15.9 m counts as 15.
  const int32_t dalt = static_cast<int32_t>(s.gps_alt - s.pass_alt);
  return static_cast<int32_t>(s.cycle_time - s.next_pass) < 0 && s.phase == s.prev_phase && dalt >= -PASS_ALT_M &&
         dalt <= PASS_ALT_M && s.speed - s.pass_speed <= PASS_SPEED_RISE &&
         std::abs(s.trk16 - s.pass_trk16) <= PASS_TRK16 && s.dscnd == s.prev_dscnd && s.turning == s.prev_turning;
}

// The forward-looking pass of the phase; true when it ran or the lists were cleared for it.
bool run_pass(uint8_t code) {
  const prx_taws_state& s = st();
  // Clearing counts as a pass and moves the deadline too: lists cleared 6 s after the start wait
  // until 9 s, unless the flight state changes first.
  if (in_startup()) {
    clear_lists();
    return true;
  }
  switch (s.phase) {
    case TAWS_PH_ARRIVAL:
      if (prx_taws_in_appr_area()) clear_lists();
      else prx_taws_flta(code);
      return true;
    case TAWS_PH_APPROACH:
      // Low and close in, the first test settles it and the approach areas are not consulted, so
      // within_ils keeps its earlier value.
      if ((s.hgt_abv_dest <= FT_200 && s.dist_to_dest <= NM_HALF) || prx_taws_in_appr_area()) {
        clear_lists();
        return true;
      }
      prx_taws_flta(code);
      return true;
    default: prx_taws_flta(code); return true;
  }
}

void remember_pass() {
  prx_taws_state& s = st();
  s.pass_alt = s.gps_alt;
  s.pass_speed = s.speed;
  s.pass_trk16 = s.trk16;
  s.next_pass = s.cycle_time + PASS_EVERY_MS;
}

}  // namespace

// A set latch holds the callout back until the reference height has been above 675 ft, so the
// climb after takeoff stays silent.
extern "C" void prx_taws_arm_500ft(void) { st().latch_500 = true; }

extern "C" bool prx_taws_500ft(float ref_hgt) { return valid(ref_hgt) && ref_hgt <= FT_500; }

extern "C" uint8_t prx_taws_pda(void) {
  const prx_taws_state& s = st();
  const float d = s.dist_to_dest, h = s.hgt_abv_dest;
  if (!valid(h) || !(d >= NM_HALF && d < NM_15)) return TAWS_AL_NONE;
  float limit;
  // Beyond 5 NM the limit grows from 5 NM at 350 ft to 15 NM at 700 ft. At 525 ft u is 0.5, giving
  // 0.875 * 18520 + 9260, about 25465 m; being farther out is an alert.
  if (d > NM_5) {
    if (h < FT_350) return TAWS_AL_PDA;
    const float u = 1.0f - (h - FT_350) / FT_350;
    limit = (1.0f - u * u * u) * 18519.890625f + NM_5;
  } else {
    // Squaring would hide the sign, so heights below the destination are caught first. At 100 m
    // the limit is 85.6 squared plus 926, about 8250 m.
    if (h < 0) return TAWS_AL_PDA;
    const float k = h / 1.16873f;
    limit = k * k + NM_HALF;
  }
  return d > limit ? TAWS_AL_PDA : TAWS_AL_NONE;
}

extern "C" uint8_t prx_taws_edr_env(float slope, float offset) {
  const prx_taws_state& s = st();
  // y is the height that the descent rate demands. At 10 m/s the lowest segment of prx_taws_edr
  // gives 227 m: below that is a warning, and from there to 1.25 times it, 284 m, a caution.
  const float y = s.dscnt_rate * slope + offset;
  if (y > s.hgt_abv_trn) return TAWS_AL_EDRW;
  return s.hgt_abv_trn < 1.25f * y ? TAWS_AL_EDRC : TAWS_AL_NONE;
}

extern "C" uint8_t prx_taws_edr(void) {
  const float r = st().dscnt_rate;
  if (r > 24.892303f) return prx_taws_edr_env(16.460176f, 337.0367f);
  if (r > 11.988946f) return prx_taws_edr_env(30.0f, 0.0f);
  if (r > 6.832683f) return prx_taws_edr_env(66.79803f, -441.16953f);
  return TAWS_AL_NONE;
}

extern "C" uint8_t prx_taws_ncr(void) {
  const prx_taws_state& s = st();
  const float r = s.dscnt_rate, loss = s.alt_loss;
  // Any one term is enough. The paired ones scale with height: sinking at 1 m/s alerts below 74.8
  // m, and a loss of 5 m below 36.4 m.
  const bool ncr = r > 2.540031f || (r > 0.33528408f && r * 90.0f - FT_50 > s.hgt_abv_trn) || loss > FT_70 ||
                   (loss > 3.048037f && s.hgt_abv_trn < loss * 10.833333f - 17.780216f);
  return ncr ? TAWS_AL_NCR : TAWS_AL_NONE;
}

extern "C" void prx_taws_alerts(void) {
  prx_taws_state& s = st();
  s.callout_marked = false;
  callout_500ft();

  uint8_t code = TAWS_AL_NONE;
  if (s.dscnt_rate > EDR_MIN && s.taws_lvl == LVL_FULL) code = prx_taws_edr();

  bool passed = false;
  if (s.status == TAWS_STS_INHIBITED) {
    uint8_t* r = prx_taws_rgn_lock();
    if (r) {
      r[TAWS_TRN_CNT] = r[TAWS_TRN_CNT + 1] = r[TAWS_OBS_CNT] = r[TAWS_OBS_CNT + 1] = 0;
      if (r[TAWS_ALERT] == TAWS_AL_PDA) r[TAWS_ALERT] = 0;
      prx_taws_rgn_unlock();
    }
    // The task's copy is cleared even when the region could not be locked, and with it gone the
    // tail below no longer holds the alert.
    if (s.alert == TAWS_AL_PDA) s.alert = 0;
  } else if (!pass_may_be_skipped()) {
    passed = run_pass(code);
    // Premature descent may replace an excessive-descent caution, but not a warning.
    if ((code == TAWS_AL_NONE || code == TAWS_AL_EDRC) &&
        (s.phase == TAWS_PH_ARRIVAL || s.phase == TAWS_PH_APPROACH) && s.dist_to_dest > NM_HALF) {
      const uint8_t pda = prx_taws_pda();
      if (pda) code = pda;
    }
    remember_pass();
  }

  if (code == TAWS_AL_NONE && s.hgt_abv_trn >= FT_50 && s.hgt_abv_trn <= FT_700 && !s.dep_over &&
      s.phase == TAWS_PH_DEPARTURE && s.taws_lvl == LVL_FULL)
    code = prx_taws_ncr();

  if (s.phase != s.prev_phase) prx_taws_log_phase_chng();
  if (s.phase == TAWS_PH_DEPARTURE) prx_taws_log_dep();

  // Premature descent is worked out only along with a pass, so an empty code in the skipped cycles
  // between passes must not erase it. Another alert's code still replaces it.
  if (code != TAWS_AL_NONE || passed || s.alert != TAWS_AL_PDA) {
    if (!in_startup()) s.alert = code;
    if (code != TAWS_AL_NONE) {
      prx_taws_log_alert(code);
      return;
    }
  }
  if (s.callout_marked) prx_taws_log_alert(code);
}
