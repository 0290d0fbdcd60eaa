// Page surfaces: each page draws into its own pool bitmap, into its rectangle of the task's
// screen bitmap, or into a kernel window through the drawing interface. Before a page or one of
// its fields draws, its surface is made current here; the loop also asks here whether a page can
// be seen at all and which page covers everything below it.
#include "cdp_cnvs_utl.h"

#include <cstring>

#include "cdp_mem.h"
#include "gdi_usr.h"
#include "utl_rpt.h"

static const char SRC[] = "cdp_cnvs_utl";
enum : uint32_t { LINE_NULL_PAGE = 404, STACK_MAX = 256, ROW_ALIGN = 256 };

static uint8_t mode_of(const cdp_page_inst* p) { return p->wnd_mode & CDP_WND_MODE_MASK; }
static uint16_t bm_stride(int16_t w) { return static_cast<uint16_t>((w + ROW_ALIGN - 1) & ~(ROW_ALIGN - 1)); }

static int32_t new_window(int16_t w, int16_t h, int32_t ident) {
  gdi_usr_init_wnd_rec();
  gdi_usr_set_wnd_kind(CDP_WND_KIND_PAGE);
  return gdi_usr_create_window(w, h, ident);
}

extern "C" void cdp_cnvs_utl_set_page_wnd(cdp_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t mode) {
  cdp_page_inst* p = ctx->cur;
  if (!p) {
    UTL_rpt_err(SRC, __LINE__, 0, "no current page for its surface");
    return;
  }
  p->x = x;
  p->y = y;
  p->w = w;
  p->h = h;
  p->wnd_mode = mode;
  switch (mode & CDP_WND_MODE_MASK) {
    case CDP_WND_SCREEN_BM: {
      GFX_bm* screen = cdp_main_screen();
      p->bitmap = screen ? screen->pixels : nullptr;
      p->window = ctx->stg_wnd;
      break;
    }
    case CDP_WND_KRNL:
      p->bitmap = nullptr;
      p->window = new_window(w, h, CDP_WND_ID_KRNL);
      cdp_cnvs_utl_set_proj(ctx, p);
      break;
    case CDP_WND_CMP:
      p->bitmap = nullptr;
      p->window = ctx->cmp_wnd;
      break;
    default:
      // The pool hands back the memory of pages closed before: the bitmap starts cleared, so
      // that what the page does not draw shows nothing of theirs.
      p->bitmap = static_cast<uint8_t*>(cdp_mem_alloc_bm(ctx, w, h));
      if (p->bitmap) memset(p->bitmap, 0, cdp_mem_bm_size(w, h));
      p->window = ctx->windowed && ctx->cmp_wnd != -1 ? new_window(w, h, CDP_WND_ID_OWN_BM) : -1;
      break;
  }
}

// Points the canvas at the context's page bitmap with the given clip and origin; the drawing
// state (colours, pens, modes) is kept.
static void aim_canvas(cdp_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, int16_t org_x, int16_t org_y) {
  ctx->cnvs.bm = &ctx->page_bm;
  GFX_set_clip(&ctx->cnvs, x, y, w, h);
  ctx->cnvs.org_x = org_x;
  ctx->cnvs.org_y = org_y;
}

// The projection of the current page (the one that owns the composition or staging window) is
// set once per change of owner.
static void take_wnd(cdp_ctx* ctx, cdp_page_inst* page, int32_t proj_wnd, int32_t keep_wnd) {
  cdp_page_inst* cur = ctx->cur ? ctx->cur : page;
  if (cur->handler == ctx->wnd_owner) return;
  cur->window = proj_wnd;
  cdp_cnvs_utl_set_proj(ctx, cur);
  ctx->wnd_owner = cur->handler;
  cur->window = keep_wnd;
}

extern "C" bool cdp_cnvs_utl_sel_page(cdp_ctx* ctx, cdp_page_inst* page) {
  if (!page) {
    UTL_rpt_err(SRC, LINE_NULL_PAGE, UTL_RPT_FATAL, nullptr);
    return false;
  }
  switch (mode_of(page)) {
    case CDP_WND_OWN_BM:
      ctx->page_bm = {page->bitmap, page->h, page->w, 8, 0, bm_stride(page->w)};
      aim_canvas(ctx, 0, 0, page->w, page->h, 0, 0);
      break;
    case CDP_WND_SCREEN_BM: {
      take_wnd(ctx, page, ctx->cmp_wnd, ctx->stg_wnd);
      GFX_bm* screen = cdp_main_screen();
      if (screen) ctx->page_bm = *screen;
      aim_canvas(ctx, page->x, page->y, page->w, page->h, page->x, page->y);
      break;
    }
    case CDP_WND_KRNL:
      gdi_usr_make_window_current(page->window);
      break;
    default: {
      gdi_usr_make_window_current(page->window);
      cdp_page_inst* cur = ctx->cur ? ctx->cur : page;
      if (cur->handler != ctx->wnd_owner) {
        cdp_cnvs_utl_set_proj(ctx, cur);
        ctx->wnd_owner = cur->handler;
      }
      break;
    }
  }
  return true;
}

extern "C" void cdp_cnvs_utl_set_proj(cdp_ctx* ctx, const cdp_page_inst* page) {
  if (!ctx->windowed || !page) return;
  gdi_usr_make_window_current(page->window);
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  // The argument order of the projection block: top, far, left, near, right, bottom.
  gdi_usr_ortho(static_cast<float>(page->h), 1.0f, 0.0f, 0.0f, static_cast<float>(page->w), 0.0f);
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
  if (mode_of(page) == CDP_WND_KRNL)
    gdi_usr_viewport(0, 0, page->w, page->h);
  else
    gdi_usr_viewport(page->x, page->y, page->w, page->h);
}

extern "C" bool cdp_cnvs_utl_page_is_wnd(const cdp_ctx*, const cdp_page_inst* page) {
  if (!page) return false;
  uint8_t m = mode_of(page);
  return m == CDP_WND_SCREEN_BM || m == CDP_WND_CMP;
}

extern "C" cdp_page_inst* cdp_cnvs_utl_find_wnd_page(const cdp_ctx* ctx, cdp_page_inst* page) {
  uint32_t n = 0;
  for (cdp_page_inst* p = page; p && n < STACK_MAX; p = p->below, ++n)
    if (cdp_cnvs_utl_page_is_wnd(ctx, p)) return p;
  return nullptr;
}

static int32_t right_of(const cdp_page_inst* p) { return static_cast<int16_t>(p->x + p->w - 1); }
static int32_t bottom_of(const cdp_page_inst* p) { return static_cast<int16_t>(p->y + p->h - 1); }

extern "C" bool cdp_cnvs_utl_page_hidden(const cdp_page_inst* page) {
  if (!page) return false;
  if (page == cdp_main_parked_page()) return true;
  uint32_t n = 0;
  for (const cdp_page_inst* o = page->above; o && n < STACK_MAX; o = o->above, ++n)
    if (page->x >= o->x && page->y >= o->y && right_of(page) <= right_of(o) && bottom_of(page) <= bottom_of(o))
      return true;
  return false;
}
