// Parallel-track checks along the active route: whether an offset can be flown on a leg and
// around its turn to the next leg, the offset turn point, and the course-deviation test between
// two offset turn points (nav_ptk.cpp). Legs are those of the navigation region's leg table.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint8_t {
  NAV_PTK_OK = 0,        // feasible
  NAV_PTK_LIMIT = 1,     // beyond the limit leg
  NAV_PTK_NOT = 2,       // not feasible
  NAV_PTK_NA = 3,        // not applicable
};

#define NAV_PTK_MAX_TURN 2.0943952f     // 120 degrees
#define NAV_PTK_MAX_CRS_DEV 0.17453292f // 10 degrees

// The turn from a leg to its successor as the parallel-track check measured it.
struct nav_turn_rec {
  float turn;        // turn angle (rad, positive right)
  float leg_len;     // leg length (m)
  float antcp;       // anticipation distance (m)
  float next_crs;    // initial course of the next leg
  float final_crs;   // final course of the leg
  uint8_t next;      // 1 when the next leg was measured
  uint8_t pad[3];
};
static_assert(sizeof(nav_turn_rec) == 24 && offsetof(nav_turn_rec, next) == 20);

extern "C" {
// True for leg types 6 (DF), 14 (IF) and 17 (TF).
bool rte_leg_is_fix_term(uint8_t type);
// Parallel-track feasibility of leg leg with offset (m): NAV_PTK_*.
uint8_t nav_ptk_leg_chk(uint8_t leg, float offset, nav_turn_rec* turn);
// The check over a leg and its successor under semaphore 40; NAV_PTK_NOT without navigation data.
uint8_t nav_ptk_chk(uint8_t leg, float offset);
// The turn point pos moved by the region's parallel offset.
void nav_turn_ptk_posn(const nav_turn_rec* turn, const float* pos, float* out);
// True when the final course from p to q differs from crs by more than 10 degrees.
bool nav_crs_dev_gt_10(const float* p, const float* q, float crs);
}
