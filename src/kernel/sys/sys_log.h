// The system event log: software updates recorded in registry tags 11000-11499.
#pragma once
#include <cstddef>
#include <cstdint>

typedef uint8_t SYS_log_entry_type;
enum : uint8_t { SYS_LOG_ENTRY_SW_UPDATE = 0 };

enum : uint32_t {
  SYS_LOG_FIRST_TAG = 11000,
  SYS_LOG_LAST_TAG = 11499,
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
// Adds an entry: the result of the registry write; -15 for an unknown type (a fatal fault
// report) or missing data.
int32_t sys_log_add(SYS_log_entry_type type, const void* data, uint32_t size);
}
