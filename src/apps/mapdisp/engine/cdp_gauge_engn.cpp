// Drawing and gauge helpers of the engine pages: the titled panel frames, the rounded frame
// corner, the textured lamp, the time field, the lean-assist step on a cylinder column gauge, a
// linear gauge's single mark, pointer style and hottest-value binding, a dial's invalid box and
// the exceedance monitor.
#include "cdp_gauge_engn.h"

#include <algorithm>
#include <cstdio>

#include "cdp_gauge_box.h"
#include "gdi_usr.h"

#include "cdp_gauge_multi.h"
#include "cdp_mngr_intf.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u;
constexpr float TITLE_H = 12, TITLE_X = 20, GAP = 3;
// The title is drawn in this font but measured in the one gdi_get_fnt_for_hght gives for TITLE_H.
// The two must agree, or the break in the frame's edge will not fit the text.
constexpr uint32_t TITLE_FONT = 2;

}  // namespace

// Draws the border whole, then breaks its top edge for the title, which is centred vertically on
// that edge. With x 5 the text starts at 25 and the break at 22. A null or empty title leaves the
// border closed.
extern "C" void gdi_draw_titled_frame(const char* title, float x, float y, float w, float h) {
  const float x1 = x + w, y1 = y + h;
  gdi_draw_line(x, y, x1, y, 1, WHITE);
  gdi_draw_line(x1, y, x1, y1, 1, WHITE);
  gdi_draw_line(x1, y1, x, y1, 1, WHITE);
  gdi_draw_line(x, y1, x, y, 1, WHITE);
  if (!title || !title[0]) return;
  const float tw = cdp_mngr_intf_str_width(gdi_get_fnt_for_hght(TITLE_H), title, TITLE_H);
  const float tx = x + TITLE_X;
  // Must follow the border and precede the text: it paints out the edge in black, which blends in
  // only on a black page.
  gdi_draw_line(tx - GAP, y, tx + tw + GAP, y, 1, BLACK);
  const gdi_text_plc plc = {tx, y, TITLE_FONT, TITLE_H, 0, WHITE, 0.0f, 0.5f, 0};
  gdi_draw_text_pxl(&plc, title);
}

extern "C" void gdi_draw_titled_frame_ctr(const char* title, float x, float y, float w, float h) {
  const float x1 = x + w, y1 = y + h;
  gdi_draw_line(x, y, x1, y, 1, WHITE);
  gdi_draw_line(x1, y, x1, y1, 1, WHITE);
  gdi_draw_line(x1, y1, x, y1, 1, WHITE);
  gdi_draw_line(x, y1, x, y, 1, WHITE);
  if (!title || !title[0]) return;
  const float tw = cdp_mngr_intf_str_width(gdi_get_fnt_for_hght(TITLE_H), title, TITLE_H);
  // A frame 240 wide with a title of 60 starts the text 90 from the left edge.
  const float tx = x + (w - tw) / 2;
  gdi_draw_line(tx - GAP, y, tx + tw + GAP, y, 1, BLACK);
  const gdi_text_plc plc = {tx, y, TITLE_FONT, TITLE_H, 0, WHITE, 0.0f, 0.5f, 0};
  gdi_draw_text_pxl(&plc, title);
}

namespace {

// The steps of a rounded corner of radius 8 from its start on the vertical edge to its end on
// the horizontal one, for corner 0 (opening right and down).
constexpr float CORNER[][2] = {{0, 8}, {0, 6}, {1, 4}, {2, 2}, {4, 1}, {6, 0}, {8, 0}};

}  // namespace

// The point given is where the two straight edges would meet. Corners run clockwise from the top
// left, and the signs mirror the steps: corner 2 at (935, 569) runs from (935, 561) to (927, 569).
// The current colour is used, so the caller sets it first.
extern "C" void gdi_draw_frame_corner(float x, float y, uint32_t corner) {
  const float sx = corner == 1 || corner == 2 ? -1.0f : 1.0f;
  const float sy = corner == 2 || corner == 3 ? -1.0f : 1.0f;
  gdi_usr_begin(GDI_PRIM_LINE_STRIP);
  for (const auto& p : CORNER) gdi_usr_vertex3f(x + sx * p[0], y + sy * p[1], 0);
  gdi_usr_end();
}

extern "C" void gdi_draw_tex_lamp(float x, float y, float w, float h, uint32_t clr1, uint32_t clr2) {
  const uint32_t tex[2] = {CDP_LAMP_TEX_A, CDP_LAMP_TEX_B};
  const uint32_t clr[2] = {clr1, clr2};
  // The second texture is laid over the first, each in its own colour. One that is not available
  // is skipped without holding back the other.
  for (uint32_t i = 0; i < 2; ++i) {
    if (!cdp_mngr_intf_get_tex(tex[i])) continue;
    gdi_usr_color_u32(clr[i]);
    gdi_draw_tex_box(x, y, w, h, tex[i]);
  }
}

