// The route and flight-plan client: the stored routes of the user database ("/shr_mem/udb_intf.shr",
// route 0 the active flight plan), read in place under semaphore 47 through typed getters of the
// route record, its 100 leg slots and their 48-byte route legs (rte_leg.h); the procedures loaded
// in a route, altitude constraints, leg names and the course and distance of a leg (rte_intf.cpp).
#pragma once
#include <cstdint>

#include "rte_leg.h"

enum : uint32_t {
  // Route record (`udb_intf_rte_rec`, 7324 bytes).
  RTE_REC_NMBR = 0,          // byte: the route's number while the slot holds it
  RTE_REC_LEG_CNT = 1,       // byte 0..100
  RTE_REC_CHG = 2,           // byte: store counter
  RTE_REC_NAME = 3,          // 15 bytes, 20 packed characters
  RTE_REC_NAME_SIZE = 15,
  RTE_REC_NAME_LEN = 20,
  RTE_REC_DPRT_KIND1 = 20,   // bytes 20, 21: departure kinds (3 none)
  RTE_REC_DPRT_FLAGS = 22,   // bytes 22, 23
  RTE_REC_DPRT_APT = 24,     // u32
  RTE_REC_DPRT_NAMES = 36,   // 12 bytes, 16 packed characters: 6 + 5 + 5
  RTE_REC_DPRT_WORD = 48,    // u32: runway or index word
  RTE_REC_ARVL_KIND1 = 60,
  RTE_REC_ARVL_FLAGS = 62,
  RTE_REC_ARVL_APT = 64,
  RTE_REC_ARVL_NAMES = 76,
  RTE_REC_PROC_NAMES_SIZE = 12,
  RTE_REC_PROC_NAMES_LEN = 16,
  RTE_REC_APPR_IDX = 88,     // byte: approach index at the airport
  RTE_REC_APPR_KIND = 89,    // byte
  RTE_REC_APPR_LOADED = 90,  // byte: 255 no approach
  RTE_REC_APPR_FLAGS = 91,   // bytes 91, 92
  RTE_REC_APPR_NAME = 96,    // u32: 5 packed characters
  RTE_REC_APPR_TRANS = 100,  // u32: 5 packed characters
  RTE_REC_APPR_APT = 104,    // u32: 0x3FFFF none
  RTE_REC_APPR_APT_KEY = 116,   // 8-byte waypoint reference key of the approach airport
  RTE_REC_SLOTS = 124,
  RTE_REC_SIZE = 7324,
  RTE_KIND_NONE = 3,
  RTE_NONE = 255,
  RTE_LEG_CNT_MAX = 100,
  RTE_STORED_MAX = 100,      // routes 0..99 are kept; 100 and 101 are scratch routes
  // Leg slot (`udb_intf_rte_slot`, 72 bytes at RTE_REC_SLOTS + 72 j).
  RTE_SLOT_SIZE = 72,
  RTE_SLOT_FLAGS = 1,        // byte: 0x01 approach, 0x02 departure, 0x04 arrival leg, 0x10
  RTE_SLOT_ALT_KIND = 2,     // byte: altitude constraint kind (0 none)
  RTE_SLOT_ALT = 4,          // u16: constraint altitude in hundreds of feet, 0x3FFF none
  RTE_SLOT_SEG_REF = 7,      // 5 bytes: airway or procedure membership
  RTE_SLOT_SEG_REF_SIZE = 5,
  RTE_SLOT_WPT = 12,         // u32: stored waypoint (airway point) id
  RTE_SLOT_KEY = 16,         // 8-byte waypoint reference key of the leg's fix
  RTE_SLOT_LEG = 24,         // the 48-byte route leg
  RTE_SLOT_APPR = 0x01,
  RTE_SLOT_DPRT = 0x02,
  RTE_SLOT_ARVL = 0x04,
  RTE_SLOT_SEG = 0x10,
  RTE_LEG_NAME_SIZE = 12,
  RTE_SEG_CLASSES = 4,
  RTE_SEG_NAME_LEN = 6,
};
static_assert(RTE_REC_SLOTS + RTE_LEG_CNT_MAX * RTE_SLOT_SIZE == RTE_REC_SIZE);
static_assert(uint32_t{RTE_SLOT_LEG} + uint32_t{RTE_LEG_SIZE} == RTE_SLOT_SIZE);

// The fix ids of a route's legs.
struct udb_rte_wpt_list {
  uint8_t count;
  uint32_t ids[RTE_LEG_CNT_MAX];   // 0x3FFFF past the count
};

