// Field selection on the current page: stepping among the selectable fields, setting and
// clearing the selection with the page's hook and the redraw of the fields concerned; and two
// drawing helpers of the data fields (a framed text box, a two-colour bitmap map).
#include "cdp_fld_list.h"

#include <cstring>

#include "cdp_fld_utl.h"
#include "cdp_main.h"
#include "gfx.h"
#include "hwm_usr.h"
#include "res_bank.h"

namespace {

// The table is borrowed, not copied, so it must stay in place as long as pages can call hooks.
const cdp_fld_sel_hook* g_hooks = nullptr;
uint32_t g_hook_cnt = 0;

// The page holds a 1-based reference in its app_b bytes: 1 is g_hooks[0], while 0 or a number past
// the count means no hook. memcpy reads it without asking for alignment.
cdp_fld_sel_hook hook_of(const cdp_page_inst* p) {
  uint32_t ref;
  memcpy(&ref, p->app_b, 4);
  return ref >= 1 && ref <= g_hook_cnt ? g_hooks[ref - 1] : nullptr;
}

// Phase 1 comes before the fields are redrawn, phase 0 after.
void call_hook(cdp_ctx* ctx, const cdp_page_inst* p, uint8_t old_fld, uint8_t new_fld, uint8_t phase) {
  if (cdp_fld_sel_hook h = hook_of(p)) h(ctx, old_fld, new_fld, phase);
}

// Runs field i's type handler with the draw message.
void redraw(cdp_ctx* ctx, const cdp_page_inst* p, uint8_t i) {
  if (i >= p->fld_cnt || !p->fld_desc || !p->fld_desc[i]) return;
  cdp_msg m{};
  m.op = CDP_OP_DRAW;
  // cdp_fld_utl_call_fld selects the surface of ctx->cur, so p must be the current page.
  cdp_fld_utl_call_fld(ctx, &m, p->fld_desc[i], p->fld_state ? p->fld_state[i] : nullptr);
}

bool selectable(const cdp_page_inst* p, int32_t i) { return p->fld_flags && (p->fld_flags[i] & 1); }

// Low byte first: bytes 0x10, 0x01 give 0x110, which is 272.
int32_t rd16(const uint8_t* f, int o) { return f[o] | f[o + 1] << 8; }

}  // namespace

extern "C" void cdp_fld_list_set_hooks(const cdp_fld_sel_hook* hooks, uint32_t count) {
  g_hooks = hooks;
  g_hook_cnt = hooks ? count : 0;
}

// Counts only selectable fields. With five fields of which 0, 2 and 4 are selectable, start 0 and
// steps 2 land on 4; steps 3 run off the end and also settle on 4, the last candidate. With steps
// 0 and nothing selected it takes the first selectable field from start onwards.
extern "C" uint8_t cdp_fld_list_step_sel(cdp_ctx* ctx, uint8_t start, int32_t steps) {
  cdp_page_inst* p = ctx->cur;
  if (!p) return CDP_FLD_STEP_NONE;
  const int32_t n = p->fld_cnt, c = p->fld_sel;
  if (start == CDP_FLD_NONE || n == 0) return CDP_FLD_STEP_NONE;
  int32_t s = start;
  if (n > 1 && steps != 0) {
    const int32_t d = steps > 0 ? 1 : -1;
    // The candidate starts as the present selection, so when nothing selectable lies in that
    // direction s ends equal to c and the answer is CDP_FLD_STEP_SAME.
    int32_t cand = c, k = steps;
    // Each round moves s one field; bounded by the field count.
    for (int32_t round = 0; round <= n; ++round) {
      s += d;
      if (s < 0 || s >= n) {
        s = cand;
        break;
      }
      if (selectable(p, s)) {
        cand = s;
        k -= d;
        if (k == 0) break;
      }
    }
  } else if (steps == 0 && c == CDP_FLD_NONE) {
    while (s < n && !selectable(p, s)) ++s;
    // With no selectable field left, s becomes equal to c and the selection stays empty.
    if (s >= n) s = CDP_FLD_NONE;
  }
  if (s == c) return CDP_FLD_STEP_SAME;
  if (s < 0 || s > 255) return CDP_FLD_STEP_SAME;
  cdp_fld_list_set_sel(static_cast<uint8_t>(s), ctx, static_cast<uint8_t>(c));
  return CDP_FLD_STEP_MOVED;
}

