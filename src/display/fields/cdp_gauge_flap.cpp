// The flap indicator (field type 10): "UP", "T/O" or "DN" (and "///" between them) by the flap
// position against the first four range values, in a framed or filled box under its label, or
// the invalid box when the position is outside the scale.
#include "cdp_gauge_box.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"

namespace {

constexpr float INVALID = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, CYAN = 0xFF00FFFFu;
constexpr uint8_t STYLE_FILLED = 1;

}  // namespace

extern "C" void cdp_gauge_flap_init(cdp_gauge_flap* g, const char* label, const cdp_gauge_scale* scale, float x,
                                    float y, float w, float h, uint8_t style) {
  if (!g || !scale) return;
  *g = {};
  g->x = g->inv_x = x, g->y = g->inv_y = y, g->w = g->inv_w = w, g->h = g->inv_h = h;
  g->min = scale->min, g->max = scale->max;
  g->style = style;
  g->value = INVALID;
  cdp_gauge_set_txt(&g->lbls[0], x + 0.5f * w, y, 0.5f, 0.0f, 12.0f);
  cdp_gauge_set_txt(&g->lbls[1], x + 0.5f * w, y - 16.0f, 0.5f, 0.0f, 12.0f);
  cdp_gauge_copy_text(g->lbls[0].text, CDP_GAUGE_LBL_CHARS + 1, label);
  cdp_gauge_set_txt(&g->state, x + 0.5f * w, y + 0.5f * h, 0.5f, 0.5f, 15.0f);
  g->state.txt_clr = CYAN;
  cdp_gauge_fill_rngs(scale, g->rngs);
}

extern "C" const char* cdp_gauge_flap_text(const cdp_gauge_flap* g, float v) {
  if (!g) return "";
  if (v < g->rngs[0].lim) return "UP";
  if (v < g->rngs[1].lim) return "///";
  if (v < g->rngs[2].lim) return "T/O";
  if (v < g->rngs[3].lim) return "///";
  return "DN";
}

extern "C" uint32_t cdp_fld_flap_evnt(cdp_ctx* ctx, const void*, const uint32_t*, void* state, const cdp_msg* msg) {
  if (!ctx || !state || !cdp_gauge_draws_on(msg, false)) return CDP_FLD_NOT_TAKEN;
  auto* g = static_cast<cdp_gauge_flap*>(state);
  const float v = g->value;
  cdp_gauge_copy_text(g->state.text, CDP_GAUGE_FLAP_TXT, cdp_gauge_flap_text(g, v));
  if (g->style == STYLE_FILLED)
    gdi_fill_rect_alpha(g->x, g->y, g->w, g->h, 255);
  else
    gdi_draw_rect_outline(g->x, g->y, g->w, g->h, 1.0f, WHITE);
  cdp_gauge_draw_txt(ctx, &g->lbls[0]);
  if (v >= g->min && v <= g->max)
    cdp_gauge_draw_txt(ctx, &g->state);
  else
    gdi_draw_outlined_rect_at(g->inv_x, g->inv_y, g->inv_w, g->inv_h, 0.0f, 0.0f);
  return CDP_FLD_NOT_TAKEN;
}
