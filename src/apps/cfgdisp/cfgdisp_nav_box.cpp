// The navigation box: a framed strip above the softkey bar that names the enabled page groups,
// marks the current one, and shows one marker per enabled page of the current group. It comes
// up on a page change or a knob turn that could not move and goes 5001 ms after its time mark;
// any key moves the mark 10000 ms back, so the box goes at the next redraw.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cfgdisp.h"
#include "cfgdisp_shell.h"
#include "gdi_clr.h"
#include "gfx.h"
#include "res_bank.h"
#include "tsk_usr.h"

namespace {

enum : int32_t {
  BOX_H = 55,
  BOX_BOTTOM_GAP = 81,
  CHAR_W = 9,
  GRP_GAP = 6,
  MARK_STEP = 15,
  MARK_W = 8,
  MARK_H = 12,
  MARK_Y = 20,
  NAME_X = 20,
  NAME_Y = 32,
  SHOW_MS = 5001,
  KEY_SHIFT_MS = 10000,
};
enum : uint32_t { RECT_FILL = 1, RECT_BEVEL = 2, TEXT_FROM_POINT = 2 };

uint8_t g_box_enbl = 1;
uint8_t g_shown = 0;
uint32_t g_mark = 0;

uint16_t clr(uint32_t entry) { return entry < GDI_CLR_BLTIN ? gdi_clr_index_map[entry] : static_cast<uint16_t>(entry); }

// One frame rectangle: with the bevel flag the top and left edges take top_left and the bottom
// and right edges bottom_right; without it all four take bottom_right. The raster's rectangle
// draws its bevel's top and left edges in the background colour.
void frame_rect(GFX_ctx* c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t flags, uint32_t top_left,
                uint32_t bottom_right, uint32_t fill) {
  c->fill_mode = 3;
  c->fill_fg = c->fill_bg = clr(fill);
  c->bg_color = clr(flags & RECT_BEVEL ? top_left : bottom_right);
  c->fg_color = clr(bottom_right);
  GFX_rectangle(c, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h),
                flags);
}

// The topmost page of a stepping group, null when there is none.
const cdp_page_inst* chaptered_top(const cdp_ctx* ctx) {
  uint32_t n = 0;
  for (const cdp_page_inst* p = ctx->top; p && n < 256; p = p->below, ++n) {
    int32_t row = cdp_page_list_find_row(p->handler);
    if (row >= 0 && cfg_page_tbl[row].group < CFG_GRP_STEP_CNT) return p;
  }
  return nullptr;
}

struct box_layout {
  uint8_t grp;                // current group
  uint8_t page_pos, page_cnt;
  uint8_t groups[CFG_GRP_STEP_CNT];
  uint32_t grp_cnt;
  int32_t text_w;
  uint32_t max_pages;
  int32_t w;
};

bool lay_out(const cdp_page_inst* p, box_layout* b) {
  memset(b, 0, sizeof *b);
  b->grp = cdp_page_list_get_grp(p->handler);
  b->page_pos = cdp_page_list_get_page_pos(p->handler);
  b->page_cnt = cdp_page_list_count_enabled(b->grp);
  const uint8_t chptr = cdp_page_list_get_chptr(b->grp);
  for (const cfg_grp_row& r : cfg_grp_tbl) {
    if (r.group >= CFG_GRP_STEP_CNT || !cdp_page_list_is_grp_enabled(r.group)) continue;
    if (cdp_page_list_get_chptr(r.group) != chptr) continue;
    const char* t = TXT_get_string(r.text_id);
    b->text_w += CHAR_W * static_cast<int32_t>(t ? strlen(t) : 0);
    b->groups[b->grp_cnt++] = r.group;
    const uint32_t n = cdp_page_list_count_enabled(r.group);
    if (n > b->max_pages) b->max_pages = n;
  }
  b->w = b->text_w + GRP_GAP * static_cast<int32_t>(b->grp_cnt) + MARK_STEP * static_cast<int32_t>(b->max_pages) + 42;
  return b->w > 0;
}

