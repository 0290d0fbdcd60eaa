// The FUEL page of airframe 29: the selector logic, the tank fills, its symbols, condition rows
// and page list, and its readouts.
#include "cdp_pg_syn2_fuel.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvt.h"
#include "cdp_engn_cnfg.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_pg_syn2_elec.h"
#include "cdp_skey_std.h"
#include "cdp_syn_page.h"
#include "cdp_synoptics.h"
#include "fuel_plan.h"
#include "gdi_usr.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "mth.h"
#include "reg_pvg.h"
#include "tsk_usr.h"
#include "utl_val_rdr.h"

// Draws a fuel synoptic with two tanks filled to their level, a selector, pumps and boxed
// readouts. A draw gathers readings into items, rounds them and copies them to the sources the
// widgets read, then runs the selector logic, which leaves its outcome in this global state. The
// condition rows read the state by address, so the logic has to run before the page list. The tank
// fills are painted before the list, whose outlines then lie over them, and the widgets come last.
// The low flags and the deadline sit in the page's data and reach the logic as arguments.
cdp_syn2_fuel_sel cdp_syn2_fuel_sel_state;

namespace {

constexpr float INV = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, GREEN = 0xFF00FF00u, RED = 0xFFFF0000u, YELLOW = 0xFFFFFF00u,
                   CYAN = 0xFF00FFFFu, DARK_GREEN = 0xFF008000u;
constexpr uint16_t ALW = CDP_SYN_ALWAYS;
// A side becomes low under 2.5 and stops being low at 3.5, so a reading that wanders around one
// limit does not flip the selector.
constexpr float LOW_BELOW = 2.5f, LOW_CLEARS = 3.5f, HYST_PCT = 40;
constexpr uint32_t TYPE_BOX = 0x6B, TYPE_DIAL = 0x68, KIND_WT = 28, UNIT_LB = 24;

// ---- value sources and condition rows ----

const uint16_t DSCRT[] = {229, 230, 156, 206};
const int32_t CONSTS[] = {0, 1};
// S_SEL heads five places, one for each selector flag, which makes S_ZERO 4 + 5 = 9, S_ONE 10 and
// SRCS 11.
enum : uint16_t { S_229, S_230, S_156, S_206, S_SEL, S_ZERO = S_SEL + 5, S_ONE, SRCS };

struct src_table {
  cdp_syn_src s[SRCS];
  src_table() : s{} {
    for (uint32_t i = 0; i < 4; ++i) s[S_229 + i] = {CDP_SYN_SRC_DSCRT, &DSCRT[i]};
    // Steps through the state as five int32_t in a row, starting at both. Their order ties them to
    // rows 7 to 11: both, low[0] alone, low[1] alone, waiting, unavailable. Moving a field in the
    // struct would change what these rows test.
    int32_t* sel = &cdp_syn2_fuel_sel_state.both;
    for (uint32_t i = 0; i < 5; ++i) s[S_SEL + i] = {CDP_SYN_SRC_I32, sel + i};
    s[S_ZERO] = {CDP_SYN_SRC_I32, &CONSTS[0]};
    s[S_ONE] = {CDP_SYN_SRC_I32, &CONSTS[1]};
  }
};
const src_table SRC_TBL;

// Rows 0-3 test discretes 229 and 230, rows 4 and 5 discrete 156, row 6 discrete 206 and rows 7-11
// the selector flags. define_page uses these numbers as literals, so a new row belongs at the end.
constexpr cdp_syn_cond CONDS[CDP_SYN2_FUEL_CONDS] = {
    {S_229, S_ZERO, CDP_SYN_EQ}, {S_229, S_ONE, CDP_SYN_EQ},       {S_230, S_ONE, CDP_SYN_EQ},
    {S_230, S_ZERO, CDP_SYN_EQ}, {S_156, S_ONE, CDP_SYN_EQ},       {S_156, S_156, CDP_SYN_INVALID},
    {S_206, S_ONE, CDP_SYN_EQ},  {S_SEL + 0, S_ONE, CDP_SYN_EQ},   {S_SEL + 1, S_ONE, CDP_SYN_EQ},
    {S_SEL + 2, S_ONE, CDP_SYN_EQ}, {S_SEL + 3, S_ONE, CDP_SYN_EQ}, {S_SEL + 4, S_ONE, CDP_SYN_EQ},
};

// ---- page data ----

struct item {
  float step, raw, shown;
};

// items run in this order: pressure, left and right quantity, flow, used, remaining, weight. zone
// and low carry history from draw to draw, one entry for each side.
struct fuel2_data {
  item items[7];
  cdp_gauge_tri qty, flow, used, rem, gw;
  cdp_gauge_dial pres;
  cdp_gauge_val_src src[8];   // items 0..6, then the right tank
  cdp_gauge_zone_st zone[2];
  uint8_t low[2];
  uint32_t deadline;
  uint8_t ra_test;
  const cdp_syn_rec* sym[CDP_SYN2_FUEL_SYMBOLS];
  uint8_t results[CDP_SYN2_FUEL_CONDS];
  uint8_t size;
};

fuel2_data* data_of(const cdp_page_inst* p) { return p ? static_cast<fuel2_data*>(p->data) : nullptr; }

cdp_gauge_scale record(uint32_t n) {
  cdp_engn_gauge g{};
  cdp_engn_gauge_get(n, &g);
  return g.scale;
}

cdp_gauge_scale white_band(float max, float v0) {
  cdp_gauge_scale s{};
  s.count = 1;
  s.min = 0;
  s.max = max;
  s.val[0] = v0;
  s.extra[0] = WHITE;
  s.zone[0] = 6;
  return s;
}

void unit(cdp_gauge_tri& g, const char* u) {
  memset(g.rdout_fmt.unit, 0, sizeof g.rdout_fmt.unit);
  // Copies at most one character less than the field holds; the memset before it supplies the
  // terminating zero.
  strncpy(g.rdout_fmt.unit, u, sizeof g.rdout_fmt.unit - 1);
}

void lower_box(cdp_gauge_tri& g, const char* title, const cdp_gauge_scale& s, float x, float y, float w, float size,
               const char* u, const cdp_gauge_val_src* src) {
  cdp_gauge_box_init_va(&g, title, &s, double(x), double(y), double(w), 15.0);
  g.rdout_cnt = 1;
  g.titles[0].size = 9;
  g.rdouts[0].x = x + w, g.rdouts[0].y = y + 15, g.rdouts[0].fx = 1, g.rdouts[0].fy = 1, g.rdouts[0].size = size;
  unit(g, u);
  cdp_gauge_tri_bind_vals(src, 1, &g);
}

void init_widgets(fuel2_data* d) {
  const bool k = d->size != 0;
  const float w = k ? 165 : 187;
  cdp_gauge_scale r10 = record(10);
  // The centre that define_page uses for tanks and selector: 438.5 + 217 = 655.5, or 354.5 + 195 =
  // 549.5. The readouts sit 117 to either side, near the middle of the tank outlines, which span
  // 50 to 185.
  const float qx = k ? 549.5f : 655.5f;
  cdp_gauge_box_init(&d->qty, "", &r10, qx, 270, 50, 15);
  d->qty.rdout_cnt = 2;
  for (uint32_t i = 0; i < 2; ++i) {
    cdp_gauge_rdout_rec& r = d->qty.rdouts[i];
    r.x = qx + (i ? 117.0f : -117.0f), r.y = 277.5f, r.fx = r.fy = 0.5f, r.size = 23;
  }
  unit(d->qty, " USG");
  // One box serves both tanks, so its two sources and readout values are wired by hand: the left
  // to src[1], the right to src[7], the copy of src[2] that update_values makes.
  d->qty.src[0] = &d->src[1];
  d->qty.rdouts[0].value = &d->src[1].reading;
  d->qty.src[1] = &d->src[7];
  d->qty.rdouts[1].value = &d->src[7].reading;
  cdp_gauge_scale r11 = record(11);
  r11.zone[0] = 6;
  const float px = k ? 514.5f : 620.5f;
  cdp_gauge_dial_init(&d->pres, "", &r11, px, 115, 70, 70);
  d->pres.start = 150;
  d->pres.end = 390;
  d->pres.rdout.x += 35;
  d->pres.rdout.y += 5;
  memset(d->pres.rdout_fmt.unit, 0, sizeof d->pres.rdout_fmt.unit);
  strncpy(d->pres.rdout_fmt.unit, " PSI", sizeof d->pres.rdout_fmt.unit - 1);
  cdp_gauge_dial_bind_val(&d->src[0], 1, &d->pres);
  cdp_gauge_dial_calc_marks(&r11, &d->pres);
  cdp_gauge_scale r5 = record(5);
  r5.zone[0] = 6;
  // Each column is half the frame less 15 at either side: 217 - 30 = 187 wide, starting at 438.5 +
  // 15 = 453.5 and 655.5 + 15 = 670.5. The other size gives 195 - 30 = 165.
  const float lx = k ? 369.5f : 453.5f, rx = k ? 564.5f : 670.5f;
  lower_box(d->flow, "FUEL FLOW", r5, lx, 440, w, 25, " USG/h", &d->src[3]);
  const cdp_gauge_scale used = white_band(3785.0334f, 3785.0334f);
  lower_box(d->used, "FUEL USED", used, rx, 440, w, 23, " USG", &d->src[4]);
  lower_box(d->rem, "FUEL REM", used, rx, 462, w, 23, " USG", &d->src[5]);
  lower_box(d->gw, "GW", white_band(99999896.0f, 3785.0334f), lx, 462, w, 9, " LBS", &d->src[6]);
}

void run_widget(cdp_ctx* ctx, uint32_t type, void* state) {
  const uint32_t desc = type, pos = 0;
  if (type == TYPE_BOX) cdp_fld_box_gauge_evnt(ctx, &desc, &pos, state, ctx->msg);
  else cdp_fld_dial_evnt(ctx, &desc, &pos, state, ctx->msg);
}

// ---- symbols ----

void prim(int32_t mode, std::initializer_list<float> xy) {
  cdp_syn_push_begin(mode, 2, ALW, nullptr);
  for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) cdp_syn_push_vertex(it[0], it[1]);
  cdp_syn_push_end_group();
}
void lines(std::initializer_list<float> xy) { prim(GDI_PRIM_LINES, xy); }
void circle(float r) { cdp_syn_push_arc(0, 0, 0, 360, r, 2, ALW, nullptr); }
// The point at radius r and angle a (degrees), x = r sin a, y = r cos a.
float px(float r, float a) { return r * sinf(a * 0.017453292519943334f); }
float py(float r, float a) { return r * cosf(a * 0.017453292519943334f); }

