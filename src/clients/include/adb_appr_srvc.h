// The service levels of an approach as the route client offers them: the highest level of the
// approach summary, checked against the position task's prediction and the approach's SBAS final
// approach segment record (adb_appr_srvc.cpp). Level 15 is none.
#pragma once
#include <cstdint>

#include "adb_appr.h"

extern "C" {
// The highest service level of the summary's four slots (up to the first 15), 15 when none. With
// the restriction flag, a restricting byte of the approach record would admit only levels 0 and 1;
// the approach summary carries no such byte (its 32 bytes are all other fields or padding), so the
// flag changes nothing: reading the flag alone as the restriction would hide levels 2 and 3 from
// adb_appr_get_srvc_lvls, which passes it set.
uint8_t adb_appr_max_srvc_lvl(const adb_appr_info* appr, uint8_t restrict_flag);
// Whether a decoded final approach segment block names the airport and the runway of the approach
// (the approach name's characters 2 to 4, counted from 0: "RN18L" is runway 18L).
bool adb_appr_fas_matches(const adb_fas_blk* fas, uint32_t apt, const adb_appr_info* appr);
// The level to fly, the level available and the level to fall back to of approach j of the
// airport; all three 15 when the approach has no levels.
void adb_appr_get_srvc_lvls(uint32_t apt, uint32_t j, uint8_t* lvl, uint8_t* lvl_avail, uint8_t* lvl_fallback);
}
