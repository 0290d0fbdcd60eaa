// The navigation data client: the navigation task's published state in the region
// "/shr_mem/nav_intf.shr", read-only, with its freshness rule and the documented defaults of every
// getter when the data are missing or stale.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mem_pvg.h"

enum : uint32_t {
  NAV_INTF_SIZE = 32828,
  NAV_INVALID_WPT = 0x3FFFF,
  NAV_NO_TIME = 0x7FFFFFFF,
  NAV_LEG_NONE = 255,
  NAV_LEG_MAX = 100,
  NAV_LEG_SIZE = 80,
  NAV_ACTV_RTE_HDR = 108,
  NAV_ACTV_RTE_SYNC = 9476,
  NAV_ACTV_RTE_SIZE = NAV_ACTV_RTE_HDR + NAV_ACTV_RTE_SYNC,
  NAV_SMPHR = 40,
  NAV_SMPHR_TIMEOUT = 10000,
};

#define NAV_INVALID_F 1e25f
#define NAV_NO_ANGLE 6.2831855f

// Offsets into the region's data that the clients and their test producers share.
enum : uint32_t {
  NAV_OFS_MODE = 3,
  NAV_OFS_FLAG4 = 4,
  NAV_OFS_SBAS = 8,
  NAV_OFS_UPDT = 40,
  NAV_OFS_TURN_SPD = 48,
  NAV_OFS_ALRM = 56,
  NAV_OFS_SCL_WORD = 64,
  NAV_OFS_SCL_PHASE = 66,
  NAV_OFS_SCL_T0 = 68,
  NAV_OFS_SCL_START = 76,
  NAV_OFS_SCL_RATE = 80,
  NAV_OFS_SCL_LMT = 84,
  NAV_OFS_CHG = 92,
  NAV_OFS_USR_MOD = 93,
  NAV_OFS_MAG_VAR = 128,
  NAV_OFS_BRG = 148,
  NAV_OFS_BRG_RATE = 172,
  NAV_OFS_BRG_TS = 192,
  NAV_OFS_TO_FROM = 236,
  NAV_OFS_HOLD_T0 = 240,
  NAV_OFS_ATK_TS = 244,
  NAV_OFS_ATK = 256,
  NAV_OFS_DTK = 264,
  NAV_OFS_DTK_NOW = 268,
  NAV_OFS_LAT_ACC = 272,
  NAV_OFS_WPT_DST = 280,
  NAV_OFS_ATK_RATE = 284,
  NAV_OFS_DTK_RATE = 288,
  NAV_OFS_WPT_DST_RATE = 292,
  NAV_OFS_XTK_RATE = 296,
  NAV_OFS_XTK = 300,
  NAV_OFS_OBS = 656,
  NAV_OFS_SPD_VALID = 664,
  NAV_OFS_AUX = 665,
  NAV_OFS_FAST = 671,
  NAV_OFS_EAST_FCTR = 684,
  NAV_OFS_GS = 688,
  NAV_OFS_NRTH_RAD = 712,
  NAV_OFS_GND_TRK = 716,
  NAV_OFS_FCTR_LAT = 764,
  NAV_OFS_ACTV_LEG = 800,
  NAV_OFS_RTE_STATE = 806,
  NAV_OFS_FROM_WPT = 832,
  NAV_OFS_TO_WPT = 836,
  NAV_OFS_DTO_WPT = 840,
  NAV_OFS_DEST_ID = 844,
  NAV_OFS_USR_VAR = 852,
  NAV_OFS_IDENT = 880,
  NAV_OFS_REPL_IDX = 1320,
  NAV_OFS_REPL_LEG = 1324,
  NAV_OFS_SYNC_POSN = 1372,
  NAV_OFS_ACTV_TYPE = 1345,
  NAV_OFS_PTK_ENBL = 2076,
  NAV_OFS_PTK_OFST = 2080,
  NAV_OFS_LEG_CNT = 14910,
  NAV_OFS_LEGS = 14980,
  NAV_OFS_SETUP = 23028,
  NAV_OFS_SCL_SEL = 23029,
  NAV_OFS_RTE_SYNC = 23196,
  NAV_OFS_RTE_HDR = 32672,
};

// Fields of an 80-byte leg entry.
enum : uint32_t {
  NAV_LEG_OFS_TYPE = 21,
  NAV_LEG_OFS_PTK = 22,
  NAV_LEG_OFS_CRS = 24,
  NAV_LEG_OFS_VAR = 26,
  NAV_LEG_OFS_LEN = 36,
  NAV_LEG_OFS_START = 48,
  NAV_LEG_OFS_END = 56,
};

enum : uint8_t {
  NAV_LEG_TYPE_HM = 21,   // heading to a manual termination
  NAV_VALID = 0,
  NAV_INVALID = 1,
  NAV_DEGRADED = 2,
};

struct NAV_state_type {
  uint8_t actv_leg;
  uint8_t arc;
  uint8_t b14900;
  uint8_t to_from;
  uint8_t to_from_flag;
  uint8_t b101;
  uint8_t b772;
  uint8_t b803;
  uint8_t rte_state;   // 0 none, 1 route, 2 direct-to a route leg, 3 direct-to off route
  uint8_t b106;
  uint8_t mode;
  uint8_t leg_cnt;
  uint8_t validity;    // NAV_VALID, NAV_INVALID, NAV_DEGRADED
  uint8_t b827;
  uint8_t pad[2];
  uint32_t from_wpt;
  uint32_t to_wpt;
  uint32_t dto_wpt;
  char ident[12];
  uint8_t spare[4];
};
static_assert(sizeof(NAV_state_type) == 44);
static_assert(offsetof(NAV_state_type, from_wpt) == 16 && offsetof(NAV_state_type, ident) == 28);

