// The flight controls of the simulated aircraft. A key held drives its control to the full
// deflection in 0.5 s and, let go, back to the centre in 0.25 s; Ctrl-Up and Ctrl-Down move the
// throttle 25 % a second, and it stays where it is left. An axis bound to a present device
// overrides the keys of its control.
#include "iosim_ctrl.h"

#include <cmath>

namespace {

constexpr double KEY_ON_RATE = 1 / 0.5;
constexpr double KEY_OFF_RATE = 1 / 0.25;
constexpr double THR_RATE = 0.25;
constexpr double DEAD_ZONE = 0.03;
constexpr double AXIS_MID = 32767;
constexpr double AXIS_HALF = 32768;
constexpr double AXIS_FULL = 65535;

enum : uint8_t { AXIS_AIL = 0, AXIS_ELEV = 1, AXIS_RUD = 2, AXIS_THR = 3 };

double clampd(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

// Moves a key's control toward its target: full one way or the other while held, else centre.
double key_move(double at, bool minus, bool plus, double dt) {
  const double target = minus == plus ? 0.0 : minus ? -1.0 : 1.0;
  const double rate = target == 0.0 ? KEY_OFF_RATE : KEY_ON_RATE;
  const double step = rate * dt;
  if (at < target) return std::fmin(at + step, target);
  return std::fmax(at - step, target);
}

double mean(double a, double b) { return 0.5 * (a + b); }

bool bound(const sim_ctrls_blk* b, uint8_t axis) { return b && (b->bound >> axis & 1); }

}  // namespace

extern "C" double iosim_ctrl_axis(double v, bool inv, bool throttle) {
  v = clampd(v, 0, AXIS_FULL);
  if (inv) v = AXIS_FULL - v;
  if (throttle) return v / AXIS_FULL;
  const double c = clampd((v - AXIS_MID) / AXIS_HALF, -1, 1);
  return std::fabs(c) < DEAD_ZONE ? 0 : c;
}

extern "C" void iosim_ctrl_reset(iosim_ctrl_state* s, double trim_thr) {
  *s = iosim_ctrl_state{};
  s->thr = clampd(trim_thr, 0, 1);
}

extern "C" void iosim_ctrl_update(iosim_ctrl_state* s, const sim_ctrls_blk* blk, double dt, iosim_ctrls* out) {
  const uint16_t keys = blk && blk->use_kbd ? blk->keys : 0;
  // The keys' controls act over the step with their mean position, so a ramp is flown exactly.
  const iosim_ctrl_state was = *s;
  s->key_ail = key_move(s->key_ail, keys & SIM_KEY_AIL_LEFT, keys & SIM_KEY_AIL_RIGHT, dt);
  s->key_elev = key_move(s->key_elev, keys & SIM_KEY_ELEV_DOWN, keys & SIM_KEY_ELEV_UP, dt);
  s->key_rud = key_move(s->key_rud, keys & SIM_KEY_RUD_LEFT, keys & SIM_KEY_RUD_RIGHT, dt);
  if (keys & SIM_KEY_THR_UP) s->thr = clampd(s->thr + THR_RATE * dt, 0, 1);
  if (keys & SIM_KEY_THR_DOWN) s->thr = clampd(s->thr - THR_RATE * dt, 0, 1);
  out->ail = bound(blk, AXIS_AIL) ? iosim_ctrl_axis(blk->axes[AXIS_AIL], false, false) : mean(was.key_ail, s->key_ail);
  out->elev =
      bound(blk, AXIS_ELEV) ? iosim_ctrl_axis(blk->axes[AXIS_ELEV], false, false) : mean(was.key_elev, s->key_elev);
  out->rud = bound(blk, AXIS_RUD) ? iosim_ctrl_axis(blk->axes[AXIS_RUD], false, false) : mean(was.key_rud, s->key_rud);
  out->thr = bound(blk, AXIS_THR) ? iosim_ctrl_axis(blk->axes[AXIS_THR], false, true) : mean(was.thr, s->thr);
}
