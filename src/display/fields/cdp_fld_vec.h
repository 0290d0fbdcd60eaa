// Vector-drawn fields: the window frame (type 7), the line (19), the box with cut corners (24),
// texts given by the field state or by a resource text id (31, 32), the air temperature (30),
// the value with its range-dependent format and unit glyph (20) and the time value (108). They
// draw with the vector drawing interface and the texture fonts, and ignore keys.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"
#include "cdp_fld_val.h"
#include "gdi_draw_util.h"

#pragma pack(push, 1)
// Type 7: bit 0 of the options draws the bevelled frame.
struct cdp_fld_wnd_frame_desc {
  uint32_t type;
  uint32_t opts;
  uint32_t fill;
};
// Type 19: a line from the field position by (dx, dy).
struct cdp_fld_line_desc {
  uint32_t type;
  uint32_t colour;
  float dx, dy;
  float width;
};
// Type 24: bit 1 of the options leaves out the inner rectangle; a corner size of 1 keeps the
// corners square.
struct cdp_fld_cut_box_desc {
  uint32_t type;
  uint32_t opts;
  uint32_t outer, inner;
  float w, h;
  float corner;
};
// Types 31 and 32: the text's colours, size, minimum box width, texture font and anchors.
struct cdp_fld_vtxt_desc {
  uint32_t type;
  uint32_t fg, bg;
  float size;
  float min_w;
  uint32_t font;
  float ax, ay;
};
// Type 30: the labelled box of the invalid form, the anchors and the unit mode (1 Fahrenheit,
// 2 Celsius, other: the system's temperature unit).
struct cdp_fld_air_temp_desc {
  uint32_t type;
  int16_t box_x, box_y;
  float box_w, box_h;
  float ax, ay;
  uint8_t unit_mode;
  uint8_t rsvd[3];
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_wnd_frame_desc) == 12);
static_assert(sizeof(cdp_fld_line_desc) == 20);
static_assert(sizeof(cdp_fld_cut_box_desc) == 28);
static_assert(sizeof(cdp_fld_vtxt_desc) == 32);
static_assert(sizeof(cdp_fld_air_temp_desc) == 28);
static_assert(offsetof(cdp_fld_air_temp_desc, unit_mode) == 24);

// Field state of type 30: the value in degrees Celsius and its kind (0 OAT, 1 TAT, 2 RAT,
// 3 ISA deviation, 4 SAT).
struct cdp_fld_air_temp_state {
  uint8_t valid;
  uint8_t kind;
  float celsius;
};

// The text record words that value and time states carry (the vector text record without its
// point).
struct cdp_fld_vtxt_words {
  uint32_t fg, bg;
  float size;
  float min_w;
  uint32_t font;
  float ax, ay;
};

enum : uint32_t {
  CDP_FLD_VAL_TXT_SIZE = 19,
  CDP_FLD_VAL_UNIT_TXT_MAX = 12,
  CDP_FLD_VAL_KINDS = 36,
  CDP_FLD_TVAL_TXT_SIZE = 11,
  CDP_FLD_TVAL_HM = 38,
  CDP_FLD_TVAL_HMS = 40,
  CDP_FLD_TVAL_HMS2 = 41,
};

// Field state of type 20: the value in its stored unit, its text record, an optional unit text
// (null: the format's glyph), the conversion option, the text it was last drawn as and the
// underscores of its invalid form (0: the format's invalid text).
struct cdp_fld_val_state {
  uint16_t kind;
  float value;
  cdp_fld_vtxt_words txt;
  const char* unit_txt;
  uint8_t cnvt_opt;
  char text[CDP_FLD_VAL_TXT_SIZE];
  uint32_t inv_width;
};

// Field state of type 108: the kind in the low 6 bits, the text record, the seconds and the point.
struct cdp_fld_tval_state {
  uint8_t kind;
  cdp_fld_vtxt_words txt;
  uint32_t seconds;
  float x, y;
};

// Field state of type 26: a side (kind 2, "L "/"R ") or direction (kind 3, "DN "/"UP ") value
// changed by the knob between its limits in steps, rounded to its step.
struct cdp_fld_side_num_state {
  uint16_t kind;
  const char* suffix;  // null: the display unit's symbol
  uint8_t cnvt_opt;
  uint8_t wrap;
  uint8_t magnitude;
  float x, y;
  uint32_t bg, fg;
  float ax, ay;
  float size;
  float min_w;
  float min, max;
  float step;
  float value;
  uint32_t font;
};

