// The route record of the user database and the leg operations that keep a route consistent:
// the working copy of a slot, storing it (with its registry tag), the empty route, inserting and
// removing leg slots with their airway membership, the plain waypoint leg, and the segment and
// leg flag passes.
#pragma once
#include <cstdint>

enum : uint32_t {
  UDB_RTE_HDR = 124,
  UDB_RTE_SLOT = 72,
  UDB_RTE_LEG = 48,
  UDB_RTE_LEGS_MAX = 100,
  // Header.
  UDB_RTE_NMBR = 0,
  UDB_RTE_LEG_CNT = 1,
  UDB_RTE_STORES = 2,
  UDB_RTE_NAME_LAST = 17,          // 20 six-bit characters, bytes 3..17
  UDB_RTE_NAME_LEN = 20,
  UDB_RTE_SERIAL = 18,
  UDB_RTE_DPRT_KIND1 = 20,
  UDB_RTE_DPRT_KIND2 = 21,
  UDB_RTE_DPRT_USER = 22,
  UDB_RTE_DPRT_RSLV = 23,
  UDB_RTE_DPRT_APT = 24,
  UDB_RTE_DPRT_NAMES = 36,         // 12 bytes
  UDB_RTE_DPRT_RNWY = 48,
  UDB_RTE_ARVL_KIND1 = 60,
  UDB_RTE_ARVL_KIND2 = 61,
  UDB_RTE_ARVL_USER = 62,
  UDB_RTE_ARVL_RSLV = 63,
  UDB_RTE_ARVL_APT = 64,
  UDB_RTE_ARVL_NAMES = 76,
  UDB_RTE_APPR_IDX = 88,
  UDB_RTE_APPR_TRANS = 89,
  UDB_RTE_APPR_KIND = 90,
  UDB_RTE_APPR_RSLV = 91,
  UDB_RTE_APPR_USER = 92,
  UDB_RTE_APPR_NAME = 96,          // 4 bytes
  UDB_RTE_APPR_APT = 104,
  // Leg slot.
  UDB_SLOT_CHK = 0,
  UDB_SLOT_FLAGS = 1,
  UDB_SLOT_ALT_SET = 2,
  UDB_SLOT_SERIAL = 3,
  UDB_SLOT_ALT = 4,                // u16
  UDB_SLOT_AWY = 7,                // 5-byte airway reference
  UDB_SLOT_AWY_PT = 12,            // u32
  UDB_SLOT_REF = 16,               // 8-byte waypoint reference
  UDB_SLOT_LEG = 24,
  // Leg record.
  UDB_LEG_TYPE = 0,
  UDB_LEG_FLAGS = 1,
  UDB_LEG_B3 = 3,
  UDB_LEG_KIND = 5,
  UDB_LEG_WPT = 24,

  UDB_ALT_NONE = 0x3FFF,
  UDB_PT_NONE = 0x3FFFF,
  UDB_AWY_REF = 5,
  UDB_LEG_PLAIN = 17,
  UDB_LEG_TYPE_EMPTY = 24,
};

enum : uint8_t {
  UDB_PROC_APPR = 0x1,
  UDB_PROC_DPRT = 0x2,
  UDB_PROC_ARVL = 0x4,
  UDB_PROC_BITS = 0x7,
  UDB_SLOT_OWN = 0x8,              // re-resolved on its own
  UDB_SLOT_SEG = 0x10,             // airway reference differs from the previous leg's
  UDB_LEG_BIT3 = 0x8,
};

enum : uint32_t {
  UDB_RTE_OK = 0,
  UDB_RTE_FULL = 2,
  UDB_RTE_BEYOND = 3,
  UDB_RTE_REFUSED = 4,
};

// A route record being edited.
struct udb_rte_work {
  uint8_t b[UDB_RTE_HDR + UDB_RTE_LEGS_MAX * UDB_RTE_SLOT];
  uint32_t cnt() const { return b[UDB_RTE_LEG_CNT] < UDB_RTE_LEGS_MAX ? b[UDB_RTE_LEG_CNT] : uint32_t{UDB_RTE_LEGS_MAX}; }
  uint8_t* slot(uint32_t j) { return b + UDB_RTE_HDR + j * UDB_RTE_SLOT; }
  const uint8_t* slot(uint32_t j) const { return b + UDB_RTE_HDR + j * UDB_RTE_SLOT; }
  uint8_t* leg(uint32_t j) { return slot(j) + UDB_SLOT_LEG; }
  const uint8_t* leg(uint32_t j) const { return slot(j) + UDB_SLOT_LEG; }
  uint8_t type(uint32_t j) const { return leg(j)[UDB_LEG_TYPE]; }
  uint8_t kind(uint32_t j) const { return leg(j)[UDB_LEG_KIND]; }
  uint8_t flags(uint32_t j) const { return slot(j)[UDB_SLOT_FLAGS]; }
  uint32_t wpt(uint32_t j) const;
  uint32_t awy_pt(uint32_t j) const;
};
static_assert(sizeof(udb_rte_work) == 7324, "route record");

// Slot r of the region into w; true when the slot holds route r (false: w is slot r as it is).
// The caller holds semaphore 47.
bool udb_rte_get(uint32_t r, udb_rte_work* w);
// The empty route r: no legs, no procedures.
void udb_rte_make_empty(udb_rte_work* w, uint32_t r);
// Stores w as route r: route-leg pseudo waypoints renumbered, the store counter stepped, the
// slot written and, with write set for a route below 100, its tag and stamp.
void udb_rte_store(udb_rte_work* w, uint32_t r, bool write);

// The plain waypoint leg to a waypoint.
void udb_rte_plain_leg(uint32_t wpt, uint8_t* out48);
// Turns leg j into a plain leg to the waypoint it has.
void udb_rte_make_plain(udb_rte_work* w, uint32_t j);
// Inserts leg record L at p with slot flags v and airway point a (0x3FFFF: none): 0, or 2 when
// the route is full.
uint32_t udb_rte_slot_ins(udb_rte_work* w, uint32_t r, uint32_t p, const uint8_t* L, uint8_t v, uint32_t a);
// Removes leg p; clear_alt false leaves the altitude values of the neighbours alone, awy_rule
// false leaves the next leg's airway reference as it is.
void udb_rte_slot_del(udb_rte_work* w, uint32_t p, bool clear_alt = true, bool awy_rule = true);
// Clears leg j's airway reference.
void udb_rte_clear_awy(udb_rte_work* w, uint32_t j);
// Gives leg j the airway reference of airway point a.
void udb_rte_set_awy(udb_rte_work* w, uint32_t j, uint32_t a);
void udb_rte_seg_pass(udb_rte_work* w);
void udb_rte_leg_pass(udb_rte_work* w);
// The first leg of segment kind k1 or k2, of a slot flag, of leg type 3; 255 none.
uint32_t udb_rte_first_kind(const udb_rte_work* w, uint8_t k1, uint8_t k2);
uint32_t udb_rte_first_flag(const udb_rte_work* w, uint8_t flag);
uint32_t udb_rte_last_flag(const udb_rte_work* w, uint8_t flag);
