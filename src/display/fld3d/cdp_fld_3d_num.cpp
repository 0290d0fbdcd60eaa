// The rounded number field: "%.0f" of the value in the descriptor's font, colour and anchors.
#include "cdp_fld_3d_num.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_mngr_intf.h"

namespace {

// The widest value the text holds ("-999999999999" and its terminator).
constexpr float NUM_MAX = 1e12f;

}  // namespace

extern "C" bool cdp_fld_3d_num_text(float value, char* out) {
  out[0] = 0;
  if (!std::isfinite(value) || fabsf(value) >= NUM_MAX) return false;
  snprintf(out, CDP_NUM_TEXT, "%.0f", static_cast<double>(value));
  return true;
}

extern "C" uint32_t cdp_fld_3d_num_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op != CDP_FLD_EV_DRAW && op != CDP_FLD_EV_UPDATE) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_num_desc d;
  memcpy(&d, desc, sizeof d);
  float v;
  memcpy(&v, state, sizeof v);
  const gdi_text_plc plc = {static_cast<float>(cdp_fld_pos_x(pos)), static_cast<float>(cdp_fld_pos_y(pos)), d.font,
                            d.h, 0, d.colour, d.fx, d.fy, 0.0f};
  char text[CDP_NUM_TEXT];
  if (cdp_fld_3d_num_text(v, text)) {
    gdi_draw_text(&plc, text);
    return CDP_FLD_TAKEN;
  }
  // A value that is no number: the cross over the place three digits would take.
  const float w = cdp_mngr_intf_str_width(d.font, "000", d.h);
  const float x0 = plc.x - w * d.fx, y0 = plc.y - d.h * d.fy;
  cdp_fld_draw_fail_x_3d(x0, y0, x0 + w, y0 + d.h);
  return CDP_FLD_TAKEN;
}