void draw_frame(GFX_ctx* c, int32_t w, int32_t h) {
  frame_rect(c, 0, 0, w, h, RECT_FILL, 1, 1, 1);
  frame_rect(c, 0, 3, w, h - 6, RECT_BEVEL, 15, 14, 0);
  frame_rect(c, 1, 4, w - 2, h - 8, RECT_BEVEL, 13, 1, 0);
  for (int32_t i = 2; i <= 5; ++i) frame_rect(c, i, i + 3, w - 2 * i, h - 2 * i - 6, RECT_BEVEL, 14, 12, 0);
  frame_rect(c, 6, 9, w - 12, h - 18, RECT_FILL | RECT_BEVEL, 14, 12, 0);
  frame_rect(c, 10, 13, w - 20, h - 26, RECT_FILL | RECT_BEVEL, 15, 15, 1);
}

void draw_names(GFX_ctx* c, const box_layout& b) {
  const uint8_t* font = cdp_fld_font_tbl[0].font2;
  int32_t x = NAME_X;
  for (uint32_t i = 0; i < b.grp_cnt; ++i) {
    const char* t = TXT_get_string(cdp_page_list_get_grp_text(b.groups[i]));
    if (!t) t = "";
    c->fg_color = clr(1);
    c->bg_color = clr(b.groups[i] == b.grp ? 6 : 14);
    c->cur_x = static_cast<int16_t>(x);
    c->cur_y = static_cast<int16_t>(NAME_Y);
    if (font) GFX_text(c, font, t, 0, TEXT_FROM_POINT);
    x += CHAR_W * static_cast<int32_t>(strlen(t)) + GRP_GAP;
  }
}

void draw_markers(GFX_ctx* c, const box_layout& b) {
  const int32_t x0 = b.text_w + GRP_GAP * static_cast<int32_t>(b.grp_cnt) + 29;
  for (uint32_t i = 0; i < b.page_cnt; ++i)
    frame_rect(c, x0 + MARK_STEP * static_cast<int32_t>(i), MARK_Y, MARK_W, MARK_H, RECT_FILL | RECT_BEVEL, 15, 15,
               i == b.page_pos ? 6 : 1);
}

// Every window page from the topmost window page upwards is drawn again in full.
void redraw_under_box(cdp_ctx* ctx) {
  cdp_page_inst* p = cdp_cnvs_utl_find_wnd_page(ctx, ctx->top);
  for (uint32_t n = 0; p && n < 256; p = p->above, ++n) {
    if (!cdp_cnvs_utl_page_is_wnd(ctx, p)) continue;
    p->full_fill = 1;
    cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  }
}

}  // namespace

extern "C" void cdp_cnfg_nav_box_restart(void) {
  g_box_enbl = 1;
  g_shown = 0;
}

extern "C" bool cdp_cnfg_nav_box_shown(void) { return g_shown != 0; }

extern "C" void cdp_cnfg_show_nav_box(cdp_ctx* ctx) {
  if (ctx->create_pend != 0) return;
  g_shown = 1;
  g_mark = tsk_usr_get_timer();
  ctx->redraw = 1;
}

extern "C" void cdp_cnfg_nav_box_key(void) { g_mark -= KEY_SHIFT_MS; }

extern "C" void cdp_cnfg_draw_nav_box(cdp_ctx* ctx) {
  if (!g_shown) return;
  if (static_cast<int32_t>(tsk_usr_get_timer() - g_mark) >= SHOW_MS) {
    g_shown = 0;
    redraw_under_box(ctx);
    return;
  }
  if (!g_box_enbl) return;
  const cdp_page_inst* p = chaptered_top(ctx);
  GFX_bm* s = cdp_main_screen();
  box_layout b;
  if (!p || !s || !lay_out(p, &b)) return;
  const int32_t x = ctx->page_w - b.w, y = ctx->page_h - BOX_BOTTOM_GAP;
  GFX_ctx c;
  GFX_init_ctx(&c, s, 0);
  GFX_set_clip(&c, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(b.w), BOX_H);
  c.org_x = static_cast<int16_t>(x);
  c.org_y = static_cast<int16_t>(y);
  draw_frame(&c, b.w, BOX_H);
  draw_names(&c, b);
  draw_markers(&c, b);
  ctx->cnvs.dirty = 1;
}
