// The PICTURE VIEWER page: a slide show of the BMP pictures in the card's archive
// "/mnt/card0/pict_viewer/pict_viewer.zip", one entry after another at an interval the softkeys
// change, drawn straight into the display window. Each entry goes through the viewer's picture
// reader (tst_pict_read.cpp), which checks it and turns it into 32-bit pixels cut to the screen.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "fil_pvg.h"
#include "fil_zip.h"
#include "fil_zip_tree.h"
#include "fil_zip_usr.h"
#include "gdi_usr.h"
#include "res_bank.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  TICK_MS = 50,
  INTERVAL_MS = 2000,
  STEP_UP_MS = 500,
  STEP_DOWN_MS = 500,
  STEP_FINE_MS = 100,
  // Deflate's largest window, 2^15 = 32768 bytes.
  WINDOW_BITS = 15,
  FONT = 14,
  KEY_SOFT_1 = 15,
  KEY_SOFT_2 = 16,
  CLR_GROUND = 16,
  FILL_SOLID = 3,
};
const char ARCH_PATH[] = "/mnt/card0/pict_viewer/pict_viewer.zip";

tst_pict_page_data* g_page;

// The buffers belong to the page data, not to the returned struct, so the page data must stay in
// place while an entry opened with them is in use.
fil_zip_open_prm entry_prm(tst_pict_page_data* d) {
  fil_zip_open_prm p{};
  p.name_buf = d->name;
  p.name_size = sizeof d->name;
  p.io_buf = d->io;
  p.io_size = sizeof d->io;
  p.work = d->work;
  p.work_size = sizeof d->work;
  p.window_bits = WINDOW_BITS;
  return p;
}

// fmt must take exactly one string; longer text is cut to the size of msg.
void set_msg(tst_pict_page_data* d, const char* fmt, const char* arg) { snprintf(d->msg, sizeof d->msg, fmt, arg); }

// Zeroing the handle lets show_next and close both call this without closing an entry twice.
void close_entry(tst_pict_page_data* d) {
  if (d->ent_h > 0) fil_zip_close_hndl(d->ent_h);
  d->ent_h = 0;
}

void draw_picture(cdp_ctx* ctx, const GFX_bm* bm) {
  // The compose window is preferred, then the staging one; with neither, the pixels go to
  // whichever window is already current.
  const int32_t wnd = ctx->cmp_wnd >= 0 ? ctx->cmp_wnd : ctx->stg_wnd;
  if (wnd >= 0) {
    gdi_usr_make_window_active(wnd);
    gdi_usr_make_window_current(wnd);
  }
  gdi_usr_draw_pixels(GDI_RGBA, bm->height, bm->pixels, GDI_TYPE_UBYTE, bm->width, 0, 0);
  gdi_usr_update_display_wdw();
  ctx->redraw = 0;
  ctx->redraw_now = 0;
}

// The next entry of the archive shown; false with the message set when it cannot be.
bool show_next(cdp_ctx* ctx, tst_pict_page_data* d) {
  if (d->paused) return true;
  close_entry(d);
  if (d->cnt <= 0) return true;
  // The index moves before the entry is opened: with 3 entries a new page shows 1, 2, 0, 1.
  d->idx = d->idx + 1 >= d->cnt ? 0 : d->idx + 1;
  memset(d->name, 0, sizeof d->name);
  const fil_zip_open_prm prm = entry_prm(d);
  const int32_t h = fil_zip_open_entry_idx(&d->arch, d->idx, FIL_ZIP_O_READ, &prm);
  // An entry that does not open is passed over without a message: the screen keeps its content and
  // the next turn tries the following index.
  if (!fil_zip_is_hndl(h)) return true;
  // Stored before the read, so that an entry whose picture is refused is still closed on the next
  // turn or with the page.
  d->ent_h = h;
  GFX_bm bm{};
  if (cdp_pg_test_pict_read(h, &bm) != 0) {
    set_msg(d, "error using file %s\n", d->name);
    return false;
  }
  draw_picture(ctx, &bm);
  return true;
}

