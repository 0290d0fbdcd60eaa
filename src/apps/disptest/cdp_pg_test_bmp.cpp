// The BMP TEST page: every bitmap of the resource library drawn in rows, the answers for a bitmap
// number past the last, and the conversion of the card's BMP files into BMP files with the
// smallest palette. The card's files come from outside: a file is taken only as a "BM" file with
// a 40-byte information header and at most 256 palette entries whose pixels fit the work area,
// and a file that fails to convert leaves no output.
#include <cstdio>
#include <cstring>

#include "bmp_file.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "fil_pvg.h"
#include "gfx.h"
#include "res_bank.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  BM_LAST = 257,
  BM_NONE = 258,
  ROW_X = 5,
  ROW_Y = 30,
  GAP_X = 10,
  GAP_Y = 20,
  ROW_END_X = 1000,
  WORK_SIZE = 0x300000,
  WORK_AT = 1024,
  PAL_CNT = 256,
  DIR_BUF = 400,
  DIR_BATCHES = 1000,
  DIRENT_NAME = 24,
  LIST_MAX = 64,
  PATH_SIZE = 168,
  OPEN_DIR = 260,
  OPEN_READ = 4,
  OPEN_WRITE = 14,
  DIR_MODE = 0x777,
  NO_INDEX = 255,
};
const char IN_DIR[] = "/mnt/card0/bmp_test/input";
const char OUT_DIR[] = "/mnt/card0/bmp_test/output";

// The work area of the conversions, and whether the page shows the library's bitmaps.
uint8_t g_work[WORK_SIZE];
bool g_show_bms;

void set(tst_tsk_page_data* d, const char* text) { snprintf(d->line1, sizeof d->line1, "%s", text); }

// ---- the library's bitmaps ----

void draw_bms(cdp_ctx* ctx) {
  GFX_ctx* c = &ctx->cnvs;
  static uint16_t xfrm[PAL_CNT];
  const uint16_t* saved = c->cmap;
  int32_t x = ROW_X, y = ROW_Y, tallest = 0;
  for (uint32_t i = 0; i <= BM_LAST; ++i) {
    const GFX_bm* bm = BMP_get_bm_def(i);
    if (!bm || !bm->pixels) continue;
    if (x + bm->width > static_cast<int32_t>(ROW_END_X)) {
      y += tallest + GAP_Y;
      x = ROW_X;
      tallest = 0;
    }
    if (y + bm->height > static_cast<int32_t>(TST_PAGE_H)) break;
    const uint16_t* map = BMP_get_xfrm(i);
    if (map) memcpy(xfrm, map, sizeof xfrm);
    c->cmap = map ? xfrm : saved;
    GFX_blt_bm(c, bm, 0, 0, static_cast<int16_t>(x), static_cast<int16_t>(y), bm->width, bm->height);
    x += bm->width + GAP_X;
    if (bm->height > tallest) tallest = bm->height;
  }
  c->cmap = saved;
}

// ---- the bitmap past the last ----

bool is_null_bm(const GFX_bm* bm) {
  return bm && !bm->pixels && bm->height == 1 && bm->width == 1 && bm->bpp == 2 && bm->flags == 3 && bm->stride == 1;
}

// ---- the conversion ----

uint32_t depth_for(uint32_t used) {
  if (used <= 2) return 1;
  if (used <= 16) return 4;
  return 8;
}

// A 24- or 32-bit bitmap as 8-bit indexes of its colours, in place: false when it has more than
// 256 colours.
bool index_colours(GFX_bm* bm, uint8_t* pal, uint32_t* count) {
  const uint32_t in_bytes = bm->bpp / 8, w = static_cast<uint32_t>(bm->width), h = static_cast<uint32_t>(bm->height);
  uint32_t n = 0;
  for (uint32_t r = 0; r < h; ++r) {
    const uint8_t* src = bm->pixels + static_cast<size_t>(r) * bm->stride;
    uint8_t* dst = bm->pixels + static_cast<size_t>(r) * w;
    for (uint32_t i = 0; i < w; ++i) {
      const uint8_t* p = src + in_bytes * i;
      uint32_t k = 0;
      while (k < n && !(pal[4 * k] == p[0] && pal[4 * k + 1] == p[1] && pal[4 * k + 2] == p[2])) ++k;
      if (k == n) {
        if (n == PAL_CNT) return false;
        pal[4 * n] = p[0], pal[4 * n + 1] = p[1], pal[4 * n + 2] = p[2], pal[4 * n + 3] = 0;
        ++n;
      }
      dst[i] = static_cast<uint8_t>(k);
    }
  }
  bm->bpp = 8;
  bm->stride = static_cast<uint16_t>(w);
  *count = n;
  return true;
}

