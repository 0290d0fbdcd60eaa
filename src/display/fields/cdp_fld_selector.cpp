// The selector changed by the knob (type 8): the current item's text in a field text box between
// two arrows, green where a step leads to another item; a change is told to the page with 0x801E.
#include <cstring>

#include "cdp_fld_vec.h"
#include "gdi_gauge.h"

namespace {

constexpr uint32_t GREEN = 0xff00ff00, DARK_GREY = 0xff404040, BLACK = 0xff000000;
constexpr int32_t PTR_RIGHT = 2, PTR_LEFT = 3;

gdi_text_plc plc_of(const cdp_fld_selector_state* s) {
  return gdi_text_plc{s->x, s->y, s->font, s->size, s->bg, s->fg, s->ax, s->ay, s->box_w};
}

// The index n detents from the current one, within the list (0 for an empty list).
int16_t stepped(const cdp_fld_selector_state* s, int32_t n) {
  if (s->count == 0) return 0;
  int32_t i = s->index + n;
  if (i < 0) i = 0;
  if (i > s->count - 1) i = s->count - 1;
  return static_cast<int16_t>(i);
}

void tell_page(cdp_ctx* ctx, int16_t index) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_SEL_MSG;
  memcpy(reinterpret_cast<uint8_t*>(&m) + CDP_FLD_SEL_MSG_INDEX, &index, sizeof index);
  cdp_main_send_msg_first(ctx, &m, sizeof m);
}

}  // namespace

extern "C" void cdp_fld_selector_draw(cdp_ctx* ctx, const cdp_fld_selector_state* s) {
  if (!ctx || !s) return;
  char text[CDP_FLD_SEL_TXT_SIZE] = "";
  if (s->item) s->item(ctx, s->index, text);
  text[sizeof text - 1] = 0;
  const gdi_text_plc plc = plc_of(s);
  gdi_draw_fld_text_box(ctx, text, &plc);
  const float e = s->x - s->box_w * s->ax, f = s->y + (0.5f - s->ay) * s->size;
  gdi_draw_ptr(e - s->size - 5.0f, f, s->size, s->size, PTR_LEFT, s->index > 0 ? GREEN : DARK_GREY, BLACK);
  const bool more = s->count != 0 && s->index < s->count - 1;
  gdi_draw_ptr(e + s->box_w + s->size + 5.0f, f, s->size, s->size, PTR_RIGHT, more ? GREEN : DARK_GREY, BLACK);
}

extern "C" uint32_t cdp_fld_selector_evnt(cdp_ctx* ctx, const void*, const uint32_t*, void* state, const cdp_msg* msg) {
  if (!ctx || !state) return CDP_FLD_NOT_TAKEN;
  auto* s = static_cast<cdp_fld_selector_state*>(state);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      cdp_fld_selector_draw(ctx, s);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_MEASURE: {
      const gdi_text_plc plc = plc_of(s);
      gdi_measure_text_in_box(ctx, "", &plc);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_KEY: {
      if (cdp_fld_key_code(msg) != CDP_FLD_KNOB_KEY) return CDP_FLD_NOT_TAKEN;
      const int16_t index = stepped(s, cdp_fld_key_steps(msg));
      const bool changed = index != s->index;
      s->index = index;
      cdp_fld_selector_draw(ctx, s);
      if (changed) tell_page(ctx, index);
      return CDP_FLD_TAKEN;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
