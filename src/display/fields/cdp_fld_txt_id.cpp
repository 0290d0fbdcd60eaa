// The word-wrapped resource text (type 103): a text box of type 102 showing the resource text
// of the text id in its state. The text is a constant of the resource library: the field takes
// no entry.
#include <cstring>

#include "cdp_fld_txt.h"
#include "res_bank.h"

extern "C" uint32_t cdp_fld_txt_id_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  cdp_fld_txt_desc d;
  memcpy(&d, desc, sizeof d);
  d.type = (d.type & ~uint32_t(CDP_FLD_TYPE_MASK)) | 102;
  uint16_t id = 0xFFFF;
  if (state) memcpy(&id, state, sizeof id);
  const char* text = TXT_get_string(id);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      cdp_fld_draw_txt(ctx, &d, pos, text);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_MEASURE:
      cdp_fld_txt_rect(ctx, &d, pos, text, ctx->fld_extent);
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
