// The operator's start-up pictures: entries "startup_scrn000.bmp" .. "startup_scrn999.bmp" of
// the archive "startup_scrn.zip" on data card 0 (else card 1), paged through with ENT and CLR
// after the power-up page, and the loading picture "loading.bmp" of the system archive shown
// while the next one is read. The files come from outside: each picture is read within its
// buffer, turned into 32-bit pixels for the screen window and cut to the screen.
#include <cstdio>
#include <cstring>

#include "bmp_file.h"
#include "fil_usr_stubs.h"
#include "fil_zip_usr.h"
#include "utl_bytes.h"
#include "gdi_usr.h"
#include "pwrupdisp.h"

namespace {

enum : uint32_t { WINDOW_BITS = 15, NAME_SIZE = 20, PAL_CNT = 256, OUT_BPP = 32 };
enum : int32_t { ERR_BAD_IMG = -15 };

const char* const SYS_ARCH = "/mnt/sys_nand0/sys_files.tkz";
const char* const LOADING = "loading.bmp";
const char* const CARD_ARCH[] = {"/mnt/card0/startup_scrn.zip", "/mnt/card1/startup_scrn.zip"};

// The application's buffers.
uint8_t g_img_buf[PWRP_IMG_BUF];
uint8_t g_load_buf[PWRP_LOAD_BUF];
fil_zip_arch g_arch;
uint8_t g_io[FIL_ZIP_USR_IO_SIZE];
uint8_t g_work[FIL_ZIP_USR_WORK_SIZE];

fil_zip_open_prm read_prm() {
  fil_zip_open_prm p{};
  p.io_buf = g_io;
  p.io_size = sizeof g_io;
  p.work = g_work;
  p.work_size = sizeof g_work;
  p.window_bits = WINDOW_BITS;
  return p;
}

// The bitmap's rows as 32-bit pixels {blue, green, red, 0xFF} in place: the last pixel first,
// so that no pixel is overwritten before it is read. False when they would not fit the buffer.
bool widen_to_32(GFX_bm* bm, uint32_t buf_size) {
  const uint32_t w = static_cast<uint32_t>(bm->width), h = static_cast<uint32_t>(bm->height);
  if (bm->bpp == OUT_BPP) return true;
  if (bm->bpp != 8 && bm->bpp != 24) return false;
  if (uint64_t{w} * h * 4 > buf_size) return false;
  uint8_t pal[PAL_CNT * 4] = {};
  if (bm->bpp == 8) hwm_get_dspl_pal(pal, PAL_CNT);
  const uint32_t in_bytes = bm->bpp / 8;
  for (uint32_t row = h; row-- > 0;) {
    const uint8_t* src = bm->pixels + static_cast<size_t>(row) * bm->stride;
    uint8_t* dst = bm->pixels + static_cast<size_t>(row) * w * 4;
    for (uint32_t i = w; i-- > 0;) {
      uint8_t b, g, r;
      if (in_bytes == 1) {
        const uint8_t* e = pal + src[i] * 4;
        b = e[0], g = e[1], r = e[2];
      } else {
        b = src[i * 3], g = src[i * 3 + 1], r = src[i * 3 + 2];
      }
      uint8_t* o = dst + static_cast<size_t>(i) * 4;
      o[0] = b, o[1] = g, o[2] = r, o[3] = 0xFF;
    }
  }
  bm->bpp = OUT_BPP;
  bm->stride = static_cast<uint16_t>(w * 4);
  return true;
}

// Keeps the centred part of a 32-bit bitmap that fits the screen, moved to the buffer's start.
void crop_to_screen(GFX_bm* bm) {
  const uint32_t w = static_cast<uint32_t>(bm->width), h = static_cast<uint32_t>(bm->height);
  const uint32_t cw = w > PWRP_PAGE_W ? PWRP_PAGE_W : w, ch = h > PWRP_PAGE_H ? PWRP_PAGE_H : h;
  if (cw == w && ch == h) return;
  const uint32_t x0 = (w - cw) / 2, y0 = (h - ch) / 2;
  for (uint32_t r = 0; r < ch; ++r)
    memmove(bm->pixels + static_cast<size_t>(r) * cw * 4,
            bm->pixels + (static_cast<size_t>(y0 + r) * bm->stride) + static_cast<size_t>(x0) * 4, cw * 4);
  bm->width = static_cast<int16_t>(cw);
  bm->height = static_cast<int16_t>(ch);
  bm->stride = static_cast<uint16_t>(cw * 4);
}

// Reads the open entry as a picture into buf: 0, or -15 with bm cleared.
int32_t read_picture(int32_t h, GFX_bm* bm, uint8_t* buf, uint32_t size) {
  GFX_bm got{};
  got.pixels = buf;
  const int32_t r = bmp_file_read(h, &got, size, 0);
  if (r != 0 || !got.pixels || got.width <= 0 || got.height <= 0 || !widen_to_32(&got, size)) {
    memset(bm, 0, sizeof *bm);
    return ERR_BAD_IMG;
  }
  crop_to_screen(&got);
  *bm = got;
  return 0;
}

// Reads "loading.bmp" of the system archive (opened without a password) into the loading buffer.
void read_loading(pwrp_imgs* s) {
  memset(&s->loading, 0, sizeof s->loading);
  if (fil_zip_open(SYS_ARCH, FIL_ZIP_O_READ, &g_arch, nullptr) != 0) return;
  const fil_zip_open_prm prm = read_prm();
  const int32_t h = fil_zip_open_entry(&g_arch, LOADING, FIL_ZIP_O_READ, &prm);
  if (h > 0) {
    read_picture(h, &s->loading, g_load_buf, sizeof g_load_buf);
    fil_zip_close_hndl(h);
  }
  fil_zip_close(&g_arch);
}

}  // namespace

