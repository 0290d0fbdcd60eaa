// The navigation external data: the digest of the active flight plan (route 0) that the database
// manager keeps in "/shr_mem/nav_ext_intf.shr" under semaphore 39 for the navigation task: the
// plan's ends, procedures and approach with its service levels and runway elevations, and one
// 80-byte record per leg with its waypoint, positions, course, distance, altitude constraint and
// the geometry of its leg type; and the builder that rewrites it from the route store
// (nav_ext_intf.cpp).
#pragma once
#include <cstdint>

#include "adb_appr.h"

#define NAV_EXT_INTF_PATH "/shr_mem/nav_ext_intf.shr"
#define NAV_EXT_NO_VALUE 9.9e24f        // the region's invalid float
#define NAV_EXT_NO_ANGLE 6.2831855f     // course not computed
#define NAV_EXT_30NM 55559.67f          // intercept distance of the legs that have none of their own
#define NAV_EXT_FA_EXT 9259.945f        // an FA course that meets nothing ends 5 NM out

enum : uint32_t {
  NAV_EXT_INTF_SIZE = 8160,
  NAV_EXT_SMPHR = 39,
  NAV_EXT_SMPHR_MS = 60000,
  NAV_EXT_LEG_MAX = 100,
  NAV_EXT_LEG_SIZE = 80,
  NAV_EXT_APPR_TBL_SIZE = 48,

  // Header (offsets 0..19 belong to the database manager).
  NAV_EXT_APPR_F3 = 20,        // byte: approach summary byte 8
  NAV_EXT_NO_VERT = 21,        // byte: approach of some kind without a vertical service level
  NAV_EXT_KIND_246 = 22,       // byte: approach kind 2, 4 or 6
  NAV_EXT_LOCKED = 23,         // byte: a leg names the locked waypoint
  NAV_EXT_DONE = 24,           // byte: 1 once the build has ended
  NAV_EXT_NO_TRANS = 25,       // byte: approach loaded without a transition (vectors)
  NAV_EXT_APPR_IDX = 26,       // byte: approach index of route 0, 255 none
  NAV_EXT_VERT_FLAGS = 27,     // byte: vertical-guidance flags of the service-level lookup
  NAV_EXT_LVLS = 28,           // 4 bytes: the summary's service levels, 15 none
  NAV_EXT_VERT_CLS_OWN = 32,   // byte: vertical class of the approach's own level
  NAV_EXT_VERT_CLS_MAX = 33,   // byte: vertical class of the summary's highest level
  NAV_EXT_APPR_LEG = 34,       // byte: first leg of the approach part (kind 2 or 8)
  NAV_EXT_FLAG1_LEG = 35,      // byte: first leg of the approach (slot flag 0x01)
  NAV_EXT_RNWY_TRANS_LEG = 36, // byte: the leg after the departure's runway transition
  NAV_EXT_FLAG2_LEG = 37,      // byte: first departure leg (slot flag 0x02)
  NAV_EXT_FLAG4_LEG = 38,      // byte: first arrival leg (slot flag 0x04)
  NAV_EXT_FINAL_LEG = 39,      // byte: first final leg (kind 1 or 8) of the approach
  NAV_EXT_LAST_FLAG2_LEG = 40, // byte: last departure leg
  NAV_EXT_MAP_LEG = 41,        // byte: missed approach point leg
  NAV_EXT_LEG_CNT = 42,        // byte
  NAV_EXT_LEG_CNT2 = 43,       // byte: its copy
  NAV_EXT_APPR_TRANS = 44,     // byte: the route's approach transition byte, 254 without approach
  NAV_EXT_LVL_VALS = 45,       // 4 bytes: the values paired with the levels, 63 none
  NAV_EXT_NAV_FREQ = 52,       // u32: kHz of the approach's navaid, 0xFFFF none
  NAV_EXT_APPR_APT = 56,       // u32
  NAV_EXT_DEST_APT = 60,       // u32: destination when an airport
  NAV_EXT_ORIG_APT = 64,       // u32: origin when an airport
  NAV_EXT_DPRT_APT = 68,       // u32
  NAV_EXT_ARVL_APT = 72,       // u32
  NAV_EXT_APPR_ELEV = 76,      // f32 (m)
  NAV_EXT_RNWY_HGT = 80,       // f32 (m): second elevation value of the destination runway end
  NAV_EXT_RNWY_ELEV = 84,      // f32 (m): threshold elevation of the destination runway
  NAV_EXT_APPR_VPA = 88,       // f32: the summary's vertical path angle word
  NAV_EXT_RNWY_CRS = 92,       // f32: true course along the departure runway, 2 pi unknown
  NAV_EXT_DEST_POSN = 96,      // 2 f32 (rad)
  NAV_EXT_ORIG_POSN = 104,     // 2 f32 (rad)
  NAV_EXT_LEGS = 112,
  NAV_EXT_APPR_TBL = 8112,

