// The Diamond DA40D engine strip: the LOAD and RPM dials always shown over one of three views:
// the engine view (fuel flow, oil, coolant and fuel temperatures, fuel quantity), the electrical,
// gearbox and oil view and the fuel and time-in-service view. Readings fill 21 value slots that
// are rounded with hysteresis; fuel flow and amperes pass a one-second filter. Propeller speed
// above its 20-second threshold for 20 seconds, or above its never-exceed threshold, lights the
// alert band of the RPM dial.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_eis_box_lay.h"
#include "cdp_eis_page.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_eis_da40d_page.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "fuel_plan.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "tsk_usr.h"
#include "usr_prof.h"
#include "utl_iir_fltr.h"
#include "utl_rpt.h"

namespace {

// Builds the strip once on open and then refreshes it by messages: a draw or update message
// refills the raw slots, rounds them, derives the RPM alert and redraws everything, while a blink
// message redraws just the gauges from the values already held. Gauges are bound to addresses
// inside the page data, so new readings reach them without rebinding. The dials and each view are
// kept as lists of gauges, and the current view number picks the list drawn under the dials.
// Everything except the open message depends on the mark that opening puts in the page data.
const char SRC[] = "cdp_pg_eis_diamond_da40d.cpp";

// The VIEW_ numbers index the page data's view lists. The stored user setting, the view message
// and the index of a placed strip use the same numbering, so renumbering them would also change
// what a saved setting selects.
enum : uint32_t {
  IN_AMPS = 1, IN_AMPS_SEED = 3, IN_VOLTS = 4, IN_OP = 28, IN_OT = 29, IN_RPM = 30, IN_FT1 = 78, IN_FT2 = 79,
  IN_CT = 89, IN_GBOX = 91, IN_LOAD = 94,
  TAG_RPM_20 = 6352, TAG_RPM_0 = 6353,
  VIEW_MAIN = 0, VIEW_ELEC = 1, VIEW_FUEL = 2,
};
enum : int16_t { PAGE_W = 151, PAGE_H = 686, PLACED_Y = 47 };
// The first of the fuel view's boxes; the boxes before it are the main and electrical views'.
constexpr uint32_t FUEL_VIEW_BOX = 4;
// Quantity kinds of the readouts.
enum : uint16_t {
  Q_RPM = 5, Q_LOAD = 7, Q_OP_BAR = 13, Q_TEMP_C = 14, Q_TEMP = 15, Q_VOLT = 17, Q_AMP = 19, Q_FUEL_SUM = 23,
  Q_FUEL = 24, Q_FF = 26, Q_RANGE = 31, Q_HRS = 32, Q_OP = 12,
};

constexpr float INVALID = CDP_EIS_INVALID;
constexpr float FF_SCALE = 100000, AMPS_SCALE = 100, FILTER_TAU = 1.0f, FILTER_DT = 0.125f;
constexpr float GAUGE_X = 10, GAUGE_W = 127, LIN_H1 = 18.5f, LIN_H2 = 37, BOX_H = 15;
// The fuel view's time-in-service group (its heading at 651, its rule at 661, the HRS box at 681)
// stands as much higher as its box's readout, which ends at the box's y + BOX_H, must to end inside
// the strip's 686-high window: laid out as given it ended 10 rows below the window's foot.
constexpr float TIS_HEAD_Y = 651, TIS_RULE_Y = 661, TIS_BOX_Y = 681, STRIP_H = 686;
// Works out to 681 + 15 - 686 = 10, so the rule lands at 651, the heading at 641 and the box at
// 671, ending exactly at 686. A box that already fits gives 0 and nothing moves.
constexpr float TIS_RAISE = TIS_BOX_Y + BOX_H > STRIP_H ? TIS_BOX_Y + BOX_H - STRIP_H : 0;
constexpr uint32_t BG = 0xFF202020u, WHITE = 0xFFFFFFFFu;

// Rounding steps, one per slot, matched by position: open() copies entry i into slot i. The order
// must therefore follow the DA40D_S_ slot numbers; a slot inserted there needs its step inserted
// here at the same place.
constexpr float STEPS[DA40D_SLOTS] = {0.01f, 10, 0.0001f, 1, 5000, 1, 1, 1, 1, 1, 0.1f,
                                      1,     1,  1,       1, 5000, 0.1f, 0.1f, 1, 1851.989f, 0.1f};

// ---- configuration ----

struct rec {
  cdp_gauge_scale scale;
  cdp_engn_range rdout;
  bool valid;
};

// Gathers the gauge and readout configuration filed under one number. The two are looked up
// separately and carry separate valid flags, so a gauge may have bands without readout limits or
// the reverse.
rec record(uint32_t n) {
  rec r{};
  cdp_engn_gauge g{};
  r.valid = cdp_engn_gauge_get(n, &g);
  r.scale = g.scale;
  // A failed lookup must not leave a band count behind, since build() uses the RPM count to place
  // the alert entry.
  if (!r.valid) r.scale.count = 0;
  cdp_engn_readout_get(n, &r.rdout);
  return r;
}

// Reads a configuration field as a float, or gives INVALID when the field is absent or shorter
// than four bytes. The bytes are copied out because the field pointer carries no promise of float
// alignment.
float cnfg_f32(uint32_t tag) {
  uint32_t width = 0;
  const uint8_t* p = sys_arfrm_cnfg_field(tag, &width);
  float v = INVALID;
  if (p && width >= sizeof v) memcpy(&v, p, sizeof v);
  return v;
}

// Views a slot as the gauge library's value source. This relies on both structs having the same
// layout. Callers binding two values pass just the first slot, so DA40D_S_FT2 must directly follow
// DA40D_S_FT1, and DA40D_S_FQ_R must follow DA40D_S_FQ_L.
const cdp_gauge_val_src* src_of(da40d_data* d, uint32_t slot) {
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->slot[slot]);
}

