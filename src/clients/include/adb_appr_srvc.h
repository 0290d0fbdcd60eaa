// The service levels of an approach as the route client offers them: the highest level of the
// approach summary, checked against the position task's prediction and the approach's SBAS final
// approach segment record (adb_appr_srvc.cpp). Level 15 is none.
#pragma once
#include <cstdint>

#include "adb_appr.h"

// The levels part of an approach record: whether it has service levels, the byte that restricts
// them when the caller asks for it, and up to four levels ended early by 15.
struct adb_appr_lvl_rec {
  uint8_t has_lvls;   // 0: none
  uint8_t restrict_;  // nonzero: only levels 0 and 1 count (with the restrict flag)
  uint8_t lvl[4];
};

extern "C" {
// The highest service level of the record, 15 when it has none: the level bytes in order, at
// most four, up to a 15; under a restriction (restrict flag and restricting byte) only levels 0
// and 1 count.
uint8_t adb_appr_max_srvc_lvl_rec(const adb_appr_lvl_rec* rec, uint8_t restrict_flag);
// The same over the approach summary: its four level slots, which are levels when present. No
// Part places a restricting byte in the 32-byte summary (all its bytes are other fields or
// padding), so the summary is never restricted and the flag changes nothing here.
uint8_t adb_appr_max_srvc_lvl(const adb_appr_info* appr, uint8_t restrict_flag);
// Whether a decoded final approach segment block names the airport and the runway of the approach
// (the approach name's characters 2 to 4, counted from 0: "RN18L" is runway 18L).
bool adb_appr_fas_matches(const adb_fas_blk* fas, uint32_t apt, const adb_appr_info* appr);
// The level to fly, the level available and the level to fall back to of approach j of the
// airport; all three 15 when the approach has no levels.
void adb_appr_get_srvc_lvls(uint32_t apt, uint32_t j, uint8_t* lvl, uint8_t* lvl_avail, uint8_t* lvl_fallback);
}
