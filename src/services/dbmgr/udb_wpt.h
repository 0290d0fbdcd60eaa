// The user waypoints of the user database: the stored records in the region and their registry
// tags, the id list sorted by identifier, and the create, modify, rename and delete requests, the
// load at start and the periodic reload of tags that another writer changed.
#pragma once
#include <cstdint>

enum : uint32_t {
  UDB_WPT_ID_NONE = 0x3FFFF,
  UDB_WPT_RQST_BYTES = 64,        // request record: latitude at 4, longitude at 12, identifier at
                                  // 20 (7), comment at 27 (29), references at 56 and 60
  UDB_WPT_KEY_BYTES = 5,
  UDB_WPT_COMMENT_LEN = 25,
  UDB_WPT_NOT_IN_LIST = 1001,

  UDB_WPT_OK = 0,
  UDB_WPT_USED = 8,               // identifier in use
  UDB_WPT_FULL = 9,               // 1000 waypoints, or no region
  UDB_WPT_BAD = 10,
  UDB_WPT_TOO_LONG = 11,          // identifier longer than six characters
};

// Semicircles of an angle in radians (2^31 per pi), truncated, kept inside 32 bits.
int32_t udb_semicircles(double rad);
// Builds the 56-byte stored record of a 64-byte request record, own id left zero.
void udb_wpt_build(const uint8_t* rqst, uint8_t* out);
// The first list position whose identifier key is not smaller than key, and whether it is
// equal (position 0, not found, for an empty list). The caller holds semaphore 49.
uint32_t udb_wpt_find_pos(const uint8_t* key, bool* found);

// Start-up load of tags 5000..5999 into the slots (repairing slots that do not hold their own
// id), the id list and the stamps.
void udb_wpt_load();
// Rebuilds the id list from the slots: used ids in identifier order, then the free ones.
void udb_wpt_rebuild_list();
// Every period: reloads the slots whose tag another writer changed; one notification when any.
void udb_wpt_reload();

// The requests. Create: the new id (or that of the waypoint with the identifier, or 0x3FFFF)
// into *id; the status.
uint32_t udb_wpt_create(const uint8_t* rqst, uint32_t* id);
// Modify keeping the identifier's place: 0, or 10 for an id not in use or a bad identifier.
uint32_t udb_wpt_modify(uint32_t id, const uint8_t* rqst);
// Modify with a new identifier: 0, 8 identifier in use, 10 id not in use.
uint32_t udb_wpt_rename(uint32_t id, const uint8_t* rqst);
// Delete: 0 (also for an id not in use), 10 for an id not below 1000.
uint32_t udb_wpt_delete(uint32_t id);
