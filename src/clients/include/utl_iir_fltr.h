// Seeding of the kernel's first-order fixed-point filter (utl_iir_fltr_step) from a time
// constant and the step interval.
#pragma once
#include <cstdint>

#include "utl.h"

extern "C" {
// Stores the initial state (truncated toward zero, saturated to the state's range) and the
// coefficient 1 - exp(-dt / tau) as a fraction of 2^32, truncated; a coefficient outside 0..1
// (a negative tau or dt) or not a number is held to 0 or to the largest fraction.
void utl_iir_fltr_init(utl_iir_fltr_type* fltr, float state, float tau, float dt);
}
