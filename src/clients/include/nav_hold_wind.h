// Wind-corrected speeds of a holding pattern: from a wind record, from the ground-speed sector
// table, and the wind estimated from that table (nav_hold_wind.cpp). The sector table exists once
// per process; only the navigation task fills it, so elsewhere it holds no samples.
#pragma once
#include <cstddef>
#include <cstdint>

#include "nav_air_data.h"   // nav_wind: the wind record, the form of the navigation region's at 32812

enum : uint32_t {
  NAV_GS_SCTR_CNT = 36,   // sector j covers track angles from (j - 18) * 10 degrees
  // Speeds of a holding pattern.
  NAV_HOLD_SPD_IN = 0,
  NAV_HOLD_SPD_OUT = 1,
  NAV_HOLD_SPD_TURN1 = 2,
  NAV_HOLD_SPD_TURN2 = 3,
  NAV_HOLD_SPD_CNT = 4,
};

#define NAV_GS_SCTR_WIDTH 0.17453292f   // 10 degrees
#define NAV_HOLD_MIN_TAS 15.433242f     // 30 kt

struct nav_gs_sctr {
  float mean;       // mean ground speed (m/s)
  int32_t samples;
};
struct nav_gs_sctr_tbl {
  nav_gs_sctr sctr[NAV_GS_SCTR_CNT];
  uint8_t disabled;
  uint8_t pad[3];
};
static_assert(sizeof(nav_gs_sctr_tbl) == 292);

extern "C" {
// The process's ground-speed sector table (empty with the disable flag set at start).
extern nav_gs_sctr_tbl nav_gs_sctrs;
// The sector of an angle in -pi..pi, kept within 0..35.
uint8_t nav_gs_sctr_of(float angle);
// Speeds {inbound, outbound, turn 1, turn 2} from a wind record for a hold on course crs.
void nav_hold_wind_spds(float* spds, const nav_wind* wind, float crs, uint8_t turn);
// The wind estimated from the sector table; false when no sector triple holds samples.
bool nav_wind_from_sctrs(nav_wind* out);
// Speeds from the sector table; false (spds untouched) when it has no data for the course.
bool nav_hold_sctr_spds(float* spds, float crs, uint8_t turn);
// The largest mean among the 18 sectors start, start + step, ... that hold samples; false when 0.
bool nav_gs_sctr_max(uint8_t start, int8_t step, float* out);
// Along- and cross-track wind components from sectors j, j + 9 and j + 18; false when any of
// the three holds no samples.
bool nav_wind_pair_comp(uint8_t j, float* along, float* cross);
}
