// The I/O configuration pages of the integrated avionics units and the data concentrators: the
// discrete inputs' data type, polarity and debounce times, the integrated units' discrete outputs,
// analog inputs and analog outputs, SET beside ACTIVE with a lamp per channel. The data-type lists
// mark the types that another channel of the unit already has.
#pragma once
#include <cstdint>

#include "cdp_fld_struct.h"
#include "cdp_main.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_unit_tbl.h"

enum : uint32_t {
  CFG_IO_IN = 0,                  // the categories: "DISCRETE IN", "DISCRETE OUT", "ANALOG IN", "ANALOG OUT"
  CFG_IO_OUT = 1,
  CFG_IO_AIN = 2,
  CFG_IO_AOUT = 3,
  CFG_IO_CATS = 4,
  CFG_IO_ROWS_MAX = 45,
  CFG_IO_IN_TYPES = 457,          // types 0..456; 457 "UNKNOWN"
  CFG_IO_OUT_TYPES = 107,         // types 0..106; 107 "UNKNOWN"
  CFG_IO_OPTS = 4,                // analog input options "OFF", "ON", "ADF1", "ADF2"; 4 "UNKNOWN"
  CFG_IO_REC_MAX = 16,
  CFG_IO_VIS_ROWS = 23,
  CFG_IO_ITEM_IN = 3,
  CFG_IO_ITEM_OUT = 4,
  CFG_IO_ITEM_AIN = 5,
  CFG_IO_ITEM_AOUT = 6,
  CFG_IO_FLD_UNIT = 0,
  CFG_IO_FLD_CAT = 1,
  CFG_IO_FLD_TABLE = 2,
};
// What a cell of a table row is.
enum : uint8_t { CFG_IO_C_NAME, CFG_IO_C_TYPE, CFG_IO_C_INV, CFG_IO_C_DEB_ACT, CFG_IO_C_DEB_INACT, CFG_IO_C_OPT };

// One page family: the integrated units' page or the data concentrators'.
struct cfg_io_inst {
  const char* title;
  const char* unit_box;
  const char* const* unit_txt;
  uint8_t units;
  uint8_t cats;                   // 4, or "DISCRETE IN" alone
  uint8_t in_rows;                // discrete inputs: 41 or 45
  uint8_t in_rec;                 // bytes of an input's record: 12 or 16
  uint8_t product0;               // the product of the first unit; the second's follows it
  uint16_t (*in_name)(uint32_t input);   // text id of an input's name
};
extern "C" const cfg_io_inst cfg_io_pxo, cfg_io_qun;

// A row as the page shows it.
struct cfg_io_row {
  uint16_t sel;                   // the SET type or option; the list's last item "UNKNOWN"
  uint16_t inv;                   // 0 "FALSE", 1 "TRUE"
  int32_t deb[2];                 // SET active and inactive debounce, ms
  uint8_t set_ok;
  uint8_t full;                   // an assigned discrete: every cell reachable
  const char* actv_sel;           // blank when the ACTIVE copy was not read
  const char* actv_inv;
  char actv_deb[2][12];
  uint16_t lamp;
};

struct cfg_io_data {
  const cfg_io_inst* inst;
  uint16_t unit, cat;             // the choices' items
  uint8_t busy, pop_open, on_table;
  uint8_t col;                    // the cursor row's cell, counted from the first reachable
  uint8_t editing;                // a debounce entry is open in the cursor cell
  int8_t edit_pos;                // its edit position while it is open
  int32_t entry;                  // the debounce entry's value
  cdp_fld_list_state list;
  cfg_io_row rows[CFG_IO_ROWS_MAX];
  uint8_t in_free[CFG_IO_IN_TYPES + 1];    // a type no other input of the unit has
  uint8_t out_free[CFG_IO_OUT_TYPES + 1];
  uint32_t in_ids[CFG_IO_IN_TYPES + 1];    // the lists' texts
  uint32_t out_ids[CFG_IO_OUT_TYPES + 1];
  uint32_t opt_ids[CFG_IO_OPTS + 1];
  uint8_t pop_ok[CFG_IO_IN_TYPES + 1];     // the open list's choosable items
  const void* pop_tmplts[CFG_IO_IN_TYPES + 1];
  cfg_id_list pop_list;
  uint16_t pop_sel;
  alignas(8) uint8_t pop_desc[24];
  alignas(8) uint8_t int_desc[24];         // the debounce entry's field record
  char crsr_name[16];
  alignas(8) uint8_t fields[3 * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_pxo_io_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_qun_io_hndlr(cdp_ctx* ctx);
// Row i of a category of a unit from both copies and the discrete's state.
void cdp_pg_cnfg_pxo_io_row(const cfg_io_inst* inst, uint32_t unit, uint32_t cat, uint32_t i, cfg_io_row* out);
// Marks the data types that the unit's SET copy assigns (1..456, 1..106) as not free; "OFF" is
// always free and "UNKNOWN" never.
void cdp_pg_cnfg_pxo_io_used(cfg_io_data* d);
// The cell at the cursor position col of a row.
uint8_t cfg_io_cell(uint32_t cat, bool full, uint32_t col);
// Whether an analog input accepts an option (0..3): "ADF DC" "OFF", "ADF1", "ADF2"; the others
// "OFF" and "ON".
bool iop_anlg_in_opt_ok(uint32_t input, uint32_t opt);
// A debounce entry as written: its magnitude, the most negative integer the largest positive.
uint32_t cfg_io_debounce(int32_t entry);
}
