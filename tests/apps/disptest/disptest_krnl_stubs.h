// What the kernel services that the test pages' tests stand in for kept.
#pragma once
#include <cstdint>
#include <vector>

#include "hwm_arnc_pvg.h"

// The last ARINC 429 open record and the channels closed since the test cleared them.
extern HWM_arnc_open_type g_arnc_rec;
extern std::vector<uint32_t> g_arnc_closed;
// The selectors FIL_test_ws was run with since the test cleared them.
extern std::vector<uint32_t> g_fil_test_runs;
// HWM_pvg_key_pressed answers false this many times, then true (never, while 0xFFFFFFFF).
extern uint32_t g_key_pressed_after;
