// The simulated autopilot's modes, commands and packets in I/O process C's store: 43 the coupled
// side, 50 the annunciation record {kind 0; from byte 4 the AP and YD states, the coupled side,
// the pitch mode and its colour state, the armed vertical mode, the roll mode and its colour
// state, the channel's side, the system status, the vertical reference and the armed mode's
// colour state}, 52 the command references {kind 0, no limits, pitch and roll in semicircles, the
// displays' mask} and 289 the status {valid, system status 0}.
#include "iosim_afcs.h"

#include <cmath>
#include <cstring>

#include "iohub_cnfg_unit_intf.h"
#include "iop_ap_intf.h"
#include "nav_intf.h"
#include "utl_bytes.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double G = 9.80665;
constexpr double BAM_TO_RAD = PI / 2147483648.0;   // the selected heading's 2^32 a turn
constexpr double MAX_INTERCEPT = 45.0 * PI / 180.0;
constexpr double MIN_SPD = 1.0;   // no turn is commanded below this speed

// Offsets in the annunciation record (the body from 4).
enum : uint32_t {
  AN_KIND = 0, AN_AP = 4, AN_YD = 5, AN_CPLD_SIDE = 6, AN_PITCH_MODE = 7, AN_PITCH_COLOUR = 8, AN_PITCH_ARM = 9,
  AN_ROLL_MODE = 11, AN_ROLL_COLOUR = 12, AN_SIDE = 14, AN_VERT_REF = 20, AN_PITCH_ARM_COLOUR = 28,
};
enum : uint32_t { CMD_PITCH = 4, CMD_ROLL = 8, STS_VALID = 0 };

double clampd(double v, double lim) { return v < -lim ? -lim : v > lim ? lim : v; }

double wrap_pi(double a) {
  a = std::fmod(a, 2 * PI);
  if (a > PI) a -= 2 * PI;
  if (a < -PI) a += 2 * PI;
  return a;
}

void put_cmd_ref(iosim_puts* p, const iosim_afcs* a, const iosim_fdm* f) {
  uint8_t r[IOP_AP_CMD_REF_SIZE] = {};
  utl_put_le32(r + CMD_PITCH, iosim_bam(iosim_fdm_pitch(f)));
  utl_put_le32(r + CMD_ROLL, iosim_bam(a->steering ? a->roll_cmd : f->phi));
  utl_put_le32(r + IOP_CMD_REF_MASK, IOSIM_AFCS_LRU_MASK);
  iosim_put_c(p, IOP_AP_PKT_CMD_REF1, r);
}

void hold_alt(iosim_afcs* a, double alt) {
  a->pitch_mode = IOSIM_AFCS_PITCH_ALT;
  a->alts_armed = false;
  a->alt_hold = alt;
}

// The vertical command of the step: VS captures the selected altitude within 50 ft, ALT takes out
// a difference from its altitude within 500 ft/min.
void guide_pitch(iosim_afcs* a, const iosim_fdm* f) {
  if (a->pitch_mode == IOSIM_AFCS_PITCH_VS && std::fabs(a->alt_tgt - f->alt) <= IOSIM_AFCS_CAPTURE)
    hold_alt(a, a->alt_tgt);
  if (a->pitch_mode == IOSIM_AFCS_PITCH_VS)
    a->vs_cmd = a->alt_tgt > f->alt ? IOSIM_AFCS_VS : -IOSIM_AFCS_VS;
  else
    a->vs_cmd = clampd((a->alt_hold - f->alt) / IOSIM_AFCS_ALT_TAU, IOSIM_AFCS_VS);
}

void guide_roll(iosim_afcs* a, const iosim_fdm* f) {
  a->roll_mode = a->sel.leg ? IOSIM_AFCS_ROLL_GPS : IOSIM_AFCS_ROLL_HDG;
  a->roll_cmd = a->sel.leg ? iosim_afcs_roll_leg(f, a->sel.dtk, a->sel.xtk) : iosim_afcs_roll_hdg(f, a->sel.hdg);
}

}  // namespace

extern "C" void iosim_afcs_start(iosim_afcs* a, uint32_t now) {
  *a = iosim_afcs{};
  a->look_ms = now - IOSIM_AFCS_LOOK_MS;
  a->sent_ms = now - IOSIM_AFCS_MS;
  a->alt_sel_seen = IOP_ALT_SEL_NONE;
}