void draw_msg(cdp_ctx* ctx, const tst_pict_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (font) nav_test_text_line(&ctx->cnvs, font, d->msg, 1);
}

void update(cdp_ctx* ctx, tst_pict_page_data* d) {
  if (d->arch_res != 0) {
    set_msg(d, "%s file not found", ARCH_PATH);
    draw_msg(ctx, d);
    return;
  }
  // Taken before the picture is read, so reading and drawing time counts towards the interval.
  const uint32_t now = tsk_usr_get_timer();
  if (!d->show_now && now - d->last_ms < d->interval_ms) return;
  d->msg[0] = '\0';
  const bool shown = show_next(ctx, d);
  d->last_ms = now;
  d->show_now = 0;
  // A refused picture does not stop the show; its message stands until a later turn draws over it.
  if (!shown) draw_msg(ctx, d);
}

void key(cdp_ctx* ctx, tst_pict_page_data* d) {
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  // The knobs step the shell's pages.
  if (k == TST_KEY_FMS_INNER || k == TST_KEY_FMS_OUTER) return;
  // Any key but the knobs ends a pause and moves on at once; CLR sets the pause again below, so
  // show_next then returns before touching the entry.
  d->paused = 0;
  d->show_now = 1;
  if (k == KEY_SOFT_1) {
    // Up to the next multiple of 500: 2000 gives 2500, 300 gives 500.
    d->interval_ms = (d->interval_ms + STEP_UP_MS) / STEP_UP_MS * STEP_UP_MS;
  } else if (k == KEY_SOFT_2) {
    // Down by 500 while above 500, then by 100: 1000, 500, 400 and so on to 0, where every update
    // shows a picture.
    if (d->interval_ms > STEP_DOWN_MS)
      d->interval_ms -= STEP_DOWN_MS;
    else if (d->interval_ms >= STEP_FINE_MS)
      d->interval_ms -= STEP_FINE_MS;
    else
      d->interval_ms = 0;
  } else if (k == TST_KEY_CLR) {
    d->paused = 1;
  }
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_pict_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_pict_page_data), 0));
  p->fld_sel = CDP_FLD_NONE;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_pg_set_updt_period(ctx, p, TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  g_page = d;
  if (!d) return;
  // Must come before the archive is opened, since it would wipe the archive state held in the page
  // data.
  memset(d, 0, sizeof *d);
  d->arch_res = fil_zip_open(ARCH_PATH, FIL_ZIP_O_READ, &d->arch, nullptr);
  const int32_t n = d->arch_res == 0 ? fil_zip_get_entry_cnt(&d->arch) : 0;
  d->cnt = n > 0 ? n : 0;
  d->interval_ms = INTERVAL_MS;
  // The first picture does not wait for the interval.
  d->show_now = 1;
}

void close(tst_pict_page_data* d) {
  if (d->arch_res == 0) {
    // The entry is closed before the archive it was opened from; the -1 below makes a second close
    // do nothing.
    close_entry(d);
    fil_zip_close(&d->arch);
  }
  d->arch_res = -1;
}

void key_page(cdp_ctx* ctx, void* d) { key(ctx, static_cast<tst_pict_page_data*>(d)); }
void draw_page(cdp_ctx* ctx, void* d) { update(ctx, static_cast<tst_pict_page_data*>(d)); }
void closed_page(void* d) { close(static_cast<tst_pict_page_data*>(d)); }

}  // namespace

extern "C" {

tst_pict_page_data* cdp_pg_test_pict_data(void) { return g_page; }

void cdp_pg_test_pict_viewer_hndlr(cdp_ctx* ctx) {
  // The frame gets the address of g_page, not its value, because this table is built once while
  // open sets the pointer anew.
  static const tst_tick_page_def DEF = {sizeof(tst_pict_page_data), CDP_OP_UPDATE, reinterpret_cast<void**>(&g_page), nullptr, open,
                                        key_page, draw_page, closed_page};
  tst_tick_page_frame(ctx, DEF);
}

}  // extern "C"
