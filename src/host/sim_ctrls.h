// The flight controls that the host hands to the aircraft simulation of demo mode: the eight
// keys held with Ctrl and the joystick axes of the mapping file, polled every 20 ms, with the
// host's UTC clock, in the record that SIM_get_controls copies.
#pragma once
#include <cstdint>

#include "sim_host.h"

// Ctrl-held key (a virtual key code) down or up; false when the key is not a control's.
bool sim_ctrls_key(uint32_t vk, bool down);
// Lets go of every key.
void sim_ctrls_release_all();
// At a boot in demo mode: reads the mapping file and opens the controllers it binds (again at
// every boot); outside demo mode the record holds no axis and no key.
void sim_ctrls_start(bool demo);
// One poll of the bound axes and the clock (every 20 ms from the window's timer).
void sim_ctrls_poll();
// Closes the controllers.
void sim_ctrls_stop();
// A copy of the record as the window wrote it last (for the host's tests).
sim_ctrls_blk sim_ctrls_now();