extern "C" {
// Writes the "no route" values of the active-route copy into its header (NAV_ACTV_RTE_HDR bytes)
// and its route-synchronisation part, whose other bytes are zero: the client's default and what
// the navigation task publishes without a route.
void nav_intf_put_no_route(uint8_t* hdr, uint8_t* sync);
// The region's descriptor and mapping slot (kept with the navigation requests).
extern const mem_usr_share_desc nav_intf_desc;
extern void* nav_intf_data;

// ---- region attach, freshness and semaphore 40 (owned with the navigation requests) ----
bool nav_intf_is_fresh(void);
void nav_intf_reset_mapping(void);
bool nav_intf_reserve_smphr(void);   // true when semaphore 40 was obtained
bool nav_intf_release_smphr(void);

// ---- getters ----
// The destination's waypoint id (the u32 at +844); NAV_INVALID_WPT when the region is not fresh.
uint32_t nav_intf_get_dest_id(void);
// The length of leg n: off a direct-to (route states 2 and 3) the great-circle distance from the
// position at +1372 to the active leg's end; else the leg table's length of leg n while a route is
// active. False otherwise.
bool nav_intf_get_leg_dist(uint8_t n, float* out);
bool NAV_changed(uint8_t* copy);
bool NAV_user_modified(uint8_t* copy);
// The heading reference code (0 magnetic, 1 true, 2 user variation); 0 without navigation data.
uint8_t NAV_hdg_ref(void);
// The correction angle of a heading reference in radians; 0 without navigation data.
float NAV_corr(uint8_t hdg_ref);
uint8_t NAV_get_actv_rte_wpt(void);
uint32_t NAV_get_actv_wpt_idx(void);
bool NAV_get_alrm(uint8_t* out8);
uint16_t nav_intf_get_sbas_bits(void);
uint8_t nav_intf_get_aux_flag(void);
// The readers that the I/O processes' computed packets take from the region: the navigation
// quality level (0 without fresh data) and the two glideslope inhibits (false without).
uint8_t iohub_b_nav_qual(void);
bool iohub_b_nav_gs_inhib_a(void);
bool iohub_b_nav_gs_inhib_b(void);
float nav_intf_get_turn_spd(void);
// m/s within 30.867373..180.05968; 30.867373 without navigation data, the top for a stored NaN.
float nav_intf_get_spd(void);
bool NAV_get_hold_time(uint16_t* sec);
// Start and end of the leg as semicircle pairs (latitude first).
bool nav_intf_get_leg_posn(uint8_t leg, int32_t* start, int32_t* end);
// The same for route leg i as the map asks for it (false past the leg count).
bool nav_intf_get_leg_posns(uint8_t leg, int32_t* from, int32_t* to);
// The direct-to origin (the start of the active leg, radians) in the direct-to states 2 and 3;
// the OBS reference point (the same point) in OBS mode. False otherwise or without data.
bool nav_intf_get_dto_orig(double* out);
bool nav_intf_get_obs_posn(double* out);
// Point i of the active flight plan (latitude, longitude in radians); false and 1e25 twice past
// the plan's point count or without the navigation region.
bool nav_intf_get_fp_posn(uint8_t i, float* out);
uint8_t NAV_get_mode(void);
bool NAV_get_obs(float* out);
bool nav_intf_chk_actv_wpt(void);
uint8_t nav_intf_get_ofst(float* out);
bool NAV_get_scale(uint8_t* sel, uint8_t* code, float* scale);
bool NAV_get_setup(uint8_t* out2);
bool nav_intf_is_actv_leg_hdg(uint8_t manual_only);
bool NAV_is_leg_ptk(uint8_t leg);
bool NAV_leg_data(uint8_t leg, float* leg_dst, float* crs, float* dst_to_go, int32_t* sec);
bool nav_intf_chk_leg_lmt(void);
// Whether a procedure may be loaded into the active flight plan: the same condition as
// nav_intf_chk_leg_lmt (a direct-to off the route, or the leg limit not reached).
bool nav_intf_rte_can_load(void);
bool nav_intf_chk_fix_match(uint8_t check);
uint8_t NAV_susp_mode(void);
// sel 0 bearing to the active waypoint, 1 desired track, 2 track angle error.
uint8_t NAV_get_angle(uint8_t sel, uint8_t hdg_ref, float* out);
// sel 0 along-track distance, 1 distance to the active waypoint, 2 cross-track distance.
bool NAV_get_dst(uint8_t sel, float* out);
void nav_intf_get_actv_rte(uint8_t* out);
void NAV_get_state(NAV_state_type* out);
bool nav_intf_get_rte_wpt_dst(uint8_t leg, float* m, int32_t* sec);
bool nav_intf_get_dest_dst(float* m, int32_t* sec);
bool nav_intf_is_leg_hold(uint8_t leg);
float nav_intf_get_turn_rad(float speed);
float utl_fabs_flt(float x);
// East and north distance (m) from one position to another (radians, latitude first).
void nav_posn_diff_ne(const float* from, const float* to, float* out);
}