// ---- gauges ----

void dial(da40d_data* d, cdp_gauge_dial& g, const char* label, uint32_t n, uint32_t slot, uint16_t kind, float y,
          const cdp_gauge_mark_item (&marks)[6]) {
  const rec r = record(n);
  cdp_gauge_dial_init(&g, label, &r.scale, GAUGE_X, y, GAUGE_W, GAUGE_W);
  g.rdout_fmt.kind = kind;
  if (r.rdout.valid) cdp_gauge_dial_set_pt(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_dial_bind_val(src_of(d, slot), 1, &g);
  if (r.valid) cdp_gauge_dial_add_arcs(marks, 6, 0, &g);
}

struct lin_row {
  const char* label;
  uint32_t rec, slot, vals;
  uint16_t kind;
  float y;
  float pts[6];           // scale values at 0, 0.1, 0.25, 0.75, 0.9 and 1.0 of the length
  int8_t rdout;           // readout record, -1 none
  uint8_t centred;
  float band, band_side;  // band depth (0: no bands) and its shift
};

// The scale from the row's first to its last point; the points between lie on it.
void lin(da40d_data* d, cdp_gauge_lin& g, const lin_row& row, const cdp_gauge_mark_item* marks, uint32_t mark_n) {
  const rec r = record(row.rec);
  cdp_gauge_scale s = r.scale;
  // The row's end points replace the configured scale ends when they form a rising range. For OIL
  // TEMP that gives -40 to 155; when the two ends are equal the configured scale stands.
  if (row.pts[5] > row.pts[0]) s.min = row.pts[0], s.max = row.pts[5];
  const float h = row.vals == 2 ? LIN_H2 : LIN_H1;
  cdp_gauge_lin_init_ext(&g, row.label, &s, GAUGE_X, row.y, GAUGE_W, h, 0, row.vals == 2 ? 1 : 0);
  g.rdout_fmt.kind = row.kind;
  // The readout record is named separately from the gauge record, so a row can go without one: -1
  // skips the limits, binds no readout and hides the figures.
  if (row.rdout >= 0) {
    const rec ro = record(static_cast<uint32_t>(row.rdout));
    if (ro.rdout.valid) cdp_gauge_lin_set_pt(ro.rdout.min, ro.rdout.max, &g);
  }
  cdp_gauge_lin_bind_vals(src_of(d, row.slot), row.vals, row.rdout >= 0 ? 1 : 0, &g);
  if (row.rdout < 0) g.hide_rdouts = 1;
  if (row.band > 0 && r.valid) cdp_gauge_lin_calc_posns(&s, row.band, row.band_side, &g);
  if (mark_n) cdp_gauge_lin_add_marks(marks, mark_n, 0, &g);
  cdp_gauge_txt& t = g.lbls[0];
  // A centred caption is anchored by its middle at 10 + 127 / 2 + 0.5 = 74; otherwise its left
  // edge sits on the gauge's left edge at 10.
  t.x = row.centred ? GAUGE_X + GAUGE_W / 2 + 0.5f : GAUGE_X;
  t.fx = row.centred ? 0.5f : 0.0f;
}

void box(da40d_data* d, cdp_gauge_tri& g, const char* label, uint32_t n, uint32_t slot, uint32_t vals, uint16_t kind,
         float y) {
  const rec r = record(n);
  if (vals == 2)
    cdp_gauge_box_init(&g, label, &r.scale, GAUGE_X, y, GAUGE_W, BOX_H);
  else
    cdp_gauge_box_init_va(&g, label, &r.scale, static_cast<double>(GAUGE_X), static_cast<double>(y),
                          static_cast<double>(GAUGE_W), static_cast<double>(BOX_H));
  g.rdout_fmt.kind = kind;
  if (r.rdout.valid) cdp_gauge_tri_set_pt(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_tri_bind_vals(src_of(d, slot), vals, &g);
}

// Both sides' ticks of the marks at the given values.
uint32_t both_sides(const float* values, const char* const* texts, uint32_t n, cdp_gauge_mark_item* out) {
  for (uint32_t i = 0; i < n; ++i) {
    out[2 * i] = {values[i], -0.2f, {}};
    out[2 * i + 1] = {values[i], 0.2f, {}};
    if (texts) snprintf(out[2 * i].text, sizeof out[2 * i].text, "%s", texts[i]);
  }
  return 2 * n;
}

// Lays out every gauge and fills the lists of the dials and of each view. The lists are appended
// to, so this has to run once on freshly zeroed page data; a second call would add the gauges
// again.
void build(da40d_data* d) {
  const cdp_gauge_mark_item load_marks[6] = {{0, -0.2f, "0"},   {0.2f, -0.2f, ""}, {0.4f, -0.2f, ""},
                                             {0.6f, -0.2f, ""}, {0.8f, -0.2f, ""}, {1.0f, -0.2f, "100"}};
  const cdp_gauge_mark_item rpm_marks[6] = {{0, -0.2f, "0"},      {600, -0.2f, ""},  {1200, -0.2f, ""},
                                            {1800, -0.2f, ""},    {2400, -0.2f, ""}, {3000, -0.2f, "3000"}};
  dial(d, d->load, "LOAD %", 0, DA40D_S_LOAD, Q_LOAD, 15, load_marks);
  dial(d, d->rpm, "RPM", 1, DA40D_S_RPM, Q_RPM, 162, rpm_marks);
  // The entry just past the configured bands is kept for the alert: with three bands at entries 0
  // to 2, the alert colour goes to entry 3.
  d->rpm_bands = record(1).scale.count;

  const rec fq = record(7);
  // The literal is split before the C because a hex escape takes in as many hex digits as follow,
  // and C is one of them.
  static const char GAUGE_GLYPH[] = "GEARBOX \x91" "C";
  // Row positions matter: the mark loop below singles out rows 3, 4 and 6, and the view lists take
  // rows 0 to 4 for the main view and 5 to 7 for the electrical one.
  const lin_row rows[DA40D_LINS] = {
      {"OIL TEMP", 3, DA40D_S_OT, 1, Q_TEMP, 364, {-40, -32, 50, 130, 140, 155}, -1, 1, 0.4f, 0},
      {"OIL PRES", 4, DA40D_S_OP, 1, Q_OP, 422, {0, 120000, 230000, 520000, 650000, 680000}, -1, 1, 0.4f, 0},
      {"COOLANT TEMP", 5, DA40D_S_CT, 1, Q_TEMP, 480, {-40, -32, 60, 101, 105, 140}, -1, 1, 0.4f, 0},
      {"FUEL TEMP", 6, DA40D_S_FT1, 2, Q_TEMP, 538, {-40, -30, 5, 70, 75, 85}, -1, 1, 0.2f, 0.5f},
      {"FUEL QTY GAL", 7, DA40D_S_FQ_L, 2, Q_FUEL, 615, {fq.scale.min, 0, 0, 0, 0, fq.scale.max}, -1, 1, 0, 0},
      {"VOLTS", 8, DA40D_S_VOLTS, 1, Q_VOLT, 359, {10, 11, 12.6f, 15, 15.5f, 17}, 8, 0, 0.4f, 0},
      {"AMPS", 9, DA40D_S_AMPS, 1, Q_AMP, 417, {0, 0, 0, 85, 90, 120}, 9, 0, 0.4f, 0},
      {GAUGE_GLYPH, 10, DA40D_S_GBOX, 1, Q_TEMP_C, 515, {35, 0, 0, 115, 120, 155}, 10, 0, 0.4f, 0},
  };
  // Ten entries are exactly what the fuel quantity row needs: five values with a mark on each
  // side.
  cdp_gauge_mark_item m[10];
  for (uint32_t i = 0; i < DA40D_LINS; ++i) {
    const lin_row& row = rows[i];
    uint32_t n = 0;
    if (i == 3) {
      const float v[2] = {-40, 85};
      n = both_sides(v, nullptr, 2, m);
    } else if (i == 4) {
      // Positions are in the unit of the fuel slots, not in gallons, while the texts are gallons:
      // the mark at 18.9271 reads 5 and the one at 37.8541 reads 10, about 3.785 to the gallon.
      const float v[5] = {0, 18.9271f, 37.8541f, 52.9958f, 56.7812f};
      const char* const t[5] = {"0", "5", "10", "14", ""};
      n = both_sides(v, t, 5, m);
    } else {
      m[0] = {row.pts[0], -0.8f, {}};
      m[1] = {row.pts[5], -0.8f, {}};
      if (i == 6) snprintf(m[0].text, sizeof m[0].text, "0"), snprintf(m[1].text, sizeof m[1].text, "120");
      n = 2;
    }
    lin(d, d->lin[i], row, m, n);
  }

  static const char COOLANT[] = "COOLANT \x91" "C", DEG_C[] = "\x91" "C";
  const struct {
    const char* label;
    uint32_t rec, slot, vals;
    uint16_t kind;
    // Box 0 belongs to the main view, 1 to 3 to the electrical view and the rest to the fuel view,
    // so a new box has to go into its view's run. Both fuel flow boxes are bound to one slot and
    // show the same rounded figure.
    float y;
  } boxes[DA40D_BOXES] = {
      {"FFLOW GPH", 2, DA40D_S_FF, 1, Q_FF, 329},      {COOLANT, 11, DA40D_S_CT2, 1, Q_TEMP_C, 573},
      {DEG_C, 12, DA40D_S_OT2, 1, Q_TEMP_C, 633},      {"BAR", 13, DA40D_S_OP2, 1, Q_OP_BAR, 668},
      {"FFLOW GPH", 2, DA40D_S_FF, 1, Q_FF, 354},      {"GAL", 7, DA40D_S_FQ_L, 2, Q_FUEL_SUM, 384},
      {DEG_C, 6, DA40D_S_FT1, 2, Q_TEMP_C, 414},       {"GAL REM", 14, DA40D_S_REM, 1, Q_FUEL, 479},
      {"GAL USED", 15, DA40D_S_USED, 1, Q_FUEL, 509},  {"RANGE NM", 17, DA40D_S_RANGE, 1, Q_RANGE, 569},
      {"HRS", 18, DA40D_S_HRS, 1, Q_HRS, TIS_BOX_Y - TIS_RAISE},
  };
  for (uint32_t i = 0; i < DA40D_BOXES; ++i)
    box(d, d->box[i], boxes[i].label, boxes[i].rec, boxes[i].slot, boxes[i].vals, boxes[i].kind, boxes[i].y);

  d->flags[0] = CDP_EIS_VIS_ON;
  cdp_engn_list_add(&d->big, CDP_ENGN_K_DIAL, &d->load, 0);
  cdp_engn_list_add(&d->big, CDP_ENGN_K_DIAL, &d->rpm, 0);
  cdp_engn_list& v0 = d->views[VIEW_MAIN];
  cdp_engn_list_add(&v0, CDP_ENGN_K_LIN, &d->lin[4], 0);
  cdp_engn_list_add(&v0, CDP_ENGN_K_BOX, &d->box[0], 0);
  for (uint32_t i = 0; i < 4; ++i) cdp_engn_list_add(&v0, CDP_ENGN_K_LIN, &d->lin[i], 0);
  cdp_engn_list& v1 = d->views[VIEW_ELEC];
  for (uint32_t i = 5; i < 8; ++i) cdp_engn_list_add(&v1, CDP_ENGN_K_LIN, &d->lin[i], 0);
  for (uint32_t i = 1; i < 4; ++i) cdp_engn_list_add(&v1, CDP_ENGN_K_BOX, &d->box[i], 0);
  cdp_engn_list& v2 = d->views[VIEW_FUEL];
  for (uint32_t i = FUEL_VIEW_BOX; i < DA40D_BOXES; ++i) cdp_engn_list_add(&v2, CDP_ENGN_K_BOX, &d->box[i], 0);
}

// ---- the data cycle ----

float read_eis(bool (*get)(float*)) {
  float v = INVALID;
  return get(&v) ? v : INVALID;
}

// Refills each raw value from its source, leaving the rounded ones to the caller. Slots start as
// INVALID so that a source that fails can't leave the previous cycle's reading on show.
void read_slots(da40d_data* d) {
  for (cdp_engn_item& s : d->slot) s.raw = INVALID;
  cdp_engn_item* s = d->slot;
  s[DA40D_S_LOAD].raw = iop_zok_get_anlg_in_or_inv(IN_LOAD);
  s[DA40D_S_RPM].raw = iop_zok_get_anlg_in_or_inv(IN_RPM);
  s[DA40D_S_FF].raw = cdp_eis_filter(&d->ff_f, read_eis(iop_eis_get_eng1_fflow), FF_SCALE);
  // One reading feeds two slots here, which lets the main view's gauge and the electrical view's
  // box each keep their own rounding step and shown value.
  s[DA40D_S_OT].raw = s[DA40D_S_OT2].raw = iop_zok_get_anlg_in_or_inv(IN_OT);
  s[DA40D_S_OP].raw = s[DA40D_S_OP2].raw = iop_zok_get_anlg_in_or_inv(IN_OP);
  s[DA40D_S_CT].raw = s[DA40D_S_CT2].raw = iop_zok_get_anlg_in_or_inv(IN_CT);
  s[DA40D_S_FT1].raw = iop_zok_get_anlg_in_or_inv(IN_FT1);
  s[DA40D_S_FT2].raw = iop_zok_get_anlg_in_or_inv(IN_FT2);
  s[DA40D_S_FQ_L].raw = read_eis(iop_eis_get_left_fuel_qty);
  s[DA40D_S_FQ_R].raw = read_eis(iop_eis_get_right_fuel_qty);
  s[DA40D_S_VOLTS].raw = iop_zok_get_anlg_in_or_inv(IN_VOLTS);
  float amps = INVALID;
  // A failed ampere read bypasses the filter, so its history isn't disturbed and the slot keeps
  // the INVALID set above.
  if (iop_zok_get_anlg_in(IN_AMPS, &amps)) s[DA40D_S_AMPS].raw = cdp_eis_filter(&d->amps_f, amps, AMPS_SCALE);
  s[DA40D_S_GBOX].raw = iop_zok_get_anlg_in_or_inv(IN_GBOX);
  s[DA40D_S_REM].raw = fuel_get_rmng();
  s[DA40D_S_USED].raw = iop_eis_get_fuel_used_fwd();
  s[DA40D_S_RANGE].raw = fuel_calc_range();
  s[DA40D_S_HRS].raw = fuel_get_cnfg_rate();
  // A reading that no gauge can show is no reading.
  for (cdp_engn_item& it : d->slot)
    if (!cdp_eis_val_ok(it.raw)) it.raw = INVALID;
  d->endurance = fuel_calc_endurance();
}

// Uses the rounded engine-speed value, so it has to run after the rounding; the alert then agrees
// with the figure on the dial. The band colour is rewritten on each call, which also clears it
// when the alert ends.
void rpm_alert(da40d_data* d) {
  d->rpm_alert = cdp_pg_eis_da40d_rpm_alert(d->slot[DA40D_S_RPM].shown, cnfg_f32(TAG_RPM_20), cnfg_f32(TAG_RPM_0),
                                            tsk_usr_get_timer(), &d->rpm_stamp)
                     ? 1
                     : 0;
  // The alert entry follows the configured bands (at most ten: the dial's table has room for it).
  if (d->rpm_bands < CDP_GAUGE_DIAL_RNGS) d->rpm.rng_clr[d->rpm_bands] = d->rpm_alert ? DA40D_CLR_ALERT : DA40D_CLR_NONE;
}

// ---- drawing ----

void background(cdp_ctx* ctx) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {BG};
  const cdp_engn_frame fr = {0, 0, PAGE_W + 1, PAGE_H + 1, WHITE, 1, BG};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}, {CDP_ENGN_CNVS_FRAME, 0, 0, &fr}};
  const cdp_cnvs_cmd_list bg = {cmds, 2, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

// Draws a title centred on the given point over the background colour. Where a title shares its
// height with a rule, the rule has to be drawn first or it would run through the text.
void heading(float x, float y, const char* t) {
  const gdi_text_plc plc = {x, y, 2, 12, BG, WHITE, 0.5f, 0.5f, 0};
  gdi_text_lay lay{};
  gdi_draw_text_in_box_pxl(&plc, t, &lay);
}

void headings(const da40d_data* d) {
  if (d->view == VIEW_ELEC) {
    for (float y : {319.0f, 475.5f, 598.0f}) gdi_draw_line(GAUGE_X, y, GAUGE_X + GAUGE_W, y, 1, WHITE);
    heading(75.5f, 319, "ELECTRICAL");
    heading(75.5f, 475.5f, "ENGINE");
    heading(75.5f, 598, "OIL");
  } else if (d->view == VIEW_FUEL) {
    for (float y : {319.0f, 444.0f, TIS_RULE_Y - TIS_RAISE}) gdi_draw_line(GAUGE_X, y, GAUGE_X + GAUGE_W, y, 1, WHITE);
    heading(75.5f, 319, "FUEL");
    heading(75.5f, 444, "FUEL CALC");
    heading(72.5f, TIS_HEAD_Y - TIS_RAISE, "TTL TIME IN SVC");
    const gdi_text_plc plc = {GAUGE_X, 539, 2, 12, 0, WHITE, 0.0f, 1.0f, 0};
    gdi_draw_text_pxl(&plc, "ENDUR");
    char t[16];
    cdp_pg_eis_da40d_endur_text(d->endurance, t, sizeof t);
    const gdi_text_plc val = {GAUGE_X + GAUGE_W, 539, 2, 15, 0, WHITE, 1.0f, 1.0f, 0};
    gdi_draw_text_pxl(&val, t);
  }
}

void run(cdp_ctx* ctx, da40d_data* d, const cdp_engn_list& l) { cdp_engn_list_run(ctx, &l, d->flags, 1); }

// A full draw lays the background first, because it would cover the gauges, and the headings last.
// A partial draw leaves both as they are on the screen and repeats just the two gauge lists.
void draw(cdp_ctx* ctx, da40d_data* d, bool full) {
  const uint8_t v = d->view < CDP_EIS_VIEWS ? d->view : 0;
  if (full) background(ctx);
  run(ctx, d, d->big);
  run(ctx, d, d->views[v]);
  if (full) headings(d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- messages ----

da40d_data* data_of(const cdp_page_inst* p) {
  // Gives the page data only when it bears this page's mark; a null page, a page without data or
  // data with another mark yields null.
  auto* d = p ? static_cast<da40d_data*>(p->data) : nullptr;
  return d && d->mark == DA40D_MARK ? d : nullptr;
}

// Placed strips stand side by side, each 151 pixels wide: index 1 starts at 151 and index 2 at
// 302. Other indexes fall back to the left edge.
int16_t placed_x(uint8_t index) { return index == 1 ? 151 : index == 2 ? 302 : 0; }

// Sets up the page data and window, then leaves the first full draw to a message. If no data can
// be allocated it returns with the page unmarked by this call, and nothing is registered or
// scheduled.
void open(cdp_ctx* ctx, cdp_page_inst* p, bool placed, uint8_t index) {
  auto* d = static_cast<da40d_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(da40d_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->mark = DA40D_MARK;
  cdp_cnvs_utl_set_page_wnd(ctx, placed ? placed_x(index) : 0, placed ? PLACED_Y : 0, PAGE_W, PAGE_H, CDP_WND_CMP);
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  for (uint32_t i = 0; i < DA40D_SLOTS; ++i) d->slot[i] = {STEPS[i], INVALID, INVALID};
  build(d);
  // The fuel view's boxes stand 30 pixels apart, as high as a title over a readout: each title
  // moves right of the readout above it where the two meet.
  for (uint32_t i = FUEL_VIEW_BOX + 1; i < DA40D_BOXES; ++i) cdp_eis_box_title_clear(ctx, &d->box[i - 1], &d->box[i]);
  int32_t first = 0;
  utl_iir_fltr_init(&d->amps_f, 0, FILTER_TAU, FILTER_DT);
  utl_iir_fltr_init(&d->ff_f, 0, FILTER_TAU, FILTER_DT);
  // Starts the filters at the present reading, so the figures don't climb from zero after opening.
  // Without a usable reading the filter keeps its zero start.
  if (cdp_eis_scaled(iop_zok_get_anlg_in_or_inv(IN_AMPS_SEED), AMPS_SCALE, &first)) d->amps_f.value = first;
  if (cdp_eis_scaled(read_eis(iop_eis_get_eng1_fflow), FF_SCALE, &first)) d->ff_f.value = first;
  d->rpm_stamp = tsk_usr_get_timer();
  d->endurance = INT_MAX;
  const uint8_t view = usr_set_get_2022();
  d->view = view < CDP_EIS_VIEWS ? view : 0;
  // A placed strip shows the view of its own index whatever the user setting says, and doesn't
  // store it: index 2 opens the fuel view while the saved choice stays as it was.
  if (placed && index < CDP_EIS_VIEWS) d->view = index;
  ctx->cur = p;
  run(ctx, d, d->big);
  run(ctx, d, d->views[VIEW_MAIN]);
  run(ctx, d, d->views[VIEW_ELEC]);
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Changes the view and stores it, so that the next unplaced opening returns to it. A number out of
// range is reported and leaves both the view and the setting alone.
void view_select(cdp_ctx* ctx, cdp_page_inst* p, da40d_data* d, uint8_t view) {
  if (view >= CDP_EIS_VIEWS) {
    UTL_rpt_err(SRC, __LINE__, 0, "engine page view out of range");
    return;
  }
  d->view = view;
  usr_set_put_2022(view);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

}  // namespace

// The stamp holds the last time the speed was not above rpm_20, and the caller keeps it between
// calls. An invalid speed or a clock that has gone back restarts the wait. Above rpm_0 the alert
// comes at once; otherwise the elapsed time must exceed the limit, so with a stamp of 1000 it is
// still off at 21000 and on at 21001.
extern "C" bool cdp_pg_eis_da40d_rpm_alert(float rpm, float rpm_20, float rpm_0, uint32_t t, uint32_t* stamp) {
  if (!stamp) return false;
  const bool valid = cdp_eis_val_ok(rpm);
  if (t < *stamp || !valid || !(rpm > rpm_20)) *stamp = t;
  if (!valid) return false;
  return rpm > rpm_0 || t - *stamp > DA40D_ALERT_MS;
}

// Formats hours and minutes, dropping odd seconds: 3725 gives 1:02. Negative values and INT_MAX,
// which open() sets as the starting endurance, give the blank pattern. Hours aren't capped, but
// the longest result, 596523:14, fits the caller's 16 characters.
extern "C" void cdp_pg_eis_da40d_endur_text(int32_t seconds, char* out, uint32_t cap) {
  if (!out || !cap) return;
  if (seconds < 0 || seconds == INT_MAX) {
    snprintf(out, cap, "__:__");
    return;
  }
  const uint32_t s = static_cast<uint32_t>(seconds);
  snprintf(out, cap, "%01u:%02u", s / 3600, s / 60 % 60);
}

extern "C" da40d_data* cdp_pg_eis_da40d_data(const cdp_page_inst* page) { return data_of(page); }

// Opening is handled before the mark check because the data doesn't exist yet; other messages are
// ignored until it does.
extern "C" void cdp_pg_eis_da40d_page(cdp_ctx* ctx, bool placed, uint8_t index) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p, placed, index);
    return;
  }
  da40d_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      // The order is fixed: rounding works on the new raw values, the alert on the rounded speed,
      // and drawing on the band colour the alert has set.
      read_slots(d);
      cdp_gauge_round_vals(d->slot, DA40D_SLOTS);
      rpm_alert(d);
      draw(ctx, d, true);
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      // Blinking reads nothing new and doesn't run the alert timing, so the values and the alert
      // band stay as the last update left them.
      draw(ctx, d, false);
      break;
    case CDP_EIS_OP_VIEW:
      view_select(ctx, p, d, ctx->msg->data[0]);
      break;
    case CDP_EIS_OP_TEST_ON:
      d->test = 1;
      break;
    case CDP_EIS_OP_TEST_OFF:
      d->test = 0;
      break;
    default:
      break;
  }
}

// The strip on its own page: its window starts at the top left corner and its view comes from the
// user setting.
extern "C" void cdp_pg_eis_da40d_hndlr(cdp_ctx* ctx) { cdp_pg_eis_da40d_page(ctx, false, 0); }
