// The airports that the procedure pages offer for a route, and the position and magnetic
// variation helpers of the route edits (proc_sel.cpp).
#pragma once
#include <cstdint>

extern "C" {
// 0x3FFFF when there is none.
uint32_t proc_sel_appr_apt(uint8_t route);
uint32_t proc_sel_arvl_apt(uint8_t route);
uint32_t proc_sel_dprt_apt(uint8_t route);

// The present position for 0x3FFFF, else the waypoint's position (radians).
void wpt_get_posn_or_pp(uint32_t id, double* out);
void wpt_get_posn_f(uint32_t id, float* out);
// The position of the fix of leg j of the route (radians).
void udb_rte_get_leg_posn_f(uint8_t route, uint8_t j, float* out);
uint8_t udb_rte_leg_cnt(uint8_t route);
float wpt_get_mag_var(uint32_t id);
bool posn_get_mag_var(const float* posn, float* out);
}
