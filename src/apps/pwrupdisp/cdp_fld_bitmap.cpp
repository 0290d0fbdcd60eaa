// The resource bitmap field (type 0x05) of the 3D pages: a bitmap of the resource library drawn
// through the display palette with its top-left corner at the field's position; it measures as
// the box of its descriptor's width and height.
#include "cdp_fld_bitmap.h"

#include <cmath>
#include <cstring>

#include "bmp_file.h"
#include "cdp_fld.h"
#include "cdp_fld_pal.h"
#include "gdi_clr.h"
#include "gdi_usr.h"
#include "res_bank.h"

namespace {

enum : uint32_t { PAL_CNT = 256, SCRATCH_BYTES = 65536 };

// The bitmap's pixels in 32 bits, as the drawing takes them; a bitmap larger than this is not
// drawn.
uint8_t g_scratch[SCRATCH_BYTES];

uint32_t bm_px(const GFX_bm* bm, uint32_t row, uint32_t col) {
  const uint8_t* r = bm->pixels + static_cast<size_t>(row) * bm->stride;
  if (bm->bpp == 8) return r[col];
  const uint32_t bit = col * bm->bpp;
  return (r[bit / 8] >> (bit % 8)) & ((1u << bm->bpp) - 1);
}

int16_t box_end(int32_t from, float size) {
  const int32_t n = size >= 1.0f && size < 32768.0f ? static_cast<int32_t>(std::lround(size)) : 1;
  return static_cast<int16_t>(from + n - 1);
}

}  // namespace

extern "C" void cdp_fld_bitmap_draw(uint32_t id, int32_t x, int32_t y) {
  const GFX_bm* bm = BMP_get_bm_def(id);
  if (!bm || !bm->pixels || bm->width <= 0 || bm->height <= 0 || bm->bpp > 8) return;
  const uint32_t w = static_cast<uint32_t>(bm->width), h = static_cast<uint32_t>(bm->height);
  if (uint64_t{w} * h * 4 > sizeof g_scratch) return;
  uint8_t pal[PAL_CNT * 4] = {};
  hwm_get_dspl_pal(pal, PAL_CNT);
  const uint16_t* xfrm = gdi_clr_build_bm_xfrm(id, 0, nullptr);
  for (uint32_t r = 0; r < h; ++r)
    for (uint32_t c = 0; c < w; ++c) {
      uint32_t v = bm_px(bm, r, c);
      if (xfrm) v = xfrm[v];
      const uint8_t* e = pal + (v & 0xFF) * 4;
      uint8_t* o = g_scratch + (static_cast<size_t>(r) * w + c) * 4;
      o[0] = e[0], o[1] = e[1], o[2] = e[2], o[3] = 0xFF;
    }
  gdi_usr_draw_pixels(GDI_RGBA, static_cast<int32_t>(h), g_scratch, GDI_TYPE_UBYTE, static_cast<int32_t>(w), x, y);
}

extern "C" uint32_t cdp_fld_bitmap(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void*, const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !msg) return CDP_FLD_NOT_TAKEN;
  cdp_fld_bitmap_desc d;
  memcpy(&d, desc, sizeof d);
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  if (cdp_fld_msg_op(msg) == CDP_FLD_EV_MEASURE) {
    ctx->fld_extent[0] = x;
    ctx->fld_extent[1] = y;
    ctx->fld_extent[2] = box_end(x, d.w);
    ctx->fld_extent[3] = box_end(y, d.h);
    return CDP_FLD_TAKEN;
  }
  if (!cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  cdp_fld_bitmap_draw(d.bitmap, x, y);
  return CDP_FLD_TAKEN;
}
