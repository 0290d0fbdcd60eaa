// The time value field (type 108): a duration in seconds shown as hours and minutes (kind 38) or
// hours, minutes and seconds (kinds 40 and 41), underscores when it is invalid, drawn in a field
// text box at the state's point.
#include <cstdio>

#include "cdp_fld_vec.h"

namespace {

constexpr uint32_t INVALID = 0x7FFFFFFF;
constexpr uint8_t KIND_MASK = 0x3F;

uint8_t kind_of(const cdp_fld_tval_state* s) { return s->kind & KIND_MASK; }

}  // namespace

extern "C" void cdp_fld_tval_split(const cdp_fld_tval_state* s, uint32_t* hms) {
  if (!s || !hms) return;
  hms[0] = static_cast<uint16_t>(s->seconds / 3600);
  hms[1] = s->seconds % 3600 / 60;
  hms[2] = s->seconds % 60;
}

extern "C" void cdp_fld_tval_fmt(const cdp_fld_tval_state* s, uint32_t size, char* out) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!s) return;
  const uint8_t kind = kind_of(s);
  const bool hms = kind == CDP_FLD_TVAL_HMS || kind == CDP_FLD_TVAL_HMS2;
  if (!hms && kind != CDP_FLD_TVAL_HM) return;
  if (s->seconds >= INVALID) {
    snprintf(out, size, "%s", hms ? "__:__:__" : "__:__");
    return;
  }
  uint32_t t[3];
  cdp_fld_tval_split(s, t);
  if (hms)
    snprintf(out, size, "%01u:%02u:%02u", t[0], t[1], t[2]);
  else
    snprintf(out, size, "%01u:%02u", t[0], t[1]);
}

extern "C" uint32_t cdp_fld_tval_evnt(cdp_ctx* ctx, const void*, const uint32_t*, void* state, const cdp_msg* msg) {
  const uint16_t op = cdp_fld_msg_op(msg);
  if (!ctx || !state || (op != CDP_FLD_EV_DRAW && op != CDP_FLD_EV_UPDATE)) return CDP_FLD_NOT_TAKEN;
  const auto* s = static_cast<const cdp_fld_tval_state*>(state);
  char text[CDP_FLD_TVAL_TXT_SIZE];
  cdp_fld_tval_fmt(s, sizeof text, text);
  const gdi_text_plc plc = cdp_fld_vtxt_plc(s->txt, s->x, s->y);
  gdi_draw_fld_text_box(ctx, text, &plc);
  ctx->redraw = 2;
  return CDP_FLD_NOT_TAKEN;
}
