// The speed references of the airframe's speed bugs as the 3D airspeed tape reads them: the
// pilot's enable byte and value of each reference, and the overspeed-alert limits.
#pragma once
#include <cstdint>

extern "C" {
// The enable byte of reference bug i (registry tag 2071 + i, 0 written when missing); 0 for an
// index past the 30 bugs.
uint8_t sys_ref_bug_is_on(uint32_t i);
// The reference speed of bug i in metres per second: its default or the pilot's value (tag
// 9016 + i); "Vy" takes the "Vy_GEAR_UP" record's while the gear is up. 9.9e24 past the 30 bugs.
float sys_ref_bug_get_spd(uint32_t i);
// Reads the overspeed alerts' count (tag 6350, at most 20) and speeds (tag 6351).
void sys_ovrspd_alrt_load(void);
// The speed in knots lowered to each overspeed-alert speed whose alert "_ovrspd_alrt_<n>" is raised.
float sys_ovrspd_alrt_lmt(float kt);
}