void define_symbols(fuel2_data* d) {
  const bool k = d->size != 0;
  cdp_syn_begin_symbols();
  auto sym = [&](uint32_t n) { d->sym[n] = cdp_syn_list_end(); };
  auto end = [] { cdp_syn_end_symbol(); };
  sym(0);
  prim(GDI_PRIM_LINE_LOOP, {-50, 0, -50, 75, -185, 63, -185, 3});
  end();
  sym(1);
  lines({-12.99f, 7.5f, -50, 7.5f});
  end();
  sym(2);
  prim(GDI_PRIM_LINE_LOOP, {50, 0, 50, 75, 185, 63, 185, 3});
  end();
  sym(3);
  lines({12.99f, 7.5f, 50, 7.5f});
  end();
  sym(4);
  lines({0, -7, 0, 7, 0, 68, 0, 82});
  end();
  sym(5);   // pump
  circle(13);
  // Angles of four points, at radius 13, 6, 6 and 13. The first stroke runs from (4.4, 12.2)
  // through (0, 6) and (0, -6) to (-4.4, -12.2); the other two are the same stroke turned by 120
  // and 240 degrees.
  const float blades[3][4] = {{20, 0, 180, 200}, {140, 120, 300, 320}, {260, 240, 60, 80}};
  for (const auto& a : blades)
    prim(GDI_PRIM_LINE_STRIP, {px(13, a[0]), py(13, a[0]), px(6, a[1]), py(6, a[1]), px(6, a[2]), py(6, a[2]),
                               px(13, a[3]), py(13, a[3])});
  end();
  sym(6);
  cdp_syn_push_rect(0, 0, 26, 26, 0.5f, 0.5f, ALW, nullptr);
  end();
  sym(7);
  circle(15);
  end();
  sym(8);
  cdp_syn_push_rect(0, 0, 30, 30, 0.5f, 0.5f, ALW, nullptr);
  end();
  sym(9);   // ring of points
  cdp_syn_push_begin(GDI_PRIM_POINTS, 2, ALW, nullptr);
  // 20 points 18 degrees apart close the full 360, on the same radius as the circle of symbol 7.
  for (int i = 0; i < 20; ++i) cdp_syn_push_vertex(px(15, 18.0f * i), py(15, 18.0f * i));
  cdp_syn_push_end_group();
  end();
  sym(10);   // automatic-selection arrows
  cdp_syn_push_arc(0, 10, 225, 315, 15, 1, ALW, nullptr);
  lines({-10, 0, -7, -6, -10, 0, -4, 0, 10, 0, 7, -6, 10, 0, 4, 0});
  end();
  sym(11);
  lines({0, 0, 0, -15});
  end();
  sym(12);
  lines({0, 0, 12.99f, 7.5f});
  end();
  sym(13);
  lines({0, 0, -12.99f, 7.5f});
  end();
  sym(14);
  lines({0, -15, 0, -57, 0, -83, 0, -117, 0, -143, 0, -165});
  end();
  sym(15);
  cdp_syn_push_text(-14, -6, "MAN", 12, ALW, nullptr);
  end();
  sym(16);
  cdp_syn_push_text(-18, -6, "AUTO", 12, ALW, nullptr);
  end();
  sym(17);   // box frame
  const float w = k ? 390 : 434, m = k ? 195 : 217;
  lines({0, 0, w, 0, m, 0, m, 52, 0, 52, w, 52});
  end();
}

