// The 3D TEST page: a bench of the gauge field types, the value and time fields and the drawing
// helpers, drawn straight into the display window every update. Sixteen gauges of seven kinds
// show one test value V (with its peak P and a second value S); the bezel keys, the joystick and
// the knobs change V, the shapes drawn beside them, the gauges' bindings, pointer styles and
// status bytes, and ENT appends the trend-line test rows to the card's trend file. Five registered
// fields take the cursor and the knob: a selector of four texts, two value bars (the second with a
// value that is not finite, which its handler refuses) and two signed numbers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_engn_cnvs.h"
#include "cdp_fld_3d.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "ectm_wrtr.h"
#include "cdp_fld_utl.h"
#include "tst_fld_pack.h"
#include "gdi_pvg.h"
#include "utl_bytes.h"

namespace {

constexpr float INVALID = 9.9e24f, START_V = 50.0f, TICK_LEN = 8, TICK_RADIUS = 100, TICK_STEPS = 20;
constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u, CYAN = 0xFF00FFFFu;
// FLAG_SHOWN sets the two low bits of an item's flag byte; draw_main() tests the second of them
// for the title and the value fields.
enum : uint32_t { UPDT_MS = 50, FLAG_SHOWN = 3, TEX_BAND_1 = 70, TEX_BAND_2 = 66, TEX_TICKS = 69 };
// Indexes into the page's flag bytes: the title is 0, the five times 1 to 5, the three values 6 to
// 8, and the sixteen gauges 9 to 24. build_list() has to number its items to match.
enum : uint8_t { I_TITLE = 0, I_TIME = 1, I_NUM = 6, I_GAUGE = 9 };
// The eight joystick codes run without a gap from K_JOY_NW to K_JOY_W. act() tests them as a range
// and joystick() uses the offset as a table index, so their order must stay.
enum : uint16_t {
  K_DRCT = 28, K_PROC = 31, K_CLR = 32, K_ENT = 33, K_VLOC = 34, K_HDG = 35, K_COM = 37, K_CRS = 38, K_FMS = 40,
  K_JOY_NW = 46, K_JOY_W = 53, K_WEIGHT = 54, K_THICK = 55, K_OUTER = 57, K_RADIUS = 60, K_MIN = 66, K_MAX = 67,
};
enum : int32_t { STYLE_ENT = 0, STYLE_CLR = 2 };
const char TITLE[] = "CDP 3D TEST PAGE";
enum : uint32_t { T_SELECTOR = 0x08, T_VALUE_BAR = 0x16, T_SIDE_NUM = 0x1A, FONT_FLD = 4 };
enum : uint16_t { KIND_SIDE = 2, KIND_DIRECTION = 3 };
const char* const ITEM_TEXTS[] = {"FIRST", "SECOND", "THIRD", "FOURTH"};

// ---- the records of the tables ----

cdp_gauge_scale style(float min, float max, const float (&lims)[5], const uint32_t (&clrs)[5],
                      const uint8_t (&codes)[5]) {
  // The three arrays run in parallel: a limit, the colour and the code of the band that ends
  // there. The last limit therefore equals max.
  cdp_gauge_scale s{};
  s.count = 5;
  s.min = min, s.max = max;
  for (int i = 0; i < 5; ++i) s.val[i] = lims[i], s.extra[i] = clrs[i], s.zone[i] = codes[i];
  return s;
}
const cdp_gauge_scale S1 = style(0, 100, {20, 40, 60, 80, 100},
                                 {0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}, {10, 7, 6, 9, 12});
// S1 turned round: it falls from 100 to 0, and limits, colours and codes are reversed together so
// that a value keeps its band. 50 lies between 60 and 40 here and between 40 and 60 in S1, with
// the colour 0xFF00FF00 in both.
const cdp_gauge_scale S2 = style(100, 0, {80, 60, 40, 20, 0},
                                 {0xFFFFFFFFu, 0xFF0000FFu, 0xFF00FF00u, 0xFFFFFF00u, 0xFFFF0000u}, {12, 9, 6, 7, 10});
// Has uneven bands, with 20 to 80 as one wide one. It serves the second column of "VBar 2", so the
// two columns can be told apart at the same value.
const cdp_gauge_scale S3 = style(0, 100, {10, 20, 80, 90, 100},
                                 {0xFFFFFF00u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFFFFu, 0xFF0000FFu}, {7, 10, 6, 12, 9});

const cdp_gauge_mark_item R1[] = {{0, -0.2f, ""}, {100, -0.2f, ""}};
const cdp_gauge_mark_item R2[] = {{0, -0.8f, "0"}, {100, -0.8f, "100"}};
const cdp_gauge_mark_item R3[] = {{0, -0.4f, ""}, {100, -0.4f, ""}, {0, 0.4f, ""}, {100, 0.4f, ""}};
const cdp_gauge_mark_item R4[] = {{0, -0.3f, ""}, {100, -0.3f, ""}, {0, 0.3f, ""}, {100, 0.3f, ""}};
const cdp_gauge_mark_item R5[] = {{0, 0.4f, ""}, {100, 0.4f, ""}};
const cdp_gauge_mark_item R6[] = {{0, 0.8f, ""}, {100, 0.8f, ""}};
const cdp_gauge_mark_item R7[] = {{0, 0.8f, ""}, {25, 0.6f, ""}, {50, 0.8f, ""}, {75, 0.6f, ""}, {100, 0.8f, ""}};
constexpr float DIAL_LBL_VAL = 10.0f;

// The value-to-place tables of "Bar 1" and "Bar 7": four rows each, the middle ones placed off
// the straight line so that the bands, ticks and pointer show the table is read.
const utl_interp_row BAR1_PLACES[] = {{0, 0, 1}, {40, 27, 1}, {60, 108, 1}, {100, 135, 1}};
// The rows of "Bar 1" with the values reversed, to go with the falling scale S2. On a straight
// line over the length of 135 the middle rows would lie at 54 and 81; they are placed at 27 and
// 108.
const utl_interp_row BAR7_PLACES[] = {{100, 0, 1}, {60, 27, 1}, {40, 108, 1}, {0, 135, 1}};

struct trend_row {
  float v[ECTM_FLOAT_SLOTS];
  const char* text;
};
// The rows have static storage, so the value pointers that write_trend_lines() takes into them
// stay good for the whole write.
const trend_row TREND_ROWS[4] = {
    {{123.0f, -2.34f, 5.5f, 55.5f, 0.551f, 0.973882f, 67.481f, 0.0368f}, "MAI"},
    {{123456.0f, 555.5f, 99999.1f, 99998.9f, 9.999f, 0.375882f, -675.481f, 1.0f}, "MC"},
    {{1234567.0f, 1234.4f, 123456.4f, 123456.0f, 12.0f, 12.0f, 12345.1f, 2.0f}, "MAIN"},
    {{0, 0, 0, 0, 0, 0, 0, 0}, "M"},
};

// Takes the count from the array's type, so a mark added to a table needs no other change. A plain
// pointer does not compile here, which rules out a wrong count.
template <uint32_t N>
uint32_t rows(const cdp_gauge_mark_item (&)[N]) {
  return N;
}

// Gives a linear gauge the value-to-place table of a page (rows in order of the scale's values).
template <uint32_t N>
void set_places(const utl_interp_row (&places)[N], cdp_gauge_lin* g) {
  // Interpolation needs two points at least, and the gauge's table has room for a fixed number.
  // Both are checked when compiling, as the size is part of the type.
  static_assert(N >= 2 && N <= CDP_GAUGE_LIN_TBL_PTS);
  for (uint32_t i = 0; i < N; ++i) g->geom.tbl[i] = places[i];
  g->geom.tbl_n = static_cast<uint8_t>(N);
}

// ---- the gauges' value pointers ----

// Every value and readout pointer of the sixteen gauges at v (null: none); the boxed gauges take
// V through the page's value source.
void bind_dial(cdp_gauge_dial* g, const float* v) { g->pos = g->reading = g->rdout.value = v; }
// The loops stop at the gauge's own count and at the array size. The counts come from the gauge's
// init call, so binding before it would bind nothing.
void bind_lin(cdp_gauge_lin* g, const float* v) {
  for (uint32_t i = 0; i < g->ptr_cnt && i < CDP_GAUGE_LIN_PTRS; ++i) g->pos[i] = g->reading[i] = v;
  for (uint32_t i = 0; i < g->rdout_cnt && i < CDP_GAUGE_LIN_RDOUTS; ++i) g->rdouts[i].value = v;
}
void bind_bar(cdp_gauge_bar* g, const float* v) {
  for (uint32_t i = 0; i < g->col_cnt && i < CDP_GAUGE_BAR_SIDES; ++i) {
    cdp_gauge_bar_side& s = g->sides[i];
    s.pos = s.reading = s.rdout.value = v;
  }
}
void bind_multi(cdp_gauge_multi* g, const float* v) {
  for (uint32_t i = 0; i < g->bar_cnt && i < CDP_GAUGE_CYLS; ++i) g->pos[i] = g->reading[i] = g->rdouts[i].value = v;
}
// A boxed gauge is bound twice: the readouts to the float and the boxes to the value source. The
// two agree because set_vals() writes both.
void bind_tri(cdp_gauge_tri* g, const float* v, const cdp_gauge_val_src* src) {
  for (uint32_t i = 0; i < g->rdout_cnt && i < CDP_GAUGE_BOX_VALS; ++i) {
    g->rdouts[i].value = v;
    g->src[i] = src;
  }
}
// The gauges keep the address of the page's value, so a later change of the value needs no new
// binding. Passing false puts null in those places, which leaves the gauges without a source until
// they are bound again.
void bind_all(tst_3d_page_data* d, bool on) {
  const float* v = on ? &d->v : nullptr;
  bind_dial(&d->arc, v);
  bind_dial(&d->xarc.dial, v);
  for (cdp_gauge_lin& g : d->bars) bind_lin(&g, v);
  for (cdp_gauge_bar& g : d->vbars) bind_bar(&g, v);
  for (cdp_gauge_tri& g : d->digs) bind_tri(&g, v, on ? &d->vsrc : nullptr);
  bind_multi(&d->graph, v);
  bind_multi(&d->xgraph.bars, v);
}

// ---- pointer styles and status groups ----

// The pointers of "Bar 1", both of "Bar 2", "Bar 4" and both of "Bar 5".
void set_ptr_style(tst_3d_page_data* d, int32_t shape) {
  // The pairs give the index in bars[], one less than the number in the gauge's name, and how many
  // pointers to restyle.
  const struct {
    uint32_t bar, ptrs;
  } sel[] = {{0, 1}, {1, 2}, {3, 1}, {4, 2}};
  for (const auto& s : sel)
    for (uint32_t i = 0; i < s.ptrs; ++i) d->bars[s.bar].ptrs[i].shape = shape;
}

enum : uint32_t { GROUPS = 8, GROUP_MAX = 9, G_ARC = 0, G_XARC = 1, G_DIG2 = 7 };
// Collects the addresses of the status bytes of gauges of different types, so that one loop can
// set them. The first n entries are used; GROUP_MAX is the nine of "VBar 2".
struct status_group {
  uint8_t* b[GROUP_MAX];
  uint32_t n;
};
// The status bytes of "Arc 1", "XArc 1", "Bar 3", "Bar 6", "VBar 2", "Graph 1", "XGraph 1" and
// "Dig 2", in that order.
void status_groups(tst_3d_page_data* d, status_group* g) {
  cdp_gauge_dial& a = d->arc;
  g[0] = {{&a.hide_ticks, &a.hide_ndl, &a.hide_rdout, &a.hide_arc, &a.hide_marks, &a.hide_lbls, &a.rdout_clr_mode}, 7};
  g[1] = {{&d->xarc.hide_dial, &d->xarc.hide_bg}, 2};
  for (uint32_t i = 0; i < 2; ++i) {
    // The first round takes bars[2], which is "Bar 3", the second bars[5], which is "Bar 6"; they
    // fill groups 2 and 3.
    cdp_gauge_lin& l = d->bars[i == 0 ? 2 : 5];
    g[2 + i] = {{&l.hide_bands, &l.hide_ptrs, &l.hide_rdouts, &l.hide_box, &l.hide_marks, &l.hide_lbls}, 6};
  }
  cdp_gauge_bar& v = d->vbars[1];
  g[4] = {{&v.hide_bands, &v.hide_bars, &v.hide_markers, &v.hide_axes, &v.hide_ptrs, &v.hide_marks, &v.lbl_opt,
           &v.rdout_opt, &v.title_opt},
          9};
  cdp_gauge_multi& m = d->graph;
  g[5] = {{&m.hide_lims, &m.hide_bars, &m.hide_nums, &m.hide_peaks, &m.rdout_clr_mode, &m.title_clr_mode}, 6};
  cdp_gauge_scl& x = d->xgraph;
  g[6] = {{&x.hide_bands, &x.hide_graph, &x.hide_lbls, &x.hide_axis, &x.hide_marks}, 5};
  cdp_gauge_tri& t = d->digs[1];
  g[7] = {{&t.title_clr_mode, &t.lbl_clr_mode, &t.rdout_clr_mode}, 3};
}

void fill_groups(tst_3d_page_data* d, uint8_t value, bool with_dig2) {
  status_group g[GROUPS];
  status_groups(d, g);
  for (uint32_t i = 0; i < GROUPS; ++i)
    if (with_dig2 || i != G_DIG2)
      for (uint32_t j = 0; j < g[i].n; ++j) *g[i].b[j] = value;
}

// HDG PRESS (2) and COM PRESS (1): every byte of every group set, or all cleared when the first
// byte of "Arc 1" is already set.
void toggle_all_groups(tst_3d_page_data* d, uint8_t value) { fill_groups(d, d->arc.hide_ticks == 0 ? value : 0, true); }

// VLOC PRESS: the second byte of each group but "Dig 2"'s (of "XArc 1" the first) set to 1, or
// those groups cleared when the second byte of "Arc 1" is already set.
void toggle_second_bytes(tst_3d_page_data* d) {
  // The byte tested here is also set by the HDG and COM keys. After HDG has set the groups to 2, a
  // VLOC press finds it set and clears them, while the bytes of "Dig 2" stay at 2 until HDG or COM
  // clears the whole lot.
  if (d->arc.hide_ndl != 0) {
    fill_groups(d, 0, false);
    return;
  }
  status_group g[GROUPS];
  status_groups(d, g);
  // The first byte of "Arc 1" is left at 0 here, so a HDG or COM press after this one still sets
  // the groups instead of clearing them.
  for (uint32_t i = 0; i < GROUPS; ++i)
    if (i != G_DIG2) *g[i].b[i == G_XARC ? 0 : 1] = 1;
}

// ---- set-up ----

void init_gauges(tst_3d_page_data* d) {
  // A gauge is initialised before marks, ticks or bands are added to it, since those calls work on
  // the record that the init call set up.
  cdp_gauge_dial_init(&d->arc, "Arc 1", &S1, 10, 110, 150, 150);
  cdp_gauge_dial_add_arcs(R1, rows(R1), 0, &d->arc);
  cdp_gauge_dial_set_lbl(0, 6, &DIAL_LBL_VAL, &d->arc);
  // Asks for slots far beyond the two marks just added, and drops the results.
  for (int i = 0; i < 50; ++i) cdp_gauge_dial_next_slot(&d->arc);

  cdp_gauge_dial_init_inset(&d->xarc, "XArc 1", &S1, 10, 280, 200, 200);
  cdp_gauge_dial_calc(&S1, &d->xarc);
  cdp_gauge_dial_add_arcs2(R1, rows(R1), 0, &d->xarc);

  cdp_gauge_lin* b = d->bars;
  cdp_gauge_lin_init(&b[0], "Bar 1", &S1, 220, 130, 135, 18.5f, 0);
  // The table has to be in the gauge before the positions are calculated on the next line, or the
  // bands would be placed without it.
  set_places(BAR1_PLACES, &b[0]);
  cdp_gauge_lin_calc_posns(&S1, 0.4f, 0, &b[0]);
  cdp_gauge_lin_add_marks(R2, rows(R2), 0, &b[0]);
  cdp_gauge_lin_init_ext(&b[1], "Bar 2", &S1, 405, 130, 135, 37, 0, 1);
  cdp_gauge_lin_add_marks(R3, rows(R3), 0, &b[1]);
  cdp_gauge_lin_init3(&b[2], "Bar 3", &S1, 590, 130, 135, 46.25f, 0);
  cdp_gauge_lin_add_marks(R4, rows(R4), 0, &b[2]);
  cdp_gauge_lin_draw_ticks_a(50, 10, 0.5f, &b[2]);
  cdp_gauge_lin_draw_scale_lbls(50, "%.0f", 1, 9, &b[2]);
  cdp_gauge_lin_init(&b[3], "Bar 4", &S1, 250, 230, 18.5f, 135, 1);
  cdp_gauge_lin_add_marks(R2, rows(R2), 0, &b[3]);
  cdp_gauge_lin_init_ext(&b[4], "Bar 5", &S1, 430, 230, 37, 135, 1, 1);
  cdp_gauge_lin_add_marks(R3, rows(R3), 0, &b[4]);
  cdp_gauge_lin_init3(&b[5], "Bar 6", &S1, 520, 230, 46.25f, 135, 1);
  cdp_gauge_lin_add_marks(R4, rows(R4), 0, &b[5]);
  cdp_gauge_lin_draw_scale_lbls(50, "%.0f", 1, 9, &b[5]);
  cdp_gauge_lin_init(&b[6], "Bar 7", &S2, 220, 180, 135, 18.5f, 0);
  set_places(BAR7_PLACES, &b[6]);
  cdp_gauge_lin_calc_posns(&S2, 0.4f, 0, &b[6]);
  int32_t slot = 0;
  // Keeps the result of the last of 51 requests. The marks are added just when that result is
  // negative, so "Bar 7" gets this call with its slots used up.
  for (int i = 0; i < 51; ++i) slot = cdp_gauge_lin_next_slot(&b[6]);
  if (slot < 0) cdp_gauge_lin_add_marks(R2, rows(R2), 0, &b[6]);
  cdp_gauge_lin_init(&b[7], "Bar 8", &S1, 340, 230, 18.5f, 135, 1);
  cdp_gauge_lin_add_marks(R2, rows(R2), 0, &b[7]);
  cdp_gauge_lin_mirror(&b[7]);

  cdp_gauge_bar_init_single(&d->vbars[0], "VBar 1", &S1, 20, 580, 30, 150);
  cdp_gauge_bar_bind_both(R5, rows(R5), 0, &d->vbars[0]);
  cdp_gauge_draw_ticks_both(100, 25, 0.4f, &d->vbars[0]);
  cdp_gauge_bar_init_dual(&d->vbars[1], "VBar 2", &S1, 100, 580, 80, 150);
  // The two columns get different scales, S1 for the first and S3 for the second, though both show
  // the same value.
  cdp_gauge_bar_set_bands(0, &S1, 0.4f, &d->vbars[1]);
  cdp_gauge_bar_set_bands(1, &S3, 0.4f, &d->vbars[1]);
  // The last argument picks the column: two end marks for the first, and five marks at every
  // quarter for the second.
  cdp_gauge_bar_add_marks(R6, rows(R6), 0, &d->vbars[1], 0);
  cdp_gauge_bar_add_marks(R7, rows(R7), 0, &d->vbars[1], 1);

  cdp_gauge_box_init_va(&d->digs[0], "Dig 1", &S1, 825.0, 130.0, 100.0, 15.0);
  cdp_gauge_box_init(&d->digs[1], "Dig 2", &S1, 825, 175, 100, 15);
  cdp_gauge_multi_init6(&d->graph, "Graph 1", &S1, 250, 465, 150, 250);
  d->graph.grid_lines = 10;
  cdp_gauge_scale_init_dflt(&d->xgraph, "XGraph 1", &S1, 460, 465, 150, 250);
  cdp_gauge_scale_add_marks(R6, rows(R6), 0, &d->xgraph);
  cdp_gauge_scale_draw_ticks(100, 25, 0.8f, &d->xgraph);
  // Comes last because bind_all() walks the pointer, readout and column counts that the init calls
  // above have set.
  bind_all(d, true);
}

void init_fields(tst_3d_page_data* d) {
  // The first three times start at 0 and are the ones the CRS key changes. The fourth holds the
  // largest 32-bit signed value, to show how the field copes with the end of its range.
  const struct {
    uint16_t kind;
    int32_t value;
  } times[5] = {{0x1026, 0}, {0x1028, 0}, {0x1029, 0}, {0x1026, 0x7FFFFFFF}, {0x102D, 1}};
  const uint32_t font = static_cast<uint32_t>(gdi_get_fnt_for_hght(12));
  for (uint32_t i = 0; i < 5; ++i) {
    cdp_time_fld& t = d->times[i];
    t = {};
    t.kind = times[i].kind, t.colour = WHITE, t.height = 12, t.width = 120, t.font = font;
    t.value = times[i].value;
    t.x = 810, t.y = 5.0f + 20.0f * static_cast<float>(i);
  }
  // Static because the value records keep the pointer after this function returns. An empty unit
  // text and a null one are both given, so the two cases can be compared.
  static const char NO_UNIT[] = "";
  const struct {
    uint16_t kind;
    float value;
    const char* unit;
  } nums[3] = {{10, 1.0f, NO_UNIT}, {4, 0.0f, nullptr}, {10, INVALID, NO_UNIT}};
  for (uint32_t i = 0; i < 3; ++i) {
    cdp_fld_val_state& n = d->nums[i];
    n = {};
    n.kind = nums[i].kind, n.value = nums[i].value, n.unit_txt = nums[i].unit, n.cnvt_opt = 1, n.inv_width = 3;
    n.txt = {WHITE, 0, 12, 120, font, 0, 0};
  }
  const struct {
    float y;
    uint32_t fg;
    const char* text;
  } labels[3] = {{30, WHITE, "Title 1"}, {50, 0xFFFF0000u, "Title 2"}, {70, 0xFFFFFF00u, "Title 3"}};
  for (uint32_t i = 0; i < 3; ++i) {
    gdi_label_rec& l = d->labels[i];
    l = {};
    l.x = 720, l.y = labels[i].y, l.box = BLACK, l.fg = labels[i].fg, l.fx = 0, l.fy = 0.5f, l.height = 12;
    // snprintf cuts a text that is too long for the label and still ends it with a zero.
    snprintf(l.text, sizeof l.text, "%s", labels[i].text);
  }
  d->lim = {};
  d->lim.x = 720, d->lim.y = 10, d->lim.box_clr = WHITE, d->lim.txt_clr = BLACK, d->lim.oor_clr = 0;
  // The limit record reads the page's readout value through this pointer. open() sets that value
  // to 50, inside the range of -100 to 200, after this function has run.
  d->lim.value = &d->rdout_val, d->lim.min = -100, d->lim.max = 200, d->lim.fx = 0, d->lim.fy = 0.5f, d->lim.size = 15;
}

// The item number is also the index of the item's flag byte, so the order here must follow the I_
// constants. The kind tells the list how to read the untyped record pointer; a pair that does not
// match would read one record as another.
void build_list(tst_3d_page_data* d) {
  for (uint32_t i = 0; i < 5; ++i) cdp_engn_list_add(&d->list, CDP_ENGN_K_TIME, &d->times[i], I_TIME + i);
  uint8_t n = I_GAUGE;
  cdp_engn_list_add(&d->list, CDP_ENGN_K_DIAL, &d->arc, n++);
  cdp_engn_list_add(&d->list, CDP_ENGN_K_INSET, &d->xarc, n++);
  for (cdp_gauge_lin& g : d->bars) cdp_engn_list_add(&d->list, CDP_ENGN_K_LIN, &g, n++);
  for (cdp_gauge_bar& g : d->vbars) cdp_engn_list_add(&d->list, CDP_ENGN_K_BAR, &g, n++);
  for (cdp_gauge_tri& g : d->digs) cdp_engn_list_add(&d->list, CDP_ENGN_K_BOX, &g, n++);
  cdp_engn_list_add(&d->list, CDP_ENGN_K_MULTI, &d->graph, n++);
  cdp_engn_list_add(&d->list, CDP_ENGN_K_SCALE, &d->xgraph, n++);
}

// The ring of ticks from Min to Max in twentieths of the span, around the joystick's centre.
void calc_ticks(tst_3d_page_data* d) {
  // With the opening values the step is 360 / 20 = 18, the radius 50 + 100 = 150 and the centre
  // (784, 356). The result is kept in the page data, so this must run again when the limits, the
  // radius or the centre change; key() does so after every key.
  d->tick_cnt = gdi_calc_arc_ticks(d->cx + 272, d->cy - 28, d->radius + TICK_RADIUS, (d->max - d->min) / TICK_STEPS,
                                   d->min, d->max, TICK_LEN, d->tick_v, d->tick_t);
}

// The boxed gauges read the value source and the others the float, so both are written here
// together. Writing the float alone would leave "Dig 1" and "Dig 2" behind. The outer knob passes
// the larger of old peak and new value: from 50, two steps up and five down leave the value at 47
// and the peak at 52.
void set_vals(tst_3d_page_data* d, float v, float peak, float second) {
  d->v = v, d->peak = peak, d->second = second;
  d->vsrc.pos = d->vsrc.reading = v;
}

// ---- the registered fields ----

uint32_t float_word(float f) {
  uint32_t w;
  // Copies the bits without converting the number, so that a float can travel in a descriptor's
  // word: 15.0f becomes 0x41700000. A cast would give 15 instead.
  memcpy(&w, &f, sizeof w);
  return w;
}

// Fills what the two signed numbers have in common: the range of -10 to 10, wrapping on, and the
// place at x = 800. The suffix is kept as a pointer, so it must outlive the page; the callers pass
// a literal or null.
void init_side_num(cdp_fld_side_num_state* s, uint16_t kind, const char* suffix, float y, float min_w, float step) {
  *s = {};
  s->kind = kind, s->suffix = suffix, s->cnvt_opt = 0, s->wrap = 1, s->magnitude = 1;
  s->x = 800, s->y = y, s->bg = BLACK, s->fg = CYAN, s->ax = 0, s->ay = 0;
  s->size = 15, s->min_w = min_w, s->min = -10, s->max = 10, s->step = step, s->value = 0, s->font = FONT_FLD;
}

// R0 to R4 in storage order of their states.
void init_reg_states(tst_3d_page_data* d) {
  cdp_fld_selector_state& r0 = d->r0;
  r0 = {};
  // The count of 4 matches the number of texts in ITEM_TEXTS, from which the callback on the next
  // line supplies the text for an index.
  r0.count = 4, r0.index = 0, r0.font = FONT_FLD, r0.size = 15, r0.bg = BLACK, r0.fg = CYAN, r0.box_w = 60;
  r0.x = 800, r0.y = 256, r0.ax = 0, r0.ay = 0, r0.item = cdp_pg_test_3d_item_txt;
  static const char PERCENT[] = "%";
  cdp_fld_val_bar_state& r1 = d->r1;
  r1 = {};
  r1.x = 799.5f, r1.y = 285.5f, r1.h = 20, r1.w = 80, r1.bg = BLACK, r1.bar = CYAN, r1.frame = WHITE;
  r1.min = -28, r1.max = 12, r1.step = 0.5f, r1.value = 0, r1.marker = 0;
  r1.decimals = 1, r1.suffix = PERCENT, r1.width = 4, r1.show_marker = 0, r1.show_text = 1;
  // Copies the first bar whole, position included, so the second lies exactly over it. Only the
  // value differs. Change a member of the first bar above this line if the second is to have it
  // too.
  d->r2 = r1;
  d->r2.value = INFINITY;
  init_side_num(&d->r3, KIND_DIRECTION, nullptr, 326, 75, 0.25f);
  init_side_num(&d->r4, KIND_SIDE, " TEST", 356, 95, 1.0f);
}

void build_reg(tst_3d_page_data* d) {
  tst_fld_packer k = {d->reg, sizeof d->reg, 0, d->reg_data, 0, TST_3D_REG};
  tst_fld_close_list(&k);
  // Both value bars share these words. As a named object the list keeps its values until the end
  // of the function, so it can be passed twice.
  const std::initializer_list<uint32_t> bar = {0xFFFF0000u, 0, float_word(15.0f), FONT_FLD};
  // The fields are added in the order R0 to R4, and open() copies their states by index into the
  // page's table; a field added here needs TST_3D_REG raised as well.
  tst_fld_add(&k, T_SELECTOR, {}, 800, 256, &d->r0);
  tst_fld_add(&k, T_VALUE_BAR, bar, 800, 286, &d->r1);
  tst_fld_add(&k, T_VALUE_BAR, bar, 800, 286, &d->r2);
  tst_fld_add(&k, T_SIDE_NUM, {}, 800, 326, &d->r3);
  tst_fld_add(&k, T_SIDE_NUM, {}, 800, 356, &d->r4);
}

// The registered fields with the page's field states, flags and cursor; without flags (open) all.
void run_reg(cdp_ctx* ctx, const cdp_msg* m, bool with_flags) {
  // Returns quietly when there is no page or no registered list. Without flags a null pointer is
  // passed on in their place, as open() wants while the page is being set up.
  cdp_page_inst* p = ctx->cur;
  if (!p || !p->fld_desc) return;
  cdp_fld_draw_list(ctx, m, p->fld_desc, p->fld_state, with_flags ? p->fld_flags : nullptr, p->fld_sel);
}

// ---- drawing ----

void text_at(float x, float y, const char* t) {
  const gdi_text_plc plc = {x, y, 2, 12, 0, WHITE, 0, 0, 0};
  gdi_draw_text_pxl(&plc, t);
}

void textf(float x, float y, const char* fmt, float v) {
  char t[40];
  // The format must hold exactly one floating-point conversion. A text longer than 39 characters
  // is cut to fit the buffer.
  snprintf(t, sizeof t, fmt, static_cast<double>(v));
  text_at(x, y, t);
}

// A textured band from (x0, y0) to (x1, y1), width wide, as one quad strip.
void tex_band(float x0, float y0, float x1, float y1, float width, uint32_t texture) {
  const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
  // Two equal end points give no direction and would divide by zero below. Written as a negation,
  // the test also stops a length that is not a number.
  if (!(len > 0)) return;
  // Half the width along the normal of the line. With the opening values the first band runs from
  // (800, 400) to (850, 400) with width 3, so the normal is (0, 1.5) and the corners lie at y =
  // 401.5 and 398.5.
  const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  const float v[12] = {x0 + nx, y0 + ny, 0, x0 - nx, y0 - ny, 0, x1 + nx, y1 + ny, 0, x1 - nx, y1 - ny, 0};
  const float t[8] = {0, 0, 0, 1, 1, 0, 1, 1};
  gdi_draw_tex_strip(4, v, t, WHITE, texture);
}

// The main list: the title, the time and value fields and the gauges that their flag bytes show.
void draw_main(cdp_ctx* ctx, tst_3d_page_data* d) {
  // The gauge list gets whatever message is current, while the title and the three value fields
  // are drawn on DRAW and UPDATE alone. Focus, measure and blink messages therefore pass through
  // without painting them again.
  const uint16_t op = ctx->msg->op;
  const bool full = op == CDP_OP_DRAW || op == CDP_OP_UPDATE;
  if (full && (d->flags[I_TITLE] & 2)) {
    const gdi_text_plc plc = {512, 19, 4, 15, 0, WHITE, 0.5f, 1.0f, 0};
    gdi_draw_text_pxl(&plc, d->title);
  }
  cdp_engn_list_run(ctx, &d->list, d->flags, TST_3D_ITEMS);
  if (!full) return;
  for (uint32_t i = 0; i < 3; ++i)
    if (d->flags[I_NUM + i] & 2) cdp_fld_val_draw_at(ctx, &d->nums[i], 930, 5.0f + 20.0f * static_cast<float>(i), op);
}

// The main list given a message of its own.
void run_main(cdp_ctx* ctx, tst_3d_page_data* d, cdp_msg* m) {
  // draw_main() reads its message from the context, so the message is swapped for the length of
  // the call. Leaving out the last line would let the context point at the caller's local message
  // after it is gone.
  cdp_msg* was = ctx->msg;
  ctx->msg = m;
  draw_main(ctx, d);
  ctx->msg = was;
}

// The display context's field box as a value bar measured it: x, x + width, y, y + height.
void draw_fld_box(const cdp_ctx* ctx) {
  // Called near the start of an update, before the fields of that update are drawn, so the numbers
  // are those left by an earlier message.
  for (uint32_t i = 0; i < 4; ++i) textf(5, 5.0f + 20.0f * static_cast<float>(i), "%.1f", ctx->fld_txt_box[i]);
}

void draw_background(cdp_ctx* ctx) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {BLACK};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

void draw_value_fields(cdp_ctx* ctx) {
  const struct {
    float x, y;
    uint16_t kind;
    float value;
    uint8_t opt;
  } rows[] = {{960, 645, 0, 1.0e9f, 0}, {900, 665, 1, 1.0f, 0},   {750, 665, 20, 20.0f, 0},
              {900, 685, 7, 0.974f, 0}, {750, 685, 26, 3.5f, 1},  {900, 705, 13, 5000.0f, 1},
              {750, 705, 32, 0.0f, 0},  {900, 725, 15, 75.5f, 1}, {900, 745, 19, 100.0f, 0}};
  for (uint32_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    cdp_fld_val_state s{};
    s.kind = rows[i].kind, s.value = rows[i].value, s.cnvt_opt = rows[i].opt;
    // The first row alone uses the larger, centred text; the others are placed from their left
    // edge.
    s.txt = i == 0 ? cdp_fld_vtxt_words{WHITE, 0, 15, 0, 4, 0.5f, 0.5f} : cdp_fld_vtxt_words{WHITE, 0, 12, 0, 2, 0, 0.5f};
    cdp_fld_val_draw_at(ctx, &s, rows[i].x, rows[i].y, CDP_OP_DRAW);
    if (i == 0) {
      float v = -50.0f;
      // Drawn once, beside the first row, from a local value of -50 that lies inside the limits of
      // -100 to 100.
      cdp_gauge_rdout_rec r{};
      r.x = 750, r.y = 645, r.txt_clr = WHITE, r.value = &v, r.min = -100, r.max = 100, r.fy = 0.5f, r.size = 12;
      gdi_draw_val_lim(ctx, &r, 0, 0, 1);
    }
  }
}

void draw_conversions() {
  const struct {
    float value;
    uint8_t kind;
    const char* fmt;
  } rows[] = {{750.0f, 21, "%.1f"}, {200000.0f, 11, "%.3f"}, {100.0f, 15, "%.2f"}, {10.0f, 22, "%.1f"}};
  for (uint32_t i = 0; i < 4; ++i) {
    // The conversion reports the unit it chose, but just the number is printed here.
    uint8_t unit = 0;
    textf(100, 5.0f + 20.0f * static_cast<float>(i), rows[i].fmt, cdp_cnvt_to_dspl(rows[i].value, rows[i].kind, 0, &unit));
  }
}

void draw_update(cdp_ctx* ctx, tst_3d_page_data* d) {
  // The canvas is selected and cleared first and the background laid next; the rest is painted
  // over it in order. The registered fields come near the end, so they lie on top of the shapes
  // drawn before them.
  cdp_cnvs_utl_sel_page(ctx, ctx->cur);
  gdi_pvg_clear_color(0.125f, 0.125f, 0.125f, 0);
  gdi_pvg_clear(0x4100);
  draw_background(ctx);
  const gdi_text_plc hello = {100, 100, 2, 12, 0, WHITE, 0, 0, 200};
  gdi_draw_text_ctx(&hello, "Hello World");
  draw_fld_box(ctx);
  draw_main(ctx, d);
  gdi_draw_label(ctx, &d->labels[0], false);
  gdi_draw_label_unit(ctx, &d->labels[1], 2);
  gdi_draw_label_unit_pxl(ctx, &d->labels[2], 15);
  gdi_draw_val_lim(ctx, &d->lim, 31, 0, 0);
  gdi_draw_rect_outline(800, 1, 100, 94, 2.0f, 0xFFFFFF00u);
  gdi_draw_rect_outline(920, 1, 100, 94, 2.0f, 0xFF0000FFu);
  gdi_draw_chamfer_box(660, 40, 50, 50);
  // The frame's size follows the joystick: 62 by 84 at the opening centre of (512, 384), and
  // smaller as the centre moves left or up.
  gdi_draw_bevel_frame(700, 384, d->cx - 450, d->cy - 300, 3);
  tex_band(800, 400, 800 + d->radius, 400 + d->min, d->weight, TEX_BAND_1);
  tex_band(800, 600, 800 - d->radius, 600 + d->min, d->weight, TEX_BAND_2);
  textf(900, 500, "Radius = %.1f", d->radius);
  textf(900, 520, "Thick = %.1f", d->thick);
  textf(900, 540, "Weight = %.1f", d->weight);
  textf(900, 560, "Min = %.1f", d->min);
  textf(900, 580, "Max = %.1f", d->max);
  text_at(900, 640, "XTK");
  draw_value_fields(ctx);
  draw_conversions();
  const cdp_arrow arrow = {d->cx + 200, d->cy - 50, d->radius, 0.65f, 0.75f, 8.0f, 270 - d->min, WHITE};
  cdp_draw_arrow(&arrow);
  // Uses the strip left by the last calc_ticks(), with the count that call returned; nothing is
  // calculated here.
  gdi_draw_tex_strip(d->tick_cnt, d->tick_v, d->tick_t, WHITE, TEX_TICKS);
  run_reg(ctx, ctx->msg, true);
  gdi_draw_dir_symbol(950, 220, 20, 10, 0, CYAN);
  gdi_draw_dir_symbol(950, 250, 20, 10, 1, CYAN);
  gdi_draw_arc_line(950, 250, 50, 0, 90, 1.0f, CYAN);
}

// ---- keys ----

void write_trend_lines() {
  for (const trend_row& row : TREND_ROWS) {
    ectm_rec rec;
    ectm_init_rec(&rec);
    // The record holds pointers to the values, so a zero in the table is a value to write, unlike
    // a slot left as ectm_init_rec() set it.
    for (uint32_t i = 0; i < ECTM_FLOAT_SLOTS; ++i) rec.vals[i] = &row.v[i];
    rec.text = row.text;
    ectm_write_rec(&rec);
  }
  // After the four rows one more record is written just as initialised, with no value or text
  // given.
  ectm_rec cleared;
  ectm_init_rec(&cleared);
  ectm_write_rec(&cleared);
}

// PROC: the focus and measure messages to the main list and to the registered fields; R3's wrap
// and magnitude flags flipped with its kind set to direction, R1's value between 0 and invalid.
void proc(cdp_ctx* ctx, tst_3d_page_data* d) {
  // Both messages go to the gauges first and to the registered fields second. A cleared message is
  // made for each, so the second does not carry data from the first.
  for (uint16_t op : {uint16_t(CDP_OP_FOCUS_GAINED), uint16_t(CDP_FLD_EV_MEASURE)}) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    run_main(ctx, d, &m);
    run_reg(ctx, &m, true);
  }
  d->r3.wrap = d->r3.wrap == 0 ? 1 : 0;
  d->r3.magnitude = d->r3.magnitude == 0 ? 1 : 0;
  d->r3.kind = KIND_DIRECTION;
  // The exact comparison works because the value was stored from the same constant.
  d->r1.value = d->r1.value == INVALID ? 0.0f : INVALID;
}