// The display colours of the used palette indexes, numbered in order; unused ones map to 255.
uint32_t renumber(const GFX_bm* bm, uint8_t* pal, uint8_t* cmap) {
  uint8_t used[PAL_CNT] = {}, dspl[PAL_CNT * 4] = {};
  bmp_mark_used(bm, used);
  hwm_get_dspl_pal(dspl, PAL_CNT);
  uint32_t n = 0;
  for (uint32_t i = 0; i < PAL_CNT; ++i) {
    cmap[i] = NO_INDEX;
    if (!used[i]) continue;
    memcpy(pal + 4 * n, dspl + 4 * i, 4);
    cmap[i] = static_cast<uint8_t>(n++);
  }
  return n;
}

int32_t rewind_file(int32_t h) { return FIL_vfs_seek(h, 0, 0) == 0 ? 0 : ERR_IO; }

// ---- the card's directory ----

void close_all(int32_t dir, int32_t in, int32_t out) {
  if (out >= 0) FIL_vfs_close(out);
  if (in >= 0) FIL_vfs_close(in);
  if (dir >= 0) FIL_vfs_close(dir);
}

// One listed file: false (with the result line) when a file cannot be opened.
bool convert_file(tst_tsk_page_data* d, int32_t dir, const char* name) {
  char in_path[PATH_SIZE], out_path[PATH_SIZE];
  const int ni = snprintf(in_path, sizeof in_path, "%s/%s", IN_DIR, name);
  const int no = snprintf(out_path, sizeof out_path, "%s/%s", OUT_DIR, name);
  if (ni < 0 || no < 0 || static_cast<size_t>(ni) >= sizeof in_path || static_cast<size_t>(no) >= sizeof out_path) return true;
  const int32_t in = FIL_vfs_open(in_path, OPEN_READ, 0);
  const int32_t out = in >= 0 ? FIL_vfs_open(out_path, OPEN_WRITE, DIR_MODE) : -1;
  if (in < 0 || out < 0) {
    // The path is cut to the line.
    const int room = static_cast<int>(sizeof d->line1) - static_cast<int>(sizeof "error opening file \n");
    snprintf(d->line1, sizeof d->line1, "error opening file %.*s\n", room, in < 0 ? in_path : out_path);
    close_all(dir, in, out);
    return false;
  }
  FIL_vfs_truncate(out, 0, 0);
  const int32_t r = bmp_test_convert(out, in, d);
  FIL_vfs_close(out);
  FIL_vfs_close(in);
  if (r != 0) FIL_vfs_delete(out_path);
  return true;
}

void convert_dir(tst_tsk_page_data* d) {
  const int32_t dir = FIL_vfs_open(IN_DIR, OPEN_DIR, 0);
  if (dir < 0) {
    set(d, "bmp_test/input directory not found");
    return;
  }
  FIL_vfs_mkdir(OUT_DIR, DIR_MODE);
  uint32_t count = 0;
  static uint8_t buf[DIR_BUF];
  for (uint32_t batch = 0; batch < DIR_BATCHES && count < LIST_MAX; ++batch) {
    const int32_t n = FIL_vfs_read_dir_cnt(dir, buf, sizeof buf, LIST_MAX);
    if (n <= 0) break;
    for (uint32_t at = 0; at + DIRENT_NAME < static_cast<uint32_t>(n) && count < LIST_MAX;) {
      const uint32_t len = utl_get_le32(buf + at + 4);
      char name[PATH_SIZE] = {};
      const uint32_t room = static_cast<uint32_t>(n) - at - DIRENT_NAME;
      const char* listed = reinterpret_cast<const char*>(buf + at + DIRENT_NAME);
      memcpy(name, listed, strnlen(listed, room < sizeof name - 1 ? room : sizeof name - 1));
      if (strstr(name, ".bmp")) {
        ++count;
        if (!convert_file(d, dir, name)) return;
      }
      if (len == 0) break;
      at += len;
    }
  }
  FIL_vfs_close(dir);
  snprintf(d->line1, sizeof d->line1, "processed %i bitmaps", static_cast<int>(count));
  FIL_vfs_sync_all();
}

