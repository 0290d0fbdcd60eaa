// The flight control system's pages: MOQ CONFIGURATION, which servo or trim adapter sits in each
// axis of the two integrated avionics units and whether an autopilot disconnect also removes the
// flight director.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CFG_MOQ_UNITS = 2,
  CFG_MOQ_REC = 16,             // the flight-control settings, item 8 of products 6 and 7
  CFG_MOQ_ITEM = 8,
  CFG_MOQ_OFS_AP_FD = 2,        // 0 "NO", 1 "YES"
  CFG_MOQ_OFS_SERVO = 8,        // pitch, roll, yaw, pitch trim, roll trim, yaw trim
  CFG_MOQ_AXES = 6,
  CFG_MOQ_SERVOS = 5,           // "NONE", "KRU60", "KRU65", "VUK30", "EMB500 TRIM"
  CFG_MOQ_FLD_UNIT = 0,
  CFG_MOQ_FLD_AP_FD = 1,
  CFG_MOQ_FLD_SERVO = 2,        // fields 2..7, one per axis
  CFG_MOQ_FLDS = 8,
  CFG_MOQ_ROWS = 7,             // the AP/FD row and the six axes
};

struct cfg_moq_data {
  uint8_t set[CFG_MOQ_UNITS][CFG_MOQ_REC];   // unit #1 first
  uint8_t set_ok[CFG_MOQ_UNITS];             // its SET record has been read at least once
  uint8_t active[CFG_MOQ_REC];               // the chosen unit's
  uint8_t active_ok;
  uint16_t unit;                             // 0 unit #1, 1 unit #2
  uint16_t set_idx[CFG_MOQ_ROWS];            // display indexes: the AP/FD row, then the axes
  uint16_t actv_idx[CFG_MOQ_ROWS];
  uint8_t skey_state[2];
  alignas(8) uint8_t fields[CFG_MOQ_FLDS * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_moq_hndlr(cdp_ctx* ctx);
// The display index of a stored code of row r (0 the AP/FD row, 1..6 the axes): its place in the
// row's code list, 0 for a code not in it.
uint16_t cfg_moq_index_of(uint32_t r, uint8_t code);
}