  // Leg record.
  NAV_EXT_L_ALT_CLS = 0,       // byte: altitude-constraint class
  NAV_EXT_L_ALT_CODE = 1,      // byte: constraint code
  NAV_EXT_L_IS_APT = 2,        // byte
  NAV_EXT_L_IS_RNWY = 3,       // byte
  NAV_EXT_L_O0 = 4,            // byte: route leg byte 3
  NAV_EXT_L_FLAG08 = 5,        // byte: bit 3 of the route leg's flags
  NAV_EXT_L_SLOT3 = 6,         // byte: the stored route's slot byte 3
  NAV_EXT_L_NAV_FLAG = 7,      // byte: the waypoint's per-class flag
  NAV_EXT_L_NAME = 8,          // 12 bytes
  NAV_EXT_L_CRS_GIVEN = 20,    // byte: 1 when the variation of offset 26 was given, 0 computed
  NAV_EXT_L_TYPE = 21,         // byte: route leg type
  NAV_EXT_L_PTK = 22,          // byte: 0
  NAV_EXT_L_TURN = 23,         // byte: 1 left, 2 right, 0
  NAV_EXT_L_DTK = 24,          // i16: desired course, 0.01 degree; 0x7FFF unknown
  NAV_EXT_L_HDG_CRS = 26,      // i16: course correction for the heading reference, 0.01 degree
  NAV_EXT_L_VAR = 28,          // i16: magnetic variation at the waypoint, 0.01 degree
  NAV_EXT_L_ELEV = 32,         // f32: airport elevation (m), 9.9e24 for other waypoints
  NAV_EXT_L_DIST = 36,         // f32: leg distance (m)
  NAV_EXT_L_ALT = 40,          // f32: constraint altitude (m)
  NAV_EXT_L_WPT = 44,          // u32
  NAV_EXT_L_START = 48,        // 2 f32 (rad)
  NAV_EXT_L_END = 56,          // 2 f32 (rad)
  NAV_EXT_L_G64 = 64,          // f32: course, radius, ...
  NAV_EXT_L_G68 = 68,          // f32 or a position at 68..75
  NAV_EXT_L_G72 = 72,          // f32 or a position at 72..79
  NAV_EXT_DTK_NONE = 0x7FFF,
};
static_assert(NAV_EXT_LEGS + NAV_EXT_LEG_MAX * NAV_EXT_LEG_SIZE == NAV_EXT_APPR_TBL);
static_assert(NAV_EXT_APPR_TBL + NAV_EXT_APPR_TBL_SIZE == NAV_EXT_INTF_SIZE);
static_assert(NAV_EXT_L_G72 + 8 == NAV_EXT_LEG_SIZE);

extern "C" {
// Rebuilds the region's content from route 0 (nothing when the region is not there).
void nav_ext_build(void);
// The constraint and the per-type geometry of leg record out (80 bytes) of route leg j (48 bytes)
// with its neighbours (the empty leg of type 24 where there is none); apt is the airport of the
// procedure the leg belongs to.
void nav_ext_leg_geom(const adb_appr_info* appr, const uint8_t* leg, uint8_t* out, uint8_t j, uint32_t apt,
                      const uint8_t* prev, const uint8_t* next);
// The intercept distance (m) of a leg whose record holds its start (and for an FD leg its arc
// centre at 72): FC its distance, FD to the DME circle (0 when the course misses it), FA to where
// its course meets the next leg's path, others 30 NM.
float nav_ext_leg_dist(const uint8_t* leg, const uint8_t* rec, const uint8_t* next);
// The vertical class of service level s of an approach of kind k.
uint8_t nav_ext_vert_class(uint8_t s, uint8_t k);

// The region as this library maps it (read and write), the region as its readers see it once
// published (read-only), and forgetting both mappings.
bool nav_ext_intf_is_attached(void);
uint8_t* nav_ext_intf_data(void);
const uint8_t* nav_ext_intf_read(void);
void nav_ext_intf_reset_mapping(void);
}
