// Selection stepping among the selectable fields of the current page, with the old and the new
// field redrawn; a framed text box and a two-colour map of a resource bitmap for the data fields.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct GFX_ctx;

// A page's selection hook: (context, old field, new field, phase 1 before and 0 after a change).
typedef void (*cdp_fld_sel_hook)(cdp_ctx* ctx, uint8_t old_fld, uint8_t new_fld, uint8_t phase);

enum : uint8_t {
  CDP_FLD_STEP_NONE = 0,     // no start field or no fields
  CDP_FLD_STEP_SAME = 1,     // the selection stays
  CDP_FLD_STEP_MOVED = 2,
  CDP_FLD_SEL_CRSR_OFF = 0x80,
};

extern "C" {
// The application's selection hooks. A page names its hook by the u32 reference in the
// application bytes after fld_sel_aux (app_b): index + 1 into this table, 0 none.
void cdp_fld_list_set_hooks(const cdp_fld_sel_hook* hooks, uint32_t count);

// Moves the selection of the current page |steps| selectable fields from start (staying on the
// last one reached at either end); with steps 0 and nothing selected, the first selectable
// field at or after start. 0, 1 (unchanged) or 2 (moved).
uint8_t cdp_fld_list_step_sel(cdp_ctx* ctx, uint8_t start, int32_t steps);
// Records the new selection; on the top page also calls the hook and redraws both fields.
void cdp_fld_list_set_sel(uint8_t new_fld, cdp_ctx* ctx, uint8_t old_fld);
// Clears the selection, redrawing the field inactive; fld_sel_aux keeps what was selected.
void cdp_fld_list_sel_item(cdp_ctx* ctx, uint8_t fld);

// A box of colour 6 with an inner fill of colour 5, bottom and right edges in colour 9, and the
// resource text centred in the font; the canvas's modes, pen and colours restored but the fill
// colours, which stay 5.
void cdp_draw_txt_box(GFX_ctx* cnvs, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t text_id, uint32_t font);
// For each colour of the bitmap's map: 0xFFFF stays, dark colours (red + green + blue at most
// 400) become 0, others 14.
void cdp_bm_contrast_map(uint32_t bitmap_id, uint16_t* out);
}
