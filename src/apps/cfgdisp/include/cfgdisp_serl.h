// The SERIAL CONFIGURATION pages of the display units, the integrated avionics units and the
// transponders: one page over three unit families, each with its unit table, its RS-232 ports and
// ARINC 429 channels, their format lists, and the SDI of the displays and integrated units.
#pragma once
#include <cstdint>

#include "cdp_fld_struct.h"
#include "cdp_main.h"
#include "cfgdisp_qun.h"

enum : uint32_t {
  CFG_SERL_UNITS_MAX = 3,
  CFG_SERL_RS232_MAX = 8,         // rows of the RS-232 table
  CFG_SERL_A429_MAX = 11,         // rows of the ARINC 429 table
  CFG_SERL_A429_LIST = 30,        // entries of an ARINC 429 format list, "UNKNOWN" included
  CFG_SERL_RS232_LIST = 25,
  CFG_SERL_SDI_CODES = 4,         // "Common", "LNAV 1" .. "LNAV 3"; 4 "UNKNOWN"
  CFG_SERL_SPEEDS = 2,            // "Low", "High"
  CFG_SERL_CLR_MS = 180000,       // the clear's fixed progress time
  CFG_SERL_ITEM_RS232 = 0,        // read: byte 0 input, byte 1 output format
  CFG_SERL_ITEM_RS232_WR = 12,    // write: direction and format
  CFG_SERL_ITEM_A429 = 2,
  CFG_SERL_ITEM_SDI = 7,
  CFG_SERL_FLD_UNIT = 0,
  CFG_SERL_FLD_RS232 = 1,
  CFG_SERL_FLD_A429 = 2,
  CFG_SERL_FLD_SDI = 3,
  CFG_SERL_FLDS = 4,
  CFG_SERL_CELL_1 = 0,            // input format, or speed
  CFG_SERL_CELL_2 = 1,            // output format, or data format
};
enum : uint8_t {
  CFG_SERL_DSP = 0,               // the three instances
  CFG_SERL_PXO = 1,
  CFG_SERL_XPDR = 2,
  CFG_SERL_Q_CLR = 0,
  CFG_SERL_Q_ACTV = 1,
  CFG_SERL_Q_COPY = 2,
  CFG_SERL_SKEYS = 3,
  CFG_SERL_SK_CLR = 2,
};

// A unit of an instance's table.
struct cfg_serl_unit {
  uint8_t side;                   // the unit's index in its family
  uint32_t present;               // its bit in the units present
  uint8_t product;
  const char* name;
};
// What differs between the three instances.
struct cfg_serl_inst {
  uint8_t kind;                   // CFG_SERL_DSP, _PXO, _XPDR
  const cfg_serl_unit* units;
  uint8_t unit_cnt;
  uint8_t ports, chnls, ins;      // RS-232 ports, ARINC 429 channels, of these inputs
  uint8_t a429_cand[2], rs232_cand[2];   // format candidates of the input and output lists
  uint8_t skey_state[CFG_SERL_SKEYS];
};
extern const cfg_serl_inst cfg_serl_dsp, cfg_serl_pxo, cfg_serl_xpdr;

// A format list: the accepted candidates in ascending code order, then {candidates, "UNKNOWN"}.
struct cfg_serl_list {
  cfg_qun_frmt ent[CFG_SERL_A429_LIST];
  uint8_t cnt;                    // real entries; ent[cnt] is "UNKNOWN"
};

// One table row as the page shows it: the two SET selections (list indexes), the two ACTIVE
// texts (blank when unread), the lamp, and whether an ARINC 429 row offers its speed.
struct cfg_serl_row {
  uint8_t sel[2];
  const char* actv[2];
  uint16_t lamp;
  uint8_t has_lamp;
  uint8_t full;
};

struct cfg_serl_tbl {
  cdp_fld_list_state list;        // row count, cursor row, first row shown
  uint8_t cell;                   // the cursor row's cell
  uint8_t on;                     // the table was the selected field at the last key or update
  char crsr_name[16];
};

struct cfg_serl_data {
  const cfg_serl_inst* inst;
  uint16_t unit;                  // the unit choice's item
  uint8_t unit_enbl[CFG_SERL_UNITS_MAX];
  cfg_serl_list a429[2], rs232[2];   // input and output lists
  uint16_t sdi;                   // the SDI choice's item
  const char* sdi_actv;
  uint8_t a429_shown;
  uint8_t busy, pop_open;
  uint8_t clearing;
  uint32_t clr_start;             // kernel milliseconds
  char clr_txt[CFG_QUN_PRGRS_TEXT];
  cfg_serl_tbl rs232_tbl, a429_tbl;
  cfg_serl_row rs232_rows[CFG_SERL_RS232_MAX];
  cfg_serl_row a429_rows[CFG_SERL_A429_MAX];
  uint16_t pop_sel;
  const char* pop_txt[CFG_SERL_A429_LIST];
  alignas(8) uint8_t pop_desc[CFG_QUN_LIST_DESC];
  alignas(8) uint8_t fields[4 * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_serl_dsp_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_serl_pxo_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_serl_xpdr_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_serl_hndlr(cdp_ctx* ctx);
// The four format lists of an instance: ARINC 429 and RS-232, input [0] and output [1].
void cfg_serl_build_lists(const cfg_serl_inst* inst, cfg_serl_list a429[2], cfg_serl_list rs232[2]);
// The index of a code in a list (the last match); the list's count ("UNKNOWN") when absent.
uint8_t cfg_serl_index(const cfg_serl_list* l, uint8_t code);
// Row i of the RS-232 or ARINC 429 table of the selected unit; the SET selections kept while a
// change is on its way or a list is open. False for a row outside the table.
bool serl_rs232_row(cfg_serl_data* d, int32_t i, cfg_serl_row* row);
bool serl_a429_row(cfg_serl_data* d, int32_t i, cfg_serl_row* row);
// The names of RS-232 port i ("CHNL 1") and ARINC 429 channel i ("IN 1", then "OUT 1").
void cfg_serl_rs232_name(const cfg_serl_inst* inst, uint32_t i, char* out, uint32_t size);
void cfg_serl_a429_name(const cfg_serl_inst* inst, uint32_t i, char* out, uint32_t size);
}
