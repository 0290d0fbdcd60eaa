// The Cirrus SR20/SR22 engine page (airframes 3, 35, 36 and 37): open and close in both forms,
// the engine values read and derived each update (percent power, the SR22T's target fuel flow,
// the hottest cylinder, lean assist, the fuel figures and the air data), the preview of the
// configured ranges, the static background of each form and view, the gauge lists, the FADEC
// annunciations and the DCLTR, ASSIST and FUEL softkeys.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvt.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_gauge_engn.h"
#include "cdp_page_list.h"
#include "cdp_cnvs_utl.h"
#include "cdp_pg_engn_sr2x_page.h"
#include "cdp_skey.h"
#include "fuel_plan.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "usr_prof.h"
#include "mth.h"
#include "utl_val_rdr.h"

namespace {

// Marks a value that is missing. It is recognised by exact equality, so test for it before doing
// arithmetic: INVALID * 1.8 is still finite and no longer equal, and would pass as a real reading.
constexpr float INVALID = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u, GREY = 0xFF545454u, CYAN = 0xFF00FFFFu;
constexpr float HYST_PCT = 40;
constexpr uint8_t NO_FIELD = 255, NOT_SELECTABLE = 2, NO_CYL = 255;
constexpr uint8_t TEMP_KIND = 14, MODE_PREVIEW = 2;
constexpr float TKS_GAL_PER_L = 0.26417205f, PSI_PER_PA = 0.0001450377f;
constexpr float PEAK_FLOOR = -500;
constexpr uint16_t PKT_MAT = 1089;       // I/O process C: engine 1 induction air temperature
// Set just above INVALID, so a packet carrying INVALID passes this limit and is then kept as
// INVALID by checked().
constexpr float MAX_READING = 1e25f;

// Analog inputs of the engine/airframe units.
enum : uint32_t {
  IN_ALT_AMPS_1 = 1, IN_ALT_AMPS_2 = 2, IN_BATT_AMPS_1 = 3, IN_BATT_VOLTS_1 = 4, IN_BATT_VOLTS_2 = 5,
  IN_CHT_1 = 8, IN_EGT_1 = 14, IN_MAP = 24, IN_OP = 28, IN_OT = 29, IN_TACH = 30, IN_TIT_1 = 31, IN_TIT_2 = 56,
  IN_DEICE_QNTY_1 = 109, IN_OXY_TANK_PRESS = 167, IN_EMER_BUS_VOLTS = 205,
};

struct input_row {
  uint32_t item, input;
};
// Pairs of item index and analog input number. Items with no row here stay INVALID in a live
// update unless upd_data or its helpers fill them.
constexpr input_row INPUTS[] = {
    {0, IN_MAP},       {1, IN_TACH},      {4, IN_OT},        {5, IN_OP},        {6, IN_CHT_1},     {7, IN_CHT_1 + 1},
    {8, IN_CHT_1 + 2}, {9, IN_CHT_1 + 3}, {10, IN_CHT_1 + 4}, {11, IN_CHT_1 + 5}, {12, IN_EGT_1}, {13, IN_EGT_1 + 1},
    {14, IN_EGT_1 + 2}, {15, IN_EGT_1 + 3}, {16, IN_EGT_1 + 4}, {17, IN_EGT_1 + 5}, {18, IN_TIT_1}, {19, IN_TIT_2},
    {22, IN_ALT_AMPS_1}, {23, IN_ALT_AMPS_2}, {24, IN_BATT_AMPS_1}, {25, IN_EMER_BUS_VOLTS}, {26, IN_BATT_VOLTS_1},
    {27, IN_BATT_VOLTS_2}, {33, IN_DEICE_QNTY_1}, {34, IN_OXY_TANK_PRESS},
};
static_assert(sizeof INPUTS / sizeof INPUTS[0] == 26);

// The gauge record whose range middle each item shows in the preview.
constexpr uint8_t PREVIEW_REC[CDP_SR2X_ITEMS] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6, 8, 8, 8, 8, 8, 8, 7, 7,
                                                 7, 9, 10, 10, 11, 18, 12, 12, 17, 13, 19, 14, 14, 15, 16, 14, 14, 14, 14};

