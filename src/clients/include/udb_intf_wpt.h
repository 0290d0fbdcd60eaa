// The user-waypoints client: the user waypoints (ids 0..999) that the database manager (task 20)
// publishes in "/shr_mem/udb_intf.shr" under semaphore 49, read by identifier, position, record
// and identifier searches, the requests that create, change and delete them, a new record with
// its nearest VOR, and the reference text of a position from one or two waypoints.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  UDB_WPT_MAX = 1000,              // user-waypoint ids run below this
  UDB_WPT_NONE = 0x3FFFF,
  UDB_WPT_SMPHR = 49,              // TSK_UDB_WPT_SMPHR of tsk_smphr.h
  UDB_WPT_SMPHR_MS = 60000,
  // Region layout of the user-waypoint part.
  UDB_WPT_OFS_CNT = 2,             // i16 number of user waypoints
  UDB_WPT_OFS_IDS = 4,             // u16 ids ordered by identifier key
  UDB_WPT_OFS_RECS = 749452,       // stored record of id at + 56 id
  UDB_WPT_STORED_SIZE = 56,
  UDB_WPT_ST_KEY = 0,              // 5-byte identifier key
  UDB_WPT_ST_LAT = 8,
  UDB_WPT_ST_LON = 12,
  UDB_WPT_ST_CMNT = 17,            // 25 packed 6-bit characters, last byte (35) first
  UDB_WPT_ST_CMNT_LAST = 35,
  UDB_WPT_ST_REF1 = 36,            // 8-byte packed waypoint reference
  UDB_WPT_ST_REF2 = 44,
  UDB_WPT_ST_OWN_ID = 52,          // u16: a record exists only when this equals its id
  UDB_WPT_CMNT_LEN = 25,
  // Requests (72-byte messages, 400 ms).
  UDB_WPT_MSG_SIZE = 72,
  UDB_WPT_RQST_MS = 400,
  UDB_WPT_CREATE = 0x8002,
  UDB_WPT_DELETE = 0x8003,
  UDB_WPT_MODIFY = 0x8016,
  UDB_WPT_RENAME = 0x8017,
  UDB_WPT_SHORT_RPLY = 11,         // create: status 0 with a short reply
  UDB_WPT_EXISTS = 8,              // create: the identifier exists; the id answered is its waypoint's
  UDB_WPT_RADIAL_TXT_SIZE = 32,
};

#define UDB_WPT_NRST_VOR_LIMIT_M 370397.8125f   // reach of a new record's nearest VOR

// Answers of the rename request.
enum : uint8_t {
  UDB_WPT_RENAME_DONE = 0,
  UDB_WPT_RENAME_USED = 8,         // identifier already used
  UDB_WPT_RENAME_FAILED = 10,
};

// User-waypoint record (64 bytes) exchanged with the pages and the database manager.
#pragma pack(push, 1)
struct udb_wpt_rec {
  int16_t kind;                    // 5 user waypoint, -1 none
  uint8_t pad0[2];
  double lat, lon;                 // radians
  char ident[7];
  char cmnt[26];                   // 25 characters, trailing blanks cut
  uint8_t pad1[3];
  uint32_t ref1, ref2;             // reference waypoint ids, 0x3FFFF none
};
#pragma pack(pop)
static_assert(sizeof(udb_wpt_rec) == 64);
static_assert(offsetof(udb_wpt_rec, lat) == 4);
static_assert(offsetof(udb_wpt_rec, lon) == 12);
static_assert(offsetof(udb_wpt_rec, ident) == 20);
static_assert(offsetof(udb_wpt_rec, cmnt) == 27);
static_assert(offsetof(udb_wpt_rec, ref1) == 56);
static_assert(offsetof(udb_wpt_rec, ref2) == 60);

enum : int16_t {
  UDB_WPT_KIND_USR = 5,
  UDB_WPT_KIND_NONE = -1,
};

extern "C" {
// ---- readers (each copies under semaphore 49) ----
// Number of user waypoints and the first one's id (0x3FFFF when none or the region is unavailable).
void udb_intf_wpt_get_cnt(uint16_t* count, uint32_t* first);
// The id at list position i (key order); 0x3FFFF when i is not below the count.
uint32_t udb_intf_wpt_get_by_idx(uint32_t i);
// Identifier (char[7]; trailing blanks, underscores and NULs cut; "______" when the waypoint does
// not exist).
void udb_intf_wpt_get_ident(uint32_t id, char* out);
// Position in radians (2 pi twice when missing) and in semicircles (0x80000000 twice).
void udb_intf_wpt_get_posn(uint32_t id, double* out);
void udb_intf_wpt_get_posn_int(uint32_t id, int32_t* out);
// The 64-byte record (kind 5), or kind -1 with "______", 2 pi, no comment and no references.
void udb_intf_wpt_get_rec(uint32_t id, udb_wpt_rec* out);
// The user waypoint with exactly this identifier, and the first in key order whose identifier
// begins with text; 0x3FFFF when none.
uint32_t udb_intf_wpt_find(const char* ident);
uint32_t udb_intf_wpt_find_prefix(const char* text);
// Binary search of the id list for a 5-byte key (the caller holds semaphore 49 and has the
// region attached): true when found; *pos gets the position of the key or where it would go.
bool udb_intf_wpt_find_key(const uint8_t* key, uint32_t* pos);
// The same search with the list position and the found flag apart: the first position whose
// identifier is not smaller than the key (position 0, not found, when the list is empty).
void udb_intf_wpt_find_pos(const uint8_t* key, uint32_t* pos, bool* found);

// ---- requests to the database manager ----
// Creates a user waypoint: *id the new id and *status 0, or 0x3FFFF and the failure status.
void udb_intf_wpt_create(const udb_wpt_rec* rec, uint32_t* id, uint32_t* status);
// Deletes user waypoint id; 0 when done, else the failure status.
uint32_t udb_intf_wpt_delete(uint32_t id);
// Changes the record of id keeping its identifier; nothing is sent for an identifier "______" or
// six blanks. 0 when done, else the failure status.
uint32_t udb_intf_wpt_modify(uint32_t id, const udb_wpt_rec* rec);
// Changes the record including its identifier; *out the manager's answer (0 done, 8 identifier
// used, 10 failed). 0 when the exchange worked, else its failure status.
uint32_t udb_intf_wpt_rename(uint32_t id, const udb_wpt_rec* rec, uint8_t* out);

// ---- helpers of the waypoint pages ----
// A new record: identifier, position, no comment, kind 5, reference 1 the nearest VOR within
// 370397.8125 m (0x3FFFF when none), reference 2 none.
void udb_intf_wpt_new_rec(const char* ident, const double* posn, udb_wpt_rec* out);
// Reference text of the position from waypoint id1 (and id2): "ID1BBB / ID2BBB" or
// "ID1BBB / DIST" (out of UDB_WPT_RADIAL_TXT_SIZE); empty for id1 0x3FFFF.
void udb_wpt_radial_txt(uint32_t id1, uint32_t id2, const double* posn, char* out);
}
