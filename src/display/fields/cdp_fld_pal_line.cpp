// The line in a palette colour (type 65): from the field position to an end point given
// relative to it or absolute, one or two pixels wide.
#include "cdp_fld_pal.h"
#include "cdp_fld_struct.h"

namespace {

constexpr uint8_t LINE_ABS = 0x20, LINE_WIDE_ABOVE = 63;
constexpr uint16_t LINE_SOLID = 2;
constexpr uint32_t LINE_WITH_END = 2;

}  // namespace

extern "C" uint32_t cdp_fld_pal_line_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void*,
                                          const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_pal_line_desc*>(desc);
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  const int16_t ex = (d->code & LINE_ABS) ? d->dx : int16_t(x + d->dx);
  const int16_t ey = (d->code & LINE_ABS) ? d->dy : int16_t(y + d->dy);
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  cdp_fld_set_outline(c, cdp_fld_pal_subst(d->code & 31), cdp_fld_pal_subst(d->code & 31));
  c->line_width = d->code > LINE_WIDE_ABOVE ? 2 : 1;
  c->line_mode = LINE_SOLID;
  c->pen_width = c->pen_height = c->line_width;
  const int16_t pw = c->pen_width, ph = c->pen_height;
  c->cur_x = x;
  c->cur_y = y;
  GFX_line_to(c, ex, ey, LINE_WITH_END);
  c->pen_width = pw;
  c->pen_height = ph;
  return CDP_FLD_NOT_TAKEN;
}