// The softkeys of the full page beyond the engine style's own rows.
const cdp_skey_row OWN_SKEYS[3] = {
    {1089, 0, CDP_SKEY_KIND_SEL, 0, 4, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},     // DCLTR
    {2114, 0, CDP_SKEY_KIND_SEL, 0, 6, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},     // ASSIST
    {1772, 0, CDP_SKEY_KIND_PLAIN, 0, 10, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // FUEL
};

// The annunciation lines' places: full page, strip.
struct line_place {
  float x, y;
};
// Anchor points for the annunciations. draw_line and draw_annun share these tables and alignments,
// so a line that changes from plain to coloured stays in the same place.
constexpr line_place FULL_LINES[CDP_SR2X_ANNUN_LINES] = {{535, 551}, {535, 586}, {535, 621}, {585, 656}};
constexpr line_place STRIP_LINES[CDP_SR2X_ANNUN_LINES] = {{75, 613}, {75, 635}, {75, 657}, {118, 679}};

// The page data that its drawing reads (all but the memory of the last drawing).
constexpr size_t DRAWN_BYTES = offsetof(cdp_sr2x_data, drawn);

cdp_sr2x_data* data_of(const cdp_page_inst* p) { return p ? static_cast<cdp_sr2x_data*>(p->data) : nullptr; }

bool valid(float v) { return std::isfinite(v) && v != INVALID; }

// ---- the engine values ----

void round_item(cdp_engn_item& it) {
  // A lost reading blanks the shown value at once, which also discards the history that the
  // hysteresis would use.
  if (!valid(it.raw)) {
    it.shown = INVALID;
  } else if (!valid(it.shown) || !(it.step > 0)) {
    // With no earlier shown value to hold on to, this rounds to the nearest step: raw 23.4 with
    // step 5 gives floor(4.68 + 0.5) * 5 = 25. A step of zero or less shows the raw value
    // unrounded.
    it.shown = it.step > 0 ? std::floor(it.raw / it.step + 0.5f) * it.step : it.raw;
  } else {
    // The previous shown value is passed in, so a reading hovering between two steps need not make
    // the digits flicker.
    it.shown = utl_round_hyst(it.raw, it.shown, HYST_PCT, it.step);
  }
}

// Writes raw and shown together because upd_data returns straight after this call, without
// reaching round_item.
void preview(cdp_sr2x_data* d) {
  for (uint32_t i = 0; i < CDP_SR2X_ITEMS; ++i) d->items[i].raw = d->items[i].shown = cdp_engn_gauge_mid(PREVIEW_REC[i]);
}

// A reading kept only where valid.
float checked(float v) { return valid(v) ? v : INVALID; }
// A getter's value, read through its pointer only once the getter has written it.
float got(bool ok, const float* v) { return ok ? checked(*v) : INVALID; }

// Needs the manifold pressure and RPM items already read in this update, and uses their raw
// values. Any input that fails goes in as INVALID; got() ignores v on failure, so a value left
// there by the previous getter cannot leak into the next field.
float pct_power(cdp_sr2x_data* d) {
  cdp_sr2x_pwr_in in{};
  float v = 0;
  in.ff = got(iop_eis_get_eng1_fflow(&v), &v);
  in.map = d->items[CDP_SR2X_I_MAP].raw;
  in.rpm = d->items[CDP_SR2X_I_RPM].raw;
  // The turbocharged model takes the induction air temperature, which the engine/airframe unit
  // sends as a packet of its own.
  if (d->is_sr22t)
    in.temp = got(iohub_c_pkt_get_part(PKT_MAT, 0, sizeof v, &v) == 1 && std::fabs(v) < MAX_READING, &v);
  else
    in.temp = got(iop_air_get_temp_a(&v), &v);
  in.alt = got(iop_air_get_baro_alt(&v), &v);
  // The target fuel flow comes back through the last argument, so this call has to come before
  // cdp_pg_engn_sr2x_upd_target in an update.
  return cdp_pg_engn_sr2x_pct_pwr(d->arfrm, &in, &d->target);
}

// Converts raw in place, so it may run once per reading: a second call would convert an already
// converted value. INVALID is left alone to keep it recognisable.
void to_display_temp(cdp_engn_item& it) {
  if (!valid(it.raw)) return;
  uint8_t unit = 0;
  it.raw = cdp_cnvt_to_dspl(it.raw, TEMP_KIND, 0, &unit);
}

// Works on raw values already converted for display, and chooses the highlighted bars. The lean
// results are applied first because the cylinder to show comes from them.
void upd_peaks(cdp_sr2x_data* d) {
  cdp_engn_item* it = d->items;
  if (d->lean_on) {
    cdp_gauge_lean_apply(&d->lean, &d->egt);
    const uint8_t c = d->lean.show;
    it[CDP_SR2X_I_PEAK].raw = INVALID;
    if (c < CDP_GAUGE_CYLS && valid(it[CDP_SR2X_I_EGT1 + c].raw) && valid(d->lean.peak[c])) {
      // Degrees relative to the recorded peak, limited to the range -500 to 0. A reading of 1380
      // against a peak of 1400 gives -20; one above its peak gives 0, and one 600 below gives
      // -500.
      const float dp = std::fmin(it[CDP_SR2X_I_EGT1 + c].raw - d->lean.peak[c], 0.0f);
      it[CDP_SR2X_I_PEAK].raw = std::fmax(dp, PEAK_FLOOR);
    }
  } else {
    d->egt.bars.sel = NO_CYL;
  }
  // The maximum search takes a plain array of floats, so the raw values are gathered out of the
  // item records first.
  float raw[CDP_SR2X_ITEMS];
  for (uint32_t i = 0; i < CDP_SR2X_ITEMS; ++i) raw[i] = it[i].raw;
  if (d->is_sr22t) {
    // Searches eight neighbouring items, the six EGTs followed by the two TITs, and k counts from
    // the first EGT. For k = 2 the third cylinder is selected and no TIT bar; for k = 7 no
    // cylinder is selected and the TIT selection is 1.
    const uint8_t k = cdp_gauge_get_max_idx(raw, CDP_SR2X_I_EGT1, 8);
    it[CDP_SR2X_I_HOT].raw = raw[CDP_SR2X_I_EGT1 + k];
    d->s_egt_tit.sel = k < 6 ? k : NO_CYL;
    d->s_tit.bars.sel = k < 6 ? NO_CYL : static_cast<uint8_t>(k - 6);
  } else {
    d->s_egt.bars.sel = cdp_gauge_get_max_idx(raw, CDP_SR2X_I_EGT1, 6);
  }
  d->s_cht.bars.sel = cdp_gauge_get_max_idx(raw, CDP_SR2X_I_CHT1, 6);
  // Comes last, once the selections for this update are set.
  cdp_pg_engn_sr2x_strip_lbls(d);
}

void upd_fuel_and_air(cdp_sr2x_data* d) {
  cdp_engn_item* it = d->items;
  it[CDP_SR2X_I_DEST].raw = cdp_pg_engn_sr2x_dest_fuel(fuel_calc_at_dest());
  it[CDP_SR2X_I_USED].raw = iop_eis_get_fuel_used();
  it[CDP_SR2X_I_REM].raw = iop_eis_get_fuel_rmng();
  it[CDP_SR2X_I_RANGE].raw = cdp_pg_engn_sr2x_range(fuel_calc_range());
  float gs = 0;
  const bool gs_ok = pvt_intf_get_gs(&gs);
  // Uses the fuel flow item, so upd_data must have stored the flow before calling this function.
  it[CDP_SR2X_I_ECON].raw = cdp_pg_engn_sr2x_econ(gs_ok, gs, it[CDP_SR2X_I_FF].raw);
  const int32_t e = fuel_calc_endurance();
  // A negative endurance means there is none and becomes all ones, which keeps it distinct from a
  // true zero.
  d->endurance = e >= 0 ? static_cast<uint32_t>(e) : 0xFFFFFFFFu;
  float v = 0;
  it[CDP_SR2X_I_DA].raw = got(iop_air_get_prs_alt(&v), &v);
  const float oat = got(iop_air_get_temp_a(&v), &v);
  // One outside temperature feeds two neighbouring items, and copy_readouts passes them to
  // temps[0] and temps[1], whose styles can present the same reading in different units.
  it[CDP_SR2X_I_OAT].raw = it[CDP_SR2X_I_OAT + 1].raw = oat;
  d->temps[0].valid = d->temps[1].valid = valid(oat);
  const float isa = got(iop_air_get_isa_dev(&v), &v);
  it[CDP_SR2X_I_ISA].raw = isa;
  d->temps[2].valid = valid(isa);
  d->eng_hours = fuel_get_cnfg_rate();
}

}  // namespace

