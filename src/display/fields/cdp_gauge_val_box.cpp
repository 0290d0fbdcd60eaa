// The value-box gauge: layout and drawing.
#include "cdp_gauge_val_box.h"

#include "cdp_gauge_box.h"

#include <cstring>

namespace {

// Fills a value-box record and draws it from that record alone. Init prepares a readout for each
// variant, and drawing picks one by the variant number, so the variant can change without a new
// layout. It must run before the first draw.
constexpr float INVALID = 9.9e24f, LBL_SIZE = 12, LBL_GAP = 2, INSET = 4, FRAME_W = 1;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

const cdp_gauge_rdout_rec& shown_ndl(const cdp_gauge_val_box* g) { return g->ndls[g->variant == 1 ? 1 : 0]; }

void draw_label(const cdp_gauge_val_box* g) {
  if (!g->label[0]) return;
  const gdi_text_plc plc = {g->x, g->y - LBL_GAP, 2, LBL_SIZE, 0, WHITE, 0.0f, 1.0f, 0};
  gdi_draw_text_pxl(&plc, g->label);
}

}  // namespace

extern "C" void cdp_gauge_val_box_init(cdp_gauge_val_box* g, const char* label, const cdp_gauge_scale* scale, float x,
                                       float y, float w, float h, uint8_t variant) {
  if (!g) return;
  memset(g, 0, sizeof *g);
  g->x = x, g->y = y, g->w = w, g->h = h;
  g->variant = variant;
  cdp_gauge_copy_text(g->label, sizeof g->label, label);
  // The value stays invalid until the page writes one.
  g->value = INVALID;
  // With x = 10 and w = 60 the centred readout is anchored at 40 and the right-aligned one at 66.
  cdp_gauge_set_rdout(&g->ndls[0], x + w / 2, y + h / 2, 0.5f, 0.5f, scale);
  cdp_gauge_set_rdout(&g->ndls[1], x + w - INSET, y + h / 2, 1.0f, 0.5f, scale);
  for (cdp_gauge_rdout_rec& r : g->ndls) {
    r.txt_clr = CDP_GAUGE_VAL_BOX_TXT;
    // The pointer leads into this same record, so a bytewise copy would still show the original's
    // value.
    r.value = &g->value;
  }
  cdp_gauge_rdout_fmt_dflt(&g->rdout_fmt);
}

extern "C" void cdp_gauge_val_box_draw(cdp_ctx* ctx, const cdp_gauge_val_box* g, const cdp_msg* msg) {
  if (!ctx || !g || !msg || !cdp_gauge_draws_on(msg, false)) return;
  gdi_draw_rect_outline(g->x, g->y, g->w, g->h, FRAME_W, WHITE);
  draw_label(g);
  cdp_gauge_draw_rdout(ctx, &shown_ndl(g), g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt), g->rdout_fmt.cnvt_opt);
}