void define_page(fuel2_data* d) {
  const bool k = d->size != 0;
  // The first value belongs to size 0, the second to the other size. The pairs differ by 22, the
  // shift of the centre from 217 to 195, so what hangs on the centre moves with it.
  auto X = [k](float a, float b) { return k ? b : a; };
  auto call = [d](uint32_t s, float x, float y, uint16_t cond = ALW) { cdp_syn_push_call(d->sym[s], x, y, cond); };
  auto colour = [](uint32_t c, uint16_t cond = ALW) { cdp_syn_push_color(c, cond, nullptr); };
  const float cx = X(217, 195);
  cdp_syn_begin_page_list(SRC_TBL.s, CONDS, d->results, CDP_SYN2_FUEL_CONDS, nullptr);
  cdp_syn_set_src_cnt(uint16_t(SRCS));
  cdp_syn_push_translate(X(438.5f, 354.5f), 0);
  colour(WHITE);
  colour(WHITE);
  call(17, 0, 420);
  colour(WHITE);
  call(0, cx, 300);
  call(2, cx, 300);
  colour(YELLOW);
  call(4, X(158, 136), 300);
  call(4, X(276, 254), 300);
  // Selector.
  colour(WHITE);
  // The circle appears for discrete 206 at 1, for one side low and while waiting. The both state
  // gets the ring of points of row 7 in its place.
  for (uint16_t r : {6, 9, 8, 10}) call(7, cx, 350, r);
  call(9, cx, 350, 7);
  call(10, cx, 350, 10);
  call(16, cx, 377, 0);
  call(15, cx, 377, 1);
  colour(GREEN);
  // Row 9, low[1] alone, joins the pipe at -15 to the right-hand tank line; row 8, low[0] alone,
  // joins it to the left-hand one.
  call(11, cx, 350, 9);
  call(12, cx, 350, 9);
  call(11, cx, 350, 8);
  call(13, cx, 350, 8);
  call(8, cx, 350, 11);
  // Pump and boost pump.
  colour(WHITE);
  call(5, cx, 220);
  colour(WHITE);
  call(16, X(254, 232), 280, 2);
  call(15, X(250, 228), 280, 3);
  colour(RED);
  // The last condition that holds wins: green whenever discrete 156 is 1, otherwise cyan if 230 is
  // 1, otherwise red.
  colour(CYAN, 2);
  colour(GREEN, 4);
  call(5, cx, 280);
  call(6, cx, 280, 5);
  for (uint32_t s : {3u, 1u, 14u}) {
    colour(GREEN);
    call(s, cx, 350);
  }
  cdp_syn_push_end_list();
}

