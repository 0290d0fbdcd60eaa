// The picture reader of the PICTURE VIEWER page: a BMP file or archive entry from the card,
// checked before it is decoded (a "BM" file with a 40-byte information header and at most 256
// palette entries, whose pixels fit the picture area and whose data are all there) and turned
// into 32-bit pixels cut to the screen, so that the drawing interface is never given more than
// the picture holds.
#include <cstring>

#include "bmp_file.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "fil_pvg.h"
#include "fil_zip.h"
#include "fil_zip_tree.h"
#include "fil_zip_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  PAL_CNT = 256,
  OUT_BYTES = 4,
  SEEK_SET_ = 0,
};

// The decoded picture; large enough for a screen of 32-bit pixels.
uint8_t g_pixels[TST_PICT_AREA];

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

}  // extern "C"
