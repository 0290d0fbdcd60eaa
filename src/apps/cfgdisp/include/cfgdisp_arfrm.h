// The AIRFRAME CONFIGURATION page and its six airframe variants, chosen by the airframe id.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "cdp_fld_num.h"
#include "cfgdisp_row_list.h"

enum : uint32_t { CFG_ARFRM_SLOTS = 39 };

extern "C" {
void cdp_pg_cnfg_arfrm(cdp_ctx* ctx);
// Fills the 39 airframe slots (at the start report).
void cdp_cnfg_arfrm_tbl_fill(void);
// The variant of an airframe id (ids above 38 take slot 38).
cdp_page_hndlr cdp_cnfg_arfrm_variant(uint32_t airframe);
// The title page of a page-table row.
void cfg_title_page(cdp_ctx* ctx, uint32_t row);
}

// ---- the common airframe sub-page ----
enum : uint32_t {
  CFG_ARFRM_GAUGES = 20,
  CFG_ARFRM_BANDS = 10,
  CFG_ARFRM_BUGS = 30,
  CFG_ARFRM_GAUGE_REC = 120,
  CFG_ARFRM_TAG_GAUGE0 = 6170,
  CFG_ARFRM_TAG_BUG0 = 6320,
  CFG_ARFRM_ENG_TASK = 5,
  CFG_ARFRM_EV_TEST_ON = 0x802F,
  CFG_ARFRM_EV_TEST_OFF = 0x8030,
  CFG_ARFRM_EV_RELOAD = 0x8076,
  CFG_ARFRM_VS_UNKNOWN = 3,
};
constexpr float CFG_ARFRM_NO_VALUE = 9.9e24f;

#pragma pack(push, 1)
// One gauge record of the airframe configuration (ARFRM.GAUGE0 .. 19).
struct cfg_arfrm_gauge {
  uint8_t band_cnt;
  uint8_t rsvd[3];
  float min, max;
  float value[CFG_ARFRM_BANDS];
  uint32_t color[CFG_ARFRM_BANDS];
  uint8_t behavior[CFG_ARFRM_BANDS];
  char title[16];
  uint8_t rsvd2[2];
};
#pragma pack(pop)
static_assert(sizeof(cfg_arfrm_gauge) == CFG_ARFRM_GAUGE_REC);

// A row of the gauge value and speed-bug lists: its label and its value.
struct cfg_arfrm_row {
  char label[24];
  float* value;
};

#pragma pack(push, 1)
// The run-time descriptor of the navigation centre's "VERTICAL" field: a value field (type 0x46)
// of an altitude and its position.
struct cfg_arfrm_vert_desc {
  cdp_fld_num_desc d;
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)
// "VERTICAL" as the page holds it: the indirect field's state over the run-time descriptor.
struct cfg_arfrm_vert {
  cfg_arfrm_vert_desc desc;
  cdp_fld_indir_state st;
};

// The listed speed bugs (bit 0 of page_flags), in index order, with their edited speeds.
struct cfg_arfrm_bugs {
  uint8_t n;
  uint16_t row;                 // the row under the cursor
  uint8_t idx[CFG_ARFRM_BUGS];
  float spd[CFG_ARFRM_BUGS];
  char name[CFG_ARFRM_BUGS][13];
};

// The airframe values every sub-page shows and edits beside its gauges, as the airframe
// configuration cache holds them: identification, engine, tape ranges, usable fuel (left, right,
// centre) and the navigation centre offset.
struct cfg_arfrm_vals {
  char name[41];
  uint8_t eng_type, vs_rng, fuel_type;
  uint16_t vs_item;             // the tape range list's item; "unknown" for a stored value above 2
  float num_eng, num_cyl, ovspd, tach_min, tach_one, alt_rng, as_rng, fuel[3], nav_vert;
};

// The page data of the common sub-page.
struct cfg_arfrm_gnrc_data {
  cfg_arfrm_vals v;
  uint8_t n_gauges;
  char titles[CFG_ARFRM_GAUGES][17];
  const char* title_ptrs[CFG_ARFRM_GAUGES];
  uint16_t gauge;               // the chosen gauge
  alignas(4) cfg_arfrm_gauge rec;   // the page's copy of the chosen gauge's record (its floats aligned)
  uint16_t val_row;             // the value row under the cursor
  cfg_arfrm_bugs bugs;
  cfg_row_list vals_tbl;        // the gauge value table
  cfg_row_list bugs_tbl;        // the speed-bug table
  cfg_arfrm_vert vert;          // "VERTICAL"
  alignas(8) uint8_t fields[16 * 40 + 8];
};

// A label of the common sub-page's background: its text and where it starts.
struct cfg_arfrm_lbl {
  const char* text;
  int16_t x, y;
};

