// The WEATHER RADAR page's drawing step: on a full redraw the black window with the colour scale,
// the framed label and control boxes, the ring labels, the sector boundaries and the control
// panel's labels; on every update the joystick hint, the adjustable items, the mode and
// stabilisation labels, the new radials with their WATCH shading and alert strip, the range
// rings, the sweep marker, the bearing or tilt line and the status text.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_pg_map.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"
#include "iohub_dru_intf.h"
#include "res_bank.h"
#include "sys_usr.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu, GREY = 0xFF808080u, LIGHT_GREY = 0xFFC0C0C0u, YELLOW = 0xFFFFFF00u,
                   BLACK = 0xFF000000u, RED = 0xFFFF0000u, CYAN = 0xFF00FFFFu, BLUE = 0xFF0000FFu,
                   MAGENTA = 0xFFFF00FFu, GREEN = 0xFF00FF00u;
constexpr uint32_t GDI_CLEAR_MASK = 0x4100;
constexpr uint8_t MODE_GROUND = 3, MODE_STANDBY = 6, MODE_TEST = 7, MODE_WEATHER = 8, MODE_OFF = 9;
constexpr uint8_t ITEM_TILT = 0, ITEM_BEARING = 1, ITEM_SECTOR = 2, ITEM_GAIN = 3, ITEMS = 4, EDITABLE = 3;
constexpr uint32_t R_MODE = 20, R_RANGE = 21, R_FLAGS = 28, R_STAB = 12, R_WARM_UP = 24, FLAG_STAB_INOP = 0x4;
constexpr uint16_t TXT_TILT = 4096, TXT_BEARING = 632, TXT_SECTOR_SCAN = 3679, TXT_GAIN = 1809, TXT_CALIBRATED = 712,
                   TXT_FAIL = 1589, TXT_STAB_INOP = 3868, TXT_STAB_OFF = 3869, TXT_STAB_ON = 3870, TXT_SCALE = 3666;
constexpr uint8_t SWEEP_BACK = 0xFF;
constexpr uint16_t NO_EDGE = 0xFFFF;
constexpr float BORDER = 3.0f;

// The page's layout in one display size (the picture's geometry is the same in all).
struct layout {
  float h_ox, v_oy;
  int32_t ring4_x, lbl_ofs;
  float scale_h[2], scale_v[2], hint[2];
  float status_h, status_w;
  float ring_w, ring_h, ring_txt;
  float label_x, val_x, sector_x;
  float row_y[4];            // tilt, bearing, sector rows and the gain item's top
  float panel_txt;
  float stab_x, stab_box_x;
};
const layout LAYOUTS[CDP_MAP_PAGE_SIZES] = {
    {436, 319, 813, 60, {69, 500}, {774, 42}, {834, 432}, 18, 169, 55, 25, 12, 633, 851, 831, {529, 559, 589, 603.5f},
     15, 820, 768},
    {372, 319, 691, 54, {69, 500}, {648, 34}, {710, 432}, 13, 130, 49, 20, 9, 507, 725, 705, {558, 583, 608, 619.5f},
     12, 692, 640},
    {372, 332, 691, 54, {69, 528}, {648, 34}, {710, 432}, 13, 130, 49, 20, 9, 507, 725, 705, {586, 611, 636, 647.5f},
     12, 692, 640},
};
}  // namespace

extern "C" void cdp_wx_rdr_geom_init_page(cdp_wx_rdr_geom* g, uint8_t profile, uint16_t radius) {
  const uint8_t s = SYS_get_dspl_size();
  const layout& l = LAYOUTS[s < CDP_MAP_PAGE_SIZES ? s : 0];
  cdp_wx_rdr_geom_init_at(g, profile, radius, l.h_ox, l.v_oy);
}

