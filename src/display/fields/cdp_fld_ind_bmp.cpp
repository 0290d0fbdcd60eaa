// The state indicator (type 48): the resource bitmap of "not available", "on" or "off" standing
// on the field position, optionally inside a bevelled frame; and the empty placeholder (type 58),
// which draws nothing and takes nothing.
#include "cdp_fld_struct.h"
#include "res_bank.h"

namespace {

constexpr uint16_t BMP_OFF = 55, BMP_ON = 56, BMP_UNAVAIL = 57;
constexpr uint8_t OPT_ON = 1, OPT_FRAME = 2;

}  // namespace

extern "C" uint32_t cdp_fld_ind_bmp_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                         const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || cdp_fld_msg_op(msg) == CDP_FLD_EV_MEASURE) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_ind_bmp_desc*>(desc);
  const auto* st = static_cast<const cdp_fld_ind_bmp_state*>(state);
  const uint16_t id = st->available == 0 ? BMP_UNAVAIL : (d->opts & OPT_ON) ? BMP_ON : BMP_OFF;
  const GFX_bm* bm = BMP_get_bm_def(id);
  const int16_t bh = bm && bm->pixels ? bm->height : 0;
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  const bool framed = (d->opts & OPT_FRAME) != 0;
  cdp_fld_bmp_draw(ctx, id, x, int16_t(y - bh), framed ? 0 : ctx->fld_actv);
  if (framed)
    cdp_fld_box_pal_draw(ctx, int16_t(x - 5), int16_t(y - bh - 8), int16_t(st->frame_w), st->frame_h, st->frame_style);
  return CDP_FLD_NOT_TAKEN;
}

extern "C" uint32_t cdp_fld_empty_evnt(cdp_ctx*, const void*, const uint32_t*, void*, const cdp_msg*) {
  return CDP_FLD_NOT_TAKEN;
}
