// What the kernel services that the test pages' tests stand in for kept.
#pragma once
#include <cstdint>
#include <vector>

#include "hwm_arnc_pvg.h"

// The last ARINC 429 open record and the channels closed since the test cleared them.
extern HWM_arnc_open_type g_arnc_rec;
extern std::vector<uint32_t> g_arnc_closed;
