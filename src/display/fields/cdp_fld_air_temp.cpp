// The air temperature field (type 30): OAT, TAT, RAT, SAT or the ISA deviation in degrees
// Fahrenheit or Celsius with the unit glyph, or, for an invalid or out-of-range value, the
// failure box labelled with the temperature's kind.
#include <cstdio>

#include "cdp_fld_vec.h"
#include "res_bank.h"
#include "sys_usr.h"

namespace {

constexpr uint32_t BLACK = 0xff000000, WHITE = 0xffffffff, YELLOW = 0xffffff00;
constexpr float SIZE = 15.0f;
constexpr uint32_t FONT = 4;
constexpr uint8_t MODE_FAHRENHEIT = 1, MODE_CELSIUS = 2, UNITS_CELSIUS = 4, KIND_ISA = 3;
constexpr char GLYPH_F[] = "\x90", GLYPH_C[] = "\x8F";
// The resource texts of the kinds' labels: OAT, TAT, RAT, ISA, SAT.
constexpr uint16_t LABELS[] = {2991, 4029, 3385, 2443, 3652};

bool in_fahrenheit(uint8_t mode) {
  return mode == MODE_FAHRENHEIT || (mode != MODE_CELSIUS && SYS_get_temp_units() != UNITS_CELSIUS);
}

const char* label_of(uint8_t kind) {
  if (kind >= sizeof LABELS / sizeof LABELS[0]) return "";
  const char* t = TXT_get_string(LABELS[kind]);
  return t ? t : "";
}

}  // namespace

extern "C" uint32_t cdp_fld_air_temp_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                         const cdp_msg* msg) {
  const uint16_t op = cdp_fld_msg_op(msg);
  if (!ctx || !desc || !pos || !state || (op != CDP_FLD_EV_DRAW && op != CDP_FLD_EV_UPDATE)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_air_temp_desc*>(desc);
  const auto* s = static_cast<const cdp_fld_air_temp_state*>(state);
  gdi_text_plc plc{static_cast<float>(cdp_fld_pos_x(pos)), static_cast<float>(cdp_fld_pos_y(pos)), FONT, SIZE,
                   BLACK, WHITE, d->ax, d->ay, 0.0f};
  if (s->valid) {
    const bool fahr = in_fahrenheit(d->unit_mode);
    float v = s->celsius;
    if (fahr) v = v * 1.8f + (s->kind == KIND_ISA ? 0.0f : 32.0f);
    if (v > -1000.0f && v < 1000.0f) {
      char text[16];
      snprintf(text, sizeof text, s->kind == KIND_ISA ? "%+.0f%s" : "%.0f%s", static_cast<double>(v),
               fahr ? GLYPH_F : GLYPH_C);
      gdi_draw_text(&plc, text);
      ctx->redraw = 2;
      return CDP_FLD_NOT_TAKEN;
    }
  }
  const float x = d->box_x, y = d->box_y;
  gdi_draw_outlined_rect(x, y, x + d->box_w, y + d->box_h);
  plc.x = x + 0.5f * d->box_w;
  plc.y = y + 0.5f * d->box_h;
  plc.fx = plc.fy = 0.5f;
  plc.fg = YELLOW;
  gdi_draw_text(&plc, label_of(s->kind));
  ctx->redraw = 2;
  return CDP_FLD_NOT_TAKEN;
}