namespace {

const layout& lay_of() {
  const uint8_t s = SYS_get_dspl_size();
  return LAYOUTS[s < CDP_MAP_PAGE_SIZES ? s : 0];
}

// The gain item's value box, and the row pitch that puts the GAIN label level with it.
constexpr float GAIN_W = 80.0f, GAIN_H = 18.0f, GAIN_LBL_DY = 15.5f, COVER_GROW = 5.0f;

const uint16_t MODE_TXT[] = {3886, 3004, 4369, 2058, 4066};
const uint8_t MODE_CODE[] = {MODE_STANDBY, MODE_OFF, MODE_WEATHER, MODE_GROUND, MODE_TEST};
const uint8_t RANGES[] = {1, 2, 4, 8, 16, 24, 32, 40, 48, 64, 96, 128};
const char* const ALTS[] = {"4,000",   "7,500",   "15,000",  "30,000",  "60,000",  "90,000",
                            "120,000", "150,000", "180,000", "240,000", "360,000", "480,000"};
const char* const SECTORS[] = {"FULL", "60\x91", "40\x91", "20\x91"};

// ---- text ----

void text(float x, float y, float size, uint32_t fg, float fx, float fy, const char* s) {
  const gdi_text_plc p = {x, y, gdi_get_fnt_for_hght(size), size, BLACK, fg, fx, fy, 0};
  gdi_draw_text_pxl(&p, s);
}
// A text in a black box of the width, so that a shorter text replaces a longer one.
void boxed(float x, float y, float size, float box_w, uint32_t bg, uint32_t fg, float fx, float fy, const char* s) {
  const gdi_text_plc p = {x, y, gdi_get_fnt_for_hght(size), size, bg, fg, fx, fy, box_w};
  gdi_draw_text_in_box_pxl(&p, s, nullptr);
}
const char* txt(uint16_t id) {
  const char* s = TXT_get_string(id);
  return s ? s : "";
}

// ---- the full redraw's decorations ----

void draw_scale(const layout& l, const cdp_map_rdr_data* d, uint8_t profile) {
  constexpr float W = 87, H = 168, BOX_W = 18, BOX_H = 25, TOP = 30, SIZE = 11;
  const float x = profile ? l.scale_v[0] : l.scale_h[0], y = profile ? l.scale_v[1] : l.scale_h[1];
  gdi_draw_frame(x, y, W, H, BORDER);
  text(x + W / 2, y + 8, SIZE, WHITE, 0.5f, 0.0f, txt(TXT_SCALE));
  const bool ground = d->rpt[R_MODE] == MODE_GROUND;
  const uint32_t ground_clrs[4] = {BLUE, MAGENTA, YELLOW, CYAN}, wx_clrs[4] = {MAGENTA, RED, YELLOW, GREEN};
  const float bx = x + 8, tx = bx + BOX_W + 5;
  for (uint32_t i = 0; i < 4; ++i) {
    const float by = y + TOP + BOX_H * static_cast<float>(i);
    gdi_fill_rect_clr(bx, by, bx + BOX_W, by + BOX_H, ground ? ground_clrs[i] : wx_clrs[i]);
  }
  const float top = y + TOP, bottom = y + TOP + 4 * BOX_H;
  if (ground) {
    // "INC" beside the boxes and an arrow up along them: the returns grow towards the top.
    text(tx, top + BOX_H / 2, SIZE, WHITE, 0.0f, 0.5f, "INC");
    const float ax = tx + 10;
    gdi_draw_line(ax, bottom - 4, ax, top + BOX_H + 6, 2.0f, WHITE);
    gdi_draw_ptr_tri(ax, top + BOX_H - 4, 10, 10, 1, WHITE);
  } else {
    text(tx, top + BOX_H / 2, SIZE, WHITE, 0.0f, 0.5f, "HEAVY");
    text(tx, bottom - BOX_H / 2, SIZE, WHITE, 0.0f, 0.5f, "LIGHT");
  }
}

void draw_ring_labels(const layout& l, const cdp_map_rdr_data* d) {
  const uint8_t code = d->rpt[R_RANGE];
  for (uint32_t k = 1; k <= CDP_RDR_RINGS; ++k) {
    char s[16];
    int32_t x = 0, y = 0;
    if (!cdp_wx_rdr_ring_label(k, code, s, sizeof s) || !cdp_wx_rdr_ring_anchor(d->geom, k, l.ring4_x, l.lbl_ofs, &x, &y))
      continue;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    gdi_fill_rect_clr(fx, fy, fx + l.ring_w, fy + l.ring_h, BLACK);
    text(fx + l.ring_w / 2, fy + l.ring_h / 2, l.ring_txt, WHITE, 0.5f, 0.5f, s);
  }
}

// The two sector boundaries: the picture's first and last edges, three pixels wide.
void draw_boundaries(const cdp_wx_rdr_geom* g) {
  const float r = static_cast<float>(g->radius) + 3.0f;
  const float ox = g->profile ? g->ox - 2.5f : g->ox, oy = g->profile ? g->oy : g->oy + 2.5f;
  for (uint32_t e : {0u, CDP_RDR_EDGES - 1}) {
    // The edge's direction from its first two points.
    const float dx = g->pts[e][1][0] - g->pts[e][0][0], dy = g->pts[e][1][1] - g->pts[e][0][1];
    gdi_draw_line(ox, oy, ox + r * dx, oy + r * dy, 3.0f, WHITE);
  }
}

float gain_lbl_y(const layout& l) { return l.row_y[ITEM_GAIN] + GAIN_LBL_DY; }

void draw_panel_labels(const layout& l) {
  const uint16_t ids[4] = {TXT_TILT, TXT_BEARING, TXT_SECTOR_SCAN, TXT_GAIN};
  for (uint32_t i = 0; i < 4; ++i)
    text(l.label_x, i == ITEM_GAIN ? gain_lbl_y(l) : l.row_y[i], l.panel_txt, WHITE, 0.0f, 1.0f, txt(ids[i]));
}

void full_redraw(cdp_map_rdr_data* d, const layout& l) {
  const uint8_t profile = d->geom->profile;
  gdi_usr_clear_color(0.0f, 0.0f, 0.0f, 1.0f);
  gdi_usr_clear(GDI_CLEAR_MASK);
  draw_scale(l, d, profile);
  gdi_draw_frame(-3, -3, 150, 33, BORDER);
  gdi_draw_frame(l.stab_box_x, -3, 105, 33, BORDER);
  const float px = l.label_x - 12, py = l.row_y[ITEM_TILT] - 30;
  gdi_draw_frame(px, py, l.val_x + 10 - px, gain_lbl_y(l) + 25 - py, BORDER);
  draw_ring_labels(l, d);
  draw_boundaries(d->geom);
  draw_panel_labels(l);
  d->line_redraw = 1;
  d->sweep_edge = NO_EDGE;
  d->status_shown = 0;
}

// ---- every update ----

// A light grey knob with arrows to its four sides; "TILT" under it and "BRG" left of it for the
// values that the joystick changes.
void draw_hint(const layout& l, const cdp_map_rdr_data* d) {
  constexpr float KNOB = 8, GAP = 4, ARROW = 8, ACROSS = 10;
  const float cx = l.hint[0], cy = l.hint[1], reach = KNOB + GAP + ARROW;
  gdi_usr_color_u32(LIGHT_GREY);
  gdi_draw_ring(KNOB, 0.0f, cx, cy);
  gdi_draw_ptr_tri(cx - reach, cy, ARROW, ACROSS, 3, WHITE);
  gdi_draw_ptr_tri(cx + reach, cy, ARROW, ACROSS, 2, WHITE);
  gdi_draw_ptr_tri(cx, cy - reach, ARROW, ACROSS, 1, WHITE);
  gdi_draw_ptr_tri(cx, cy + reach, ARROW, ACROSS, 0, WHITE);
  if (d->item_state[ITEM_TILT] == EDITABLE) text(cx, cy + reach + 4, 12, WHITE, 0.5f, 0.0f, txt(TXT_TILT));
  if (d->item_state[ITEM_BEARING] == EDITABLE) text(cx - reach - 4, cy, 12, WHITE, 1.0f, 0.5f, "BRG");
}

// While GAIN is not selected its value is covered and reads "CALIBRATED".
void draw_gain_cover(const layout& l, bool gain_sel) {
  const float x = l.val_x - GAIN_W - 0.5f, y = l.row_y[ITEM_GAIN];
  if (!gain_sel) {
    gdi_fill_rect_clr(x - COVER_GROW, y - COVER_GROW, x + GAIN_W + COVER_GROW, y + 1.5f * GAIN_H + COVER_GROW, BLACK);
    text(l.val_x, gain_lbl_y(l), l.panel_txt, WHITE, 1.0f, 1.0f, txt(TXT_CALIBRATED));
  } else {
    text(l.val_x, gain_lbl_y(l), l.panel_txt, WHITE, 1.0f, 1.0f, "");
  }
}

// ---- the adjustable items as a canvas command list ----

struct item_view {
  const cdp_map_rdr_data* d;
  const layout* l;
  uint8_t idx;
};

// An item's colours: cyan while editable, grey while inert; the selected item inverted.
void item_colours(const item_view& v, uint32_t* bg, uint32_t* fg) {
  const uint32_t c = v.d->item_state[v.idx] == EDITABLE ? CYAN : GREY;
  const bool sel = v.d->item_sel == v.idx && v.d->item_state[v.idx] == EDITABLE;
  *bg = sel ? c : BLACK;
  *fg = sel ? BLACK : c;
}

// Tilt and bearing: the value in degrees, right-aligned at the value column.
void cb_value(cdp_ctx*, const cdp_cnvs_cmd*, void* data, const cdp_cnvs_item*, const cdp_msg*) {
  const item_view& v = *static_cast<const item_view*>(data);
  char s[16];
  if (v.idx == ITEM_TILT) snprintf(s, sizeof s, "%.2f\x91", static_cast<double>(v.d->tilt_v));
  else snprintf(s, sizeof s, "%.0f\x91", static_cast<double>(v.d->brg_v));
  uint32_t bg, fg;
  item_colours(v, &bg, &fg);
  boxed(v.l->val_x, v.l->row_y[v.idx], v.l->panel_txt, 72, bg, fg, 1.0f, 1.0f, s);
}

// The sector list: the chosen entry's text.
void cb_list(cdp_ctx*, const cdp_cnvs_cmd*, void* data, const cdp_cnvs_item*, const cdp_msg*) {
  const item_view& v = *static_cast<const item_view*>(data);
  uint32_t bg, fg;
  item_colours(v, &bg, &fg);
  const uint8_t i = v.d->sector_idx < 4 ? v.d->sector_idx : 0;
  boxed(v.l->sector_x, v.l->row_y[v.idx], v.l->panel_txt, 52, bg, fg, 1.0f, 1.0f, SECTORS[i]);
}

// The gain: its value centred in a framed box.
void cb_box(cdp_ctx*, const cdp_cnvs_cmd*, void* data, const cdp_cnvs_item*, const cdp_msg*) {
  const item_view& v = *static_cast<const item_view*>(data);
  const float x = v.l->val_x - GAIN_W - 0.5f, y = v.l->row_y[ITEM_GAIN];
  uint32_t bg, fg;
  item_colours(v, &bg, &fg);
  char s[16];
  snprintf(s, sizeof s, "%.1f", static_cast<double>(v.d->gain_v));
  boxed(x + GAIN_W / 2, gain_lbl_y(*v.l), v.l->panel_txt, GAIN_W - 4, bg, fg, 0.5f, 1.0f, s);
  gdi_draw_rect_outline(x, y, GAIN_W, GAIN_H + 4, 1.0f, fg == BLACK ? bg : fg);
}

enum : uint8_t { OP_VALUE = 0, OP_LIST = 1, OP_BOX = 2, OPS = 3 };
const cdp_cnvs_cb ITEM_CBS[OPS] = {cb_value, cb_list, cb_box};

void draw_items(cdp_ctx* ctx, const cdp_map_rdr_data* d, const layout& l) {
  item_view views[ITEMS];
  uint32_t vis[ITEMS];
  cdp_cnvs_item items[ITEMS];
  for (uint8_t i = 0; i < ITEMS; ++i) {
    views[i] = {d, &l, i};
    // The gain value only while GAIN is selected: otherwise it reads "CALIBRATED".
    const bool shown = d->item_state[i] != 0 && (i != ITEM_GAIN || d->gain_sel);
    vis[i] = shown ? uint32_t{CDP_CNVS_VIS_BIT} : 0u;
    items[i] = {&vis[i], &views[i]};
  }
  const cdp_cnvs_cmd cmds[ITEMS] = {{OP_VALUE, ITEM_TILT, 0, nullptr},
                                    {OP_VALUE, ITEM_BEARING, 0, nullptr},
                                    {OP_LIST, ITEM_SECTOR, 0, nullptr},
                                    {OP_BOX, ITEM_GAIN, 0, nullptr}};
  const cdp_cnvs_cmd_list list = {cmds, ITEMS, ITEM_CBS, OPS, ITEMS};
  cdp_cnvs_draw_cmd_list(ctx, &list, items, d->item_sel < ITEMS ? d->item_sel : -1);
}

const char* mode_label(const cdp_map_rdr_data* d) {
  if (d->no_data) return txt(TXT_FAIL);
  for (uint32_t i = 0; i < sizeof MODE_CODE; ++i)
    if (MODE_CODE[i] == d->rpt[R_MODE]) return txt(MODE_TXT[i]);
  return txt(MODE_TXT[0]);
}
const char* stab_label(const cdp_map_rdr_data* d) {
  if (d->rpt[R_FLAGS] & FLAG_STAB_INOP) return txt(TXT_STAB_INOP);
  return txt(d->rpt[R_STAB] ? TXT_STAB_ON : TXT_STAB_OFF);
}

// The mode and stabilisation labels' boxes: the width inside each one's frame.
constexpr float MODE_BOX_W = 136, STAB_BOX_W = 95, SMALLEST_LABEL = 8;

// The label's height: the status text's, or the largest below it at which the label fits its box.
float label_size(const char* s, float size, float box_w) {
  for (; size > SMALLEST_LABEL; size -= 1.0f) {
    const gdi_text_plc p = {0, 0, gdi_get_fnt_for_hght(size), size, BLACK, WHITE, 0, 0, 0};
    gdi_text_lay lay;
    gdi_text_place(s, &p, &lay, false);
    if (lay.box_w - 4.0f <= box_w) break;
  }
  return size;
}

// A label in its box, centred on the box's row; the whole row's box is cleared first, so that a
// smaller label replaces a larger one.
void draw_label(float x, float size, float box_w, const char* s) {
  constexpr float TOP = 7;
  boxed(x, TOP, size, box_w, BLACK, BLACK, 0.5f, 0.0f, "");
  const float fit = label_size(s, size, box_w);
  boxed(x, TOP + (size - fit) / 2, fit, box_w, BLACK, WHITE, 0.5f, 0.0f, s);
}

void draw_labels(const layout& l, const cdp_map_rdr_data* d) {
  draw_label(72, l.status_h, MODE_BOX_W, mode_label(d));
  draw_label(l.stab_x, l.status_h, STAB_BOX_W, stab_label(d));
}

// ---- the radials and what goes with them ----

void draw_new_radials(cdp_ctx* ctx, cdp_map_rdr_data* d, uint32_t first, uint32_t last) {
  const cdp_wx_rdr_geom* g = d->geom;
  cdp_wx_rdr_draw_radials(g, d->recs, first, last, &d->batch);
  for (uint32_t i = first; i <= last && i < CDP_RDR_RADIALS; ++i) {
    const iohub_dru_radial& r = d->recs[i];
    if (!r.valid) continue;
    d->watch_rec[i] = d->watch;
    d->sweep_dir = static_cast<uint8_t>(r.b20 & 0xFF);
    if (i + 2 >= d->line_radial && i <= d->line_radial + 2u) d->line_redraw = 1;
  }
  if (g->profile == 0 && d->watch) cdp_wx_rdr_draw_watch(g, d->recs, first, last, nullptr);
  const uint8_t m = d->rpt[R_MODE];
  if (g->profile == 0 && (m == MODE_WEATHER || m == MODE_TEST)) cdp_wx_rdr_draw_alerts(g, d->recs, first, last);
  ctx->cnvs.dirty = 1;
}

// Vertical scan: the profile's top and bottom altitudes, and the inert sector row shaded.
void draw_vertical(const layout& l, const cdp_map_rdr_data* d) {
  const cdp_wx_rdr_geom* g = d->geom;
  uint32_t idx = 0;
  while (idx + 1 < sizeof RANGES && RANGES[idx] < d->rpt[R_RANGE]) ++idx;
  char s[24];
  const uint32_t bins = cdp_wx_rdr_max_bins(g), far = bins ? bins - 1 : 0;
  const float* top = g->pts[CDP_RDR_EDGES - 1][far];
  const float* bottom = g->pts[0][far];
  snprintf(s, sizeof s, "+%s\x80", ALTS[idx]);
  boxed(top[0] + 8, top[1] + 12, l.ring_txt, 0, BLACK, WHITE, 0.0f, 0.5f, s);
  snprintf(s, sizeof s, "-%s\x80", ALTS[idx]);
  boxed(bottom[0] + 8, bottom[1] - 12, l.ring_txt, 0, BLACK, WHITE, 0.0f, 0.5f, s);
  constexpr uint32_t PATTERN = 9;
  gdi_usr_color_u32(GREY);
  gdi_draw_tex_rect(PATTERN, l.label_x, l.row_y[ITEM_SECTOR] - 15, l.val_x, l.row_y[ITEM_SECTOR]);
}

void draw_rings(const cdp_wx_rdr_geom* g) {
  for (uint32_t n = 0; n < CDP_RDR_RINGS; ++n) gdi_draw_polyline(g->ring_x[n], g->ring_y[n], g->ring_n[n], WHITE);
}

// The sweep marker moves with the sweep: the last one is blacked out first.
void draw_sweep(cdp_map_rdr_data* d, bool got, uint32_t first, uint32_t last) {
  const uint32_t limit = d->geom->profile ? 163u : 254u;
  if (!got || first < 3 || last >= limit) return;
  const bool back = d->sweep_dir == SWEEP_BACK;
  const int32_t step = back ? -1 : 1;
  if (d->sweep_edge != NO_EDGE) cdp_wx_rdr_draw_sweep(d->geom, d->sweep_edge, d->sweep_step, true);
  d->sweep_edge = static_cast<uint16_t>(back ? first : last + 1);
  d->sweep_step = static_cast<int8_t>(step);
  cdp_wx_rdr_draw_sweep(d->geom, d->sweep_edge, step, false);
}

// The radials around the line's old place (and its new one) drawn again, then the line.
void draw_line(cdp_map_rdr_data* d) {
  if (!d->line_redraw && d->line_radial == d->last_line_radial && d->line_vis == d->line_was_vis) return;
  const cdp_wx_rdr_geom* g = d->geom;
  auto redraw = [&](uint32_t at) {
    const uint32_t from = at >= 2 ? at - 2 : 0, to = at + 1 < CDP_RDR_RADIALS ? at + 1 : CDP_RDR_RADIALS - 1;
    cdp_wx_rdr_draw_radials(g, d->recs, from, to, &d->batch);
    if (g->profile == 0) cdp_wx_rdr_draw_watch(g, d->recs, from, to, d->watch_rec);
  };
  redraw(d->last_line_radial);
  if (d->line_radial != d->last_line_radial) redraw(d->line_radial);
  if (d->line_vis) cdp_wx_rdr_draw_line(g, d->line_radial);
  d->last_line_radial = d->line_radial;
  d->line_was_vis = d->line_vis;
  d->line_redraw = 0;
}

void draw_status(const layout& l, cdp_map_rdr_data* d) {
  uint32_t warm = 0;
  memcpy(&warm, d->rpt + R_WARM_UP, 4);
  const char* s = cdp_wx_rdr_status(d->fault, d->radius, d->no_data, d->rpt[R_MODE], d->no_data ? 0 : warm);
  const float x = l.h_ox, y = l.v_oy - 18, y2 = y + 25;
  if (!s[0]) {
    if (d->status_shown) {
      boxed(x, y, l.status_h, l.status_w, BLACK, WHITE, 0.5f, 0.5f, "");
      boxed(x, y2, l.status_h, l.status_w, BLACK, WHITE, 0.5f, 0.5f, "");
      d->status_shown = 0;
    }
    return;
  }
  const bool failed = d->fault || d->no_data || d->radius < CDP_RDR_R_MIN || d->radius > CDP_RDR_R_MAX;
  const uint32_t c = failed ? YELLOW : WHITE;
  char count[16] = "";
  if (!failed && d->rpt[R_MODE] != MODE_OFF && warm) snprintf(count, sizeof count, "%lu", static_cast<unsigned long>(warm));
  boxed(x, y, l.status_h, l.status_w, BLACK, c, 0.5f, 0.5f, s);
  boxed(x, y2, l.status_h, l.status_w, BLACK, c, 0.5f, 0.5f, count);
  d->status_shown = 1;
}

}  // namespace