extern "C" {
void cdp_pg_cnfg_arfrm_gnrc_hndlr(cdp_ctx* ctx);
// The common sub-page's labels, in the order it draws them; *count their number.
const cfg_arfrm_lbl* cdp_pg_cnfg_arfrm_gnrc_lbls(uint32_t* count);
// Row index of the chosen gauge's value list (count = band_cnt + 2): "Min", "Value %d", "Max".
// False, with the label "x" and no value, for a row outside the list.
bool cdp_pg_cnfg_arfrm_gnrc_val_row(cfg_arfrm_gauge* rec, int32_t index, cfg_arfrm_row* out);
// Row index of the speed-bug list: the listed bug's name and edited speed.
bool cdp_pg_cnfg_arfrm_bug_row(cfg_arfrm_bugs* b, int32_t index, cfg_arfrm_row* out);

// ---- what every airframe sub-page shares ----
// An item of the airframe configuration cache at least want bytes wide; null when not loaded.
const uint8_t* cfg_arfrm_cached(uint32_t tag, uint32_t want);
uint8_t cfg_arfrm_cached_byte(uint32_t tag, uint8_t dflt);
float cfg_arfrm_cached_f32(uint32_t tag);
// The shared airframe values from the cache (the fuel type from the system).
void cfg_arfrm_read_vals(cfg_arfrm_vals* v);
// Writes a tag and its backup; a failure is reported. The caller reloads the cache.
void cfg_arfrm_write(uint32_t tag, const void* data, uint32_t size);
// An 8-byte event to the engine display task, at the front of its queue.
void cfg_arfrm_to_engine(uint16_t op);
// The listed speed bugs, each name cut to name_max characters.
void cfg_arfrm_read_bugs(cfg_arfrm_bugs* b, uint32_t name_max);
// Writes the cursor row's bug with its edited speed; a bug that cannot be read is not written.
void cfg_arfrm_write_bug(const cfg_arfrm_bugs* b);
// The speed-bug table's row provider over the listed bugs: the bug's name and its edited speed.
uint8_t cfg_arfrm_bug_fill(cfg_arfrm_bugs* b, void* item, int32_t index);
// Puts the speed-bug table's descriptor at (x, y) into a field list; the end after it.
uint8_t* cfg_arfrm_put_bug_tbl(uint8_t* at, int16_t x, int16_t y, cfg_row_list* t, cdp_fld_list_item_fn fill);
// Puts the indirect "VERTICAL" field into a field list and makes its run-time descriptor at
// (x, y) over value (tag 6256): an altitude of 3 digits, or 5 digits and 1 decimal when altitudes
// show in metres, signed (the offset may lie below the reference), 10 pixels a digit.
uint8_t* cfg_arfrm_put_vert(uint8_t* at, int16_t x, int16_t y, cfg_arfrm_vert* v, float* value);
// The open's shared steps: the common softkeys with "UPDT EIS", ENGINE selectable and the engine
// and fuel keys, MAP and CHKLIST not (the variants with a tach timer, A and A2, leave the fuel keys
// and take the next engine menu's ENGINE and BACK instead), the backlight, system variable 49 set
// and the engine strip's test picture asked for.
void cfg_arfrm_open_strip(cdp_ctx* ctx, bool tach_timer);
// The update's softkey step: CYL SLCT and ASSIST, and with a tach timer the next engine menu's
// ENGINE and BACK, made not selectable again where they have become selectable.
void cfg_arfrm_skey_update(cdp_ctx* ctx, bool tach_timer);
// "UPDT EIS": the engine display reloads the airframe configuration and then shows its test
// picture again on its reopened page. The common softkeys are left to the shell.
void cfg_arfrm_skey(cdp_ctx* ctx);
// The close: variable 49 cleared, the backlight off, the test picture ended.
void cfg_arfrm_close(cdp_ctx* ctx);
}

// ---- the gauge-limit sub-pages (variants A, A2, B, C, D) ----
enum : uint32_t {
  CFG_ARFRM_LIMITS = 8,         // per gauge, in the page's label order
  CFG_ARFRM_LIM_GAUGES = 13,    // the most gauges of a variant
  CFG_ARFRM_LIM_REC = 32,
  CFG_ARFRM_TAG_ENG_TYPE = 6012,
};
enum : uint8_t { CFG_ARFRM_VAR_A, CFG_ARFRM_VAR_A2, CFG_ARFRM_VAR_B, CFG_ARFRM_VAR_C, CFG_ARFRM_VAR_D, CFG_ARFRM_VARS };

// One gauge of a variant's table.
struct cfg_arfrm_lim_gauge {
  const char* option;
  uint16_t read;
  uint16_t written[2];          // 0: none
  uint16_t fmt;
  uint8_t decimals;
  float floor;                  // the lowest MIN, stored units
};

// The page data of a gauge-limit sub-page. A limit slot holds a gauge's record as stored:
// gauge_min, gauge_max, min_warn, min_ctn, min_safe, max_safe, max_ctn, max_warn.
struct cfg_arfrm_lim_data {
  uint8_t variant;
  cfg_arfrm_vals v;
  uint16_t gauge;
  float slot[CFG_ARFRM_LIM_GAUGES][CFG_ARFRM_LIMITS];
  const char* options[CFG_ARFRM_LIM_GAUGES];
  cfg_arfrm_bugs bugs;
  cfg_row_list bugs_tbl;        // the speed-bug table
  cfg_arfrm_vert vert;          // "VERTICAL"
  uint16_t lim_at[CFG_ARFRM_LIMITS];   // byte offsets of the limit fields' descriptors
  alignas(8) uint8_t fields[24 * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_arfrm_lim_a_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_lim_a2_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_lim_b_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_lim_c_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_lim_d_hndlr(cdp_ctx* ctx);
// A variant's gauge table and its length.
const cfg_arfrm_lim_gauge* cfg_arfrm_lim_table(uint8_t variant, uint32_t* count);
// The record offset (in floats) of limit field i (0 MIN .. 7 MAX, label order).
uint32_t cfg_arfrm_lim_rec_index(uint32_t i);
// The range of limit field i of a slot: its neighbours, the floor below MIN, 1000000 above MAX.
void cfg_arfrm_lim_range(const float slot[CFG_ARFRM_LIMITS], uint32_t i, float floor, float* lo, float* hi);
// The limit fields' step for a number of decimals: 10 to the minus decimals.
float cfg_arfrm_lim_step(uint8_t decimals);
}