// Moves the target mark on the strip's bar and the target label on the dial. A negative mark_slot
// means the bar has no mark to move, while the dial is still updated.
extern "C" void cdp_pg_engn_sr2x_upd_target(cdp_sr2x_data* d) {
  if (!d) return;
  cdp_gauge_lin& bar = d->s_bar[0];
  cdp_gauge_dial& dial = d->dial[3].dial;
  if (d->is_sr22t && valid(d->target)) {
    if (d->mark_slot >= 0) {
      const cdp_gauge_mark_item m = {d->target, -0.8f, {}};
      cdp_gauge_lin_set_mark(&m, static_cast<uint32_t>(d->mark_slot), &bar);
      // The offset, colour and width are applied after cdp_gauge_lin_set_mark has placed the mark;
      // the shift of 3 is relative to that fresh position, so it does not build up from one update
      // to the next.
      cdp_gauge_mark& k = bar.marks[d->mark_slot];
      k.x1 += 3, k.x2 += 3;
      k.clr = CYAN;
      k.width = 4;
    }
    cdp_gauge_dial_set_lbl(0, 4, &d->target, &dial);
    dial.ndls[0].ndl.fill = CYAN;
    dial.ndls[0].ndl.len = 10;
    return;
  }
  // Reached on the other models and also when an SR22T loses its target. The slot number is kept,
  // so the next valid target can use the same mark again.
  if (d->mark_slot >= 0) bar.marks[d->mark_slot].clr = 0;
  cdp_gauge_dial_set_lbl(0, 0, nullptr, &dial);
}