void run(cdp_ctx*, tst_tsk_page_data* d, uint32_t n) {
  g_show_bms = n == 0;
  switch (n) {
    case 1:
      set(d, is_null_bm(BMP_get_bm_def(BM_NONE)) ? "PASSED - expected: null_bm definition received: null_bm definition"
                                                  : "FAILED - expected: null_bm definition did not receive null_bm definition.");
      break;
    case 2: {
      const uint8_t* info = BMP_get_info(BM_NONE);
      const bool empty = info && info[0] == 0 && info[1] == 0 && info[2] == 0;
      set(d, empty ? "PASSED - expected: null_info received: null_info" : "FAILED - expected: null_info did not receive null_info.");
      break;
    }
    case 3:
      set(d, BMP_get_xfrm(BM_NONE) == nullptr ? "PASSED - expected: clr_xfrm = NULL received: clr_xfrm = NULL"
                                              : "FAILED - expected: clr_xfrm = NULL did not receive clr_xfrm = NULL.");
      break;
    case 4: convert_dir(d); break;
    default: break;
  }
}

}  // namespace

extern "C" {

int32_t bmp_test_convert(int32_t out, int32_t in, tst_tsk_page_data*) {
  bmp_file_hdr file;
  bmp_info_hdr info;
  if (bmp_read_hdrs(in, &file, &info) != 0) return ERR_IO;
  const uint32_t bpp = utl_get_le16(info.b + BMP_BPP_OFS);
  if (utl_get_le32(info.b + BMP_COLORS_OFS) > PAL_CNT || bmp_color_cnt(&info) > PAL_CNT) return ERR_INVAL;
  if (rewind_file(in) != 0) return ERR_IO;
  // The reader meets a buffer at any alignment.
  const uint32_t skew = tsk_usr_get_us_timer() & 3u;
  GFX_bm bm{};
  bm.pixels = g_work + WORK_AT + skew;
  int32_t r = bmp_file_read(in, &bm, WORK_SIZE - WORK_AT - skew, bpp < 24 ? 8 : 0);
  if (r != 0) return r < 0 ? r : ERR_INTEGRITY;
  if (!bm.pixels || bm.width <= 0 || bm.height <= 0) return ERR_INVAL;
  uint8_t pal[PAL_CNT * 4] = {}, cmap[PAL_CNT];
  uint32_t used = 0;
  if (bm.bpp == 24 || bm.bpp == 32) {
    if (!index_colours(&bm, pal, &used)) return ERR_INVAL;
    for (uint32_t i = 0; i < PAL_CNT; ++i) cmap[i] = static_cast<uint8_t>(i < used ? i : NO_INDEX);
  } else if (bm.bpp == 8) {
    used = renumber(&bm, pal, cmap);
  } else {
    return ERR_INVAL;
  }
  const uint32_t depth = depth_for(used);
  if ((1u << depth) < used) return ERR_INVAL;
  r = bmp_file_write(out, &bm, pal, used, cmap, depth);
  return r;
}

void cdp_pg_test_bmp_run(cdp_ctx* ctx, tst_tsk_page_data* d, uint32_t n) { run(ctx, d, n); }

bool cdp_pg_test_bmp_shows_bms(void) { return g_show_bms; }

void cdp_pg_test_bmp_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) g_show_bms = false;
  tst_num_page_hndlr(ctx, "BMP TEST PAGE", run);
  if (op == CDP_OP_UPDATE && g_show_bms && ctx->cur && ctx->cur->data && ctx->dspch_state == CDP_DSPCH_HANDLED) draw_bms(ctx);
}

}  // extern "C"