extern "C" void iosim_afcs_engage(iosim_afcs* a, bool on, const iosim_fdm* f, uint32_t now) {
  if (on == a->engaged) return;
  a->engaged = on;
  if (on) {
    hold_alt(a, f->alt);
    a->roll_mode = IOSIM_AFCS_ROLL_HDG;
    a->roll_cmd = 0;
    a->vs_cmd = 0;
    a->alt_sel_seen = IOP_ALT_SEL_NONE;   // the selection at the engagement is a new one
    a->was_engaged = true;
  } else {
    a->disc_ms = now;
  }
}

extern "C" bool iosim_afcs_steers(const iosim_afcs* a, const uint8_t* fail) {
  return a->engaged && a->cnfgd && iosim_works(fail, IOSIM_FAIL_AFCS);
}

extern "C" void iosim_afcs_hold_here(iosim_afcs* a, const iosim_fdm* f) {
  if (a->pitch_mode == IOSIM_AFCS_PITCH_ALT) a->alt_hold = f->alt;
}

extern "C" void iosim_afcs_look(iosim_afcs* a, const iosim_afcs_sel* s, const iosim_fdm* f) {
  // Taking the aircraft over (again, after a failure or without its unit): ALT where it is, and
  // the selection taken as a new one.
  if (!a->steering) {
    hold_alt(a, f->alt);
    a->alt_sel_seen = IOP_ALT_SEL_NONE;
  }
  a->sel = *s;
  const float seen = s->alt_valid ? static_cast<float>(s->alt) : IOP_ALT_SEL_NONE;
  const bool changed = seen != a->alt_sel_seen;
  a->alt_sel_seen = seen;
  if (!s->alt_valid) {
    // The selection taken away: VS levels off where it is.
    if (a->pitch_mode == IOSIM_AFCS_PITCH_VS) hold_alt(a, f->alt);
    return;
  }
  // A new selection, or the one VS flies towards: more than 50 ft away it is flown to, within
  // 50 ft ALT holds it.
  if (a->pitch_mode == IOSIM_AFCS_PITCH_VS || changed) {
    a->alt_tgt = s->alt;
    if (std::fabs(s->alt - f->alt) > IOSIM_AFCS_CAPTURE) {
      a->pitch_mode = IOSIM_AFCS_PITCH_VS;
      a->alts_armed = true;
    } else {
      hold_alt(a, s->alt);
    }
  }
}

extern "C" void iosim_afcs_read_sel(iosim_afcs_sel* out, double mag_var) {
  *out = iosim_afcs_sel{};
  out->hdg = IOP_get_hdg_select() * BAM_TO_RAD + mag_var;
  const float alt = IOP_get_alt_select();
  out->alt_valid = alt != IOP_ALT_SEL_NONE;
  out->alt = alt;
  NAV_state_type st;
  NAV_get_state(&st);
  float dtk = 0, xtk = 0;
  // The true desired track (heading reference 1) and the cross-track of an active leg.
  if (st.validity == NAV_VALID && st.rte_state != 0 && NAV_get_angle(1, 1, &dtk) == 1 && NAV_get_dst(2, &xtk) &&
      std::isfinite(dtk) && std::isfinite(xtk)) {
    out->leg = true;
    out->dtk = dtk;
    out->xtk = xtk;
  }
}

extern "C" double iosim_afcs_std_bank(double tas) { return std::atan(std::fmax(tas, 0) * IOSIM_AFCS_STD_RATE / G); }

extern "C" double iosim_afcs_roll_hdg(const iosim_fdm* f, double hdg) {
  if (!(f->tas > MIN_SPD)) return 0;
  return clampd(wrap_pi(hdg - iosim_fdm_hdg(f)), iosim_afcs_std_bank(f->tas));
}

