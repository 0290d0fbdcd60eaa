// Circles (type 98 in colour values, type 53 in palette indexes): a disc in the fill colour
// unless the no-fill bit is set, then its outline.
#include "cdp_fld_pal.h"
#include "cdp_fld_struct.h"

namespace {

// This bit sits just above the two 5-bit palette indexes of a colour code, so it never overlaps
// bits 0 to 9.
constexpr uint16_t NO_FILL = 0x400;
constexpr uint32_t CIRCLE_FILL = 1;

void circle(cdp_ctx* ctx, const uint32_t* pos, int16_t r, bool filled, uint16_t outline, uint16_t fill) {
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  if (filled) {
    cdp_fld_set_all(c, fill);
    GFX_circle(c, x, y, r, CIRCLE_FILL);
  }
  // Both calls use the same centre and radius, so the outline has to come second; the disc could
  // otherwise paint over it.
  cdp_fld_set_all(c, outline);
  GFX_circle(c, x, y, r, 0);
}

}  // namespace

extern "C" uint32_t cdp_fld_circle_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_circle_desc*>(desc);
  const auto* st = static_cast<const cdp_fld_circle_state*>(state);
  circle(ctx, pos, d->r, !(d->opts & NO_FILL), st->outline, st->fill);
  return CDP_FLD_TAKEN;
}

extern "C" uint32_t cdp_fld_circle_pal_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                            const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_circle_desc*>(desc);
  uint16_t code = d->opts;
  // 0xFFFF in the descriptor hands the choice to the field state; state may be null for other
  // codes.
  if (code == 0xFFFF) {
    if (!state) return CDP_FLD_NOT_TAKEN;
    code = *static_cast<const uint16_t*>(state);
  }
  // Code 0x443 gives outline index 3 and fill index 2, but bit 0x400 is set, so just the outline
  // is drawn.
  circle(ctx, pos, d->r, !(code & NO_FILL), cdp_fld_pal(code & 31), cdp_fld_pal((code >> 5) & 31));
  return CDP_FLD_TAKEN;
}