extern "C" void cdp_pg_wx_rdr_draw(cdp_ctx* ctx, cdp_map_rdr_data* d) {
  if (!ctx || !d || !d->geom || !d->recs) return;
  const layout& l = lay_of();
  if (d->geom->profile != (d->rpt[6] ? 1 : 0)) cdp_wx_rdr_geom_init_at(d->geom, d->rpt[6], d->radius, l.h_ox, l.v_oy);
  if (d->full_redraw) {
    // Every stored radial empty; the radar's radials are all drawn again.
    d->full_redraw = 0;
    for (uint32_t i = 0; i < IOHUB_DRU_SLOTS; ++i) d->recs[i].valid = 0;
    memset(d->watch_rec, 0, sizeof d->watch_rec);
    d->last_radial_time = 0;
    full_redraw(d, l);
    ctx->cnvs.dirty = 1;
  }
  // The radials newer than the last drawn.
  uint32_t first = IOHUB_DRU_SLOTS, last = IOHUB_DRU_SLOTS;
  bool got = false;
  if (!d->no_data && iohub_dru_count_new(d->last_radial_time) >= 2)
    got = iohub_dru_get_radials(&d->last_radial_time, &first, &last, d->recs) != 0 && first < IOHUB_DRU_SLOTS &&
          last < IOHUB_DRU_SLOTS && first <= last;
  if (d->item_state[ITEM_TILT] == EDITABLE || d->item_state[ITEM_BEARING] == EDITABLE) draw_hint(l, d);
  draw_gain_cover(l, d->gain_sel != 0);
  draw_items(ctx, d, l);
  draw_labels(l, d);
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
  if (got) draw_new_radials(ctx, d, first, last);
  if (d->geom->profile) draw_vertical(l, d);
  draw_rings(d->geom);
  gdi_usr_enable(GDI_CAP_BLEND);
  draw_sweep(d, got, first, last);
  draw_line(d);
  draw_status(l, d);
  if (d->clear_on_sweep && got && first < d->line_radial + 5u && d->line_radial + 5u < first + 10u) {
    d->clear_on_sweep = 0;
    d->full_redraw = 1;
  }
  gdi_usr_disable(GDI_CAP_BLEND);
}
