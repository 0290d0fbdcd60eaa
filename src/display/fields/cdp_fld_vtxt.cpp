// The text fields of the vector interface: a text that the field state points at (type 31) or a
// resource text named by the state's id (type 32), drawn in a field text box or measured.
#include "cdp_fld_vec.h"
#include "res_bank.h"

namespace {

uint32_t draw_or_measure(cdp_ctx* ctx, const void* desc, const uint32_t* pos, const char* text, const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_vtxt_desc*>(desc);
  const cdp_fld_vtxt_words w{d->fg, d->bg, d->size, d->min_w, d->font, d->ax, d->ay};
  const gdi_text_plc plc = cdp_fld_vtxt_plc(w, cdp_fld_pos_x(pos), cdp_fld_pos_y(pos));
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      gdi_draw_fld_text_box(ctx, text, &plc);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_MEASURE:
      gdi_measure_text_in_box(ctx, text, &plc);
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

}  // namespace

extern "C" uint32_t cdp_fld_vtxt_ptr_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                         const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state) return CDP_FLD_NOT_TAKEN;
  return draw_or_measure(ctx, desc, pos, static_cast<const char*>(state), msg);
}

extern "C" uint32_t cdp_fld_vtxt_id_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state) return CDP_FLD_NOT_TAKEN;
  const char* text = TXT_get_string(*static_cast<const uint16_t*>(state));
  return draw_or_measure(ctx, desc, pos, text ? text : "", msg);
}
