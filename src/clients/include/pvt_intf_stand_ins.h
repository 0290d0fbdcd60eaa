// The two readers of the position/velocity/time client that the on-ground decision uses, until
// that client is part of this library (pvt_intf_stand_ins.cpp).
#pragma once
#include <cstdint>

extern "C" {
// The fix state as a byte; 1 (no solution) when the region is not there or the value is 8 or more.
uint8_t pvt_intf_get_fix(void);
// Motion valid, ground speed valid, fix state 2 or more and ground speed above 30 kt.
bool pvt_intf_is_gs_abv_30kt(void);
void pvt_intf_stand_ins_reset_mapping(void);
}
