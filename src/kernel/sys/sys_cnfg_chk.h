// The configuration check of the start: the items that must agree between this unit's system
// configuration (registry store 6) and the configuration module (store 8, the same tag + 2000),
// with the factory value of each, and the check that brings the unit in line with the module.
#pragma once
#include <cstdint>

#include "sys_pvg.h"

enum : uint32_t {
  SYS_CNFG_CHK_ROWS = 295,
  SYS_CNFG_MODULE_OFST = 2000,     // the configuration module's copy of a tag
  SYS_CNFG_SYS_ID_TAG = 6103,      // {u32 identifier, i32 state}
  SYS_CNFG_SHOW_MS = 15000,        // how long the messages for the service are shown
  SYS_CNFG_KEY_WAIT_MS = 10000,
};

struct sys_cnfg_chk_row {
  uint16_t tag;
  uint16_t size;                   // the tag's size in the registry's tag table
  uint8_t* dflt;                   // the factory value, size bytes
};

// What one check did, for the start sequence and the tests.
struct sys_cnfg_chk_result {
  uint32_t updated;                // items taken from the module
  uint32_t unknown;                // items neither copy had
  uint32_t defaulted;              // items set to their factory value
  bool key_wanted;                 // the operator was asked for a key
  bool sys_id_written;
};

extern "C" {
extern sys_cnfg_chk_row sys_cnfg_chk_tbl[SYS_CNFG_CHK_ROWS];
// Builds the table: the rows in check order with their sizes, the factory values and, over them,
// the defaults of the items' range checks.
void sys_cnfg_chk_tbl_build(void);
// The row of a tag; null when the check does not cover it.
const sys_cnfg_chk_row* sys_cnfg_chk_row_of(uint32_t tag);
// The check in the given system mode (table built first).
void sys_cnfg_chk_run(SYS_mode_t8 mode, sys_cnfg_chk_result* out);
}
