// The 3D heading readout: the angle wrapped to a whole degree 1..360 and printed with three
// digits in the descriptor's texture font, then the reference glyph.
#include "cdp_fld_3d_hdg.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_mngr_intf.h"
#include "mth.h"

namespace {

constexpr float DEG = 0.017453292f, PI = 3.1415927f;
constexpr char GLYPH_REF = '\x8c', GLYPH_OTHER = '\x91';

}  // namespace

extern "C" bool cdp_fld_3d_hdg_text(float angle, uint8_t ref, char* out) {
  const char glyph = ref == 1 ? GLYPH_REF : GLYPH_OTHER;
  if (!std::isfinite(angle)) {
    snprintf(out, CDP_HDG_TEXT, "---%c", glyph);
    return false;
  }
  const float a = mth_wrap_pi_s(angle * DEG - PI) + PI;
  int32_t d = mth_rad_to_deg_i(a);
  if (d == 0) d = 360;
  snprintf(out, CDP_HDG_TEXT, "%03" PRId32 "%c", d, glyph);
  return true;
}

extern "C" uint32_t cdp_fld_3d_hdg_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op != CDP_FLD_EV_DRAW && op != CDP_FLD_EV_UPDATE) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_hdg_desc d;
  memcpy(&d, desc, sizeof d);
  cdp_fld_3d_hdg_state s;
  memcpy(&s, state, sizeof s);
  char text[CDP_HDG_TEXT];
  const gdi_text_plc plc = {static_cast<float>(cdp_fld_pos_x(pos)), static_cast<float>(cdp_fld_pos_y(pos)), d.font,
                            d.h, 0, d.colour, d.fx, d.fy, 0.0f};
  if (cdp_fld_3d_hdg_text(s.angle, s.ref, text)) {
    gdi_draw_text(&plc, text);
    return CDP_FLD_TAKEN;
  }
  // An angle that is no number: the cross over the place the readout takes.
  const float w = cdp_mngr_intf_str_width(d.font, text, d.h);
  const float x0 = plc.x - w * d.fx, y0 = plc.y - d.h * d.fy;
  cdp_fld_draw_fail_x_3d(x0, y0, x0 + w, y0 + d.h);
  return CDP_FLD_TAKEN;
}
