// The lists of the approach, arrival and departure pages that do not depend on a page: the
// approach transition items with their checks and marks, their order and suffixes, the
// course-reversal test of a transition's hold or procedure turn, and the expansion of a
// departure's runway part into the airport's runway ends.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  CDP_APPR_ITEM_SIZE = 24,
  CDP_DPRT_RNWY_MAX = 20,
  CDP_DPRT_RNWY_SIZE = 12,
  CDP_PROC_LEG_SIZE = 48,
  CDP_APPR_FIX_CHK_SIZE = 16,
};
enum : uint8_t {
  CDP_APPR_IDX_OWN_FIX = 254,   // the approach's own first fix
  CDP_APPR_IDX_VECTORS = 255,
};

#pragma pack(push, 1)
// One listed approach transition; item 0 of every list is the VECTORS item.
struct cdp_appr_trans_item {
  uint8_t same_fix;      // another listed transition starts at this fix with another fix leg
  uint8_t crs_rvsl;      // the fix leg is a course reversal that the test accepts
  uint8_t kind;          // the approach database's transition kind (1, 2, 8 ...)
  uint8_t trans;         // transition index; 254 own first fix, 255 VECTORS
  uint8_t seg;           // segment index; 254, 255 as above
  uint8_t leg_type;      // type of the leg at the fix
  uint16_t fix_chk;      // CRC-16 of the fix leg's identifying fields
  uint16_t path_chk;     // CRC-16 of the legs from the fix to the segment's end
  uint8_t pad[2];
  float rvsl_crs;        // course of a hold at the fix (radians), else 0
  uint32_t fix;          // waypoint id of the fix
  uint32_t owner;        // 32-bit reference of the page data that holds the list, 0 none
};
// A departure runway record: the runway end's identifier, the runway part it came from and the
// runway end's waypoint id (0x3FFFF for a part that matched no runway end).
struct cdp_dprt_rnwy_rec {
  char ident[7];
  uint8_t part;
  uint32_t wpt;
};
#pragma pack(pop)
static_assert(sizeof(cdp_appr_trans_item) == CDP_APPR_ITEM_SIZE && offsetof(cdp_appr_trans_item, fix_chk) == 6 &&
              offsetof(cdp_appr_trans_item, rvsl_crs) == 12 && offsetof(cdp_appr_trans_item, fix) == 16 &&
              offsetof(cdp_appr_trans_item, owner) == 20);
static_assert(sizeof(cdp_dprt_rnwy_rec) == CDP_DPRT_RNWY_SIZE);

extern "C" {
// The VECTORS item: kind 2, indexes 255, type 3, checks 0x5555, no course, no fix, no owner.
extern const cdp_appr_trans_item cdp_appr_vectors_item;
// The suffix of a transition kind: "iaf" for 1, "faf" for 2 and 8, null otherwise.
const char* cdp_pg_appr_trans_sfx(uint8_t kind);
// The two checks of a transition from its legs (48-byte records, the fix leg first, n of them):
// the fix leg's 16 identifying bytes into fix_chk (may be null) and the path check over every
// normalised leg, both CRC-16 (reflected, mode 2) from 0. The normalised fix-leg bytes and the
// first normalised leg go to the optional outputs, for checking.
uint16_t cdp_pg_appr_leg_checks(const uint8_t* legs, uint32_t n, uint16_t* fix_chk, uint8_t* fix_bytes16,
                                uint8_t* norm48);
// Adds a transition item to a list of n items (item 0 the VECTORS item) that holds at most cap:
// a transition at a listed fix with another fix-leg check marks both; one with the same path as
// a listed item is not listed again, unless its fix leg is a hold or procedure turn (type 12 or
// 15) and the listed one's is not, when it takes that item's place. The new count.
uint32_t cdp_pg_appr_trans_merge(cdp_appr_trans_item* items, uint32_t n, uint32_t cap, const cdp_appr_trans_item* add);
// The order of listed transitions: kind 1 first, then by the fixes' identifiers (byte by byte,
// the shorter first).
int32_t cdp_pg_appr_trans_cmp(const void* a, const void* b);
// The course-reversal test between a transition's fix and the next fix A of the final segment:
// A's arrival course from the fix within 100 degrees of the reversal course, and at least
// 1851.989 m between them.
bool cdp_pg_appr_crs_rvsl_ok(float dist, float crs, float rvsl_crs);
// Adds the records of the runway ends of an airport whose identifiers start with a departure's
// runway part name ("RW..B" stands for every end of that number), while fewer than 20 exist;
// *count in and out. The number of records added.
uint32_t cdp_pg_dprt_rnwy_expand(const char* name, uint32_t* count, uint32_t apt, uint8_t part,
                                 cdp_dprt_rnwy_rec* recs);
// The order of departure runway records by identifier.
int32_t cdp_pg_dprt_rnwy_cmp(const void* a, const void* b);
}
