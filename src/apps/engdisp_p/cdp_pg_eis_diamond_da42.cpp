// The Diamond DA42 engine strip: the load and propeller-speed gauges always shown, with the rudder
// trim where its input is configured, over the engine view (fuel quantity and flow, oil, coolant
// and fuel temperatures), the electrical and engine view (bus, alternators, coolant, gearbox,
// oil and the de-icing fluid where its input is configured) and the fuel view with the page's
// own fuel calculation. Engine 1 reads into each gauge's first pointer, engine 2 into its
// second; the propeller speed's time-limit alert is kept per pointer.
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_fld.h"
#include "cdp_fld_num.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_time.h"
#include "cdp_fld_utl.h"
#include "cdp_main.h"
#include "cdp_pg_eis_da40d_page.h"
#include "cdp_pg_eis_da42_page.h"
#include "cdp_utl_gauge_types.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "fuel_plan.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "usr_prof.h"
#include "utl_iir_fltr.h"
#include "utl_rpt.h"

namespace {

// Draws and feeds the strip from one data block, which the open message allocates and later
// messages find through data_of. The block's lists are built from ROWS at open and again when a
// unit text changes. Their entries point at values in the block, so a cycle only refreshes those
// values and draws. A draw or update message reads the gauges, works out the fuel figures and the
// speed alert, lays the test values over the readings in configuration mode, and draws last. The
// C-linkage functions for the fuel rows, text widths and fuel calculation also serve the DA42L
// strip.
const char SRC[] = "cdp_pg_eis_diamond_da42.cpp";

enum : uint32_t {
  TAG_ALT1_AMP = 6016, TAG_FF = 6024, TAG_OP = 6038, TAG_OT = 6040, TAG_TACH = 6042, TAG_FQ_WING = 6048,
  TAG_PBUS_VLT = 6051, TAG_FTEMP_WING = 6082, TAG_CT = 6084, TAG_GBOXT = 6086, TAG_LOAD = 6088, TAG_RUDD = 6165,
  TAG_DEICE = 6190, TAG_RPM_20 = 6352, TAG_RPM_0 = 6353,
  IN_RUDD = 103, IN_DEICE = 109,
  TXT_DEICE = 1107, TXT_RUDD = 3622,
  SYS_MODE_CNFG = 2,
  VIEW_MAIN = 0, VIEW_ELEC = 1, VIEW_FUEL = 2,
  SRC_NONE = 0, SRC_ANLG, SRC_CAL, SRC_FF, SRC_AMPS, SRC_FQ, SRC_BUS,
  // The quantity words of the fuel values and the range the unit texts stand beside.
  KIND_FUEL = 0x1212, KIND_DIST = 0x0202,
};
enum : int16_t { PAGE_W = 151, PAGE_H = 686 };

constexpr float INVALID = CDP_EIS_INVALID;
constexpr float FF_SCALE = 100000, AMPS_SCALE = 100, FILTER_TAU = 1.0f, FILTER_DT = 0.125f;
constexpr float ENDUR_MAX_S = 360000;   // 100 hours
// The fuel calculation rows: the unit texts' x, the labels' after them, the distance unit's after
// "RANGE", the values' right edge and how far right it may go inside the frame, and the blank kept
// between a text and the one after it.
constexpr int16_t UNIT_X = 10, LBL_X = 42, DIST_UNIT_X = 64, VALUE_X = 137, VALUE_MAX_X = 148, TEXT_GAP = 3;
// The range's widest value (9999 NM, in metres) and the least font it takes to fit its line: the
// scale labels' (font slot 1, 9 pixels).
constexpr float RANGE_WIDEST_M = 9999 * 1852.0f;
constexpr uint32_t RANGE_LEAST_SLOT = 1;
// Room for seven characters and the terminator; longer unit texts are cut by snprintf.
constexpr uint32_t UNIT_TEXT_BYTES = 8;
constexpr uint16_t TXT_NONE = 0x8000;

using row = cdp_eis_twin_row;
constexpr auto gd = cdp_eis_twin_desc;
constexpr uint32_t RAIL = CDP_GAUGE_RAIL, LIN = CDP_GAUGE_LIN, DGTL = CDP_GAUGE_DGTL;

// Indexed by the DA42_G_ constants, so the row order must follow them. Each row holds the
// descriptor, the list (-1 for the always-shown one, otherwise the view), x, y, the source, the
// two engines' inputs and the limits' tag. The order also fixes each gauge's position in its list,
// and build_lists hides entries by that position.
const row ROWS[DA42_G_CNT] = {
    {gd(RAIL, 0x0C4C, 127, 83, 0x0006), -1, 10, 129, SRC_ANLG, 30, 55, TAG_TACH},
    {gd(RAIL, 0x1C48, 127, 83, 0x1606), -1, 10, 10, SRC_ANLG, 94, 95, TAG_LOAD},
    {gd(LIN, 0x01804000, 127, 14, 0x1A00), -1, 10, 666, SRC_CAL, IN_RUDD, 0, TAG_RUDD},
    {gd(LIN, 0x1148, 127, 28, 0x0404), VIEW_MAIN, 10, 588, SRC_FQ, 0, 0, TAG_FQ_WING},
    {gd(DGTL, 0x1808, 127, 28, 0x0209), VIEW_MAIN, 10, 266, SRC_FF, 0, 0, TAG_FF},
    {gd(LIN, 0x0108, 127, 28, 0x0700), VIEW_MAIN, 10, 324, SRC_ANLG, 29, 54, TAG_OT},
    {gd(LIN, 0x0108, 127, 28, 0x0800), VIEW_MAIN, 10, 389, SRC_ANLG, 28, 53, TAG_OP},
    {gd(LIN, 0x0108, 127, 28, 0x1401), VIEW_MAIN, 10, 454, SRC_ANLG, 89, 90, TAG_CT},
    {gd(LIN, 0x0108, 127, 28, 0x1303), VIEW_MAIN, 10, 519, SRC_ANLG, 78, 79, TAG_FTEMP_WING},
    {gd(DGTL, 0x1888, 127, 13, 0x0700), VIEW_ELEC, 10, 558, SRC_ANLG, 29, 54, TAG_OT},
    {gd(DGTL, 0x1888, 127, 13, 0x0800), VIEW_ELEC, 10, 580, SRC_ANLG, 28, 53, TAG_OP},
    {gd(LIN, 0x1988, 127, 28, 0x0C00), VIEW_ELEC, 10, 264, SRC_BUS, 0, 0, TAG_PBUS_VLT},
    {gd(LIN, 0x1D88, 127, 28, 0x0900), VIEW_ELEC, 10, 325, SRC_AMPS, 1, 2, TAG_ALT1_AMP},
    {gd(DGTL, 0x1808, 127, 28, 0x1400), VIEW_ELEC, 10, 511, SRC_ANLG, 89, 90, TAG_CT},
    {gd(LIN, 0x1908, 127, 28, 0x1500), VIEW_ELEC, 10, 436, SRC_ANLG, 91, 92, TAG_GBOXT},
    {gd(LIN, 0x4040, 127, 14, 0x0403), VIEW_ELEC, 10, 626, SRC_ANLG, IN_DEICE, 0, TAG_DEICE},
    {gd(DGTL, 0x1888, 127, 13, 0x0409), VIEW_FUEL, 10, 268, SRC_FQ, 0, 0, TAG_FQ_WING},
    {gd(DGTL, 0x1888, 127, 13, 0x0209), VIEW_FUEL, 10, 298, SRC_FF, 0, 0, TAG_FF},
    {gd(DGTL, 0x1888, 127, 13, 0x1300), VIEW_FUEL, 10, 328, SRC_ANLG, 78, 79, TAG_FTEMP_WING},
};

// ---- static fields ----

using label_desc = cdp_eis_label_desc;
constexpr uint32_t STYLE_LEFT = CDP_EIS_TWIN_LEFT, STYLE_CTR = CDP_EIS_TWIN_CTR;
constexpr cdp_fld_wndw_desc D_BG = {0x32, 0x0C, {}};
constexpr cdp_fld_box_desc D_FRAME = {0x4C, PAGE_W + 1, PAGE_H + 2, 0x098F, {}};
constexpr cdp_fld_box_desc D_HEADING = {0x4C, 127, 15, 0x1CE, {}};
constexpr label_desc D_LR = {0x54, 0x858F, 1, 9};
constexpr label_desc D_UNIT = {0x54, 0x098F, 0x1B, 3};
constexpr label_desc D_DIST_UNIT = {0x54, 0x098F, 0x12, 2};
constexpr cdp_fld_num_desc D_REM = {0x46, 0x518F, 0x1212, 0x05, 0x01, 0, {}};
constexpr cdp_fld_num_desc D_RANGE = {0x46, 0x518F, 0x0202, 0x05, 0x00, 0, {}};
constexpr cdp_fld_num_desc D_HRS = {0x46, 0x918F, 0x0305, 0x06, 0x01, 0x3C, {}};
constexpr cdp_fld_time_desc D_ENDUR = {0x55, 0x518F, 38, 0};

using label = cdp_eis_label;

// Gives the page's block only when its mark is this strip's own. The cast from an untyped pointer
// has no other check, so callers must treat null as "not open" and do nothing.
da42_data* data_of(const cdp_page_inst* p) {
  auto* d = p ? static_cast<da42_data*>(p->data) : nullptr;
  return d && d->mark == DA42_MARK ? d : nullptr;
}

// Fills every list anew, at open and after a unit text change. The unit texts must already be in
// d, because the label and value positions are measured from them. The lists keep pointers to d's
// fields, so d must stay where it is while they are in use.
void build_lists(da42_data* d) {
  cdp_pg_eis_twin_bg(&d->bg_all);
  for (cdp_eis_list& l : d->bg) cdp_eis_list_init(&l);
  cdp_pg_eis_twin_fq_scale(&d->bg[VIEW_MAIN], 631);
  for (int16_t y : {549, 251, 407}) cdp_pg_eis_twin_heading(&d->bg[VIEW_ELEC], y);
  const label elec[] = {{"OIL", STYLE_CTR, 73, 554}, {"ELECTRICAL", STYLE_CTR, 73, 256}, {"ENGINE", STYLE_CTR, 73, 412}};
  cdp_eis_list_add_labels(&d->bg[VIEW_ELEC], elec, 3);
  for (int16_t y : {251, 371, 594}) cdp_pg_eis_twin_heading(&d->bg[VIEW_FUEL], y);
  // REM and USED follow the same volume unit, so one x serves both and keeps them aligned.
  const int16_t lbl_x = cdp_pg_eis_twin_fuel_lbl_x(d->vol_unit);
  const label fuel[] = {{"FUEL", STYLE_CTR, 73, 256},       {"FUEL CALC", STYLE_CTR, 73, 376},
                        {"REM", STYLE_LEFT, lbl_x, 406},    {"USED", STYLE_LEFT, lbl_x, 436},
                        {"ENDUR", STYLE_LEFT, 10, 466},     {"RANGE", STYLE_LEFT, 10, 496},
                        {"TTL TIME IN SVC", STYLE_CTR, 73, 590}, {"HRS", STYLE_LEFT, 93, 614}};
  cdp_eis_list_add_labels(&d->bg[VIEW_FUEL], fuel, sizeof fuel / sizeof fuel[0]);

  cdp_eis_list_init(&d->big);
  for (cdp_eis_list& l : d->view_list) cdp_eis_list_init(&l);
  // Entries are added in row order, and a list's vis array is indexed by that order.
  for (uint32_t i = 0; i < DA42_G_CNT; ++i) {
    const row& r = ROWS[i];
    cdp_eis_list* l = r.list < 0 ? &d->big : &d->view_list[r.list];
    cdp_eis_list_add(l, &r.desc, sizeof r.desc, r.x, r.y, &d->g[i]);
    // L and R go in directly after the rudder gauge, which makes them the next two entries of the
    // always-shown list.
    if (i == DA42_G_RUDD) {
      cdp_eis_list_add(l, &D_LR, sizeof D_LR, 12, 660, const_cast<char*>("L"));
      cdp_eis_list_add(l, &D_LR, sizeof D_LR, 140, 660, const_cast<char*>("R"));
    }
  }
  // The fuel values come after the view's three gauges, so the gauges keep entries 0 to 2.
  cdp_eis_list* v2 = &d->view_list[VIEW_FUEL];
  const cdp_eis_twin_fuel_rows fuel_rows = {406, 436, 466, 496};
  const cdp_eis_twin_fuel_vals fuel_vals = {d->vol_unit, d->dist_unit, &d->rem, &d->used, &d->endurance, &d->range};
  cdp_pg_eis_twin_fuel_flds(v2, &fuel_rows, &fuel_vals);
  cdp_eis_list_add(v2, &D_HRS, sizeof D_HRS, 50, 614, &d->hrs);
  // The rudder trim with its L and R and the de-icing fluid only where their inputs are.
  d->rudd_shown = iop_zok_cnfg_is_cnfgd(IN_RUDD);
  d->deice_shown = iop_zok_cnfg_is_cnfgd(IN_DEICE);
  // The always-shown list holds propeller speed 0, load 1, rudder trim 2, L 3 and R 4. A row added
  // before the rudder trim would shift these numbers.
  if (!d->rudd_shown) d->big.vis[2] = d->big.vis[3] = d->big.vis[4] = CDP_EIS_VIS_OFF;
  // Entry 6 is the de-icing fluid, after oil temperature, oil pressure, bus, alternators, coolant
  // and gearbox.
  if (!d->deice_shown) d->view_list[VIEW_ELEC].vis[6] = CDP_EIS_VIS_OFF;
}

// ---- values ----

void load_limits(da42_data* d) {
  // Limits come first and label texts after them. The two gauges with a text of their own must be
  // set after the loop that gives every gauge none, or they would lose it.
  for (uint32_t i = 0; i < DA42_G_CNT; ++i) cdp_eis_limits(ROWS[i].tag, &d->g[i]);
  for (cdp_utl_gauge_rec& r : d->g) r.label_txt = TXT_NONE;
  d->g[DA42_G1_DEICE].label_txt = TXT_DEICE;
  d->g[DA42_G_RUDD].label_txt = TXT_RUDD;
}

// Turns a getter's success flag into the INVALID marker, so later code tests only the value.
// Whatever a failing getter wrote into v is dropped.
float read_eis(bool (*fn)(float*)) {
  float v = INVALID;
  return fn(&v) ? v : INVALID;
}

// The reading of engine e (0, 1) of a gauge's source.
float reading(da42_data* d, const row& r, uint32_t e) {
  // Only the analog, calibrated and alternator sources use an input number; the others choose
  // their getter by engine.
  const uint16_t in = e == 0 ? r.in1 : r.in2;
  float v = INVALID;
  switch (r.src) {
    // Input 0 means the gauge has no input for this engine.
    case SRC_ANLG: return in ? iop_zok_get_anlg_in_or_inv(in) : INVALID;
    case SRC_CAL: return in && iop_zok_get_cal_anlg_in(in, &v) ? v : INVALID;
    case SRC_FQ: return read_eis(e == 0 ? iop_eis_get_left_fuel_qty : iop_eis_get_right_fuel_qty);
    case SRC_BUS: return read_eis(e == 0 ? iop_eis_get_item4 : iop_eis_get_item5);
    // Each call steps this engine's filter, so it may run only once a cycle; read_gauges sees to
    // that. A failed flow reading goes into the filter call as INVALID.
    case SRC_FF: return cdp_eis_filter(&d->ff_f[e], read_eis(e == 0 ? iop_eis_get_eng1_fflow : iop_eis_get_eng2_fflow),
                                       FF_SCALE);
    // Unlike the fuel flow, a failed current reading skips the filter, which keeps its state for
    // the next good one.
    case SRC_AMPS: return iop_zok_get_anlg_in(in, &v) ? cdp_eis_filter(&d->amps_f[e], v, AMPS_SCALE) : INVALID;
    default: return INVALID;
  }
}

void read_gauges(da42_data* d) {
  // A filter steps once a cycle: the second gauge of a filtered source takes the first's value.
  float ff[2] = {INVALID, INVALID}, amps[2] = {INVALID, INVALID};
  // Fuel flow has two rows, one in the engine view and one in the fuel view. The alternators have
  // a single row, so they need no such flag; a second row would step their filters twice a cycle.
  bool ff_read = false;
  for (uint32_t i = 0; i < DA42_G_CNT; ++i) {
    const row& r = ROWS[i];
    // A second input, or a source that picks its getter by engine, means two pointers. The rudder
    // trim and the de-icing fluid have one input and fill only the first.
    const uint32_t engines = r.in2 || r.src == SRC_FQ || r.src == SRC_BUS || r.src == SRC_FF ? 2 : 1;
    for (uint32_t e = 0; e < engines; ++e) {
      float v;
      if (r.src == SRC_FF) {
        if (!ff_read) ff[e] = reading(d, r, e);
        v = ff[e];
      } else if (r.src == SRC_AMPS) {
        v = amps[e] = reading(d, r, e);
      } else {
        v = reading(d, r, e);
      }
      if (i == DA42_G_RUDD) {
        // The rudder trim is shown as read.
        d->g[i].valid[e] = cdp_eis_val_ok(v);
        // An invalid reading clears the flag but leaves the last values in place, so valid must be
        // tested before they are used.
        if (d->g[i].valid[e]) d->g[i].ptr_val[e] = d->g[i].rdout_val[e] = v;
      } else {
        cdp_eis_show(&r.desc, &d->g[i], e, v);
      }
    }
    // Set after both engines of the row are read; setting it inside the inner loop would leave
    // engine 2 without a reading.
    if (r.src == SRC_FF) ff_read = true;
  }
}

// Runs before the drawing, so a changed unit text is laid out anew and drawn in the same cycle.
void fuel_calc(da42_data* d) {
  cdp_pg_eis_da42_fuel_calc(&d->used, &d->rem, &d->endurance, &d->range);
  d->hrs = fuel_get_cnfg_rate();
  // The labels after the unit texts are placed for the texts shown.
  if (cdp_pg_eis_unit_texts_changed(d->vol_unit, d->dist_unit, sizeof d->vol_unit)) build_lists(d);
}

// A field that is absent or narrower than a float gives INVALID. The bytes are copied because the
// field's address need not be aligned for a float.
float cnfg_f32(uint32_t tag) {
  uint32_t width = 0;
  const uint8_t* p = sys_arfrm_cnfg_field(tag, &width);
  float v = INVALID;
  if (p && width >= sizeof v) memcpy(&v, p, sizeof v);
  return v;
}

// Must follow read_gauges, whose values it judges, and comes before test_pattern, so test values
// do not reach it within the cycle. Both thresholds are fetched each time, and one timer value
// serves both engines.
void rpm_alert(da42_data* d) {
  cdp_utl_gauge_rec& r = d->g[DA42_G_RPM];
  const float rpm_20 = cnfg_f32(TAG_RPM_20), rpm_0 = cnfg_f32(TAG_RPM_0);
  const uint32_t t = tsk_usr_get_timer();
  for (uint32_t i = 0; i < CDP_GAUGE_VALS; ++i) {
    // The alert gets INVALID in place of the old number that an invalid gauge may still hold.
    const float rpm = r.valid[i] ? r.rdout_val[i] : INVALID;
    r.forced_zone[i] = cdp_pg_eis_da40d_rpm_alert(rpm, rpm_20, rpm_0, t, &d->rpm_stamp[i]) ? DA42_ALERT_ON : DA42_ALERT_NONE;
  }
}

// Configuration mode with the flag: the limits as edited and the test values.
void test_pattern(da42_data* d) {
  // Limits are loaded on each cycle, so an edit shows at the next draw. The values written below
  // replace this cycle's readings, for both pointers and with the valid flag set; the fuel
  // calculation's figures are left alone.
  load_limits(d);
  for (uint32_t i = 0; i < DA42_G_CNT; ++i) {
    cdp_utl_gauge_rec& r = d->g[i];
    float v = r.lo_caut_end;
    if (i == DA42_G_RPM) v = r.norm_end;
    // With a normal range ending at 100, the load shows 80 and the de-icing fluid 60, both inside
    // the range; the propeller speed sits exactly on its end.
    if (i == DA42_G_LOAD) v = 0.8f * r.norm_end;
    if (i == DA42_G1_DEICE) v = 0.6f * r.norm_end;
    for (uint32_t e = 0; e < CDP_GAUGE_VALS; ++e) {
      r.ptr_val[e] = r.rdout_val[e] = v;
      r.valid[e] = 1;
    }
  }
}

// ---- messages ----

void draw(cdp_ctx* ctx, da42_data* d, bool full) {
  // An out-of-range view falls back to the first, since v indexes both list arrays.
  const uint8_t v = d->view < CDP_EIS_VIEWS ? d->view : 0;
  // The background goes first because its fill would cover the gauges. A blink redraws only the
  // gauges over what is already there.
  if (full) {
    cdp_eis_list_draw(ctx, &d->bg_all);
    cdp_eis_list_draw(ctx, &d->bg[v]);
  }
  cdp_eis_list_draw(ctx, &d->big);
  cdp_eis_list_draw(ctx, &d->view_list[v]);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Strips stand side by side, one page width of 151 pixels apart; any index other than 1 or 2 gives
// the left edge.
int16_t placed_x(uint8_t index) { return index == 1 ? 151 : index == 2 ? 302 : 0; }

// Sets up the block in a fixed order: zero and mark it, load the limits, fetch the unit texts,
// build the lists that are measured from those texts, and then start the filters. If the
// allocation fails, it returns without marking the message handled.
void open(cdp_ctx* ctx, cdp_page_inst* p, bool placed, uint8_t index) {
  auto* d = static_cast<da42_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(da42_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->mark = DA42_MARK;
  cdp_cnvs_utl_set_page_wnd(ctx, placed ? placed_x(index) : 0, placed ? 47 : 0, PAGE_W, PAGE_H, CDP_WND_SCREEN_BM);
  // The registered field list is empty, as the page draws from its own lists.
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  // After the memset the values read 0, which could pass for a real reading, so they are set to
  // INVALID until the first one.
  for (cdp_utl_gauge_rec& r : d->g)
    for (uint32_t i = 0; i < CDP_GAUGE_VALS; ++i) r.ptr_val[i] = r.rdout_val[i] = INVALID;
  load_limits(d);
  cdp_pg_eis_da42_unit_texts(d->vol_unit, d->dist_unit, sizeof d->vol_unit);
  build_lists(d);
  for (utl_iir_fltr_type* f : {&d->ff_f[0], &d->ff_f[1], &d->amps_f[0], &d->amps_f[1]})
    utl_iir_fltr_init(f, 0, FILTER_TAU, FILTER_DT);
  // The alert's stamps start at the present time; left at zero they would look as old as the timer
  // itself.
  const uint32_t t = tsk_usr_get_timer();
  for (uint32_t& s : d->rpm_stamp) s = t;
  // INT_MAX and INVALID are the same "no figure" values that the fuel calculation gives when it
  // has no usable flow.
  d->endurance = INT_MAX;
  d->range = d->rem = d->used = d->hrs = INVALID;
  const uint8_t view = usr_set_get_2022();
  d->view = view < CDP_EIS_VIEWS ? view : 0;
  // A placed strip shows the view of its position, whatever the stored choice: index 2 stands at x
  // 302 with the fuel view. The stored choice is not changed here.
  if (placed && index < CDP_EIS_VIEWS) d->view = index;
  ctx->cur = p;
  cdp_eis_list_draw(ctx, &d->big);
  // Every view's list is drawn once here. The draw message sent below then paints the background
  // again and leaves only the selected view.
  for (const cdp_eis_list& l : d->view_list) cdp_eis_list_draw(ctx, &l);
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// Initialises the list itself, so it must be the first call on it; the heading and scale functions
// below only add to a list.
extern "C" void cdp_pg_eis_twin_bg(cdp_eis_list* l) {
  if (!l) return;
  cdp_eis_list_init(l);
  cdp_eis_list_add(l, &D_BG, sizeof D_BG, 0, 0, nullptr);
  cdp_eis_list_add(l, &D_FRAME, sizeof D_FRAME, -1, -1, nullptr);
}

extern "C" void cdp_pg_eis_twin_fq_scale(cdp_eis_list* l, int16_t y) {
  if (!l) return;
  const uint32_t st = CDP_EIS_TWIN_SCALE;
  // Five units take 25 pixels from x 10 on. The last label stands at 137, the right edge of the
  // 127 pixel wide gauge, and not at 135.
  const label scale[] = {{"0", st, 10, y}, {"5", st, 35, y}, {"10", st, 60, y}, {"15", st, 85, y}, {"20", st, 110, y},
                         {"25", st, 137, y}};
  cdp_eis_list_add_labels(l, scale, 6);
}

extern "C" void cdp_pg_eis_twin_heading(cdp_eis_list* l, int16_t y) {
  if (l) cdp_eis_list_add(l, &D_HEADING, sizeof D_HEADING, 10, y, nullptr);
}

// The values keep one column, at the laid-out right edge or right of it as far as the longest
// text before a value on its line needs.
extern "C" void cdp_pg_eis_twin_fuel_flds(cdp_eis_list* l, const cdp_eis_twin_fuel_rows* rows,
                                          const cdp_eis_twin_fuel_vals* v) {
  if (!l || !rows || !v) return;
  // Works out one shift for all four values, the largest that any row needs, and then adds the
  // fields. If ENDUR needs 4 pixels and the others none, every value stands at 141.
  const int16_t lbl_x = cdp_pg_eis_twin_fuel_lbl_x(v->vol_unit);
  const int16_t dist_x = cdp_pg_eis_word_after(STYLE_LEFT, UNIT_X, "RANGE", DIST_UNIT_X);
  // The range in the largest font whose widest form fits after the distance unit.
  cdp_fld_num_desc range;
  int16_t range_move = 0;
  // The range is fitted for its widest form, so a growing figure cannot run into the unit. The
  // other three are measured with the value they hold at this call.
  cdp_pg_eis_range_fit(&D_RANGE, VALUE_X, rows->range, cdp_pg_eis_text_right(STYLE_LEFT, dist_x, v->dist_unit), &range,
                       &range_move);
  const struct {
    const void* desc;
    void* state;
    int16_t y;
    int32_t text_right;
  } after[] = {
      {&D_REM, v->rem, rows->rem, cdp_pg_eis_text_right(STYLE_LEFT, lbl_x, "REM")},
      {&D_REM, v->used, rows->used, cdp_pg_eis_text_right(STYLE_LEFT, lbl_x, "USED")},
      {&D_ENDUR, v->endurance, rows->endur, cdp_pg_eis_text_right(STYLE_LEFT, UNIT_X, "ENDUR")},
  };
  int16_t move = range_move;
  for (const auto& a : after) {
    const int16_t m = cdp_pg_eis_value_move(a.desc, a.state, VALUE_X, a.y, a.text_right);
    if (m > move) move = m;
  }
  // Moving the range further than it needs only widens its gap, and no shift goes past
  // VALUE_MAX_X.
  const int16_t x = static_cast<int16_t>(VALUE_X + move);
  cdp_eis_list_add(l, &D_UNIT, sizeof D_UNIT, UNIT_X, rows->rem, v->vol_unit);
  cdp_eis_list_add(l, &D_UNIT, sizeof D_UNIT, UNIT_X, rows->used, v->vol_unit);
  cdp_eis_list_add(l, &D_REM, sizeof D_REM, x, rows->rem, v->rem);
  cdp_eis_list_add(l, &D_REM, sizeof D_REM, x, rows->used, v->used);
  cdp_eis_list_add(l, &D_ENDUR, sizeof D_ENDUR, x, rows->endur, v->endurance);
  cdp_eis_list_add(l, &range, sizeof range, x, rows->range, v->range);
  cdp_eis_list_add(l, &D_DIST_UNIT, sizeof D_DIST_UNIT, dist_x, rows->range, v->dist_unit);
}

// Null or empty text takes no width and gives x itself. The result is wider than a coordinate so
// that callers can add gaps before they narrow it.
extern "C" int32_t cdp_pg_eis_text_right(uint32_t style, int16_t x, const char* text) {
  return text && *text ? x + GFX_text_width(cdp_fld_get_font(style)->font2, text, 0) : x;
}

// Measures the value as drawn at x and returns how far right it must go to clear the text by
// TEXT_GAP. With the text ending at 70 and the value starting at 68, need is 5. From x 137 the
// room is 11, so a need of 15 gives 11. Without a context or descriptor there is no shift.
extern "C" int16_t cdp_pg_eis_value_move(const void* desc, void* state, int16_t x, int16_t y, int32_t text_right) {
  cdp_ctx* ctx = cdp_main_ctx();
  if (!ctx || !desc) return 0;
  int16_t box[4];
  cdp_fld_measure_at(ctx, desc, x, y, state, box);
  // Never past the strip's frame.
  const int32_t need = text_right + TEXT_GAP - box[0], room = VALUE_MAX_X - x;
  return static_cast<int16_t>(need <= 0 ? 0 : need < room ? need : room);
}

// Tries the descriptor's own font, then each lower slot down to RANGE_LEAST_SLOT, and keeps the
// first that fits. out starts as a copy of range with no shift, so it is usable on each path past
// the null check, also without a context to measure in.
extern "C" void cdp_pg_eis_range_fit(const cdp_fld_num_desc* range, int16_t x, int16_t y, int32_t text_right,
                                     cdp_fld_num_desc* out, int16_t* move) {
  if (!range || !out || !move) return;
  *out = *range, *move = 0;
  cdp_ctx* ctx = cdp_main_ctx();
  if (!ctx) return;
  const uint32_t slot_mask = 0xFu << CDP_STYLE_SLOT_SHIFT;
  const uint32_t own = (range->style & slot_mask) >> CDP_STYLE_SLOT_SHIFT;
  // How far the widest form in this font must move right; false where the frame leaves too little.
  auto fits = [&](const cdp_fld_num_desc& desc, int16_t* m) {
    *m = 0;
    // The form shown for no value is measured too, since it may be wider than the digits.
    for (float v : {INVALID, RANGE_WIDEST_M}) {
      int16_t box[4] = {};
      cdp_fld_measure_at(ctx, &desc, x, y, &v, box);
      const int32_t need = text_right + TEXT_GAP - box[0];
      // A font that needs more than the room is refused, not clipped, so the next smaller one gets
      // its turn.
      if (need > VALUE_MAX_X - x) return false;
      if (need > *m) *m = static_cast<int16_t>(need);
    }
    return true;
  };
  // The slot is unsigned, so the upper bound also ends the loop should the count wrap below zero.
  // An own slot of 0 skips the loop and keeps the own font.
  for (uint32_t slot = own; slot >= RANGE_LEAST_SLOT && slot <= own; --slot) {
    cdp_fld_num_desc d = *range;
    // Only the slot bits change; the rest of the style stays.
    d.style = (d.style & ~slot_mask) | slot << CDP_STYLE_SLOT_SHIFT;
    int16_t m = 0;
    if (fits(d, &m)) {
      *out = d, *move = m;
      return;
    }
  }
  // None fits: the own font, as far right as the frame allows.
  *move = static_cast<int16_t>(VALUE_MAX_X - x);
}

// Keeps the laid-out x unless the text before it reaches too far. A text from 10 that is 32 wide
// ends at 42, and with the gap of 3 the next one starts at 45 if x was less.
extern "C" int16_t cdp_pg_eis_text_after(uint32_t style, int16_t before_x, const char* before, int16_t x) {
  if (!before || !*before) return x;
  const int32_t end = cdp_pg_eis_text_right(style, before_x, before) + TEXT_GAP;
  return end > x ? static_cast<int16_t>(end) : x;
}

namespace {
// The blank between two words on a line: the blank kept between two texts and a space of the font.
int32_t word_gap(uint32_t style) {
  const int32_t space = GFX_text_width(cdp_fld_get_font(style)->font2, " ", 0);
  return TEXT_GAP + (space > 0 ? space : 0);
}
}  // namespace

// Like cdp_pg_eis_text_after, but with a space's width on top. With a space of 5 pixels, a text
// ending at 42 puts the next word at 50 or later.
extern "C" int16_t cdp_pg_eis_word_after(uint32_t style, int16_t before_x, const char* before, int16_t x) {
  if (!before || !*before) return x;
  const int32_t end = cdp_pg_eis_text_right(style, before_x, before) + word_gap(style);
  return end > x ? static_cast<int16_t>(end) : x;
}

// Takes the larger of two positions, one from the unit's advance width and one from its measured
// ink. An empty unit leaves the label at LBL_X.
extern "C" int16_t cdp_pg_eis_twin_fuel_lbl_x(const char* vol_unit) {
  const int16_t x = cdp_pg_eis_word_after(STYLE_LEFT, UNIT_X, vol_unit, LBL_X);
  cdp_ctx* ctx = cdp_main_ctx();
  if (!ctx || !vol_unit || !*vol_unit) return x;
  // The unit's glyphs as drawn reach past its advance, and the label's may start a pixel before
  // its place: the label starts a space after the unit's ink. The blank alone left 2 or 3 pixels
  // of ink between "GAL" and "REM", which read as one word, "GALREM".
  int16_t box[4] = {};
  cdp_fld_measure_at(ctx, &D_UNIT, UNIT_X, 0, const_cast<char*>(vol_unit), box);
  // word_gap contains TEXT_GAP, so subtracting it leaves just the space. Ink ending at 44 and a
  // space of 5 give 44 + 2 + 5 = 51.
  const int32_t after_ink = box[2] + 2 + word_gap(STYLE_LEFT) - TEXT_GAP;
  return after_ink > x ? static_cast<int16_t>(after_ink) : x;
}

// Compares the texts in use with the current ones and overwrites both if either differs, so true
// is returned once per change and the caller must then rebuild its lists. Both buffers must hold
// cap bytes; a cap of 0 reports no change.
extern "C" bool cdp_pg_eis_unit_texts_changed(char* vol, char* dist, uint32_t cap) {
  char v[UNIT_TEXT_BYTES] = {}, s[UNIT_TEXT_BYTES] = {};
  cdp_pg_eis_da42_unit_texts(v, s, sizeof v);
  const uint32_t n = cap < sizeof v ? cap : uint32_t{sizeof v};
  if (!n || (!strncmp(vol, v, n) && !strncmp(dist, s, n))) return false;
  snprintf(vol, n, "%s", v);
  snprintf(dist, n, "%s", s);
  return true;
}

extern "C" void cdp_pg_eis_da42_fuel_calc(float* used, float* rem, int32_t* endurance, float* range) {
  float flow = INVALID;
  if (!iop_eis_get_ttl_fflow(&flow)) flow = INVALID;
  cdp_pg_eis_fuel_calc_flow(flow, used, rem, endurance, range);
}

// Expects four valid pointers and writes all of them on every path. With 1800 remaining and a flow
// of 0.5 per second, the endurance is 3600 s, and at a ground speed of 60 the range is 216000
// metres.
extern "C" void cdp_pg_eis_fuel_calc_flow(float flow, float* used, float* rem, int32_t* endurance, float* range) {
  const bool flow_ok = cdp_eis_val_ok(flow);
  *used = iop_eis_get_fuel_used_fwd();
  *rem = fuel_get_rmng();
  // When more has been used than was on board, the used figure is held at the starting amount and
  // the rest becomes zero: 50 on board and 52 used shows 50 used. An invalid figure skips this
  // case.
  const float start = fuel_get_on_board();
  if (cdp_eis_val_ok(start) && cdp_eis_val_ok(*used) && start < *used) {
    *used = start;
    *rem = 0;
    *endurance = 0;
    *range = 0;
  } else if (flow_ok && flow > 0 && cdp_eis_val_ok(*rem) && *rem < flow * ENDUR_MAX_S) {
    *endurance = static_cast<int32_t>(*rem / flow);
    // Without a ground speed only the range is lost; the endurance stands.
    float gs = INVALID;
    *range = pvt_intf_get_gs(&gs) && cdp_eis_val_ok(gs) ? static_cast<float>(*endurance) * gs : INVALID;
  } else {
    *endurance = INT_MAX;
    *range = INVALID;
  }
}

extern "C" void cdp_pg_eis_da42_unit_texts(char* vol, char* dist, uint32_t cap) {
  snprintf(vol, cap, "%s", cdp_cnvt_get_unit_text(KIND_FUEL, nullptr));
  snprintf(dist, cap, "%s", cdp_cnvt_get_unit_text(KIND_DIST, nullptr));
}

extern "C" da42_data* cdp_pg_eis_da42_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_eis_da42_page(cdp_ctx* ctx, bool placed, uint8_t index) {
  // Opening is handled before the block is looked up, as there is none yet; any other message
  // without a block is ignored. placed and index matter only for opening.
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p, placed, index);
    return;
  }
  da42_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      // The order matters: the alert judges the new readings, the test values must overwrite them,
      // and drawing comes last.
      read_gauges(d);
      fuel_calc(d);
      rpm_alert(d);
      if (SYS_get_mode() == SYS_MODE_CNFG && d->test) test_pattern(d);
      draw(ctx, d, true);
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      draw(ctx, d, false);
      break;
    case CDP_EIS_OP_VIEW: {
      const uint8_t view = ctx->msg->data[0];
      if (view >= CDP_EIS_VIEWS) {
        UTL_rpt_err(SRC, __LINE__, 0, "engine page view out of range");
        break;
      }
      // The choice is stored for the next opening. The queued draw message repaints the
      // background, which the old view's gauges still cover.
      d->view = view;
      usr_set_put_2022(view);
      cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
      break;
    }
    // Only the flag changes here. The pattern appears at the next draw or update, and only in
    // configuration mode.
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

extern "C" void cdp_pg_eis_da42_hndlr(cdp_ctx* ctx) { cdp_pg_eis_da42_page(ctx, false, 0); }