namespace {

// Order matters here: read the inputs, derive power, convert units, find peaks and hottest
// cylinders, compute fuel and air data, round, then place the target. Each stage uses raw values
// left by earlier ones.
void upd_data(cdp_sr2x_data* d) {
  // Both the system mode and the page's own flag are needed; either one alone leaves the live
  // readings on show.
  if (SYS_get_mode() == MODE_PREVIEW && d->preview) {
    preview(d);
    return;
  }
  cdp_engn_item* it = d->items;
  // Clearing first means an input that is skipped or fails below shows as missing instead of
  // keeping the last update's number.
  for (uint32_t i = 0; i < CDP_SR2X_ITEMS; ++i) it[i].raw = INVALID;
  for (const input_row& r : INPUTS) {
    // The TKS and oxygen inputs are read only where the installation has them.
    if ((r.input == IN_DEICE_QNTY_1 && !d->tks_cnfgd) || (r.input == IN_OXY_TANK_PRESS && !d->oxy_cnfgd)) continue;
    it[r.item].raw = iop_zok_get_anlg_in_or_inv(r.input);
  }
  float ff = 0;
  if (iop_eis_get_eng1_fflow(&ff) && valid(ff)) it[CDP_SR2X_I_FF].raw = ff;
  it[CDP_SR2X_I_PCT].raw = pct_power(d);
  // The validity test guards the scaling, since a scaled INVALID would look like a real quantity.
  // As an example, 20 litres becomes about 5.28 gallons.
  if (valid(it[CDP_SR2X_I_TKS].raw)) it[CDP_SR2X_I_TKS].raw *= TKS_GAL_PER_L;
  // Pascals to psi: 12,000,000 becomes about 1740.
  if (valid(it[CDP_SR2X_I_OXY].raw)) it[CDP_SR2X_I_OXY].raw *= PSI_PER_PA;
  to_display_temp(it[CDP_SR2X_I_TIT1]);
  to_display_temp(it[CDP_SR2X_I_TIT1 + 1]);
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) to_display_temp(it[CDP_SR2X_I_EGT1 + c]);
  upd_peaks(d);
  upd_fuel_and_air(d);
  // Rounding waits until the raw values are final, because the derived figures above are computed
  // from unrounded readings.
  for (cdp_engn_item& i : d->items) round_item(i);
  cdp_pg_engn_sr2x_upd_target(d);
}

// Run after upd_data, in preview as well. The three fuel readouts take raw values, while the
// temperatures take the rounded ones.
void copy_readouts(cdp_sr2x_data* d) {
  for (uint32_t i = 0; i < 3; ++i) {
    const float r = d->items[CDP_SR2X_I_USED + i].raw;
    d->raw_src[i] = {0, r, r};
  }
  for (uint32_t i = 0; i < 3; ++i) d->temps[i].value = d->items[CDP_SR2X_I_OAT + i].shown;
}

// ---- drawing ----

const cdp_engn_fill BLACK_BG = {BLACK};
const cdp_cnvs_cmd BG_CMDS[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &BLACK_BG}};