// Type 22: the value text's colours, size and texture font.
#pragma pack(push, 1)
struct cdp_fld_val_bar_desc {
  uint32_t type;
  uint32_t fg, bg;
  float size;
  uint32_t font;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_val_bar_desc) == 20);

enum : uint32_t {
  CDP_FLD_BAR_TXT_SIZE = 12,
  CDP_FLD_BAR_SFX_MAX = 10,
  CDP_FLD_SIDE_TXT_SIZE = 16,
  CDP_FLD_SEL_TXT_SIZE = 64,
  CDP_FLD_KNOB_KEY = 56,
  CDP_FLD_SEL_MSG = 0x801E,
  CDP_FLD_SEL_MSG_INDEX = 8,
};

// Field state of type 22: a horizontal bar of the value in its box, with an optional marker of a
// second value and the value's text.
struct cdp_fld_val_bar_state {
  float x, y, h, w;
  uint32_t bg, bar, frame;
  float min, max;
  float step;
  float value;
  float marker;  // 9.9e24: none
  char text[CDP_FLD_BAR_TXT_SIZE];
  uint32_t decimals;
  const char* suffix;
  uint32_t width;
  uint8_t show_marker;
  uint8_t show_text;
};

// The text of item `index` of a selector, written into out (CDP_FLD_SEL_TXT_SIZE bytes).
typedef void (*cdp_fld_sel_item_fn)(cdp_ctx* ctx, int32_t index, char* out);

// Field state of type 8: a list of texts stepped through by the knob, arrows on both sides.
struct cdp_fld_selector_state {
  uint16_t count;
  int16_t index;
  uint32_t font;
  float size;
  uint32_t bg, fg;
  float box_w;
  float x, y;
  float ax, ay;
  cdp_fld_sel_item_fn item;
};

extern "C" {
// ---- the field text box ----
// The focused field's highlight: the page is not editing and the cursor is lit.
bool cdp_fld_is_highlighted(cdp_ctx* ctx);
// Draws the text in a box 2 pixels larger than it, snapped to whole pixels; box and text colours
// are exchanged while the field has the focus, the page is not editing and the cursor is lit.
void gdi_draw_fld_text_box(cdp_ctx* ctx, const char* text, const gdi_text_plc* plc);
// The box the same text would take, as the field extent of the context; draws nothing.
void gdi_measure_text_in_box(cdp_ctx* ctx, const char* text, const gdi_text_plc* plc);
// The vector text record of a text at (x, y).
gdi_text_plc cdp_fld_vtxt_plc(const cdp_fld_vtxt_words& w, float x, float y);

// ---- handlers ----
uint32_t cdp_fld_wnd_frame_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_line_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_cut_box_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_vtxt_ptr_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_vtxt_id_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_air_temp_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_val_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_tval_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_side_num_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_val_bar_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_selector_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
void cdp_fld_side_num_draw(cdp_ctx* ctx, const cdp_fld_side_num_state* state);
void cdp_fld_val_bar_draw(cdp_ctx* ctx, const cdp_fld_val_bar_desc* desc, cdp_fld_val_bar_state* state);
// The value text's record: centred in the bar's box, in the descriptor's colours, size and font.
gdi_text_plc cdp_fld_val_bar_txt_rec(const cdp_fld_val_bar_desc* desc, const cdp_fld_val_bar_state* state);
void cdp_fld_selector_draw(cdp_ctx* ctx, const cdp_fld_selector_state* state);

// The value field's work at a point: formats the state's value and draws (0x8022, 0x8064) or
// measures (0x803A) it; 2, or 1 for other events and kinds without a format record.
uint32_t cdp_fld_val_draw_at(cdp_ctx* ctx, cdp_fld_val_state* state, float x, float y, uint16_t op);

// ---- value formats ----
// The number format of a value kind (null for kinds 0, 2, 3 and above 35).
const char* cdp_fld_val_kind_fmt(uint32_t kind);
// The format record of a value kind shown in a display unit; false for a kind without one.
bool cdp_fld_val_kind_desc(uint32_t kind, uint8_t unit, cdp_fld_val_desc* out);
// The text of a time state (at most size - 1 characters; empty for kinds it does not show).
void cdp_fld_tval_fmt(const cdp_fld_tval_state* state, uint32_t size, char* out);
// Hours (16-bit count), minutes and seconds of a time state.
void cdp_fld_tval_split(const cdp_fld_tval_state* state, uint32_t* hms);
}