extern "C" {
// ---- legs ----
uint8_t udb_intf_get_rte_leg_cnt(uint8_t n);
// Leg j, or the empty leg (type 24, everything else 0) when there is none.
void udb_intf_get_rte_leg(uint8_t n, uint8_t j, uint8_t* out48);
uint32_t udb_intf_get_rte_wpt(uint8_t n, uint8_t j);
uint32_t udb_intf_get_rte_leg_wpt_id(uint8_t n, uint8_t j);
void udb_intf_get_rte_wpt_list(uint8_t n, udb_rte_wpt_list* out);
// The 5-byte segment reference of slot j; false (out untouched) when there is no leg j.
bool udb_intf_get_rte_leg_seg_ref(uint8_t n, uint8_t j, uint8_t* out5);
uint8_t udb_intf_get_rte_leg_kind(uint8_t n, uint8_t j);
uint8_t udb_intf_get_rte_leg_flags(uint8_t n, uint8_t j);
uint8_t udb_intf_get_rte_leg_turn(uint8_t n, uint8_t j);

// ---- ends and procedures ----
uint32_t udb_intf_get_rte_orig(uint8_t n);
uint32_t udb_intf_get_rte_dest(uint8_t n);
uint32_t udb_intf_get_rte_dprt_apt(uint8_t n);
uint32_t udb_intf_get_rte_arvl_apt(uint8_t n);
uint8_t udb_intf_get_rte_appr_idx(uint8_t n);
// The route's name (char[21], trailing blanks cut; 20 blanks when there is no route).
void udb_intf_get_rte_name(uint8_t n, char* out21);
// Procedure names char[7] and transitions char[6], trimmed; kinds 3 and empty names when none.
void udb_intf_get_rte_dprt_info(uint8_t n, char* name, uint8_t* kind1, char* trans1, uint32_t* word48,
                                uint8_t* kind2, char* trans2);
void udb_intf_get_rte_arvl_info(uint8_t n, char* name, uint8_t* kind1, char* trans1, uint8_t* kind2, char* trans2);
void udb_intf_get_rte_dprt_idx(uint8_t n, uint32_t* apt, uint8_t* proc, uint8_t* kind1, uint8_t* trans1,
                               uint32_t* word48, uint8_t* kind2, uint8_t* trans2);
void udb_intf_get_rte_arvl_idx(uint8_t n, uint32_t* apt, uint8_t* proc, uint8_t* kind1, uint8_t* trans1,
                               uint8_t* kind2, uint8_t* trans2);
// Approach name and transition char[6], byte 90, byte 89, the airport's identifier char[7].
void udb_intf_get_rte_appr_info(uint8_t n, char* name, uint8_t* idx, uint8_t* kind, char* apt_ident,
                                char* trans);
bool udb_intf_rte_has_proc(uint8_t n);
bool udb_intf_rte_leg_type_test(uint8_t n, uint8_t j);

// ---- leg searches (255 when none) ----
uint8_t udb_intf_get_rte_appr_1st_leg(uint8_t n);
uint8_t udb_intf_get_rte_kind3_leg(uint8_t n);
uint8_t udb_intf_get_rte_flag1_leg(uint8_t n);
uint8_t udb_intf_get_rte_flag2_leg(uint8_t n);
uint8_t udb_intf_get_rte_flag4_leg(uint8_t n);
uint8_t udb_intf_get_rte_last_flag2_leg(uint8_t n);
uint8_t udb_intf_get_rte_last_flag10_leg(uint8_t n, uint8_t j);
uint8_t udb_intf_get_rte_seg_leg_cnt(uint8_t n, uint8_t j);
// The same count over a 7324-byte route record r; 0 for an index beyond its legs.
uint8_t udb_rte_seg_leg_cnt(const uint8_t* r, uint32_t j);
// The first leg of route n whose leg type is 3 (course to a fix).
uint8_t udb_rte_find_leg_type3(uint8_t n);
// The airport of the approach loaded in route n, read under semaphore 47; 0x3FFFF when the route
// does not exist, has no approach, or the semaphore is not had (then nothing is released).
uint32_t udb_intf_get_rte_appr_apt(uint8_t n);
// The first leg of the segment that holds leg j; 255 when there is no leg j.
uint8_t udb_intf_get_rte_seg_start(uint8_t n, uint8_t j);
// The first and last legs of each segment class (0 en route, 1 approach, 2 departure, 3 arrival
// by the slot flags 0x01, 0x02, 0x04; 255 none) and the leg count.
void udb_intf_get_rte_seg_summary(uint8_t n, uint8_t* first4, uint8_t* last4, uint8_t* count);
uint8_t udb_intf_find_wpt_rte(uint32_t id);
uint8_t udb_intf_find_wpt_leg(uint8_t n, uint32_t id);
uint8_t udb_intf_find_free_rte(void);

// ---- altitudes ----
// The constraint kind of slot j (0 none) and its altitude in metres.
uint8_t udb_intf_get_rte_leg_alt(uint8_t n, uint8_t j, float* m);
bool udb_intf_get_rte_max_alt(uint8_t n, float* m);

// ---- courses, distances and names ----
// 0: the approach's reference variation, 2: the variation at the leg's fix, 1: var itself.
uint8_t udb_intf_get_rte_leg_crs(uint8_t ref, uint8_t n, uint8_t j, float var, float* crs);
void udb_intf_calc_rte_leg_crs_dst(uint8_t n, uint8_t j, float* dst, float* crs);
// The leg name of leg j (char[12], terminated; empty when there is no leg j).
void udb_intf_get_rte_leg_name(uint8_t n, uint8_t j, char* out12);
// The airway point (entry of the airway sequence) of waypoint id on the airway of that identifier
// (a 5-character field, blank- or NUL-padded; no byte past the fifth is read); 0x3FFFF when the
// waypoint is on no such airway.
uint32_t adb_awy_find_at_wpt(uint32_t id, const char* name);
// The change byte of route n against *copy (updated); false and *copy 0 without the region.
bool udb_intf_rte_changed(uint8_t n, uint8_t* copy);

// ---- what the map reads a route by (udb_intf_rte_segs.cpp) ----
// The 13-byte segment record of route n for the type (1 keeps a leg shared by two procedures
// with the first), the active leg and the limit of the active range's first leg.
void udb_intf_get_rte_segs(uint8_t n, uint8_t type, uint8_t leg, uint8_t limit, uint8_t* out13);
// The text of a 5-byte segment reference: at most len (6) characters, trailing blanks cut.
void udb_intf_seg_name(const uint8_t* ref, uint32_t len, char* out);
// The first approach leg of route n; 255 when none.
uint8_t udb_intf_get_rte_appr_leg(uint8_t n);
// The exit fix of the procedure turn at waypoint wpt in route n: the next leg's fix; wpt itself
// when the route has no such turn.
uint32_t udb_intf_rte_pt_fix(uint8_t n, uint32_t wpt);
}