void background(cdp_ctx* ctx) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_cnvs_cmd_list bg = {BG_CMDS, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

void text_at(float x, float y, const char* t, float h, uint32_t font, float fx, float fy) {
  const gdi_text_plc plc = {x, y, font, h, 0, WHITE, fx, fy, 0};
  gdi_draw_text_pxl(&plc, t);
}

// White text on a black box the width of the text.
void boxed_text(float x, float y, const char* t, float h, uint32_t font, float fx, float fy, uint32_t box = BLACK,
                uint32_t fg = WHITE) {
  const gdi_text_plc plc = {x, y, font, h, box, fg, fx, fy, 0};
  gdi_text_lay lay{};
  gdi_draw_text_in_box_pxl(&plc, t, &lay);
}

// Spans x 5 to 146, just inside the strip's vertical divider at x 151.
void hline(float y, uint32_t c = WHITE) { gdi_draw_line(5, y, 146, y, 1, c); }

void full_static(cdp_sr2x_data* d) {
  gdi_draw_titled_frame("Engine Temperatures", 20, 226, 657, 270);
  gdi_draw_titled_frame("Electrical", 692, 226, 320, 172);
  gdi_draw_titled_frame("Fuel Calculation", 692, 413, 320, 172);
  gdi_draw_titled_frame("Air Data", 692, 600, 320, 76);
  if (d->ft_shown) text_at(d->ft_x, 632, "FT", 15, 4, 0, 1);
  text_at(880, 666, "(", 15, 4, 0, 1);
  text_at(d->close_x, 666, ")", 15, 4, 0, 1);
  text_at(728, 254, "Current (A)", 15, 4, 0, 1);
  text_at(728 + 155, 254, "Bus Volts (V)", 15, 4, 0, 1);
  // The same flags decide whether upd_data reads these inputs. The two frames and the SR22F's
  // FADEC frame have separate columns, starting at x 20, 207 and 394, so leaving one out does not
  // disturb the others.
  if (d->tks_cnfgd) gdi_draw_titled_frame("TKS", 20, 516, 157, 155);
  if (d->oxy_cnfgd) gdi_draw_titled_frame("Oxygen", 207, 516, 157, 155);
}

// Draws plain lines only. Lines with another code are left to draw_annun, which runs after the
// gauges and picks their colours, so no line is drawn by both.
void draw_line(const cdp_sr2x_annun& l, const line_place& at, bool full) {
  if (!l.text[0] || l.code != CDP_SR2X_ANNUN_NORMAL) return;
  text_at(at.x, at.y, l.text, full ? 15 : 12, full ? 4 : 2, 0.5f, 1.0f);
}

// The FADEC lines, brought up to date first on an update.
void upd_fadec(cdp_sr2x_data* d, bool updt) {
  // Skipped on a flash, so the remembered test state moves forward with updates and not with the
  // flash rate.
  if (updt) cdp_pg_engn_sr2x_upd_fadec(d->lines, &d->fadec_test_prev, d->items[CDP_SR2X_I_RPM].raw);
  const line_place* at = d->full_page ? FULL_LINES : STRIP_LINES;
  for (uint32_t i = 0; i < CDP_SR2X_ANNUN_LINES; ++i) draw_line(d->lines[i], at[i], d->full_page);
}

void strip_static(cdp_sr2x_data* d, bool updt) {
  gdi_draw_line(151, 0, 151, 686, 1, GREY);
  hline(166);
  if (d->page_mode == cdp_ENGN_PG_MODE_FUEL) {
    // The rules go down before the headings, whose black boxes then break the line behind the
    // text.
    for (float y : {363.0f, 584.0f, 411.0f, 478.0f}) hline(y);
    boxed_text(75.5f, 166, "Fuel Calc", 15, 4, 0.5f, 0.5f);
    boxed_text(75.5f, 363, "Electrical", 15, 4, 0.5f, 0.5f);
    boxed_text(75.5f, 584, "Misc", 15, 4, 0.5f, 0.5f);
    return;
  }
  // In fuel mode the function has already returned, so the FADEC block belongs to the SR22F's
  // engine view alone.
  if (!d->is_sr22f) return;
  hline(588);
  boxed_text(75.5f, 588, "FADEC", 12, 2, 0.5f, 0.5f);
  boxed_text(5, 673, TXT_get_string(1006), 12, 2, 0.0f, 0.5f);
  upd_fadec(d, updt);
}

void draw_annun(cdp_sr2x_data* d) {
  if (!d->is_sr22f || d->page_mode == cdp_ENGN_PG_MODE_FUEL) return;
  const line_place* at = d->full_page ? FULL_LINES : STRIP_LINES;
  for (uint32_t i = 0; i < CDP_SR2X_ANNUN_LINES; ++i) {
    const cdp_sr2x_annun& l = d->lines[i];
    uint32_t box = 0, fg = 0;
    // The colours depend on the flash phase, which is why a flash event has to redraw the page. A
    // false result leaves the line out of this drawing.
    if (!l.text[0] || !cdp_pg_engn_sr2x_annun_colours(l.code, cdp_flash_phase(), &box, &fg)) continue;
    boxed_text(at[i].x, at[i].y, l.text, d->full_page ? 15 : 12, d->full_page ? 4 : 2, 0.5f, 1.0f, box, fg);
  }
}

// An update brings the FADEC lines up to date; a flash draws them as they are.
void draw(cdp_ctx* ctx, cdp_sr2x_data* d, bool updt) {
  // The fill must come first, since it covers the whole previous picture; the static parts and
  // then the gauges go on top.
  background(ctx);
  if (d->full_page) {
    full_static(d);
    if (d->is_sr22f) {
      gdi_draw_titled_frame("FADEC", 394, 516, 282, 155);
      upd_fadec(d, updt);
    }
  } else {
    strip_static(d, updt);
  }
  if (d->full_page) {
    cdp_pg_engn_sr2x_run_list(ctx, d, &d->full);
  } else if (d->page_mode == cdp_ENGN_PG_MODE_FUEL) {
    cdp_pg_engn_sr2x_run_list(ctx, d, &d->sys);
  } else {
    cdp_pg_engn_sr2x_run_list(ctx, d, &d->strip);
    // The SR22T gets combined EGT and TIT bars and the SR22 plain EGT bars. The SR22F gets
    // neither, and its strip carries the FADEC block from strip_static instead.
    if (d->is_sr22t) cdp_pg_engn_sr2x_run_list(ctx, d, &d->strip_egt_tit);
    else if (!d->is_sr22f) cdp_pg_engn_sr2x_run_list(ctx, d, &d->strip_egt);
  }
}

void run_text(const cdp_sr2x_text& t) {
  const char* s = TXT_get_string(t.txt_id);
  if (t.boxed) boxed_text(t.x, t.y, s, t.height, t.font, 0, 1);
  else text_at(t.x, t.y, s, t.height, t.font, t.txt_id == 3010 ? 0.5f : 0.0f, 1);
}

void run_temp(cdp_ctx* ctx, const cdp_sr2x_temp& t) {
  cdp_gauge_rdout_rec r{};
  r.x = t.x + t.w / 2, r.y = t.y + t.h / 2, r.fx = 0.5f, r.fy = 0.5f, r.size = 15, r.txt_clr = WHITE;
  // Style 1 shows Fahrenheit: 15 becomes 59.
  const float v = t.style == 1 ? t.value * 1.8f + 32.0f : t.value;
  // The limit is tested on the converted value, and is written so that a NaN also leads to the
  // fail box.
  if (!t.valid || !valid(t.value) || !(std::fabs(v) < 1000)) {
    cdp_gauge_draw_fail_box(&r);
    return;
  }
  char s[16];
  // The literals are split because a hex escape takes in every hex digit that follows it: F and C
  // are hex digits, so "\x91F" would be read as one oversized character.
  snprintf(s, sizeof s, t.sign ? "%+.0f%s" : "%.0f%s", static_cast<double>(v), t.style == 1 ? "\x91" "F" : "\x91" "C");
  text_at(r.x, r.y, s, 15, 4, 0.5f, 0.5f);
  (void)ctx;
}

// ---- events ----

void set_row_state(cdp_page_inst* p, uint8_t row, uint8_t state) {
  if (!p->skey_rows || row >= p->skey_row_cnt) return;
  static_cast<cdp_skey_row*>(const_cast<void*>(p->skey_rows))[row].state = state;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cdp_sr2x_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cdp_sr2x_data), 0));
  // Without page data nothing further is set up, and the handler ignores later events for the page
  // because data_of returns null.
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->arfrm = cdp_engn_arfrm();
  // One handler serves both forms; the task that opens the page decides which one it is.
  d->full_page = ctx->task_id == CDP_ENGN_MFD_TASK;
  d->is_sr22f = d->arfrm == CDP_SR2X_SR22F;
  d->is_sr22t = d->arfrm == CDP_SR2X_SR22T;
  d->tks_cnfgd = iop_zok_cnfg_is_cnfgd(IN_DEICE_QNTY_1);
  d->oxy_cnfgd = iop_zok_cnfg_is_cnfgd(IN_OXY_TANK_PRESS);
  uint8_t ftr = 0;
  sys_usr_ftr_get(CDP_SR2X_FTR_INIT_PAGE, &ftr);
  d->init_page_3 = ftr == 3;
  if (d->full_page) {
    SYS_set_engn_pg_full(1);
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_ENGN_FULL_W, CDP_ENGN_FULL_H, CDP_WND_CMP);
    cdp_skey_init_page(ctx, OWN_SKEYS, 3, CDP_ENGN_SKEY_LVL, 1);
    if (d->is_sr22f) set_row_state(p, CDP_SR2X_ROW_ASSIST, NOT_SELECTABLE);
    if (!d->init_page_3) set_row_state(p, CDP_SR2X_ROW_FUEL, NOT_SELECTABLE);
    ctx->app_flag = 0;   // the title flag is clear while the full page is shown
  } else {
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_ENGN_STRIP_W, CDP_ENGN_STRIP_H, CDP_WND_CMP);
    // The strip also raises the full-page flag when the initial page setting is 3, but close()
    // does not lower it for the strip.
    if (d->init_page_3) SYS_set_engn_pg_full(1);
  }
  for (cdp_sr2x_annun& l : d->lines) cdp_pg_engn_sr2x_annun_set(&l, "", CDP_SR2X_ANNUN_NORMAL);
  // Zeroed memory would count as a valid target of 0 and as mark slot 0, so both get explicit
  // "none" values before the layout runs.
  d->target = INVALID;
  d->mark_slot = -1;
  cdp_eis_lean_assist_updt(&d->lean, 1);
  d->lean.cyls = CDP_GAUGE_CYLS;
  // The lean record points straight at the items' raw fields, so it sees new readings without a
  // copy. The page data must therefore stay at the same address while the page is open.
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) d->lean.temp[c] = &d->items[CDP_SR2X_I_EGT1 + c].raw;
  d->lean.fflow = &d->items[CDP_SR2X_I_FF].raw;
  cdp_pg_engn_sr2x_lay_all(ctx, d);
  // Restores the view last stored by set_mode.
  d->page_mode = usr_set_get_2022();
  p->fld_sel = NO_FIELD;
  cdp_main_set_page_tick(ctx, p, CDP_SR2X_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void close(cdp_ctx* ctx, cdp_sr2x_data* d) {
  // When the FUEL softkey caused the close, the full-page flag and the title flag stay as they are
  // for the page that follows.
  if (!d->full_page || d->leaving_for_fuel) return;
  SYS_set_engn_pg_full(0);
  ctx->app_flag = 1;
}

void lean_reset(cdp_sr2x_data* d) {
  for (auto& pk : d->egt.bars.peak) pk = nullptr;
  cdp_eis_lean_assist_updt(&d->lean, 1);
}

// Both directions start with a reset, so switching on begins without old peaks and switching off
// leaves none on the bars.
void lean_toggle(cdp_sr2x_data* d) {
  lean_reset(d);
  if (!d->lean_on) {
    d->lean_on = 1;
    // run_list tests the bit of value 2, so 3 makes the peak readout appear and 0 hides it.
    d->flags[CDP_SR2X_F_PEAK] = 3;
    return;
  }
  d->lean_on = 0;
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) {
    cdp_gauge_txt& t = d->egt.bars.nums[c];
    // Puts the cylinder numbers back under the bars: c = 0 gives "1", c = 5 gives "6".
    const char n[2] = {static_cast<char>('1' + c), 0};
    cdp_gauge_copy_text(t.text, sizeof t.text, n);
    t.size = 9;
  }
  d->flags[CDP_SR2X_F_PEAK] = 0;
}

