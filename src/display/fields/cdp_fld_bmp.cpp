// The resource bitmap field (type 47): a bitmap of the resource library drawn at the field
// position in the colours of the field's focus state.
#include "cdp_fld_pal.h"
#include "cdp_fld_struct.h"
#include "res_bank.h"

namespace {

// Looks a bitmap up by the id held in the field's state, and either reports its rectangle for a
// measure message or blits it for a draw message. An id without a bitmap or pixels draws nothing
// and measures as zero size.
constexpr uint32_t XFRM_MAX = 256;

}  // namespace

extern "C" void cdp_fld_bmp_draw(cdp_ctx* ctx, uint16_t id, int16_t x, int16_t y, uint8_t focus) {
  if (id == CDP_FLD_NO_BMP) return;
  const GFX_bm* bm = BMP_get_bm_def(id);
  if (!bm || !bm->pixels) return;
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  uint16_t xfrm[XFRM_MAX];
  // The 256 entries cover each index an 8-bit pixel can hold; deeper bitmaps are blitted without a
  // map. The table is on the stack, so it is good only for the blit below.
  c->cmap = bm->bpp <= 8 ? gdi_clr_build_bm_xfrm(id, focus, xfrm) : nullptr;
  GFX_blt_bm(c, bm, 0, 0, static_cast<int16_t>(x + c->org_x), static_cast<int16_t>(y + c->org_y), bm->width, bm->height);
}

extern "C" uint32_t cdp_fld_bmp_evnt(cdp_ctx* ctx, const void*, const uint32_t* pos, void* state, const cdp_msg* msg) {
  if (!ctx || !pos || !state) return CDP_FLD_NOT_TAKEN;
  const uint16_t id = *static_cast<const uint16_t*>(state);
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  if (cdp_fld_msg_op(msg) == CDP_FLD_EV_MEASURE) {
    const GFX_bm* bm = id == CDP_FLD_NO_BMP ? nullptr : BMP_get_bm_def(id);
    const int16_t w = bm && bm->pixels ? bm->width : 0, h = bm && bm->pixels ? bm->height : 0;
    ctx->fld_extent[0] = x;
    ctx->fld_extent[1] = y;
    // The corner is inclusive, hence the - 1. With no bitmap the right edge falls at x - 1, left
    // of x, which marks an empty extent.
    ctx->fld_extent[2] = static_cast<int16_t>(x + w - 1);
    ctx->fld_extent[3] = static_cast<int16_t>(y + h - 1);
    return CDP_FLD_TAKEN;
  }
  if (!cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  cdp_fld_bmp_draw(ctx, id, x, y, ctx->fld_actv);
  return CDP_FLD_TAKEN;
}
