// Drawing and gauge helpers of the engine pages: the titled panel frame, the lean-assist step on
// a cylinder column gauge and a linear gauge's single mark.
#include "cdp_gauge_engn.h"

#include "cdp_gauge_multi.h"
#include "cdp_mngr_intf.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u;
constexpr float TITLE_H = 12, TITLE_X = 20, GAP = 3;
constexpr uint32_t TITLE_FONT = 2;

}  // namespace

extern "C" void gdi_draw_titled_frame(const char* title, float x, float y, float w, float h) {
  const float x1 = x + w, y1 = y + h;
  gdi_draw_line(x, y, x1, y, 1, WHITE);
  gdi_draw_line(x1, y, x1, y1, 1, WHITE);
  gdi_draw_line(x1, y1, x, y1, 1, WHITE);
  gdi_draw_line(x, y1, x, y, 1, WHITE);
  if (!title || !title[0]) return;
  const float tw = cdp_mngr_intf_str_width(gdi_get_fnt_for_hght(TITLE_H), title, TITLE_H);
  const float tx = x + TITLE_X;
  gdi_draw_line(tx - GAP, y, tx + tw + GAP, y, 1, BLACK);
  const gdi_text_plc plc = {tx, y, TITLE_FONT, TITLE_H, 0, WHITE, 0.0f, 0.5f, 0};
  gdi_draw_text_pxl(&plc, title);
}

extern "C" uint8_t cdp_gauge_lean_apply(cdp_eis_lean_st* st, cdp_gauge_scl* g) {
  if (!st || !g) return 0;
  return cdp_gauge_multi_lean_updt(st, &g->bars);
}

extern "C" void cdp_gauge_lin_set_mark(const cdp_gauge_mark_item* mark, uint32_t slot, cdp_gauge_lin* g) {
  if (!mark || !g || slot > CDP_GAUGE_LAST_MARK) return;
  cdp_gauge_lin_add_mark(mark, slot, g);
  if (slot + 1 > g->mark_cnt) g->mark_cnt = static_cast<uint8_t>(slot + 1);
}
