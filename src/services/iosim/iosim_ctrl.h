// The flight controls of the simulated aircraft: the host's joystick axes where one is bound,
// else the keys held with Ctrl (when the keyboard is in use), else the trim.
#pragma once
#include <cstdint>

#include "iosim_fdm.h"
#include "sim_host.h"

struct iosim_ctrl_state {
  double key_ail, key_elev, key_rud;   // the keys' positions, -1..1
  double thr;                          // the throttle the keys hold, 0..1
};

extern "C" {
// An axis value 0..65535 as a control: -1..1 about the centre with a small dead zone, or 0..1
// for the throttle; inv reverses it.
double iosim_ctrl_axis(double v, bool inv, bool throttle);
// Starts with the controls centred and the throttle at the trim.
void iosim_ctrl_reset(iosim_ctrl_state* s, double trim_thr);
// The controls after dt seconds, from the host's record (null: none had, the keys let go).
void iosim_ctrl_update(iosim_ctrl_state* s, const sim_ctrls_blk* blk, double dt, iosim_ctrls* out);
}