void skey(cdp_ctx* ctx, cdp_sr2x_data* d) {
  const uint8_t row = ctx->msg->data[0];
  if (row == CDP_SR2X_ROW_DCLTR) {
    const uint8_t on = cdp_skey_is_sel(ctx, CDP_SR2X_ROW_DCLTR) == 1 ? 1 : 0;
    d->egt.hide_lbls = d->cht.hide_lbls = on;
    d->tit.hide_markers = on;
  } else if (row == CDP_SR2X_ROW_ASSIST) {
    lean_toggle(d);
  } else if (row == CDP_SR2X_ROW_FUEL) {
    // Set before the page change because close() reads it while this page is being left.
    d->leaving_for_fuel = 1;
    if (cdp_app_page_hndlrs) cdp_main_goto_page(ctx, 1, cdp_app_page_hndlrs[CDP_SR2X_USBL_FUEL_ROW], 0);
  } else {
    // An unknown row returns without marking the event handled, leaving it to other handlers.
    return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void set_mode(cdp_ctx* ctx, cdp_sr2x_data* d) {
  const uint8_t mode = ctx->msg->data[0];
  d->lean_on = 0;
  d->flags[CDP_SR2X_F_PEAK] = 0;
  d->page_mode = mode;
  usr_set_put_2022(mode);
  // A draw is requested instead of an update because the handler forgets the remembered picture on
  // a draw, so the new view is painted even if the readings have not changed.
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Gauge kinds are passed the current message and deal with it themselves. Text, temperature and
// value entries have no event function, so they are drawn here, and only for messages that call
// for drawing.
void run_entry(cdp_ctx* ctx, cdp_sr2x_data* d, const cdp_sr2x_entry& e) {
  const uint32_t desc = e.kind, pos = 0;
  const cdp_msg* m = ctx->msg;
  switch (e.kind) {
    case CDP_SR2X_K_INSET: cdp_fld_dial_gauge_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_SR2X_K_DIAL: cdp_fld_dial_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_SR2X_K_BOX: cdp_fld_box_gauge_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_SR2X_K_TIME: cdp_fld_time_box_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_SR2X_K_LIN: cdp_fld_lin_gauge_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_SR2X_K_SCALE: cdp_fld_scale_gauge_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_SR2X_K_MULTI: cdp_fld_cyl_bars_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_SR2X_K_BAR: cdp_fld_bar_gauge_evnt(ctx, &desc, &pos, e.gauge, m); break;
    default: break;
  }
  if (!cdp_gauge_draws_on(m, false)) return;
  if (e.kind == CDP_SR2X_K_TEXT) run_text(*static_cast<const cdp_sr2x_text*>(e.gauge));
  if (e.kind == CDP_SR2X_K_TEMP) run_temp(ctx, *static_cast<const cdp_sr2x_temp*>(e.gauge));
  if (e.kind == CDP_SR2X_K_VALUE) {
    const auto* v = static_cast<const cdp_sr2x_value*>(e.gauge);
    cdp_gauge_draw_rdout(ctx, &v->rdout, v->kind, v->bare ? cdp_gauge_no_unit : v->unit, 1);
  }
  (void)d;
}

}  // namespace

extern "C" void cdp_pg_engn_sr2x_run_list(cdp_ctx* ctx, cdp_sr2x_data* d, const cdp_sr2x_list* list) {
  if (!ctx || !d || !list) return;
  // Stops at the array's capacity even if the stored count is larger. An entry whose flag index is
  // out of range is skipped, not drawn by default.
  for (uint32_t i = 0; i < list->n && i < CDP_SR2X_LIST_MAX; ++i) {
    const cdp_sr2x_entry& e = list->e[i];
    if (e.flag < CDP_SR2X_FLAGS && (d->flags[e.flag] & 2)) run_entry(ctx, d, e);
  }
}

extern "C" cdp_sr2x_data* cdp_pg_engn_sr2x_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_engn_afrm3_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Handled before the data lookup because the page data does not exist until open() has allocated
  // it.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cdp_sr2x_data* d = data_of(ctx->cur);
  if (!d) return;
  // Anything but an update paints the page whatever its data: the picture may have changed.
  if (op != CDP_OP_UPDATE && op != CDP_ENGN_OP_FLASH_ON && op != CDP_ENGN_OP_FLASH_OFF) cdp_pg_engn_drawn_forget(&d->drawn);
  switch (op) {
    case CDP_OP_CLOSE: close(ctx, d); break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      // The data is refreshed before the comparison below, and copy_readouts must have run too,
      // since the comparison covers the page fields stored ahead of the drawing memory.
      upd_data(d);
      copy_readouts(d);
      // An update of the data the last update drew leaves the page's picture as it is: nothing
      // is drawn or copied. Only updates are remembered: a redraw paints its own picture.
      if (op == CDP_OP_UPDATE && cdp_pg_engn_drawn_same(&d->drawn, d, DRAWN_BYTES, ctx)) {
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        break;
      }
      {
        // Sampled before drawing so that cdp_pg_engn_drawn_keep can compare it with the counter
        // afterwards and tell whether this picture used the flash phase.
        const uint32_t phase_uses = cdp_gauge_phase_uses;
        draw(ctx, d, true);
        draw_annun(d);
        if (op == CDP_OP_UPDATE) cdp_pg_engn_drawn_keep(&d->drawn, d, DRAWN_BYTES, ctx, phase_uses);
      }
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_ENGN_OP_FLASH_ON:
    case CDP_ENGN_OP_FLASH_OFF: {
      // A picture that does not use the phase, drawn by an update of the same data, stays.
      if (cdp_pg_engn_drawn_same(&d->drawn, d, DRAWN_BYTES, ctx)) {
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        break;
      }
      // The picture painted next belongs to a flash phase, so the next update must not take it for
      // its own.
      cdp_pg_engn_drawn_forget(&d->drawn);
      // Must be a named object: it lasts until the end of this block and so covers both drawing
      // calls, where a temporary would be gone after its own statement.
      const cdp_engn_as_update as_update(ctx);
      draw(ctx, d, false);
      draw_annun(d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    }
    // Changes the flag alone; the values switch over when the next update or draw runs upd_data.
    case CDP_ENGN_OP_PRVW_ON: d->preview = 1; break;
    case CDP_ENGN_OP_PRVW_OFF: d->preview = 0; break;
    case CDP_ENGN_OP_PAGE_MODE: set_mode(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    default: break;
  }
}
