// The label by resource text id (type 86): the resource text of the id in its state, its lines
// split at '\n', in the field's font, colours, alignment and frame kind.
#include <cstring>

#include "cdp_fld_txt.h"
#include "res_bank.h"

extern "C" uint32_t cdp_fld_lbl_id_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  cdp_fld_lbl_id_desc d;
  memcpy(&d, desc, sizeof d);
  uint16_t id = 0xFFFF;
  if (state) memcpy(&id, state, sizeof id);
  const char* text = TXT_get_string(id);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE: {
      cdp_fld_txt_rec rec;
      cdp_fld_txt_rec_of(&rec, d.style, d.box_w, 0);
      ctx->cnvs.cur_x = cdp_fld_pos_x(pos);
      ctx->cnvs.cur_y = cdp_fld_pos_y(pos);
      cdp_fld_draw_txt_lines(ctx, text, &rec, 0);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_MEASURE: {
      int32_t w = d.box_w;
      if (w <= 0) w = GFX_text_width(cdp_fld_get_font(d.style)->font2, text, 0);
      const uint32_t packed = uint32_t(uint16_t(cdp_fld_pos_x(pos))) | uint32_t(uint16_t(cdp_fld_pos_y(pos))) << 16;
      cdp_fld_txt_box_rect(ctx->fld_extent, packed, d.style, static_cast<int16_t>(w));
      return CDP_FLD_TAKEN;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
