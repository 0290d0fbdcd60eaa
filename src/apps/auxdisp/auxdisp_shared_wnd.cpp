// The windows that this application shares with the multi-function display run that display's
// pages inside the one 306 x 222 page window. This application has no composition window, so a
// page that lays itself out in a bitmap of its own draws at the same place into the shared screen
// bitmap instead; and a page smaller than the window draws over a cleared, framed window when
// it is alone, or over its own cleared and framed rectangle when it lies over another window. A
// page that fills the window has the window's title drawn above what it draws.
#include "auxdisp.h"
#include "auxdisp_draw.h"
#include "cdp_cnvs_utl.h"
#include "gfx.h"

namespace {

bool smaller_than_wnd(const cdp_page_inst* p) {
  return p->x > 0 || p->y > 0 || p->w < static_cast<int16_t>(AFD_WND_W) || p->h < static_cast<int16_t>(AFD_WND_H);
}

// A page's window kept inside the application's window on the shared screen bitmap.
void keep_on_screen(cdp_ctx* ctx, cdp_page_inst* p) {
  if ((p->wnd_mode & CDP_WND_MODE_MASK) != CDP_WND_OWN_BM) return;
  int16_t x = p->x < 0 ? 0 : p->x, y = p->y < 0 ? 0 : p->y;
  int16_t w = p->w > static_cast<int16_t>(AFD_WND_W) ? static_cast<int16_t>(AFD_WND_W) : p->w;
  int16_t h = p->h > static_cast<int16_t>(AFD_WND_H) ? static_cast<int16_t>(AFD_WND_H) : p->h;
  if (x + w > static_cast<int16_t>(AFD_WND_W)) x = static_cast<int16_t>(AFD_WND_W - w);
  if (y + h > static_cast<int16_t>(AFD_WND_H)) y = static_cast<int16_t>(AFD_WND_H - h);
  cdp_cnvs_utl_set_page_wnd(ctx, x, y, w, h, CDP_WND_SCREEN_BM);
}

// The background under a page smaller than the window.
void clear_under(cdp_ctx* ctx, cdp_page_inst* p) {
  if (!p->below) {
    cdp_cnvs_utl_sel_page(ctx, p);
    GFX_ctx* c = &ctx->cnvs;
    const int16_t ox = c->org_x, oy = c->org_y;
    c->org_x = c->org_y = 0;
    afd_draw_frame(ctx, "");
    c->org_x = ox;
    c->org_y = oy;
    cdp_cnvs_utl_sel_page(ctx, p);
    return;
  }
  cdp_cnvs_utl_sel_page(ctx, p);
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = 3;
  c->fill_fg = afd_clr(AFD_CLR_BG);
  GFX_fill_rect(c, 0, 0, p->w, p->h);
  c->line_mode = 3;
  c->fg_color = afd_clr(AFD_CLR_FRAME);
  GFX_rectangle(c, 0, 0, p->w, p->h, 0);
  ctx->redraw = 1;
}

enum : int16_t { TITLE_Y = 4 };

void draw_title(cdp_ctx* ctx, cdp_page_inst* p) {
  const char* title = afd_title_of(p->handler);
  cdp_cnvs_utl_sel_page(ctx, p);
  const int32_t w = afd_text_w(title, AFD_CAP_TITLE);
  afd_text(ctx, title, static_cast<int16_t>((AFD_WND_W - w) / 2), TITLE_Y, afd_clr(AFD_CLR_TITLE), AFD_CAP_TITLE);
  ctx->redraw = 1;
}

}  // namespace

extern "C" void afd_shared_wnd(cdp_ctx* ctx, cdp_page_hndlr page) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (p && p->handler && (op == CDP_OP_DRAW || op == CDP_OP_UPDATE) && p->data &&
      (p->wnd_mode & CDP_WND_MODE_MASK) == CDP_WND_SCREEN_BM && smaller_than_wnd(p))
    clear_under(ctx, p);
  page(ctx);
  if (!p || ctx->cur != p) return;
  keep_on_screen(ctx, p);
  if ((op == CDP_OP_DRAW || op == CDP_OP_UPDATE) && p->data && (p->wnd_mode & CDP_WND_MODE_MASK) == CDP_WND_SCREEN_BM &&
      !smaller_than_wnd(p))
    draw_title(ctx, p);
}