extern "C" void cdp_fld_list_set_sel(uint8_t new_fld, cdp_ctx* ctx, uint8_t old_fld) {
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  p->crsr = CDP_FLD_SEL_CRSR_OFF;
  p->rsvd_c = 1;
  p->fld_sel = new_fld;
  // A page that is not on top only records its new selection; hooks and redraws are for the top
  // page.
  if (p != ctx->top) return;
  call_hook(ctx, p, old_fld, new_fld, 1);
  // The old field is drawn first with the inactive flags, then the new one with the active flags.
  // The handlers find their state in ctx, so the flags must be set before each redraw.
  if (old_fld != CDP_FLD_NONE) {
    ctx->fld_actv = 0;
    ctx->fld_inactive = 1;
    redraw(ctx, p, old_fld);
  }
  ctx->fld_actv = 1;
  ctx->fld_inactive = 0;
  redraw(ctx, p, new_fld);
  ctx->fld_actv = 0;
  call_hook(ctx, p, old_fld, new_fld, 0);
}

// Clears the selection. The field to redraw is the parameter, while the hook is told of the page's
// own selected field.
extern "C" void cdp_fld_list_sel_item(cdp_ctx* ctx, uint8_t fld) {
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  call_hook(ctx, p, p->fld_sel, CDP_FLD_NONE, 1);
  ctx->fld_actv = 0;
  ctx->fld_inactive = 1;
  redraw(ctx, p, fld);
  ctx->fld_inactive = 0;
  call_hook(ctx, p, p->fld_sel, CDP_FLD_NONE, 0);
  // The selection is moved to fld_sel_aux only after the second hook call, since both calls still
  // read the old number from fld_sel.
  p->fld_sel_aux = p->fld_sel;
  p->fld_sel = CDP_FLD_NONE;
}

extern "C" void cdp_draw_txt_box(GFX_ctx* g, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t text_id,
                                 uint32_t font) {
  if (!g) return;
  const uint16_t line_mode = g->line_mode, fill_mode = g->fill_mode, bg = g->bg_color, fg = g->fg_color;
  const int16_t pen_h = g->pen_height, pen_w = g->pen_width;
  g->pen_height = g->pen_width = 1;
  g->line_mode = 2;
  g->fill_mode = 3;
  g->bg_color = g->fg_color = g->fill_bg = g->fill_fg = 6;
  GFX_rectangle(g, x, y, w, h, 3);
  g->fill_bg = g->fill_fg = 5;
  g->bg_color = 9;
  g->fg_color = 16;
  GFX_rectangle(g, int16_t(x + 1), int16_t(y + 1), int16_t(w - 3), int16_t(h - 3), 3);
  g->bg_color = g->fg_color = 9;
  g->cur_x = x;
  g->cur_y = int16_t(y + h - 1);
  GFX_line_to(g, int16_t(x + w - 1), int16_t(y + h - 1), 0);
  GFX_line_to(g, int16_t(x + w - 1), int16_t(y - 1), 0);
  if (const uint8_t* f = FNT_get_fnt_hdr(font)) {
    const int32_t H = rd16(f, 22), ascent = rd16(f, 24), leading = rd16(f, 26);
    g->cur_x = int16_t(x + w / 2);
    // Centres the font height in the box and then steps up to the baseline. With y 10, h 20, H 12,
    // ascent 9 and leading 1: 10 + 6 + 10 - 3 - 1 = 22.
    g->cur_y = int16_t(y + H / 2 + h / 2 - (H - ascent) - leading);
    g->bg_color = 0xFFFF;
    g->fg_color = 16;
    GFX_text(g, f, TXT_get_string(text_id), 0, 1);
  }
  g->line_mode = line_mode;
  g->fill_mode = fill_mode;
  g->pen_height = pen_h;
  g->pen_width = pen_w;
  g->bg_color = bg;
  g->fg_color = fg;
}

// Writes one entry per colour of the bitmap, so out must have room for BMP_get_bm_color_len
// entries.
extern "C" void cdp_bm_contrast_map(uint32_t bitmap_id, uint16_t* out) {
  const uint16_t* m = BMP_get_xfrm(bitmap_id);
  const int32_t n = BMP_get_bm_color_len(bitmap_id);
  if (!m || !out) return;
  for (int32_t i = 0; i < n; ++i) {
    // An entry of 0xFFFF is not looked up as a colour; it passes through unchanged.
    if (m[i] == 0xFFFF) {
      out[i] = 0xFFFF;
      continue;
    }
    uint8_t r = 0, g = 0, b = 0;
    hwm_usr_get_rgb(m[i] & 0xFF, &r, &g, &b);
    // Splits by the plain sum of the components: 200 + 150 + 50 = 400 still gives 0, and 401 gives
    // 14.
    out[i] = uint16_t(r + g + b) <= 400 ? 0 : 14;
  }
}
