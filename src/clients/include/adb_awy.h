// Airways of the aviation database: the airway records (section 46), the entry sequence of all
// airways (section 47: waypoints with their direction restrictions, altitudes, values and airway
// starts) and the references from a waypoint to its airway entries (section 48), with the walks
// along an airway.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  ADB_AWY_SEC = 46,
  ADB_AWY_ENT_SEC = 47,
  ADB_AWY_REF_SEC = 48,
  ADB_AWY_REC_READ = 8,
  ADB_AWY_ENT_READ = 6,
  ADB_AWY_REF_READ = 3,
  ADB_AWY_NONE = 0x3FFFF,      // no entry
  // Entry kinds.
  ADB_AWY_WPT = 0,
  ADB_AWY_ALT = 1,
  ADB_AWY_VAL2 = 2,
  ADB_AWY_VAL3 = 3,
  ADB_AWY_START = 4,
  ADB_AWY_NO_ENT = 5,
  // Direction restrictions of a waypoint entry.
  ADB_AWY_NO_BACK = 1,
  ADB_AWY_NO_FWD = 2,
};

// An airway record.
struct adb_awy_rec {
  char ident[7];               // "______" none
  uint8_t type;                // 255 none
  uint32_t first;              // number of the first entry; 0x3FFFF none
};
static_assert(sizeof(adb_awy_rec) == 12);

// A reference from a waypoint to an airway entry.
struct adb_awy_ref {
  uint32_t ent;                // 0x3FFFF none
  uint8_t flag;
};
static_assert(sizeof(adb_awy_ref) == 8);

// An entry decoded by kind.
struct adb_awy_ent {
  uint8_t kind;                // 5 none
  uint8_t more;                // another entry of the airway follows
  uint8_t pad[2];
  union {
    uint32_t wpt;              // kind 0: waypoint id
    float alt1;                // kind 1: A1 (metres, or the value when below 10)
    int32_t val;               // kinds 2, 3
    uint32_t awy;              // kind 4: the airway's number
  } u;
  int8_t rstr;                 // kind 0: direction restriction; kind 1: A1 flag (0 or -1)
  uint8_t w1;                  // 1 by default
  uint8_t w2;                  // 4 by default
  uint8_t w3;
  float alt2;
  int8_t alt2_flag;
  uint8_t pad2[3];
  float alt3;
  int8_t alt3_flag;
  uint8_t pad3[3];
};
static_assert(sizeof(adb_awy_ent) == 28);
static_assert(offsetof(adb_awy_ent, u) == 4 && offsetof(adb_awy_ent, rstr) == 8);
static_assert(offsetof(adb_awy_ent, alt2) == 12 && offsetof(adb_awy_ent, alt3) == 20);

extern "C" {
uint32_t adb_awy_cnt(void);
// Airway i; false (the defaults) when there is none.
bool adb_awy_get_ident(uint32_t i, adb_awy_rec* out);
bool adb_awy_get_wpt_ref(uint32_t i, adb_awy_ref* out);
bool ADB_get_awy_wpt(uint32_t i, adb_awy_ent* out);
// The first waypoint entry at or after i within its airway; 0x3FFFF when none. out may be null.
uint32_t adb_awy_first_wpt(uint32_t i, adb_awy_ent* out);
// The next and previous waypoint entries of the airway; 0x3FFFF when none or, with restrictions
// obeyed, when the way is one-way against the direction. out may be null.
uint32_t adb_awy_next_wpt(uint32_t i, bool obey, adb_awy_ent* out);
uint32_t adb_awy_prev_wpt(uint32_t i, bool obey, adb_awy_ent* out);
// Whether entry b is reached from a along the airway with the restrictions obeyed.
bool adb_awy_can_reach(uint32_t a, uint32_t b);
// The start entry (kind 4) of the airway of entry i and its number; 0x3FFFF when none.
uint32_t adb_awy_get_start(uint32_t i, adb_awy_ent* out);
// The airway point of waypoint wpt on the airway whose identifier is ref5 (5 bytes in the
// identifier code); 0x3FFFF when none.
uint32_t adb_awy_find_pt(uint32_t wpt, const uint8_t* ref5);
// The next and previous waypoint entries of point a's airway, as adb_awy_next_wpt and
// adb_awy_prev_wpt with the direction restriction observed when rstr is set; 0x3FFFF at an end,
// also where another airway's start entry comes first. A walk built on them moves one way along
// the entry sequence and ends inside the airway whatever the database holds.
uint32_t adb_awy_nxt_pt(uint32_t a, bool rstr, adb_awy_ent* out);
uint32_t adb_awy_prv_pt(uint32_t a, bool rstr, adb_awy_ent* out);
// True when walking the airway from point a toward point b (next points when a < b, previous
// otherwise, restrictions observed) reaches b before leaving the airway.
bool adb_awy_pt_reachable(uint32_t a, uint32_t b);
}