// ---- values and drawing ----

void round_item(item& it) {
  // INV also resets the hysteresis. A first left quantity of 100 with its step of 3.78541 is 26.42
  // steps, so 26 steps or 98.42 becomes the shown value.
  if (it.raw == INV) it.shown = INV;
  else if (it.shown == INV) it.shown = std::floor(it.raw / it.step + 0.5f) * it.step;
  else it.shown = utl_round_hyst(it.raw, it.shown, HYST_PCT, it.step);
}

// A result of 0 from REG_read is taken as success. Otherwise the weight is the sum of 3164 and
// 3165, with 0 as their default, and is stored in 9118. While 9118 can be read, the two parts are
// no longer looked at.
float reg_weight() {
  float w = 0;
  if (REG_read(9118, &w, sizeof w) == 0) return w;
  const float zero = 0;
  float a = 0, b = 0;
  REG_read_or_write_dflt(3164, &a, sizeof a, &zero);
  REG_read_or_write_dflt(3165, &b, sizeof b, &zero);
  w = a + b;
  REG_write(9118, &w, sizeof w);
  return w;
}

void update_values(fuel2_data* d) {
  float ff = 0;
  d->items[0].raw = iop_zok_get_anlg_in_or_inv(22);
  float q = 0;
  // The getter's result tells whether q was filled in, so one local can serve both tanks.
  d->items[1].raw = iop_eis_get_left_fuel_qty(&q) ? q : INV;
  d->items[2].raw = iop_eis_get_right_fuel_qty(&q) ? q : INV;
  d->items[3].raw = iop_eis_get_eng1_fflow(&ff) ? ff : INV;
  d->items[4].raw = iop_eis_get_fuel_used();
  d->items[5].raw = fuel_get_rmng();
  const float r = d->items[5].raw;
  // An unknown remaining quantity counts as 0, and GW then shows the register weight alone.
  float gw = (r == INV ? 0.0f : r * 0.80407244f * 1000.0f) + reg_weight();
  const bool lb = cdp_cnvt_get_unit(KIND_WT, nullptr) == UNIT_LB;
  // Set again in each draw so that the text follows the unit setting, together with the factor
  // below: a gw of 1000000 becomes 2204.6 LBS or 1000 KG.
  unit(d->gw, lb ? " LBS" : " KG");
  d->items[6].raw = gw * (lb ? 0.0022046f : 0.001f);
  for (item& it : d->items) round_item(it);
  for (uint32_t i = 0; i < 7; ++i) d->src[i].pos = d->src[i].reading = d->items[i].shown;
  // Has to follow the loop, so that the right tank's readout gets the new value of src[2].
  d->src[7] = d->src[2];
}

