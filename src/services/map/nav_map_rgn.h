// The navigation-region readers that only the map task uses: the heading-reference correction in
// semicircles, the terrain-awareness mode byte, the active route's header block, the navigation
// task's current turn, and the procedure-turn and holding patterns of a route leg as map paths.
#pragma once
#include <cstdint>

#include "mpm_sty.h"

enum : uint32_t {
  NAV_MAP_BLK108_SIZE = 108,
  NAV_MAP_PAT_PT_MAX = 4,      // elements of a procedure-turn pattern
  NAV_MAP_PAT_ENTRY_MAX = 3,   // entry elements of a holding pattern
  NAV_MAP_PAT_HOLD_MAX = 4,    // hold elements of a holding pattern
};

// One element of a map path: an arc (kind 0, direction 2 clockwise) or a line (kind 1) from start
// to end; centre and radius only for arcs. Points are {latitude, longitude} in semicircles.
struct nav_map_pat_elem {
  uint8_t kind;
  uint8_t dir;
  uint8_t pad[2];
  int32_t start[2];
  int32_t centre[2];
  int32_t end[2];
  int32_t radius;   // semicircles
};
static_assert(sizeof(nav_map_pat_elem) == 32);

struct nav_map_pt_pattern {
  uint16_t mode;
  uint16_t mode_kind;
  uint16_t count;
  nav_map_pat_elem elem[NAV_MAP_PAT_PT_MAX];
};

struct nav_map_hold_pattern {
  uint16_t entry_count;
  uint16_t hold_count;
  nav_map_pat_elem entry[NAV_MAP_PAT_ENTRY_MAX];
  nav_map_pat_elem hold[NAV_MAP_PAT_HOLD_MAX];
};

extern "C" {
int32_t NAV_corr_scir(void);
uint8_t nav_intf_get_mode_byte(void);
void nav_intf_get_blk108(uint8_t out[NAV_MAP_BLK108_SIZE]);
// The current turn as a geographic arc record (points {x latitude, y longitude}, radius in
// semicircles); false when the region is stale or there is no turn.
bool nav_intf_get_turn(mpm_arc* turn);
// The fix that ends the procedure turn of leg b: its waypoint id and position, or the default id
// with leg b's position. Reads the region as it is: the caller holds semaphore 40.
uint32_t nav_intf_pt_leg(uint32_t dflt_id, uint8_t leg_b, int32_t posn[2]);
// Map element from an 84-byte navigation pattern element.
void nav_intf_leg_to_map(nav_map_pat_elem* out, const uint8_t* nav_elem);
bool nav_intf_get_pt_pattern(float speed, uint32_t wpt_id, uint8_t leg_b, nav_map_pt_pattern* out);
bool nav_intf_get_hold_pattern(float speed, float* outbound, uint8_t leg_b, nav_map_hold_pattern* out);
// The holding pattern of a 48-byte hold leg and the procedure turn of a 48-byte turn leg (fix,
// exit fix ref_fix at posn, radians) computed from the leg at the speed (m/s), without wind; the
// hold's elements only, no entry. False when the leg's fix has no position.
bool nav_calc_hold(float speed, const uint8_t* leg, nav_map_hold_pattern* out);
bool nav_calc_pt(float speed, uint32_t fix, uint32_t ref_fix, const double* posn, const uint8_t* leg,
                 nav_map_pt_pattern* out);
}
