// The data concentrators' configuration pages: the unit table, the ARINC 429/717 channels with
// their format lists and row records, and the nonvolatile-memory clear with its timed progress.
#pragma once
#include <cstdint>

#include "cdp_fld_struct.h"
#include "cdp_main.h"

enum : uint32_t {
  CFG_QUN_UNITS = 2,
  CFG_QUN_A429_ROWS = 40,
  CFG_QUN_A429_INS = 24,          // rows below are input channels, the rest output channels
  CFG_QUN_CHNL_FIRST = 17,        // channel of row 0
  CFG_QUN_FRMT_CODES = 21,        // codes 0..20; 21 stands for a code the unit does not know
  CFG_QUN_FRMT_UNKNOWN = 21,
  CFG_QUN_FRMT_LIST_MAX = 25,
  CFG_QUN_FRMT_OFF = 0,           // the list index that means OFF
  CFG_QUN_ITEM_A429 = 2,
  CFG_QUN_A429_VIS_ROWS = 22,
  CFG_QUN_CLR_MS = 10000,         // the clear's fixed progress time
  CFG_QUN_CLR_PKT = 5,            // I/O process B packet of the clear command
  CFG_QUN_PRGRS_TEXT = 45,        // progress text, terminator included
  CFG_QUN_FLD_UNIT = 0,
  CFG_QUN_FLD_TABLE = 1,
  CFG_QUN_COL_SPEED = 0,
  CFG_QUN_COL_FRMT = 1,
  CFG_QUN_LIST_DESC = 24,         // bytes of a pop-up list's descriptor
};
enum : uint8_t {
  CFG_QUN_Q_CLR = 0,              // the ARINC page's questions
  CFG_QUN_Q_ACTV = 1,
  CFG_QUN_Q_COPY = 2,
  CFG_QUN_SK_CLR = 2,             // "CLR NV"
  CFG_QUN_SKEYS = 3,
};

// One entry of a format list: the unit's code and its text.
struct cfg_qun_frmt {
  uint8_t code;
  const char* txt;
};
// A format list: the real entries in ascending code order, then {21, "UNKNOWN"}.
struct cfg_qun_frmt_list {
  cfg_qun_frmt ent[CFG_QUN_FRMT_LIST_MAX];
  uint8_t cnt;                    // real entries; ent[cnt] is "UNKNOWN"
};

// One row of the ARINC table as the page shows it.
struct cfg_qun_a429_row {
  uint8_t valid;
  uint8_t input;                  // an input channel: input list and a lamp
  uint8_t set_ok;                 // the SET copy was read
  uint8_t speed_sel;              // 0 "Low", 1 "High"
  uint8_t frmt_sel;               // index in the row's list; cnt: "UNKNOWN"
  uint8_t speed_selectable;       // both columns selectable, else the format column only
  const char* actv_speed;         // blank when the ACTIVE copy was not read
  const char* actv_frmt;
  uint16_t lamp;
};

// The ARINC page's data.
struct cfg_qun_a429_data {
  uint16_t unit;                  // the unit selector's item
  uint8_t unit_enbl[CFG_QUN_UNITS];
  cfg_qun_frmt_list in, out;
  uint8_t busy, list_open;
  uint8_t clearing;
  uint32_t clr_start;             // kernel milliseconds
  char clr_txt[CFG_QUN_PRGRS_TEXT];
  uint8_t skey_state[CFG_QUN_SKEYS];
  cdp_fld_list_state list;        // row count, cursor row, first row shown
  uint8_t col;                    // the cursor row's column
  uint8_t on_table;               // the table was the selected field at the last key or update
  uint16_t pop_sel;               // the item of the open pop-up list
  const char* pop_txt[CFG_QUN_FRMT_LIST_MAX];
  alignas(8) uint8_t pop_desc[CFG_QUN_LIST_DESC];
  cfg_qun_a429_row row;
  char crsr_name[16];
  alignas(8) uint8_t fields[2 * 40 + 8];
};

// ---- QUN RS-485 CONFIGURATION ----
enum : uint32_t {
  CFG_QUN_RS485_ROWS = 16,
  CFG_QUN_RS485_FRMTS = 7,        // codes 0..6; 7 "UNKNOWN"
  CFG_QUN_RS485_UNKNOWN = 7,
  CFG_QUN_RS485_VIS_ROWS = 23,
  CFG_QUN_ITEM_RS485 = 1,         // read
  CFG_QUN_ITEM_RS485_WR = 13,     // write: direction and code
  CFG_QUN_COL_IN = 0,
  CFG_QUN_COL_OUT = 1,
};
// A channel's row: the SET selections (codes 0..6, 7 unknown), the ACTIVE texts and the lamp.
struct cfg_qun_rs485_row {
  uint8_t set_in, set_out;
  const char* actv_in;
  const char* actv_out;
  uint16_t lamp;
};
struct cfg_qun_rs485_data {
  uint16_t unit;
  uint8_t busy, list_open, on_table;
  uint8_t col;
  uint8_t skey_state[2];
  cdp_fld_list_state list;
  cfg_qun_rs485_row rows[CFG_QUN_RS485_ROWS];
  uint16_t pop_sel;
  alignas(8) uint8_t pop_desc[CFG_QUN_LIST_DESC];
  char crsr_name[16];
  alignas(8) uint8_t fields[2 * 40 + 8];
};

