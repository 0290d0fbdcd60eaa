// The PICTURE VIEWER page: a slide show of the BMP pictures in the card's archive
// "/mnt/card0/pict_viewer/pict_viewer.zip", one entry after another at an interval the softkeys
// change, drawn straight into the display window. The archive comes from the card: each picture
// is checked before it is decoded (a "BM" file with a 40-byte information header and at most 256
// palette entries, whose pixels fit the picture area and whose data are all there) and turned
// into 32-bit pixels cut to the screen, so that the window is never given more than it holds.
#include <cstdio>
#include <cstring>

#include "bmp_file.h"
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
  WINDOW_BITS = 15,
  PAL_CNT = 256,
  OUT_BYTES = 4,
  FONT = 14,
  KEY_SOFT_1 = 15,
  KEY_SOFT_2 = 16,
  SEEK_SET_ = 0,
  CLR_GROUND = 16,
  FILL_SOLID = 3,
};
const char ARCH_PATH[] = "/mnt/card0/pict_viewer/pict_viewer.zip";

// The decoded picture; large enough for a screen of 32-bit pixels.
uint8_t g_pixels[TST_PICT_AREA];
tst_pict_page_data* g_page;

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

int32_t rewind(int32_t h) {
  if (fil_zip_is_hndl(h)) return fil_zip_rewind_hndl(h);
  return FIL_vfs_seek(h, 0, SEEK_SET_) == 0 ? 0 : ERR_IO;
}

// The headers of a picture the viewer takes: "BM", a 40-byte information header, at most 256
// palette entries and a depth the decoder reads. 0 or the refusal's code.
int32_t check_hdrs(int32_t h, uint32_t* bpp) {
  bmp_file_hdr file;
  bmp_info_hdr info;
  const int32_t r = bmp_read_hdrs(h, &file, &info);
  if (r != 0) return r;
  *bpp = utl_get_le16(info.b + BMP_BPP_OFS);
  if (utl_get_le32(info.b + BMP_COLORS_OFS) > PAL_CNT || bmp_color_cnt(&info) > PAL_CNT) return ERR_INVAL;
  const uint32_t b = *bpp;
  if (b != 1 && b != 2 && b != 4 && b != 8 && b != 24 && b != 32) return ERR_INVAL;
  return rewind(h);
}

// One row of the decoded picture as 32-bit pixels {blue, green, red, 0xFF}.
void widen_row(const uint8_t* src, uint32_t in_bytes, const uint8_t* pal, uint32_t w, uint8_t* out) {
  for (uint32_t i = 0; i < w; ++i) {
    uint8_t* o = out + OUT_BYTES * i;
    if (in_bytes == 1) {
      const uint8_t* e = pal + src[i] * 4;
      o[0] = e[0], o[1] = e[1], o[2] = e[2];
    } else {
      const uint8_t* s = src + in_bytes * i;
      o[0] = s[0], o[1] = s[1], o[2] = s[2];
    }
    o[3] = 0xFF;
  }
}

// The picture's top left part that fits the screen as 32-bit pixels, in place. Rows move down the
// buffer when they widen more than they are cut, else up; either way a row is written only over
// rows already read, through one row of scratch.
void widen_and_cut(GFX_bm* bm) {
  const uint32_t in_bytes = bm->bpp / 8;
  const uint32_t w = static_cast<uint32_t>(bm->width) < TST_PAGE_W ? static_cast<uint32_t>(bm->width) : uint32_t{TST_PAGE_W};
  const uint32_t h = static_cast<uint32_t>(bm->height) < TST_PAGE_H ? static_cast<uint32_t>(bm->height) : uint32_t{TST_PAGE_H};
  uint8_t pal[PAL_CNT * 4] = {};
  if (in_bytes == 1) hwm_get_dspl_pal(pal, PAL_CNT);
  static uint8_t row[uint32_t{TST_PAGE_W} * uint32_t{OUT_BYTES}];
  const uint32_t out_stride = w * OUT_BYTES;
  const bool downward = out_stride > bm->stride;
  for (uint32_t k = 0; k < h; ++k) {
    const uint32_t r = downward ? h - 1 - k : k;
    widen_row(bm->pixels + static_cast<size_t>(r) * bm->stride, in_bytes, pal, w, row);
    memcpy(bm->pixels + static_cast<size_t>(r) * out_stride, row, out_stride);
  }
  bm->width = static_cast<int16_t>(w);
  bm->height = static_cast<int16_t>(h);
  bm->bpp = OUT_BYTES * 8;
  bm->stride = static_cast<uint16_t>(out_stride);
}

