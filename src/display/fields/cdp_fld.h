// The field frame: what every field type shares. Field lists of descriptors each followed by its
// position, the helpers that give one event to all fields of a list or measure one field, the
// text style word and the field font table, and the text helpers that draw a field's text with
// its edit cursor.
#pragma once
#include <cstdint>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_main.h"
#include "fld_stand_ins.h"

// Events that field handlers answer.
enum : uint16_t {
  CDP_FLD_EV_BLINK_ON = 0x8016,
  CDP_FLD_EV_BLINK_OFF = 0x8017,
  CDP_FLD_EV_DRAW = 0x8022,
  CDP_FLD_EV_MEASURE = 0x803A,
  CDP_FLD_EV_OPEN = 0x803B,
  CDP_FLD_EV_KEY = 0x803F,
  CDP_FLD_EV_REACTIVATE = 0x8057,
  CDP_FLD_EV_UPDATE = 0x8064,
};

// Dispositions of a handler.
enum : uint8_t {
  CDP_FLD_REFUSED = 0,
  CDP_FLD_NOT_TAKEN = 1,
  CDP_FLD_TAKEN = 2,
  CDP_FLD_ENTERED = 3,
  CDP_FLD_ENTRY = 4,
  CDP_FLD_CANCELLED = 6,
};

// Key codes of the key message.
enum : uint16_t {
  CDP_KEY_CLR = 32,
  CDP_KEY_ENT = 33,
  CDP_KEY_FMS_VAL = 56,
  CDP_KEY_FMS_CRSR = 57,
  CDP_KEY_BKSP = 73,
  CDP_KEY_SIGN = 84,
  CDP_KEY_CHAR = 8192,
};

enum : uint32_t {
  // The 20-byte key message 0x803F: signed knob steps, key code, character.
  CDP_FLD_KEY_STEPS = 8,
  CDP_FLD_KEY_CODE = 10,
  CDP_FLD_KEY_CHR = 14,
  CDP_FLD_KEY_LEN = 20,
  CDP_FLD_MFD_TYPES = 69,
  CDP_FLD_FONT_SLOTS = 16,
  CDP_FLD_FONT_ROWS = 8,
  CDP_FLD_EDIT_SIZE = 51,  // the page's edit buffer, terminator included
  CDP_FLD_NO_CRSR = 255,
  CDP_FLD_SHORT_TXT = 19,  // texts up to this length are drawn without pool memory
};
constexpr int8_t CDP_FLD_NOT_EDITING = -128;

// Raster text flags of the helpers: bit 30 (a margins word follows), bit 2 (background box);
// bit 31 (a slashed-zero word follows) is how the helpers hand the style's frame kind on.
enum : uint32_t {
  CDP_FLD_TXT_MARGINS = 1u << 30,
  CDP_FLD_TXT_ZERO_WORD = 1u << 31,
  CDP_FLD_TXT_START = 0x40000006,
  CDP_FLD_TXT_CENTRE = 0x40000005,
  CDP_FLD_TXT_END = 0x40000004,
  CDP_FLD_JUST_MASK = 3,
  CDP_FLD_JUST_END = 0,
  CDP_FLD_JUST_CENTRE = 1,
  CDP_FLD_JUST_START = 2,
};

// Text style bits.
enum : uint32_t {
  CDP_STYLE_FG_SHIFT = 0,
  CDP_STYLE_BG_SHIFT = 5,
  CDP_STYLE_SLOT_SHIFT = 10,
  CDP_STYLE_ALIGN_SHIFT = 14,
  CDP_STYLE_CHR_SET_SHIFT = 17,
  CDP_STYLE_READ_ONLY = 1u << 20,
  CDP_STYLE_FRAME_SHIFT = 21,
  CDP_ALIGN_START = 0,
  CDP_ALIGN_END = 1,
  CDP_ALIGN_CENTRE = 2,
};

// One slot of the field font table.
struct cdp_fld_font_slot {
  const uint8_t* font1;  // style 1
  const uint8_t* font2;  // style 2: what the text helpers draw with
  uint8_t id1, id2;
  uint8_t dot_w;    // width of "."
  uint8_t max_w;    // widest of ' ' to '_'
  uint8_t digit_w;  // widest of '0' to '9'
};

// What one line of text is drawn with.
struct cdp_fld_txt_rec {
  const uint8_t* font;
  uint32_t flags;    // raster text flags: justification in bits 0-1 (2 start, 1 centre, 0 end)
  uint32_t margins;  // left, right, top, bottom margin bytes
  int16_t box_w;     // 0 or less: the width of the text
  uint16_t bg, fg;
  uint32_t frame;    // frame kind: the raster text routine's slashed-zero word (0, 1, 2)
};

