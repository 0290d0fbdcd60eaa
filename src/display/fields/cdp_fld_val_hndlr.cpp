// The value field: formats its value with the data fields' value text and draws it with the
// texture-font text-in-box routine, or measures where the pixel-snapped text and its box lie.
#include "cdp_fld_val_hndlr.h"

#include <cmath>

#include "cdp_fld.h"

namespace {

bool serves(uint16_t msg) {
  return msg == CDP_FLD_EV_DRAW || msg == CDP_FLD_EV_MEASURE || msg == CDP_FLD_EV_UPDATE;
}

bool usable(const cdp_fld_val_fld* rec) {
  return rec && rec->val.desc && rec->val.out && rec->val.out_size != 0;
}

int16_t clamp16(float v) {
  if (!(v > -32768.0f)) return INT16_MIN;
  if (v > 32767.0f) return INT16_MAX;
  return static_cast<int16_t>(v);
}

// The box as whole pixels that cover it.
void set_extent(cdp_ctx* ctx, const gdi_text_lay& lay) {
  ctx->fld_extent[0] = clamp16(std::floor(lay.box_x));
  ctx->fld_extent[1] = clamp16(std::floor(lay.box_y));
  ctx->fld_extent[2] = clamp16(std::ceil(lay.box_x + lay.box_w));
  ctx->fld_extent[3] = clamp16(std::ceil(lay.box_y + lay.box_h));
}

}  // namespace

extern "C" uint32_t cdp_fld_val_hndlr(cdp_ctx* ctx, const void*, uint32_t pos, cdp_fld_val_fld* rec, uint16_t msg) {
  if (!ctx || !serves(msg) || !usable(rec)) return CDP_FLD_NOT_TAKEN;

  cdp_fld_fmt_val(&rec->val);
  gdi_text_plc plc = rec->plc;
  plc.x = static_cast<float>(static_cast<int16_t>(pos & 0xFFFF));
  plc.y = static_cast<float>(static_cast<int16_t>(pos >> 16));
  if (msg == CDP_FLD_EV_MEASURE) {
    gdi_text_lay lay;
    gdi_text_place(rec->val.out, &plc, &lay, true);
    set_extent(ctx, lay);
    return CDP_FLD_TAKEN;
  }
  if (ctx->fld_actv && cdp_fld_crsr_lit(ctx)) {
    const uint32_t bg = plc.bg;
    plc.bg = plc.fg;
    plc.fg = bg;
  }
  gdi_draw_text_in_box(&plc, rec->val.out, nullptr);
  return CDP_FLD_TAKEN;
}
