// The field text box of the vector-drawn fields: a texture-font text in a box snapped to whole
// pixels, its colours exchanged at the lit cursor of the focused field, and the same box measured
// into the field extent without drawing.
#include <cmath>

#include "cdp_fld_vec.h"

namespace {

int16_t clamp16(float v) {
  if (!(v > -32768.0f)) return INT16_MIN;
  if (v > 32767.0f) return INT16_MAX;
  return static_cast<int16_t>(v);
}

}  // namespace

extern "C" bool cdp_fld_is_highlighted(cdp_ctx* ctx) {
  return ctx && ctx->fld_actv && ctx->cur && cdp_fld_edit_pos(ctx) == CDP_FLD_NOT_EDITING && cdp_fld_crsr_lit(ctx);
}

extern "C" gdi_text_plc cdp_fld_vtxt_plc(const cdp_fld_vtxt_words& w, float x, float y) {
  return gdi_text_plc{x, y, w.font, w.size, w.bg, w.fg, w.ax, w.ay, w.min_w};
}

extern "C" void gdi_draw_fld_text_box(cdp_ctx* ctx, const char* text, const gdi_text_plc* plc) {
  if (!ctx || !text || !plc) return;
  gdi_text_plc p = *plc;
  if (cdp_fld_is_highlighted(ctx)) {
    p.bg = plc->fg;
    p.fg = plc->bg;
  }
  gdi_draw_text_in_box_pxl(&p, text, nullptr);
}

extern "C" void gdi_measure_text_in_box(cdp_ctx* ctx, const char* text, const gdi_text_plc* plc) {
  if (!ctx || !text || !plc) return;
  gdi_text_lay lay;
  gdi_text_place(text, plc, &lay, true);
  ctx->fld_extent[0] = clamp16(std::floor(lay.box_x));
  ctx->fld_extent[1] = clamp16(std::floor(lay.box_y));
  ctx->fld_extent[2] = clamp16(std::ceil(lay.box_x + lay.box_w));
  ctx->fld_extent[3] = clamp16(std::ceil(lay.box_y + lay.box_h));
}