void joystick(tst_3d_page_data* d, uint16_t k, float s) {
  // NW, N, NE, E, SE, S, SW, W: the moves of x and y in steps of 2.
  const int8_t dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
  // The key's offset from K_JOY_NW picks the direction, so the caller must have checked the range.
  // Code 49 gives index 3, east: x grows by 2 for one step and y stays. A negative step count
  // reverses the move.
  d->cx += 2 * s * dx[k - K_JOY_NW];
  d->cy += 2 * s * dy[k - K_JOY_NW];
}

// Acts on the key; false when the key leaves the dispatch state as it was.
bool act(cdp_ctx* ctx, tst_3d_page_data* d, uint16_t k, int8_t steps) {
  const float s = steps;
  // Read after the fields have had the key, since key() runs them first; the outer knob's result
  // depends on it.
  const bool fld_selected = ctx->cur && ctx->cur->fld_sel != CDP_FLD_NONE;
  switch (k) {
    case K_DRCT:
      // The value, the peak and the second value switch together, so one press makes the whole
      // bench invalid and the next brings it back to 50.
      if (d->v == INVALID)
        set_vals(d, START_V, START_V, START_V);
      else
        set_vals(d, INVALID, INVALID, INVALID);
      return true;
    case K_PROC: proc(ctx, d); return true;
    case K_CLR: set_ptr_style(d, STYLE_CLR); return true;
    case K_ENT:
      d->r3.value = d->r4.value = INVALID;
      set_ptr_style(d, STYLE_ENT);
      write_trend_lines();
      return true;
    // False here means that the dispatch state stays as the registered fields left it, though the
    // page has acted on the key.
    case K_VLOC: toggle_second_bytes(d); return false;
    case K_HDG: toggle_all_groups(d, 2); return false;
    case K_COM: toggle_all_groups(d, 1); return false;
    case K_CRS: {
      // Decided once, before the first time is overwritten, so that the three times change in the
      // same direction.
      const bool zero = d->times[0].value == 0;
      d->times[0].value = zero ? 359940 : 0;
      d->times[1].value = zero ? 359999 : 0;
      d->times[2].value = zero ? 3599999 : 0;
      return true;
    }
    // The pointer of "Arc 1" stands for the state of all the bindings: null there means unbound,
    // so the press binds, and otherwise it unbinds.
    case K_FMS: bind_all(d, d->arc.pos == nullptr); return false;
    // A tenth for each step, where the other sizes move by a whole one: one step up takes the
    // weight from 3.0 to 3.1.
    case K_WEIGHT: d->weight += s / 10; return true;
    case K_THICK: d->thick += s; return true;
    // With a field under the cursor the knob also steps the cursor; without one the page keeps it,
    // so that a turn does not leave the bench for another page group.
    case K_OUTER: set_vals(d, d->v + s, std::max(d->peak, d->v + s), d->second); return !fld_selected;
    case K_RADIUS: d->radius += s; return true;
    case K_MIN: d->min += s; return true;
    case K_MAX: d->max += s; return true;
    default:
      if (k >= K_JOY_NW && k <= K_JOY_W) {
        joystick(d, k, s);
        return true;
      }
      return false;
  }
}

