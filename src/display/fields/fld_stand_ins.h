// Stand-ins for the calls and tables of the display framework, the unit conversion and the text
// layout that the fields use and that are not built yet, each with its owner's contract in its
// least form.
#pragma once
#include <cstdint>

#include "cdp_main.h"

struct cdp_ctx;
struct cdp_page_inst;

typedef uint8_t (*cdp_fld_hndlr)(cdp_ctx* ctx, const void* desc, const void* pos, void* state, const void* msg);

// One row of an application's field type table.
struct cdp_fld_type_row {
  uint32_t type;
  cdp_fld_hndlr handler;
  uint32_t desc_size;  // bytes of the type's descriptor, type word included
};

// One slot of the field type index.
struct cdp_fld_type_ent {
  cdp_fld_hndlr handler;
  uint8_t desc_size;
};

// A value with its quantity type, handed to the unit conversion as one 8-byte value.
struct cdp_cnvt_val {
  float value;
  uint32_t type;  // bits 0-5 quantity type; 0x1000 the kind's fixed unit
};
static_assert(sizeof(cdp_cnvt_val) == 8);

extern "C" {
// ---- supplied by the application ----
extern const cdp_fld_type_row* const cdp_app_fld_type_rows;
extern const uint32_t cdp_app_fld_type_cnt;

// ---- field lists and field calls ----
// The field type index, by field type (low 7 bits of a type word).
extern cdp_fld_type_ent cdp_fld_type_idx[128];
// Clears the index and copies the application's rows into it (slot = type).
void cdp_fld_type_init(void);
// False at the list end (low 7 bits 113); else the position (descriptor + size) and the next
// entry (4 bytes further), through the non-null out pointers.
bool cdp_fld_utl_next_desc(const void* desc, const void** pos, const void** next);
// Stores each entry's address in the page's descriptor pointer table with field flag 3, and the
// list-end word's address after the last.
void cdp_fld_utl_reg_flds(cdp_page_inst* page, const void* list);
// Selects the current page's canvas and calls the descriptor's handler; its disposition.
uint8_t cdp_fld_utl_call_fld(cdp_ctx* ctx, const void* msg, const void* desc, void* state);
// True when the message is 0x8057, or the context is not inactive and the page is the top page.
bool cdp_fld_utl_is_page_actv(cdp_ctx* ctx, const void* msg, const cdp_page_inst* page);

// ---- page surfaces ----
// Makes the page's drawing surface current: the screen bitmap clipped to the page for pages of
// the whole screen, else the page's own bitmap; fatal for a null page.
void cdp_cnvs_utl_sel_page(cdp_ctx* ctx, cdp_page_inst* page);

// ---- display palette ----
// The canvas colour of each 5-bit colour code; code i is canvas colour i until the application
// maps them.
extern uint16_t cdp_clr_pal[32];

// ---- unit conversion ----
// Altitudes (types 0, 1) show in feet and distances (2, 23) in nautical miles; every other type
// in its stored unit without a symbol.
float cdp_cnvt_to_dspl_pkd(cdp_cnvt_val v);
float cdp_cnvt_from_dspl(cdp_cnvt_val v);
const char* cdp_cnvt_get_unit_sym(uint16_t fmt, const float* value);
// True for quantity kinds 0, 5, 6, 8, 15, 17 and 18.
bool cdp_cnvt_kind_may_be_neg(uint32_t type_word);

// ---- text layout ----
// Word-wraps text into at most `lines` lines of box_w pixels in the font, breaks written as '\n'
// into out (text length + 2 per extra line + 1 bytes); the lines used, or -1 for bad arguments.
// Lines beyond the limit are dropped.
int32_t gdi_layout_text_blk(const char* text, const uint8_t* font, uint32_t metrics, int32_t box_w, int32_t lines,
                            char* out);
}
