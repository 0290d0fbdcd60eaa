// The user-database region "/shr_mem/udb_intf.shr" as its owner lays it out: the user-waypoint
// count, id list, records and change stamps, the route slots and their stamps; the registry tags
// the region mirrors, and the change stamp of a tag (word 1 of its header).
#pragma once
#include <cstdint>

enum : uint32_t {
  UDB_RGN_SIZE = 809452,
  UDB_RGN_FLAGS = 13,             // producer, filled, in place
  UDB_RGN_WPT_CNT = 2,            // u16
  UDB_RGN_IDS = 4,                // 1000 x u16
  UDB_RGN_RTES = 2004,            // 102 x 7324
  UDB_RGN_RTE_STAMPS = 749052,    // 100 x u32
  UDB_RGN_WPTS = 749452,          // 1000 x 56
  UDB_RGN_WPT_STAMPS = 805452,    // 1000 x u32

  UDB_WPT_SLOTS = 1000,
  UDB_WPT_BYTES = 56,
  UDB_WPT_FREE_ID = 1001,         // own id of a free slot
  UDB_RTE_SLOTS = 102,
  UDB_RTE_KEPT = 100,             // routes 0..99 have a tag
  UDB_RTE_BYTES = 7324,
  UDB_RTE_EMPTY = 255,            // first byte of an empty slot

  UDB_TAG_RTE0 = 9003,
  UDB_TAG_RTE_BASE = 3999,        // route i: 3999 + i
  UDB_TAG_WPT_BASE = 5000,        // waypoint i: 5000 + i

  UDB_SMPHR_MS = 60000,
};
static_assert(UDB_RGN_IDS + 2 * UDB_WPT_SLOTS == UDB_RGN_RTES, "id list");
static_assert(UDB_RGN_RTES + UDB_RTE_SLOTS * UDB_RTE_BYTES == UDB_RGN_RTE_STAMPS, "route slots");
static_assert(UDB_RGN_RTE_STAMPS + 4 * UDB_RTE_KEPT == UDB_RGN_WPTS, "route stamps");
static_assert(UDB_RGN_WPTS + UDB_WPT_SLOTS * UDB_WPT_BYTES == UDB_RGN_WPT_STAMPS, "waypoint records");
static_assert(UDB_RGN_WPT_STAMPS + 4 * UDB_WPT_SLOTS == UDB_RGN_SIZE && UDB_RGN_SIZE == 0xC59EC, "region");

// The region's data, null until udb_init mapped it.
uint8_t* udb_rgn();
// Start-up: maps the region as owner under semaphores 47 and 49 (a fault report when it cannot
// be made), loads the user waypoints, the routes and the scheduled messages, and publishes it.
// False when the region could not be made.
bool udb_init();

// The registry tag of a kept route (0..99).
uint32_t udb_rte_tag(uint32_t r);
// Word 1 of the headers of tags first..last into out; false when the registry does not answer.
bool udb_tag_stamps(uint32_t first, uint32_t last, uint32_t* out);
// Word 1 of one tag's header (0 when the registry does not answer).
uint32_t udb_tag_stamp(uint32_t tag);

// Semaphore n for the length of a scope, released only when it was taken. A reservation that
// timed out leaves the lock not held: the region is then not written.
class udb_lock {
 public:
  explicit udb_lock(uint32_t n);
  ~udb_lock();
  // Gives the semaphore up and takes it again, so that readers are not held off by a long scan;
  // when the new reservation times out the lock is no longer held and the scan stops writing.
  void yield();
  bool held() const { return taken_; }
  // held(); when not held, one report (severity 0) from src at line that the region write was
  // skipped.
  bool held_or_report(const char* src, uint32_t line) const;
  udb_lock(const udb_lock&) = delete;
  udb_lock& operator=(const udb_lock&) = delete;

 private:
  uint32_t n_;
  bool taken_;
};