// ---- messages ----

tst_3d_page_data* data_of(const cdp_page_inst* p) { return p ? static_cast<tst_3d_page_data*>(p->data) : nullptr; }

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_3d_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_3d_page_data), TST_3D_REG));
  // Done before the data is checked, so the page starts with no field under the cursor even when
  // there is no data for it.
  p->fld_sel = CDP_FLD_NONE;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_CMP);
  // Without data the window, the update period and the first DRAW are still set up; the handler
  // then drops later messages because it finds no data.
  if (d) {
    memset(d, 0, sizeof *d);
    memcpy(d->title, TITLE, sizeof TITLE);
    memset(d->flags, FLAG_SHOWN, sizeof d->flags);
    build_reg(d);
    // Registration comes before the loop that fills the page's state table. That table stores
    // addresses, so the states themselves can be set up in between.
    cdp_fld_utl_reg_flds(p, d->reg);
    init_fields(d);
    init_reg_states(d);
    for (uint32_t i = 0; i < TST_3D_REG && i < p->fld_cnt && p->fld_state; ++i) p->fld_state[i] = d->reg_data[i];
    set_vals(d, START_V, START_V, START_V);
    d->rdout_val = START_V;
    // These must be set before calc_ticks(), which derives the tick strip from the limits, the
    // radius and the centre.
    d->min = 0, d->max = 360, d->radius = 50, d->thick = 1, d->weight = 3, d->cx = 512, d->cy = 384;
    init_gauges(d);
    build_list(d);
    calc_ticks(d);
    // Hands the open message to the registered fields, after their states have been filled and
    // attached to the page.
    run_reg(ctx, ctx->msg, false);
  }
  cdp_pg_set_updt_period(ctx, p, UPDT_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, tst_3d_page_data* d) {
  // The registered fields see the key first, unless it was already handled. The page acts on it in
  // either case, so a knob turn can change a field and the bench together.
  if (ctx->dspch_state != CDP_DSPCH_HANDLED) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
  // CDP_MSG_KEY_CODE counts from the start of the message, and the data begins 8 bytes in, hence
  // the subtraction. The code is read low byte first.
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  if (act(ctx, d, k, static_cast<int8_t>(ctx->msg->data[0]))) ctx->dspch_state = CDP_DSPCH_HANDLED;
  calc_ticks(d);
}

}  // namespace

