// Configuration handler of the display units (unit ids 3, 4, 5) and the getters of the fields of
// the stored display-unit configuration record.
#pragma once
#include <cstddef>
#include <cstdint>

#include "iohub_cnfg_file_intf.h"

// Display-unit configuration record (24 bytes).
#pragma pack(push, 1)
struct iohub_kvr_cnfg {
  uint8_t setting;          // data code 7
  uint8_t reserved[3];
  uint8_t sel[2][4];        // data code 2: value, selector (usable below 5), 2 reserved
  uint8_t lnk[2][4];        // data code 0: two link codes (usable below 8), 2 reserved
  uint32_t dscrt;           // data code 3: upper 16 bits a discrete input id (usable below 457)
};
#pragma pack(pop)
static_assert(sizeof(iohub_kvr_cnfg) == IOHUB_KVR_CNFG_SIZE);
static_assert(offsetof(iohub_kvr_cnfg, sel) == 4);
static_assert(offsetof(iohub_kvr_cnfg, lnk) == 12);
static_assert(offsetof(iohub_kvr_cnfg, dscrt) == 20);

enum : uint32_t {
  IOHUB_KVR_LNK_CODES = 8,
  IOHUB_KVR_SELS = 5,
};

extern "C" {
bool iohub_cdu_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out, uint32_t size);
// Value and selector bytes of code-2 entry 0..1 (2 bytes out): true when the selector is below 5.
bool iohub_cdu_cnfg_get_sel(uint8_t unit, uint8_t entry, void* out);
// The code-3 discrete assignment (entry 0 only, u32 out): true when its identifier is below 457.
bool iohub_cdu_cnfg_get_dscrt(uint8_t unit, uint8_t entry, void* out);
// The setting byte (1 byte out); always true.
bool iohub_cdu_cnfg_get_byte0(uint8_t unit, uint8_t entry, void* out);
// The display's 48-byte LRU record: true when it was read.
bool iohub_cdu_cnfg_get_lru_rec(uint8_t unit, uint8_t entry, void* out);
}