extern "C" {

bool pwrp_img_name(int32_t n, char* out, uint32_t size) {
  if (!out || size < NAME_SIZE || n < 0 || n >= static_cast<int32_t>(PWRP_IMG_MAX)) return false;
  snprintf(out, NAME_SIZE, "startup_scrn%03d.bmp", static_cast<int>(n));
  return true;
}

void pwrp_imgs_forget(pwrp_imgs* s) {
  memset(s, 0, sizeof *s);
  s->index = -1;
  memset(&g_arch, 0, sizeof g_arch);
}

void pwrp_imgs_open(pwrp_imgs* s) {
  if (s->arch_open) pwrp_imgs_close(s);
  memset(s, 0, sizeof *s);
  read_loading(s);
  for (const char* path : CARD_ARCH) {
    if (fil_zip_open(path, FIL_ZIP_O_READ, &g_arch, nullptr) != 0) continue;
    const int32_t n = utl_get_le16(g_arch.eocd + 10);
    s->arch_open = 1;
    s->count = n > 0 ? static_cast<uint32_t>(n) : 0;
    break;
  }
  s->index = -1;
  s->armed = 1;
}

void pwrp_imgs_close(pwrp_imgs* s) {
  if (s->arch_open) fil_zip_close(&g_arch);
  s->arch_open = 0;
}

int32_t cdp_pg_pwrp_load_img(pwrp_imgs* s, int32_t n) {
  char name[NAME_SIZE];
  if (!s || !s->arch_open || n < 0 || static_cast<uint32_t>(n) >= s->count || !pwrp_img_name(n, name, sizeof name))
    return ERR_BAD_IMG;
  const fil_zip_open_prm prm = read_prm();
  const int32_t h = fil_zip_open_entry(&g_arch, name, FIL_ZIP_O_READ, &prm);
  if (h <= 0) return ERR_BAD_IMG;
  const int32_t r = read_picture(h, &s->cur, g_img_buf, sizeof g_img_buf);
  fil_zip_close_hndl(h);
  return r;
}

void cdp_pg_pwrp_show_img(cdp_ctx* ctx, const GFX_bm* bm) {
  if (!ctx || !bm || !bm->pixels || bm->width <= 0 || bm->height <= 0 || ctx->cmp_wnd == -1) return;
  gdi_usr_make_window_active(ctx->cmp_wnd);
  gdi_usr_make_window_current(ctx->cmp_wnd);
  gdi_usr_draw_pixels(GDI_RGBA, bm->height, bm->pixels, GDI_TYPE_UBYTE, bm->width, PWRP_PAGE_W / 2 - bm->width / 2,
                      PWRP_PAGE_H / 2 - bm->height / 2);
  gdi_usr_update_display_wdw();
  ctx->redraw = 0;
  ctx->redraw_now = 0;
}

bool pwrp_zip_ent_chk(int32_t h, uint32_t* crc) {
  fil_zip_ent* e = fil_zip_hndl_to_ent(h);
  if (!e) return false;
  const uint32_t usize = utl_get_le32(e->cen + 24);
  if (zip_entry_seek(h, static_cast<int32_t>(usize), 0) != static_cast<int32_t>(usize)) return false;
  uint32_t c = 0;
  const bool ok = fil_zip_verify_ent(h, &c);
  if (ok && crc) *crc = utl_get_le32(e->cen + 16);
  return ok;
}

}  // extern "C"
