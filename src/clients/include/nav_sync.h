// The navigation synchronisation record (`sync_state`, 5492 bytes): the navigation task's state as
// a display reads it, changes a few fields of and hands back through the crossfill block of
// registry tag 9004 and request 0x8009; its edits (leg activation, direct-to, parallel track,
// vertical-navigation requests), each one write-back sequence under semaphore 41; and the simple
// requests to the navigation task (nav_sync.cpp).
#pragma once
#include <cstdint>

enum : uint32_t {
  NAV_SYNC_SIZE = 5492,
  // Fields of the record (little-endian).
  NAV_SYNC_ACTV_LEG = 0,       // byte: active leg, 255 none
  NAV_SYNC_B819 = 1,
  NAV_SYNC_B803 = 2,
  NAV_SYNC_RTE_STATE = 3,      // byte 0..3
  NAV_SYNC_MODE = 5,           // byte: 1 OBS
  NAV_SYNC_SUSP = 6,           // byte: suspend mode
  NAV_SYNC_B816 = 8,
  NAV_SYNC_CHG = 9,            // byte: change counter
  NAV_SYNC_B801 = 10,
  NAV_SYNC_B828 = 11,
  NAV_SYNC_WPT = 12,           // u32: active waypoint id
  NAV_SYNC_DTO_F = 16,         // f32
  NAV_SYNC_CRS = 20,           // f32: OBS course, 2 pi when not in OBS
  NAV_SYNC_VAR = 24,           // f32: magnetic variation
  NAV_SYNC_POSN = 28,          // 4 x f32: two position pairs (the second at 36, 40)
  NAV_SYNC_POSN2 = 36,
  NAV_SYNC_IDENT = 44,         // char[12]
  NAV_SYNC_IDENT_SIZE = 12,
  NAV_SYNC_VNAV_B = 56,        // bytes 56..66: vertical-navigation request fields
  NAV_SYNC_VNAV_B_CNT = 11,
  NAV_SYNC_VNAV_CHG = 64,      // byte: vertical-navigation change flag
  NAV_SYNC_VNAV_F = 68,        // f32 x 6 at 68..88: vertical-navigation request values
  NAV_SYNC_VNAV_F_CNT = 6,
  NAV_SYNC_VNAV_PTS = 92,      // the point list
  NAV_SYNC_PTK_ENBL = 4812,    // byte
  NAV_SYNC_PTK_OFST = 4816,    // f32 metres
  NAV_SYNC_BLK = 4820,         // copy of the region's bytes 1404..2075
  NAV_SYNC_BLK_SIZE = 672,
  // The vertical-navigation point list: a 40-byte head and 130 entries of 36 bytes.
  NAV_VNAV_PTS_SIZE = 4720,
  NAV_VNAV_HEAD = 40,
  NAV_VNAV_PT_SIZE = 36,
  NAV_VNAV_PT_MAX = 130,
  NAV_VNAV_CNT = 2,            // byte of the head: number of points
  // Requests to the navigation task.
  NAV_RQST_8004 = 0x8004,
  NAV_RQST_ANGLE = 0x8005,
  NAV_RQST_8006 = 0x8006,
  NAV_RQST_SCALE = 0x8008,
  NAV_RQST_8004_SIZE = 8,
};
static_assert(NAV_SYNC_VNAV_PTS + NAV_VNAV_PTS_SIZE == NAV_SYNC_PTK_ENBL);
static_assert(NAV_VNAV_HEAD + NAV_VNAV_PT_MAX * NAV_VNAV_PT_SIZE == NAV_VNAV_PTS_SIZE);
static_assert(NAV_SYNC_BLK + NAV_SYNC_BLK_SIZE == NAV_SYNC_SIZE);

// The record as the write-back sequence stores it.
struct sync_state {
  uint8_t b[NAV_SYNC_SIZE];
};
static_assert(sizeof(sync_state) == NAV_SYNC_SIZE);

extern "C" {
// ---- requests (task 35, 200 ms, no reply); the send's result ----
uint32_t nav_intf_rqst_8004(const uint8_t* payload8);
uint32_t nav_intf_set_nav_angle(uint8_t ref);
uint32_t nav_intf_rqst_8006(void);
uint32_t nav_intf_rqst_8008(uint8_t scale);

// ---- the record ----
// Reads the navigation task's state into the record; true when it came from the region, false
// when the region is missing or stale (or semaphore 40 could not be had) and the record holds
// the defaults.
bool nav_get_sync_state(sync_state* out);
// The vertical-navigation point list as the record holds it (zeros without navigation data).
bool nav_sync_get_vnav_pts(uint8_t* out);
// The index of route waypoint w among the points of an active-route copy (nav_intf_get_actv_rte);
// the copy's count when none.
uint8_t NAV_rte_wpt_to_vnav_pt(uint8_t w, const uint8_t* actv_rte);

// ---- edits: each one write-back sequence; true when the record was stored ----
// An edit made while the navigation data are missing or stale is refused and reported: the
// record would hold the defaults, which the navigation task adopts, dropping its route.
bool nav_sync_actv_rte(void);
bool nav_sync_set_ptk(uint8_t enable, int8_t offset_nm);
bool nav_intf_sync_xfill(void);
// The inner part of the sequence, for callers that hold semaphore 41 themselves.
bool nav_sync_touch(void);
bool nav_sync_actv_leg(uint8_t leg);
bool nav_sync_set_dto(uint32_t id, uint8_t leg, float a, uint8_t b, float c, float course, const float* pos,
                      uint8_t d, uint8_t e, float f, float g, const char* ident);
bool nav_sync_set_dto_nocrs(uint32_t id, uint8_t leg, float a, uint8_t b, float c, const float* pos, uint8_t d,
                            uint8_t e, float f, float g, const char* ident);
bool nav_vnav_set_p57(uint8_t v);
bool nav_vnav_set_p66(uint8_t v, float value);
bool nav_vnav_set_p58(uint8_t v);
bool nav_vnav_set_p72(float value);
bool nav_vnav_set_p65(uint8_t v);
bool nav_vnav_set_alt(uint8_t point, float value, uint8_t flag);
bool nav_vnav_rmv_alt(uint8_t point);
bool nav_vnav_set_p88(float value);
}