// s is -1 for the left tank and 1 for the right. The fill starts 50 from the centre and tapers
// like the outline: a half-full left tank at size 0 has e = 0.5 and runs from 605.5 to 538, with
// its outer edge from 301.5 to 369. A full one ends at 303 and 363, the outline's own corners. An
// invalid quantity paints no fill.
void draw_tank(fuel2_data* d, float s, float q, uint32_t fill) {
  if (q == INV) return;
  const float max = d->qty.max;
  // max comes from the qty box, so init_widgets must have run. Testing it avoids a division by
  // zero and leaves the tank empty.
  const float e = max > 0 ? q / max : 0;
  const float x0 = d->size ? 549.5f : 655.5f;
  const float xa = x0 + 50 * s, xb = x0 + (135 * e + 50) * s;
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_color_u32(fill);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_vertex3f(xa, 300, 0);
  gdi_usr_vertex3f(xa, 375, 0);
  gdi_usr_vertex3f(xb, 375 - 12 * e, 0);
  gdi_usr_vertex3f(xb, 300 + 3 * e, 0);
  gdi_usr_end();
  gdi_usr_color_u32(WHITE);
  gdi_usr_line_width(2);
  gdi_usr_begin(GDI_PRIM_LINES);
  gdi_usr_vertex3f(xb, 375 - 12 * e, 0);
  gdi_usr_vertex3f(xb, 300 + 3 * e, 0);
  gdi_usr_end();
  // Width and blending are set back so that the page list drawn next does not inherit them.
  gdi_usr_line_width(1);
  gdi_usr_disable(GDI_CAP_BLEND);
}

// The colour goes by the rounded quantity, while the fill length uses the raw one. Separate zone
// records keep one tank's history from affecting the other's.
uint32_t tank_colour(fuel2_data* d, uint32_t side) {
  const float v = d->items[1 + side].shown;
  const uint32_t z = cdp_gauge_get_zone(v, d->qty.rngs, CDP_GAUGE_SCALE_PTS, &d->zone[side]);
  return z <= 6 ? DARK_GREEN : YELLOW;
}

