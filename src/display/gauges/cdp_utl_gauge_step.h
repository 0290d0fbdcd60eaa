// The readout steadying that only the piston engine indication build carries.
#pragma once
#include "cdp_utl_gauge.h"

extern "C" {
// The gauge's own step (flag 0x8000) or its quantity's; an unknown quantity is a fatal fault.
float cdp_utl_gauge_get_step(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r);
// The new readout rounded in display units to the step, 40 % of a step towards the previous one.
float cdp_utl_gauge_round_rdout(float value, float previous, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r);
}