extern "C" void cdp_time_fld_text(int32_t seconds, char* out, uint32_t cap) {
  if (!out || cap == 0) return;
  if (seconds == INT_MAX || seconds < 0) {
    snprintf(out, cap, "__:__:__");
    return;
  }
  // Hours are neither padded nor limited, minutes and seconds have two digits: 3725 seconds print
  // as 1:02:05.
  snprintf(out, cap, "%d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
           static_cast<int>(seconds % 60));
}

extern "C" void cdp_time_fld_evnt(cdp_ctx*, const cdp_time_fld* f, const cdp_msg* msg) {
  if (!f || f->kind != CDP_TIME_FLD_KIND || !cdp_gauge_draws_on(msg, false)) return;
  char text[16];
  cdp_time_fld_text(f->value, text, sizeof text);
  const gdi_text_plc plc = {f->x, f->y, f->font, f->height, 0, f->colour, f->fx, f->fy, 0};
  gdi_draw_text_pxl(&plc, text);
}

extern "C" uint8_t cdp_gauge_lean_apply(cdp_eis_lean_st* st, cdp_gauge_scl* g) {
  if (!st || !g) return 0;
  return cdp_gauge_multi_lean_updt(st, &g->bars);
}

// Raises the mark count just enough to cover the slot and never lowers it: with one mark present,
// slot 3 makes the count 4, so the slots in between are counted too.
extern "C" void cdp_gauge_lin_set_mark(const cdp_gauge_mark_item* mark, uint32_t slot, cdp_gauge_lin* g) {
  if (!mark || !g || slot > CDP_GAUGE_LAST_MARK) return;
  cdp_gauge_lin_add_mark(mark, slot, g);
  if (slot + 1 > g->mark_cnt) g->mark_cnt = static_cast<uint8_t>(slot + 1);
}

extern "C" void cdp_gauge_lin_set_ptr_style(int32_t style, cdp_gauge_lin* g) {
  if (!g) return;
  for (cdp_gauge_ptr& p : g->ptrs) p.shape = style;
}

// Copies the readings to find the hottest, then binds the gauge to that source by address.
// Position and readout thus follow later updates, but the choice of cylinder does not: the caller
// must bind again whenever another may have become hottest. The pointer's text counts from 1, so
// index 0 shows "1".
extern "C" uint8_t cdp_gauge_lin_bind_hottest(const cdp_gauge_val_src* first, uint32_t count, cdp_gauge_lin* g) {
  if (!first || !g || count == 0) return 0;
  const uint32_t n = std::min<uint32_t>(count, CDP_GAUGE_CYLS);
  float shown[CDP_GAUGE_CYLS];
  for (uint32_t i = 0; i < n; ++i) shown[i] = first[i].reading;
  const uint8_t k = cdp_gauge_get_max_idx(shown, 0, n);
  g->pos[0] = &first[k].pos;
  g->reading[0] = &first[k].reading;
  g->rdouts[0].value = &first[k].reading;
  snprintf(g->ptrs[0].text, sizeof g->ptrs[0].text, "%d", k + 1);
  return k;
}

extern "C" void cdp_gauge_dial_set_inval_box(cdp_gauge_dial* g, float x, float y, float w, float h) {
  if (!g) return;
  g->inv_x = x, g->inv_y = y, g->inv_w = w, g->inv_h = h;
}

// Reports an entry only when it reaches its threshold zone, not while it stays there. With
// threshold 2, the zones 1, 2, 3, 1, 2 alert at the second and fifth step, provided the entry
// starts armed.
extern "C" bool cdp_eis_exceed_mon(cdp_eis_exceed_ent* ents, uint32_t count) {
  if (!ents) return false;
  bool alert = false;
  for (uint32_t i = 0; i < count; ++i) {
    cdp_eis_exceed_ent& e = ents[i];
    const uint32_t bands = std::min<uint32_t>(e.band_cnt, CDP_GAUGE_SCALE_PTS);
    const uint32_t zone = e.value && e.marks ? cdp_gauge_get_zone(*e.value, e.marks, bands, &e.zone) : CDP_GAUGE_ZONE_RESET;
    const bool at_or_above = zone != CDP_GAUGE_ZONE_RESET && zone >= e.threshold;
    if (at_or_above && e.armed) alert = true;
    // Leaving the zone, or losing the value or the marks, arms the entry again. The loop does not
    // stop at the first alert, because each entry's state has to be brought up to date.
    e.armed = at_or_above ? 0 : 1;
  }
  return alert;
}
