// TRANSPONDER CONFIGURATION: the installation settings of the two transponders (VFR code, weight
// and airspeed categories, address type and address, flight-ID type and flight ID), SET beside
// what the transponder reports.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CFG_XPDR_REC = 56,
  CFG_XPDR_ITEM_ALL = 11,
  CFG_XPDR_ITEM_ADDR = 17,      // the address and every choice
  CFG_XPDR_ITEM_CODE = 18,      // the VFR code and the flight ID
  CFG_XPDR_OFS_CODE = 0,
  CFG_XPDR_OFS_FLT_ID = 2,
  CFG_XPDR_OFS_WEIGHT = 12,
  CFG_XPDR_OFS_SPEED = 14,
  CFG_XPDR_OFS_ID_TYPE = 15,
  CFG_XPDR_OFS_ADDR_TYPE = 16,
  CFG_XPDR_OFS_ADDR = 20,
  CFG_XPDR_F_UNIT = 0,
  CFG_XPDR_F_CODE = 1,
  CFG_XPDR_F_WEIGHT = 2,
  CFG_XPDR_F_SPEED = 3,
  CFG_XPDR_F_ADDR_TYPE = 4,
  CFG_XPDR_F_ADDR = 5,
  CFG_XPDR_F_ID_TYPE = 6,
  CFG_XPDR_F_FLT_ID = 7,
  CFG_XPDR_FLDS = 8,
  CFG_XPDR_ROWS = 7,
  CFG_XPDR_ADDR_TXT = 6,
  CFG_XPDR_FLT_ID_TXT = 8,
  CFG_XPDR_NO_CODE = 0x7FFFFFFF,
  CFG_XPDR_US_TAIL = 0,
  CFG_XPDR_HEX_ID = 1,
  CFG_XPDR_SAME_AS_TAIL = 2,
};

struct cfg_xpdr_data {
  uint16_t unit;
  uint8_t reduced;
  uint8_t set[CFG_XPDR_REC], active[CFG_XPDR_REC];
  uint8_t set_ok;
  uint32_t code;                                 // the VFR code entry
  uint16_t weight, speed, addr_type, id_type;    // the choices' items
  char addr[CFG_XPDR_ADDR_TXT + 1];
  char flt_id[CFG_XPDR_FLT_ID_TXT + 1];
  // ACTIVE, one text per row (the VFR code as a number) and whether it is shown.
  uint32_t actv_code;
  char actv[CFG_XPDR_ROWS][20];
  uint8_t actv_shown[CFG_XPDR_ROWS];
  uint8_t skey_state[2];
  alignas(8) uint8_t fields[CFG_XPDR_FLDS * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_xpdr_hndlr(cdp_ctx* ctx);
// The address as the page shows it: six hexadecimal digits ("------" past six), or the US
// registration it encodes ("N" alone outside the block).
void cfg_xpdr_addr_text(uint32_t addr, uint8_t type, char out[CFG_XPDR_ADDR_TXT + 1]);
// The further settings limited as a choice writes them.
void cfg_xpdr_limit_rec(uint8_t rec[CFG_XPDR_REC]);
}
