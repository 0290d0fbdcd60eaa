// The database manager's scheduled messages: nine records, kept in the task's memory and in
// registry tag 2020, each a short text announced as a "SCHEDULER n" alert at a date and time,
// once after a countdown, or every period. The request handlers and the periodic tick.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  UDB_SCHD_CNT = 9,
  UDB_SCHD_TAG = 2020,
  UDB_SCHD_REC_BYTES = 40,
  UDB_SCHD_MSG_SIZE = 24,
  UDB_SCHD_SAVE_SECS = 60,
  UDB_SCHD_UNSET = 0x7FFFFFFF,   // start, duration or remaining not set
  UDB_SCHD_OK = 0,
  UDB_SCHD_BAD = 7,              // bad index or type
};

enum : uint8_t { UDB_SCHD_AT_TIME = 0, UDB_SCHD_ONCE = 1, UDB_SCHD_PERIODIC = 2, UDB_SCHD_TYPES = 3 };

// One record as the table, the registry tag and the requests hold it (40 bytes, little-endian).
struct udb_schd_rec {
  int32_t start;      // seconds since 1990-01-01; for type 0 the due time
  uint32_t dur;       // duration or period, seconds
  char msg[UDB_SCHD_MSG_SIZE];
  int32_t rem;        // remaining seconds
  uint8_t type;
  uint8_t unused[3];
};
static_assert(sizeof(udb_schd_rec) == UDB_SCHD_REC_BYTES, "scheduled message record");
static_assert(offsetof(udb_schd_rec, dur) == 4 && offsetof(udb_schd_rec, msg) == 8 &&
                  offsetof(udb_schd_rec, rem) == 32 && offsetof(udb_schd_rec, type) == 36,
              "scheduled message fields");

// The empty record: start, duration and remaining unset, no text, type 1.
udb_schd_rec udb_schd_dflt_rec();

// Loading at start: the table from tag 2020 (every record the default when the read fails), the
// last save time 0 and the scheduler stopped until the power-on adjustment.
void udb_schd_load();
// The power-on adjustment: countdowns go on from the remaining times saved at power-down; then
// the scheduler runs.
void udb_schd_power_on();
// One period of the task: fires the records that came due and saves the table once a minute.
void udb_schd_tick();

// The requests. Count of the records in use.
uint32_t udb_schd_cnt();
// Record i into out (40 bytes) with its remaining time as of now; the default record when i is
// not below the count. 0, or 7 for an index above 8 (out then all zero).
uint32_t udb_schd_read(uint32_t i, uint8_t* out);
// Replaces record i by the 40 bytes of rec and saves the table: 0, or 7 for an index above 8 or
// a type above 2 (nothing stored).
uint32_t udb_schd_write(uint32_t i, const uint8_t* rec);
// Removes record i, moving the later ones down; saved with the next save. 0, or 7 when i is not
// below the count.
uint32_t udb_schd_del(uint32_t i);

// The table as it stands (tests and the task's own use).
const udb_schd_rec* udb_schd_table();