extern "C" {
// ---- the multi-function display's field type table ----
extern const cdp_fld_type_row cdp_fld_mfd_type_tbl[CDP_FLD_MFD_TYPES];

// ---- field fonts and the text style ----
extern cdp_fld_font_slot cdp_fld_font_tbl[CDP_FLD_FONT_SLOTS];
void cdp_fld_init_fonts(void);
const cdp_fld_font_slot* cdp_fld_get_font(uint32_t style);
uint32_t cdp_fld_get_color_pair(uint32_t style);
int16_t cdp_fld_get_max_char_wdth(uint32_t style);
// The stored width of "." in the style's field font (a signed byte).
int32_t cdp_fld_get_dot_width(uint32_t style);
uint32_t cdp_fld_get_txt_align(uint32_t style);
uint32_t cdp_fld_get_just(uint32_t style);
uint32_t cdp_fld_get_font_metrics(uint32_t style, uint8_t flag);
int32_t cdp_max_char_width(uint8_t first, const uint8_t* font, uint8_t last);
// Font header values.
int32_t cdp_fld_fnt_cell_h(const uint8_t* font);
int32_t cdp_fld_fnt_ascent(const uint8_t* font);
int32_t cdp_fld_fnt_top(const uint8_t* font);
int32_t cdp_fld_fnt_spacing(const uint8_t* font);
// The text record of a style: the slot's style-2 font, alignment flags, margins, colours, frame.
void cdp_fld_txt_rec_of(cdp_fld_txt_rec* rec, uint32_t style, int16_t box_w, uint8_t compact);

// ---- giving events to fields ----
uint8_t cdp_fld_draw_all(cdp_ctx* ctx, const cdp_msg* msg, const void* list, void* const* states,
                         const uint8_t* mask, uint8_t crsr);
uint8_t cdp_fld_draw_list(cdp_ctx* ctx, const cdp_msg* msg, void* const* descs, void* const* states,
                          const uint8_t* mask, uint8_t crsr);
void cdp_fld_measure(cdp_ctx* ctx, const void* desc, void* state, int16_t* rect);
// The cursor is lit while the inverse drawing flag is set or the key-activity count is not 0.
bool cdp_fld_crsr_lit(const cdp_ctx* ctx);
// The current page's edit position (-128 not editing) and edit length.
int8_t cdp_fld_edit_pos(const cdp_ctx* ctx);
uint8_t cdp_fld_edit_len(const cdp_ctx* ctx);
void cdp_fld_set_edit_pos(cdp_ctx* ctx, int32_t pos);
char* cdp_fld_edit_buf(cdp_ctx* ctx);

// ---- text helpers ----
char* utl_str_split_line(char* text);
int32_t cdp_fld_get_txt_max_wdth(char* text, uint32_t style);
int32_t cdp_fld_get_unit_sym_wdth(uint32_t style, uint16_t kind, const float* value);
void cdp_fld_draw_edit_txt(int32_t edit_pos, int32_t edit_len, cdp_ctx* ctx, const char* text,
                           const cdp_fld_txt_rec* rec, bool editing);
void cdp_fld_draw_crsr_txt(cdp_ctx* ctx, const char* text, const cdp_fld_txt_rec* rec);
void cdp_fld_draw_txt_lines(cdp_ctx* ctx, const char* text, const cdp_fld_txt_rec* rec, int32_t line_gap);
void cdp_fld_draw_txt_box(cdp_ctx* ctx, const char* text, const char* suffix, int16_t box_w, int16_t suffix_w,
                          uint32_t style, uint32_t opts);
int16_t cdp_fld_txt_box_rect(int16_t* rect, uint32_t pos, uint32_t style, int16_t width);
int32_t cdp_fld_txt_lines_size(const char* text, uint32_t style, int32_t line_gap, int32_t* line_h, int32_t* lines);
}

// Reading a field position and a key message.
inline int16_t cdp_fld_pos_x(const void* pos) {
  const uint8_t* p = static_cast<const uint8_t*>(pos);
  return static_cast<int16_t>(p[0] | p[1] << 8);
}
inline int16_t cdp_fld_pos_y(const void* pos) {
  const uint8_t* p = static_cast<const uint8_t*>(pos);
  return static_cast<int16_t>(p[2] | p[3] << 8);
}
inline uint16_t cdp_fld_msg_op(const void* msg) {
  const uint8_t* p = static_cast<const uint8_t*>(msg);
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint16_t cdp_fld_key_code(const void* msg) {
  const uint8_t* p = static_cast<const uint8_t*>(msg);
  return static_cast<uint16_t>(p[CDP_FLD_KEY_CODE] | p[CDP_FLD_KEY_CODE + 1] << 8);
}
inline int8_t cdp_fld_key_steps(const void* msg) {
  return static_cast<int8_t>(static_cast<const uint8_t*>(msg)[CDP_FLD_KEY_STEPS]);
}
inline uint16_t cdp_fld_key_chr(const void* msg) {
  const uint8_t* p = static_cast<const uint8_t*>(msg);
  return static_cast<uint16_t>(p[CDP_FLD_KEY_CHR] | p[CDP_FLD_KEY_CHR + 1] << 8);
}
