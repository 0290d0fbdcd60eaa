// The nearest lists of the proximity region and the stations the two NAV receivers are tuned to:
// grid walks of the aviation database around a centre, ranked by the east-west-scaled squared
// distance in 16-bit angle units, into bounded sorted lists.
#pragma once
#include <cstdint>

enum : uint32_t {
  PRX_KIND_APT = 0,
  PRX_KIND_INT = 1,
  PRX_KIND_NDB = 2,
  PRX_KIND_VOR = 3,
  PRX_KIND_USER = 4,
  PRX_KIND_VOR_ALL = 10,       // one-shot searches: VORs skipping only class 6
  PRX_FIND_MAX = 25,
  PRX_SITES_MAX = 7,
  PRX_BOUND_MAX = 366868,      // 606 squared (about 200 NM)
};

#define PRX_FIND_ALL_M 370380.96875f

extern "C" {
// Rebuilds nearest list k (0..5) around the region's position; lists 3 and 5 also match the
// pending tuned-navaid records.
void prx_nrst_build_list(uint32_t k);
// Rebuilds the list of the nearest sites of the second communication-site table.
void prx_nrst_build_comm_list(void);
// Rebuilds the nearest sites of the control centres whose areas hold the present position (the
// sites of the first site table inside each centre's boundary), 7 at most.
void prx_nrst_build_acc_list(void);
// Re-sorts that list by distance from the region's position.
void prx_nrst_sort_acc_list(void);
// One-shot search of a kind around a position (radians) within a radius (metres): up to 25 ids,
// nearest first. Kind 0 takes airports of at least the size class `crit`.
uint32_t prx_find_nrst(uint32_t kind, float lat, float lon, float radius_m, uint8_t crit, uint32_t* ids25);
// The nearest VOR to a waypoint; 0x3FFFF when none.
uint32_t prx_find_nrst_vor(uint32_t wpt);
// The matching trigger of every tick: a pending record searches list 3 (VOR frequencies) or
// list 5 (localizer frequencies). skip: the list the tick has just rebuilt (-1 none).
void prx_navaid_match_pending(int32_t skip);
// The loaded approach's use of the tuned VORs, every tick.
void prx_navaid_appr_check(void);
// Re-sorts the six lists by distance from the position; with sites also the site list.
void prx_nrst_sort_all(bool sites);
// The 16-bit angle of a position in radians (truncated toward zero).
int32_t prx_angle16(float rad);
}