// ---- QUN STATUS ----
enum : uint32_t {
  CFG_QUN_STAT_MAIN = 8,          // main status lamps, "STATUS FLGS VALID" last
  CFG_QUN_STAT_VOLT = 15,         // voltage range lamps, "SYS VOLT FLGS VAL" first
  CFG_QUN_STAT_LAMPS = CFG_QUN_STAT_MAIN + CFG_QUN_STAT_VOLT + 2,   // and the two "SYS ID PROG"
  CFG_QUN_STAT_SYS_ID = CFG_QUN_STAT_MAIN + CFG_QUN_STAT_VOLT,
  CFG_QUN_STAT_VALUES = 7,        // max, min temperature, power-up count, power-on time, power A, B, temperature
  CFG_QUN_FUELS = 4,
  CFG_QUN_STAT_MODES = 8,
};
constexpr float CFG_QUN_INVALID = 9.9e24f;
// What the page shows of a unit's status record.
struct cfg_qun_stat {
  uint16_t lamp[CFG_QUN_STAT_LAMPS];
  uint8_t fail_cnt;               // 255 unknown
  const char* mode;
  float value[CFG_QUN_STAT_VALUES];   // temperatures in degrees Celsius; 9.9e24 invalid
  uint32_t pwrup_cnt;             // 0xFFFFFFFF unknown
};
struct cfg_qun_stat_data {
  uint16_t unit;
  uint16_t fuel;                  // the fuel choice's item
  cfg_qun_stat stat;
  alignas(8) uint8_t fields[2 * 40 + 8];
};

// Where a lamp's caption is drawn (its start and baseline) and where its 12 x 12 box stands: 153
// right of the caption's start and 10 above its line, or further right when the caption is wider
// than that room, so that the caption ends a gap before the box.
struct cfg_qun_lamp_place {
  const char* caption;
  int16_t caption_x, caption_y;
  int16_t x, y;
};

// The progress of a clear at a time since its start.
struct cfg_qun_clr_step {
  uint8_t kind;                   // 4 running, 5 ended
  uint16_t flags;
  float value;
  const char* text;
  uint8_t done;
};

extern "C" {
void cdp_pg_cnfg_qun_a429_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_qun_rs485_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_qun_stat_hndlr(cdp_ctx* ctx);
// The status shown from a record of len bytes that counts (its status-valid byte set), or the
// picture of no record (counts false): every lamp black but both "SYS ID PROG" red, every value
// invalid. Bytes at or past len are not part of the record: their lamps stay black.
void cfg_qun_stat_fill(const uint8_t* rec, uint32_t len, bool counts, cfg_qun_stat* out);
// Degrees Celsius of degrees Fahrenheit, invalid kept invalid.
float cfg_qun_f_to_c(float f);
// The text of a mode byte; "UNKNOWN" above 7.
const char* cfg_qun_mode_txt(uint32_t mode);
// The caption and places of lamp i (an empty caption past the last lamp).
cfg_qun_lamp_place cfg_qun_lamp_at(uint32_t i);
// The fuel choice's item of a configuration byte: 0..3, else 0 ("AV gas").
uint16_t cfg_qun_fuel_item(uint8_t code);
// The text of an RS-485 format code; "UNKNOWN" above 6.
const char* cfg_qun_rs485_frmt_txt(uint32_t code);
// Refreshes every channel row of a unit: SET selections (both unknown when the record cannot be
// read), ACTIVE texts (kept as they were when it cannot be read) and lamps.
void cfg_qun_rs485_read(uint32_t unit, cfg_qun_rs485_row rows[CFG_QUN_RS485_ROWS]);
// Writes a channel's SET input (direction 0) or output (1) format (side 1, item 13).
void cfg_qun_rs485_write(uint8_t product, uint32_t chnl, uint8_t dir, uint8_t code);

// The unit selector's texts, "QUN1" and "QUN2".
extern const char* const cfg_qun_unit_txt[CFG_QUN_UNITS];
// The configuration product of unit 0 or 1 (25, 26) and its presence bit (0x1000, 0x2000).
uint8_t cfg_qun_product(uint32_t unit);
uint32_t cfg_qun_present_bit(uint32_t unit);
// Opens the pop-up text list of a table cell at (x, y) of the current page, w wide: the items,
// the current one in *sel, the descriptor made in desc_buf (CFG_QUN_LIST_DESC bytes). The list
// answers the page with the choice (0x8047) or without one (0x8044).
void cfg_qun_open_list(cdp_ctx* ctx, uint8_t* desc_buf, const char* const* items, uint16_t cnt, uint16_t* sel,
                       int16_t x, int16_t y, int16_t w);
// The name of an ARINC channel (17..56); "CHANNEL" for another number.
const char* cfg_qun_a429_name(uint32_t chnl);
// The input list (format classes 0, 2, 3) and the output list (1, 2, 3).
void cfg_qun_frmt_lists(cfg_qun_frmt_list* in, cfg_qun_frmt_list* out);
// The index of a code in a list; the list's count ("UNKNOWN") when it is not there.
uint8_t cfg_qun_frmt_index(const cfg_qun_frmt_list* l, uint8_t code);
// Row r of a unit's ARINC table from both copies and the port status; false (the record as when
// the page opens) for a row outside 0..39.
bool cfg_qun_a429_fill(const cfg_qun_a429_data* d, uint32_t unit, int32_t row, cfg_qun_a429_row* out);
// Writes channel chnl's SET speed (0 Low, 1 High) and format code (side 0, item 2).
void cfg_qun_a429_write(uint8_t product, uint32_t chnl, uint8_t speed, uint8_t code);
// What the progress shows elapsed milliseconds after a clear was sent. The unit never confirms a
// clear: when the time is up the progress ends incomplete, never as a success.
cfg_qun_clr_step cfg_qun_clr_progress(uint32_t elapsed_ms, const char* text);
// The same for a clear of total_ms: running, then ended incomplete with "Clear sent, not
// confirmed by the unit".
cfg_qun_clr_step cfg_clr_progress(uint32_t elapsed_ms, uint32_t total_ms, const char* text);
}