void draw(cdp_ctx* ctx, fuel2_data* d) {
  update_values(d);
  uint8_t d206 = 0;
  const bool ok = iohub_dscrt_data_get_in(206, &d206);
  cdp_pg_syn2_fuel_sel_logic(iop_zok_get_anlg_in_or_inv(183), iop_zok_get_anlg_in_or_inv(184), ok, d206 != 0, d->low,
                             &d->deadline, tsk_usr_get_timer());
  cdp_syn_page_fill_black(ctx);
  draw_tank(d, -1, d->items[1].raw, tank_colour(d, 0));
  draw_tank(d, 1, d->items[2].raw, tank_colour(d, 1));
  cdp_syn_draw_page(ctx);
  run_widget(ctx, TYPE_DIAL, &d->pres);
  for (cdp_gauge_tri* b : {&d->qty, &d->flow, &d->used, &d->rem, &d->gw}) run_widget(ctx, TYPE_BOX, b);
  iohub_dscrt_data_set_out(CDP_SYN2_ELEC_DSCRT_RA_TEST, d->ra_test);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// size comes before the symbols, page list and widgets, which are laid out by it. The posted
// UPDATE leads to the first draw.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<fuel2_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(fuel2_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);   // neither tank low, RA TEST off
  d->size = cdp_syn_page_size();
  cdp_syn_page_set_wnd(ctx, d->size);
  cdp_syn_page_init_skeys(ctx, CDP_SYN2_ROW_FUEL);
  cdp_skey_note_syn2_page(CDP_SYN2_ROW_FUEL);
  define_symbols(d);
  define_page(d);
  // Steps are in the unit of the raw value. GW has already been converted to pounds or kilograms
  // when it is rounded, so its step is 1.
  const float steps[7] = {689.476f, 3.78541f, 3.78541f, 0.0010515f, 3.78541f, 3.78541f, 1.0f};
  for (uint32_t i = 0; i < 7; ++i) d->items[i] = {steps[i], INV, INV};
  init_widgets(d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void open_popup(cdp_ctx* ctx) {
  cdp_syn_page_open_popup_with(ctx, cdp_syn2_skey_rows, CDP_SYN2_SKEY_ROWS, 0, CDP_SYN2_ROW_FUEL);
}

// Between the two limits the flag keeps its state: 3.0 is still low after 2.4, but not low after
// 3.6.
void set_low(uint8_t* low, float v) {
  if (v < LOW_BELOW) *low = 1;
  else if (v >= LOW_CLEARS) *low = 0;
}

}  // namespace

// Settles on one outcome, tested in order: unavailable if a side is INV or discrete 206 could not
// be read, no flag while 206 is set, then the low sides. Its full assignments replace the five
// flags together, so at most one is set on return.
extern "C" void cdp_pg_syn2_fuel_sel_logic(float left, float right, bool d206_ok, bool d206, uint8_t low[2],
                                           uint32_t* deadline, uint32_t now) {
  cdp_syn2_fuel_sel& s = cdp_syn2_fuel_sel_state;
  if (left == INV || right == INV) {
    s.unavailable = 1;
  } else {
    s.unavailable = 0;
    // Updated just when both readings are valid; otherwise both flags keep their state for the
    // next valid pair.
    set_low(&low[0], left);
    set_low(&low[1], right);
  }
  if (!d206_ok || s.unavailable) {
    s = {0, 0, 0, 0, 1};
    return;
  }
  if (d206) {
    s = {0, 0, 0, 0, 0};
    return;
  }
  if (low[0] && low[1]) s = {1, 0, 0, 0, 0};
  else if (low[0]) s = {0, 1, 0, 0, 0};
  else if (low[1]) s = {0, 0, 1, 0, 0};
  else {
    // With neither side low a wait starts, unless one is running or both is already set. Coming
    // from one side low, from unavailable or from 206 it therefore begins anew, while going from
    // both low to neither low keeps both without a wait.
    if (!s.waiting && !s.both) {
      s = {0, 0, 0, 1, 0};
      *deadline = now + CDP_SYN2_FUEL_WAIT_MS;
    } else if (s.waiting && int32_t(now - *deadline) > 0) {
      // The signed difference holds across a timer wrap: a deadline of 0x10 and a now of
      // 0xFFFFFFF0 give -32, so the wait goes on. It also goes on at the deadline itself, since
      // the test is > 0.
      s = {1, 0, 0, 0, 0};
    }
    s.unavailable = 0;
  }
}

// Points into the page's data, so it must not be kept beyond the life of that data; null if there
// is none.
extern "C" const uint8_t* cdp_pg_syn2_fuel_results(const cdp_page_inst* page) {
  const fuel2_data* d = data_of(page);
  return d ? d->results : nullptr;
}

extern "C" void cdp_pg_syn2_fuel_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    open_popup(ctx);
    return;
  }
  fuel2_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_UNCOVERED: open_popup(ctx); break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE: draw(ctx, d); break;
    case CDP_OP_SKEY_PRESS:
      // Belongs to this page instance and starts at 0 on open. draw writes it to the same RA TEST
      // output that the electrical page drives.
      d->ra_test = cdp_skey_is_sel(ctx, CDP_SYN2_ROW_RA_TEST) == 1 ? 1 : 0;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}
