// Text fields and labels: one-line and word-wrapped editable texts (types 84 and 102), the
// word-wrapped resource text (103), labels by resource text id (86) and labels with an optional
// raised frame (52, 97), with the knob entry engine of the text fields.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

#pragma pack(push, 1)
// Text fields: type 84 uses the first 12 bytes, types 102 and 103 all 16.
struct cdp_fld_txt_desc {
  uint32_t type;
  uint32_t style;    // bits 17-19 character set of knob entry, bit 20 read-only
  int16_t box_w;     // 0: the widest line of the text
  int16_t max_len;   // characters of an entry
  int16_t box_h;     // 102: box height
  uint8_t line_gap;  // 102: extra pixels between lines
  uint8_t opts;      // 102: bit 0 compact metrics; bits 1-2 vertical placement
};
// Label by resource text id (type 86).
struct cdp_fld_lbl_id_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  uint8_t rsvd[2];
};
// Labels 52 and 97.
struct cdp_fld_lbl_desc {
  uint32_t type;
  uint8_t frame;  // 1: raised frame
  uint8_t rsvd[3];
  uint32_t style;
  uint16_t box_w;  // 0: the widest line
  uint8_t rsvd2[2];
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_txt_desc) == 16);
static_assert(offsetof(cdp_fld_txt_desc, max_len) == 10);
static_assert(offsetof(cdp_fld_txt_desc, line_gap) == 14);
static_assert(sizeof(cdp_fld_lbl_id_desc) == 12);
static_assert(sizeof(cdp_fld_lbl_desc) == 16);
static_assert(offsetof(cdp_fld_lbl_desc, style) == 8);
static_assert(offsetof(cdp_fld_lbl_desc, box_w) == 12);

// Field state of type 97: a text or a text id (in the reference's low 16 bits), then the flags.
struct cdp_fld_lbl_state {
  const void* ref;
  uint8_t flags;  // bits 0-1 = 1: text id; bit 2: takes no enter, drawn in palette colour 0
};

enum : uint32_t {
  CDP_TXT_MAX_LEN = 50,    // longest entry the page's edit buffer holds
  CDP_TXT_COMPACT = 0x1,
  CDP_TXT_VPLACE_MASK = 0x6,
  CDP_TXT_VPLACE_CENTRE = 0x2,
  CDP_LBL_ID = 0x1,
  CDP_LBL_MUTED = 0x4,
};

extern "C" {
uint32_t cdp_fld_txt_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_txt_id_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_lbl_id_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_lbl_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
void cdp_fld_draw_txt(cdp_ctx* ctx, const void* desc, const void* pos, const char* text);
uint8_t cdp_fld_txt_key(cdp_ctx* ctx, const void* desc, const void* msg, const char* text);
void cdp_fld_txt_step_chr(cdp_ctx* ctx, const void* desc, int32_t step);
// The test application's name of the same: the character at the current page's edit position
// stepped step times through the character set of the descriptor's display code.
void cdp_fld_txt_step_char(cdp_ctx* ctx, const void* desc, int32_t step);
void cdp_fld_fill_blank(cdp_ctx* ctx, int32_t n);
// The character that one knob step (up when up is set) makes of c in character set `set`.
char cdp_fld_txt_step(char c, uint32_t set, bool up);
// The number of characters from the start of text that fit width in the font.
int32_t cdp_fld_txt_fitting_chars(const uint8_t* font, const char* text, int32_t width);
// Cuts a text to a box of the given width at the last whole character that fits; with an edit
// position crsr (-1 none) beyond that, the part kept starts late enough to hold the cursor's
// character. Returns the index of the first character kept.
int32_t cdp_fld_txt_fit_to_box(const uint8_t* font, int32_t width, char* text, int32_t crsr);
// The rectangle a text field covers at its position (x0, y0, x1, y1).
void cdp_fld_txt_rect(cdp_ctx* ctx, const void* desc, const void* pos, const char* text, int16_t* rect);
}
