// The monitor task's log requests (clear, save, read an entry by index, add an entry) and the
// readers of its two regions: the log region with the item table, and the main region with the
// same table and a 204-byte status block.
#pragma once
#include <cstdint>

#include "mem_pvg.h"
#include "nav_intf_rqst.h"

#define MON_LOG_INTF_PATH "/shr_mem/mon_log_intf.shr"
#define MON_MAIN_INTF_PATH "/shr_mem/mon_main_intf.shr"

enum : uint32_t {
  MON_LOG_ADD = 0x8001,
  MON_LOG_GET = 0x8002,
  MON_LOG_CLEAR = 0x8007,
  MON_LOG_SAVE = 0x8008,
  MON_LOG_ADD_MAX = 10,
  MON_LOG_INTF_SIZE = 144024,
  MON_MAIN_INTF_SIZE = 144228,
  MON_MAIN_STS = 144024,
  MON_MAIN_STS_SIZE = 204,
  MON_ITEMS = 2600,
  MON_MAIN_FIRST_ITEM = 1000,
};

extern "C" {
extern const mem_usr_share_desc mon_log_intf_desc;
extern const mem_usr_share_desc mon_main_intf_desc;
// One-way requests; the kernel's result of the send (0 sent), or 1 without the semaphore.
uint32_t mon_log_intf_clear(void);
uint32_t mon_log_intf_save(void);
bool mon_log_intf_get_entry(uint32_t index, uint8_t log, uint8_t* entry);
// n is cut to 10; true when the monitor task took the entry.
bool mon_log_intf_add(uint16_t item, uint8_t byte12, uint8_t kind, uint8_t n, const uint32_t* values,
                      const uint8_t* bytes);
// Appends to out (size bytes in all, kept terminated) the first count values, each formatted by
// its type (0 byte "%i", 1 32-bit "%ld", 2 float "%0.5f", 3 16-bit "%d"), separated by sep;
// values of other types are skipped.
void mon_log_fmt_vals(uint32_t count, const char* sep, const uint32_t* vals, const uint8_t* types, char* out,
                      uint32_t size);
// The values of the first entry of the log, formatted so into out; false (out empty) when the
// log gives no entry.
bool mon_log_intf_fmt(uint8_t log, const char* sep, char* out, uint32_t size);
bool mon_log_intf_attach(void);
bool mon_main_intf_attach(void);
// Forgets the mappings of both regions, so that the next attach maps them anew.
void mon_intf_reset_mapping(void);
uint8_t mon_main_get_byte(uint32_t i);
uint8_t mon_main_get_idx_byte(uint32_t i);
uint8_t mon_get_item_byte(uint32_t item, uint32_t k);
uint32_t mon_get_item_word(uint32_t item, uint32_t k);
bool mon_main_get_status(uint8_t out[MON_MAIN_STS_SIZE]);
uint8_t mon_main_get_f144076(float* out);
uint8_t mon_main_get_f144088(float* out);
bool mon_main_get_f144100(float* out);
uint8_t mon_main_get_f144080_scir(int32_t* out);
uint8_t mon_main_get_b144025(void);
uint8_t mon_main_get_b144026(void);
uint8_t mon_main_get_b144027(void);
uint8_t mon_main_get_b144031(void);
uint8_t mon_main_get_b144032(void);
uint8_t mon_main_get_b144034(void);
uint8_t mon_main_get_b144035(void);
bool mon_main_get_b144037_only(void);
}