// The track wanted is the desired track turned towards the path by an intercept of
// atan(XTK / r), r the radius of a standard-rate turn at the ground speed, at most 45 degrees;
// the bank is one degree for each degree between the track wanted and the track flown.
extern "C" double iosim_afcs_roll_leg(const iosim_fdm* f, double dtk, double xtk) {
  const double gs = iosim_fdm_gs(f);
  if (!(f->tas > MIN_SPD) || !(gs > MIN_SPD)) return 0;
  const double r = gs / IOSIM_AFCS_STD_RATE;
  const double intercept = clampd(-std::atan(xtk / r), MAX_INTERCEPT);
  return clampd(wrap_pi(dtk + intercept - iosim_fdm_trk(f)), iosim_afcs_std_bank(f->tas));
}

extern "C" void iosim_afcs_fly(iosim_afcs* a, iosim_fdm* f, double dt) {
  guide_roll(a, f);
  guide_pitch(a, f);
  const double step = IOSIM_AFCS_ROLL_RATE * dt;
  const double bank = f->phi + clampd(a->roll_cmd - f->phi, step);
  iosim_fdm_step_banked(f, bank, f->tas, a->vs_cmd, dt);
}

extern "C" uint8_t iosim_afcs_ap_state(const iosim_afcs* a, uint32_t now) {
  if (a->engaged) return IOSIM_AFCS_AP_ON;
  const uint32_t since = now - a->disc_ms;
  if (!a->was_engaged || since >= IOSIM_AFCS_DISC_MS) return IOSIM_AFCS_AP_OFF;
  return (since / IOSIM_AFCS_FLASH_MS) % 2 == 0 ? IOSIM_AFCS_AP_DISC_ON : IOSIM_AFCS_AP_DISC_OFF;
}

extern "C" void iosim_afcs_annunc(const iosim_afcs* a, uint32_t now, uint8_t out[36]) {
  memset(out, 0, IOP_AP_ANNUNC_SIZE);
  out[AN_KIND] = IOP_AP_KIND_A;
  out[AN_AP] = iosim_afcs_ap_state(a, now);
  out[AN_CPLD_SIDE] = IOSIM_AFCS_SIDE;
  out[AN_SIDE] = IOSIM_AFCS_SIDE;
  if (!a->engaged) return;
  const bool alt = a->pitch_mode != IOSIM_AFCS_PITCH_VS;
  out[AN_PITCH_MODE] = alt ? IOSIM_AFCS_PITCH_ALT : IOSIM_AFCS_PITCH_VS;
  out[AN_PITCH_COLOUR] = IOSIM_AFCS_COLOUR_ACTIVE;
  out[AN_ROLL_MODE] = a->roll_mode == IOSIM_AFCS_ROLL_GPS ? IOSIM_AFCS_ROLL_GPS : IOSIM_AFCS_ROLL_HDG;
  out[AN_ROLL_COLOUR] = IOSIM_AFCS_COLOUR_ACTIVE;
  if (a->alts_armed && !alt) {
    out[AN_PITCH_ARM] = IOSIM_AFCS_ARM_ALTS;
    out[AN_PITCH_ARM_COLOUR] = IOSIM_AFCS_COLOUR_ARMED;
  }
  const float ref = static_cast<float>(alt ? a->alt_hold : a->vs_cmd);
  memcpy(out + AN_VERT_REF, &ref, sizeof ref);
}

extern "C" void iosim_put_afcs(iosim_puts* p, iosim_afcs* a, const iosim_fdm* f, const uint8_t* fail, uint32_t now) {
  if (now - a->look_ms >= IOSIM_AFCS_LOOK_MS) {
    a->look_ms = now;
    a->cnfgd = iohub_cnfg_is_unit_type_cnctd(IOSIM_AFCS_UNIT_TYPE);
  }
  if (now - a->sent_ms < IOSIM_AFCS_MS) return;
  a->sent_ms = now;
  if (!a->cnfgd || !iosim_works(fail, IOSIM_FAIL_AFCS)) return;
  const uint8_t side = IOSIM_AFCS_SIDE;
  iosim_put_c(p, IOP_AP_PKT_CPLD_SIDE, &side);
  uint8_t an[IOP_AP_ANNUNC_SIZE];
  iosim_afcs_annunc(a, now, an);
  iosim_put_c(p, IOP_AP_PKT_ANNUNC1, an);
  put_cmd_ref(p, a, f);
  uint8_t sts[IOP_AP_STATUS_SIZE] = {};
  sts[STS_VALID] = 1;
  iosim_put_c(p, IOP_AP_PKT_STATUS0, sts);
}