// An index outside 0 to 3 gives an empty text, so 2 yields "THIRD" and 4 yields nothing. The
// buffer must have room for CDP_FLD_SEL_TXT_SIZE characters; a null buffer is ignored.
extern "C" void cdp_pg_test_3d_item_txt(cdp_ctx*, int32_t index, char* out) {
  if (!out) return;
  const int32_t n = sizeof ITEM_TEXTS / sizeof ITEM_TEXTS[0];
  snprintf(out, CDP_FLD_SEL_TXT_SIZE, "%s", index >= 0 && index < n ? ITEM_TEXTS[index] : "");
}

extern "C" void cdp_pg_test_3d_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  // Opening is handled before the data check, because open() is what creates the data.
  if (ctx->msg->op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  tst_3d_page_data* d = data_of(p);
  if (!d) return;
  switch (ctx->msg->op) {
    case CDP_OP_DRAW:
      cdp_cnvs_utl_sel_page(ctx, p);
      draw_main(ctx, d);
      // DRAW paints the main list and then sends the update that paints the full page, so the
      // shapes, labels and registered fields follow in draw_update().
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      break;
    case CDP_OP_UPDATE:
      draw_update(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      cdp_cnvs_utl_sel_page(ctx, p);
      // The gauges receive the blink message through the main list. The rest of the page keeps
      // what the last update drew.
      draw_main(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      key(ctx, d);
      break;
    default:
      break;
  }
}
