// The tables of the configuration pages. A label-and-value table's rows each show a label and
// one value edited inside the row: the list field (type 0x64) over a row template (type 0x57) of a read-only text and a
// ranged value entry (type 0x51), its rows filled by the page's row provider. A row's value
// state points at the page's own copy of the value, so an edit in the row changes that copy and
// the page stores it. A tick table's rows show a tick glyph and a text; the page ticks the
// cursor row on ENT, and the table moves on.
#pragma once
#include <cstdint>

#include "cdp_fld_int.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"

enum : uint32_t { CFG_ROW_LIST_LABEL = 24 };

// The item state of one row: the template's group state, its members' states (label, value)
// and the label's text.
struct cfg_row_list_row {
  cdp_fld_grp_state grp;
  void* states[2];
  char label[CFG_ROW_LIST_LABEL];
};

#pragma pack(push, 1)
// The descriptors of a table, kept in the page data while the page is open: the row
// template's members (label, value entry, end) and the template with its position.
struct cfg_row_list_tmpl {
  struct {
    uint32_t type, style;
    int16_t box_w, max_len;
    uint32_t pos;
  } lbl;
  struct {
    cdp_fld_flt_rng_desc d;
    uint32_t pos;
  } val;
  uint32_t end;
  struct {
    cdp_fld_grp_desc d;
    uint32_t pos;
  } item;
};
#pragma pack(pop)

extern "C" {
// Fills the template: the label in lbl_style, lbl_w wide, at the row's origin; the value entry
// val (its type set here) val_dx to the right.
void cfg_row_list_tmpl_make(cfg_row_list_tmpl* t, uint32_t lbl_style, int16_t lbl_w, int16_t val_dx,
                            const cdp_fld_flt_rng_desc* val);
// Sets a row's item state: the label and the page's value that the row shows and edits. A null
// value leaves the row without an item (answer 0); otherwise the answer is 1.
uint8_t cfg_row_list_set(cfg_row_list_row* row, const char* label, float* value);
// Opens the table's field: the state's run-time record is made from the task pool (the page's
// fields must be registered first).
void cfg_row_list_open(cdp_ctx* ctx, uint8_t fld);
}

// A table as a page holds it: its descriptors, its field state and the item state the state's
// cursor pointer starts at.
struct cfg_row_list {
  cfg_row_list_tmpl tmpl;
  cdp_fld_list_state st;
  cfg_row_list_row crsr;
  uint16_t rows;   // visible rows
};

extern "C" {
// The table's descriptor over its template: rows visible rows of row_h pixels, the window
// following the cursor row. A row without an item is not drawn: a page whose row count falls
// draws its frame again.
cdp_fld_list_desc cfg_row_list_desc(cfg_row_list* t, cdp_fld_list_item_fn fill, uint16_t rows, uint16_t row_h);
// Sets the table's row count and puts its cursor and window on row 0 (before the open, too).
void cfg_row_list_reset(cfg_row_list* t, uint16_t count);
// The cursor row; -1 without rows.
int32_t cfg_row_list_crsr(const cfg_row_list* t);
// Moves the cursor by steps rows within the count (the window following); false when it stays.
bool cfg_row_list_step(cfg_row_list* t, int32_t steps);
}

// ---- tick tables: rows of a tick glyph and a text, the text the row's stop ----

// The item state of a tick row: the group state, its members' states (tick colour code, label)
// and the two states themselves.
struct cfg_tick_list_row {
  cdp_fld_grp_state grp;
  void* states[2];
  uint16_t tick;
  cdp_fld_lbl_state lbl;
};

#pragma pack(push, 1)
// The row template of a tick table: the glyph (12 x 12, its colour code from the row) left of
// and above the text's origin, the text as a label of a box width.
struct cfg_tick_list_tmpl {
  struct {
    cdp_fld_box_desc d;
    uint32_t pos;
  } tick;
  struct {
    cdp_fld_lbl_desc d;
    uint32_t pos;
  } txt;
  uint32_t end;
  struct {
    cdp_fld_grp_desc d;
    uint32_t pos;
  } item;
};
#pragma pack(pop)

// A tick table as a page holds it.
struct cfg_tick_list {
  cfg_tick_list_tmpl tmpl;
  cdp_fld_list_state st;
  cfg_tick_list_row crsr;
  uint16_t rows;
};

extern "C" {
// The template and the table's descriptor: the glyph at the row's origin moved up by tick_dy,
// the text txt_dx to the right in txt_style, txt_w wide; rows visible rows of row_h pixels.
cdp_fld_list_desc cfg_tick_list_desc(cfg_tick_list* t, cdp_fld_list_item_fn fill, uint16_t rows, uint16_t row_h,
                                     int16_t tick_dy, int16_t txt_dx, uint32_t txt_style, uint16_t txt_w);
// Sets a tick row's item state: ticked or not, and its text. A null text leaves the row without
// an item (answer 0); otherwise the answer is 1.
uint8_t cfg_tick_list_set(cfg_tick_list_row* row, bool ticked, const char* text);
// The row count with the cursor and window on row 0.
void cfg_tick_list_reset(cfg_tick_list* t, uint16_t count);
// The cursor row; -1 without rows.
int32_t cfg_tick_list_crsr(const cfg_tick_list* t);
// Puts the cursor on row r (the window following).
void cfg_tick_list_to(cfg_tick_list* t, int32_t r);
}

// ---- text tables: rows of a label and a value text, the value the row's stop ----

struct cfg_text_list_row {
  cdp_fld_grp_state grp;
  void* states[2];
  cdp_fld_lbl_state val;
};

#pragma pack(push, 1)
struct cfg_text_list_tmpl {
  struct {
    uint32_t type, style;
    int16_t box_w, max_len;
    uint32_t pos;
  } lbl;
  struct {
    cdp_fld_lbl_desc d;
    uint32_t pos;
  } val;
  uint32_t end;
  struct {
    cdp_fld_grp_desc d;
    uint32_t pos;
  } item;
};
#pragma pack(pop)

struct cfg_text_list {
  cfg_text_list_tmpl tmpl;
  cdp_fld_list_state st;
  cfg_text_list_row crsr;
  uint16_t rows;
};

extern "C" {
// The template and the table's descriptor: the label at the row's origin, the value text val_dx
// to the right, val_w wide, both in style; rows visible rows of row_h pixels.
cdp_fld_list_desc cfg_text_list_desc(cfg_text_list* t, cdp_fld_list_item_fn fill, uint16_t rows, uint16_t row_h,
                                     uint32_t style, int16_t val_dx, uint16_t val_w);
// Sets a row's item state: its label and value texts (kept by the caller while drawn). A null
// value leaves the row without an item (answer 0); otherwise the answer is 1.
uint8_t cfg_text_list_set(cfg_text_list_row* row, const char* label, const char* value);
// The row count with the cursor and window on row 0.
void cfg_text_list_reset(cfg_text_list* t, uint16_t count);
}
