// The signed number changed by the knob (type 26): a side ("L 5", "R 5") or direction ("DN 0.50",
// "UP 0.50") value in its display unit, stepped between its limits (wrapping when asked) and kept
// a multiple of its step.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_fld_vec.h"
#include "cdp_unit_txt.h"
#include "mth.h"
#include "utl.h"

namespace {

constexpr uint16_t KIND_SIDE = 2, KIND_DIRECTION = 3;

bool valid(float v) { return std::isfinite(v) && std::fabs(v) < 9.9e24f; }

void append(char* text, size_t size, const char* more) {
  const size_t k = strlen(text);
  snprintf(text + k, size - k, "%s", more);
}

// The field's text: prefix and number, or five underscores, then the suffix or the unit symbol.
void side_text(const cdp_fld_side_num_state* s, char* text) {
  uint8_t unit = CDP_UNIT_NONE;
  const float v = valid(s->value) ? (s->magnitude ? std::fabs(s->value) : s->value) : 9.9e24f;
  const float shown = cdp_cnvt_to_dspl(v, static_cast<uint8_t>(s->kind), s->cnvt_opt, &unit);
  if (!valid(s->value)) {
    snprintf(text, CDP_FLD_SIDE_TXT_SIZE, "_____");
  } else if (s->kind == KIND_SIDE) {
    snprintf(text, CDP_FLD_SIDE_TXT_SIZE, "%s%.0f", s->value > 0.0f ? "R " : "L ", static_cast<double>(shown));
  } else {
    snprintf(text, CDP_FLD_SIDE_TXT_SIZE, "%s%.2f", s->value < 0.0f ? "DN " : "UP ", static_cast<double>(shown));
  }
  append(text, CDP_FLD_SIDE_TXT_SIZE, s->suffix ? s->suffix : cdp_cnvt_unit_sym_text(unit));
}

// One knob turn of n detents: wrapped past a limit when asked, clamped, rounded to the step.
void step_value(cdp_fld_side_num_state* s, int32_t n) {
  float v = s->value + static_cast<float>(n) * s->step;
  if (s->wrap) {
    if (v > s->max) v = s->min;
    else if (v < s->min) v = s->max;
  }
  flt_clamp_in_place(&v, s->max, s->min);
  s->value = mth_round_mult_s(v, std::fabs(s->step));
}

}  // namespace

extern "C" void cdp_fld_side_num_draw(cdp_ctx* ctx, const cdp_fld_side_num_state* s) {
  if (!ctx || !s || (s->kind != KIND_SIDE && s->kind != KIND_DIRECTION)) return;
  char text[CDP_FLD_SIDE_TXT_SIZE];
  side_text(s, text);
  const gdi_text_plc plc{s->x, s->y, s->font, s->size, s->bg, s->fg, s->ax, s->ay, s->min_w};
  gdi_draw_fld_text_box(ctx, text, &plc);
}

extern "C" uint32_t cdp_fld_side_num_evnt(cdp_ctx* ctx, const void*, const uint32_t*, void* state, const cdp_msg* msg) {
  if (!ctx || !state) return CDP_FLD_NOT_TAKEN;
  auto* s = static_cast<cdp_fld_side_num_state*>(state);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      cdp_fld_side_num_draw(ctx, s);
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_MEASURE: {
      const gdi_text_plc plc{s->x, s->y, s->font, s->size, s->bg, s->fg, s->ax, s->ay, s->min_w};
      gdi_measure_text_in_box(ctx, "", &plc);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_KEY:
      if (cdp_fld_key_code(msg) != CDP_FLD_KNOB_KEY) return CDP_FLD_NOT_TAKEN;
      step_value(s, cdp_fld_key_steps(msg));
      cdp_fld_side_num_draw(ctx, s);
      return CDP_FLD_ENTERED;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
