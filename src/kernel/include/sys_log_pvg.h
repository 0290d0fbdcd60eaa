// The system event log as the tasks reach it: its entry record (registry tags 11000-11499, one
// slot each), an entry written, and the slots searched for the next valid entry.
#pragma once
#include <cstddef>
#include <cstdint>

typedef uint8_t SYS_log_entry_type;
enum : uint8_t { SYS_LOG_ENTRY_SW_UPDATE = 0 };

enum : uint32_t {
  SYS_LOG_FIRST_TAG = 11000,
  SYS_LOG_LAST_TAG = 11499,
  SYS_LOG_SLOT_CNT = SYS_LOG_LAST_TAG - SYS_LOG_FIRST_TAG + 1,
  SYS_LOG_DATA_SIZE = 100,
};

#pragma pack(push, 1)
struct SYS_log_sw_updt_type {
  char desc[28];
  char part_nmbr[16];
  char vrsn_nmbr[8];
};

struct SYS_log_evnt_type {
  uint8_t valid;
  SYS_log_entry_type type;
  uint8_t data[SYS_LOG_DATA_SIZE];
  uint8_t pad[2];
  uint32_t date_time;     // seconds since 1989-12-31
  uint32_t pwr_up_cnt;
  uint32_t pwr_up_secs;
};
#pragma pack(pop)
static_assert(sizeof(SYS_log_sw_updt_type) == 52);
static_assert(sizeof(SYS_log_evnt_type) == 116);
static_assert(offsetof(SYS_log_evnt_type, data) == 2);
static_assert(offsetof(SYS_log_evnt_type, date_time) == 104);
static_assert(offsetof(SYS_log_evnt_type, pwr_up_cnt) == 108);
static_assert(offsetof(SYS_log_evnt_type, pwr_up_secs) == 112);

extern "C" {
// Writes an entry of the type with size bytes of data, of which the entry keeps the first 100:
// the registry write's result; -15 for a type other than 0 (a fatal fault report, which ends
// the caller) or for size bytes without data.
int32_t SYS_pvg_log_write(SYS_log_entry_type type, const void* data, uint32_t size);
// The first slot (0 to 499) at or after first that holds a valid entry, whose record is copied
// to out when out is not null; -24 when no slot from there on holds one; -15 for a first slot
// past the log or for options other than 0 (the log knows no search options).
int32_t SYS_pvg_log_search(uint32_t first, uint32_t options, SYS_log_evnt_type* out);
}
