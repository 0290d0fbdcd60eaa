// The plain text field: the text in the field's font at its position, or, on the selected field
// of a page whose cursor is on, the text the page keeps for its cursor field (its edit text);
// and the field's box from the position, attribute word and width.
#include "cdp_fld_txt_msg.h"

#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_txt.h"

namespace {

constexpr size_t MEASURE_MAX = 256;   // longest text measured for a width of 0

int16_t field_width(const cdp_fld_txt_desc* d, const char* text) {
  if (d->box_w != 0) return d->box_w;
  char copy[MEASURE_MAX];
  strncpy(copy, text, sizeof copy - 1);
  copy[sizeof copy - 1] = 0;
  return static_cast<int16_t>(cdp_fld_get_txt_max_wdth(copy, d->style));
}

}  // namespace

extern "C" uint32_t cdp_fld_txt_msg(cdp_ctx* ctx, const void* desc, const uint32_t* pos, const char* text,
                                    const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !msg) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_txt_desc*>(desc);
  if (!text) text = "";
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE: {
      char shown[sizeof ctx->cur->fld_edit];
      if (ctx->fld_actv && ctx->cur && cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING) {
        memcpy(shown, ctx->cur->fld_edit, sizeof shown);
        shown[sizeof shown - 1] = 0;
        text = shown;
      }
      cdp_fld_draw_txt(ctx, d, pos, text);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_MEASURE:
      cdp_fld_txt_box_rect(ctx->fld_extent, *pos, d->style, field_width(d, text));
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