void set_msg(tst_pict_page_data* d, const char* fmt, const char* arg) { snprintf(d->msg, sizeof d->msg, fmt, arg); }

void close_entry(tst_pict_page_data* d) {
  if (d->ent_h > 0) fil_zip_close_hndl(d->ent_h);
  d->ent_h = 0;
}

void draw_picture(cdp_ctx* ctx, const GFX_bm* bm) {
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
  d->idx = d->idx + 1 >= d->cnt ? 0 : d->idx + 1;
  memset(d->name, 0, sizeof d->name);
  const fil_zip_open_prm prm = entry_prm(d);
  const int32_t h = fil_zip_open_entry_idx(&d->arch, d->idx, FIL_ZIP_O_READ, &prm);
  if (!fil_zip_is_hndl(h)) return true;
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
  const uint32_t now = tsk_usr_get_timer();
  if (!d->show_now && now - d->last_ms < d->interval_ms) return;
  d->msg[0] = '\0';
  const bool shown = show_next(ctx, d);
  d->last_ms = now;
  d->show_now = 0;
  if (!shown) draw_msg(ctx, d);
}

void key(cdp_ctx* ctx, tst_pict_page_data* d) {
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  // The knobs step the shell's pages.
  if (k == TST_KEY_FMS_INNER || k == TST_KEY_FMS_OUTER) return;
  d->paused = 0;
  d->show_now = 1;
  if (k == KEY_SOFT_1) {
    d->interval_ms = (d->interval_ms + STEP_UP_MS) / STEP_UP_MS * STEP_UP_MS;
  } else if (k == KEY_SOFT_2) {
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
  memset(d, 0, sizeof *d);
  d->arch_res = fil_zip_open(ARCH_PATH, FIL_ZIP_O_READ, &d->arch, nullptr);
  const int32_t n = d->arch_res == 0 ? fil_zip_get_entry_cnt(&d->arch) : 0;
  d->cnt = n > 0 ? n : 0;
  d->interval_ms = INTERVAL_MS;
  d->show_now = 1;
}

void close(tst_pict_page_data* d) {
  if (d->arch_res == 0) {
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

int32_t cdp_pg_test_pict_read(int32_t h, GFX_bm* out) {
  if (!out) return ERR_INVAL;
  memset(out, 0, sizeof *out);
  uint32_t bpp = 0;
  int32_t r = check_hdrs(h, &bpp);
  if (r != 0) return r;
  GFX_bm bm{};
  bm.pixels = g_pixels;
  r = bmp_file_read(h, &bm, sizeof g_pixels, bpp < 24 ? 8 : 0);
  if (r != 0) return r < 0 ? r : ERR_INTEGRITY;
  if (!bm.pixels || bm.width <= 0 || bm.height <= 0 || (bm.bpp != 8 && bm.bpp != 24 && bm.bpp != 32)) return ERR_INVAL;
  widen_and_cut(&bm);
  *out = bm;
  return 0;
}

tst_pict_page_data* cdp_pg_test_pict_data(void) { return g_page; }

void cdp_pg_test_pict_viewer_hndlr(cdp_ctx* ctx) {
  static const tst_tick_page_def DEF = {sizeof(tst_pict_page_data), CDP_OP_UPDATE, reinterpret_cast<void**>(&g_page), nullptr, open,
                                        key_page, draw_page, closed_page};
  tst_tick_page_frame(ctx, DEF);
}

}  // extern "C"
