// The Cirrus SR20/SR22 engine page: its page data (the engine value items, the airframe flags,
// the annunciation lines, the lean-assist record and the gauges of every layout), the gauge
// lists of the full page and of the strip's views, and the page handler.
#pragma once
#include <cstdint>

#include "cdp_gauge_box.h"
#include "cdp_gauge_scale.h"
#include "cdp_pg_engn.h"
#include "cdp_pg_engn_sr2x.h"

enum : uint32_t {
  CDP_SR2X_ITEMS = 39,
  CDP_SR2X_DIALS = 6,           // manifold pressure, RPM, % power, fuel flow, oil temperature, oil pressure
  CDP_SR2X_BARS = 6,            // Alt1, Alt2, Batt1, Ess, M1, M2
  CDP_SR2X_FUEL_BOXES = 5,      // Dest, Used, Rem, Range, Econ
  CDP_SR2X_STRIP_BARS = 5,      // fuel flow, oil pressure, oil temperature, battery current, essential bus
  CDP_SR2X_SYS_BOXES = 16,
  CDP_SR2X_LIST_MAX = 40,
  CDP_SR2X_ROW_DCLTR = 50,
  CDP_SR2X_ROW_ASSIST = 51,
  CDP_SR2X_ROW_FUEL = 52,
  CDP_SR2X_TICK_MS = 100,
  CDP_SR2X_FTR_INIT_PAGE = 89,  // feature item: the initial usable fuel page's kind
  CDP_SR2X_USBL_FUEL_ROW = 58,  // the INITIAL USABLE FUEL popup's page table row
};

// The engine value items (their numbers are the page's item numbers).
enum : uint32_t {
  CDP_SR2X_I_MAP = 0, CDP_SR2X_I_RPM = 1, CDP_SR2X_I_PCT = 2, CDP_SR2X_I_FF = 3, CDP_SR2X_I_OT = 4,
  CDP_SR2X_I_OP = 5, CDP_SR2X_I_CHT1 = 6, CDP_SR2X_I_EGT1 = 12, CDP_SR2X_I_TIT1 = 18, CDP_SR2X_I_HOT = 20,
  CDP_SR2X_I_PEAK = 21, CDP_SR2X_I_ALT1 = 22, CDP_SR2X_I_BATT = 24, CDP_SR2X_I_ESS = 25, CDP_SR2X_I_M1 = 26,
  CDP_SR2X_I_DEST = 28, CDP_SR2X_I_USED = 29, CDP_SR2X_I_REM = 30, CDP_SR2X_I_RANGE = 31, CDP_SR2X_I_ECON = 32,
  CDP_SR2X_I_TKS = 33, CDP_SR2X_I_OXY = 34, CDP_SR2X_I_DA = 35, CDP_SR2X_I_OAT = 36, CDP_SR2X_I_ISA = 38,
};

// Kinds of the entries of a gauge list: the field that draws each.
enum : uint8_t {
  CDP_SR2X_K_INSET = 0x6E, CDP_SR2X_K_DIAL = 0x68, CDP_SR2X_K_BOX = 0x6B, CDP_SR2X_K_TIME = 0x70,
  CDP_SR2X_K_LIN = 0x69, CDP_SR2X_K_SCALE = 0x6F, CDP_SR2X_K_MULTI = 0x6A, CDP_SR2X_K_BAR = 0x6D,
  CDP_SR2X_K_TEXT = 0x20, CDP_SR2X_K_VALUE = 0x14, CDP_SR2X_K_TEMP = 0x1E,
};

// A fixed text, a value field and a temperature readout of the page's own.
struct cdp_sr2x_text {
  float x, y;
  uint16_t txt_id;
  float height;
  uint32_t font;
  uint8_t boxed;   // white on a black box
};
struct cdp_sr2x_value {
  cdp_gauge_rdout_rec rdout;
  uint16_t kind;
  char unit[8];
  uint8_t bare;    // the number alone: a static text of the page names its unit
};
struct cdp_sr2x_temp {
  float x, y, w, h;
  uint8_t valid;
  uint8_t style;    // 1 degrees F, 2 degrees C
  uint8_t sign;     // the signed deviation
  float value;      // degrees C
};

// One entry of a gauge list: its kind, the gauge and the index of its flag byte.
struct cdp_sr2x_entry {
  uint8_t kind;
  uint8_t flag;
  void* gauge;
};
struct cdp_sr2x_list {
  cdp_sr2x_entry e[CDP_SR2X_LIST_MAX];
  uint32_t n;
};

// Flag bytes of the gauges whose showing changes (3 shown, 0 hidden); the others stay 3.
enum : uint8_t {
  CDP_SR2X_F_ALWAYS = 0, CDP_SR2X_F_TKS, CDP_SR2X_F_OXY, CDP_SR2X_F_TIT, CDP_SR2X_F_COWL, CDP_SR2X_F_PEAK,
  CDP_SR2X_F_S_TIT, CDP_SR2X_F_S_TKS, CDP_SR2X_F_S_OXY, CDP_SR2X_FLAGS,
};

struct cdp_sr2x_data {
  cdp_engn_item items[CDP_SR2X_ITEMS];
  cdp_gauge_val_src raw_src[3];   // the raw fuel used, fuel remaining and range
  uint32_t endurance;              // seconds, 0xFFFFFFFF unknown
  float eng_hours;
  uint8_t arfrm, full_page, preview, leaving_for_fuel, page_mode, lean_on;
  uint8_t is_sr22f, is_sr22t, tks_cnfgd, oxy_cnfgd, init_page_3;
  uint8_t fadec_test_prev;
  uint8_t flags[CDP_SR2X_FLAGS];
  cdp_sr2x_annun lines[CDP_SR2X_ANNUN_LINES];
  float target;                    // SR22T target fuel flow, L/s, 9.9e24 none
  int32_t mark_slot;               // the strip fuel-flow bar's target mark, -1 none
  cdp_eis_lean_st lean;
  // The full page.
  cdp_gauge_dial_inset dial[CDP_SR2X_DIALS], tks, oxy;
  cdp_gauge_scl cht, egt;
  cdp_gauge_bar tit;
  cdp_gauge_tri peak;
  cdp_gauge_lin bar[CDP_SR2X_BARS];
  cdp_gauge_tri fuel[CDP_SR2X_FUEL_BOXES];
  cdp_gauge_lbl time_rem;
  cdp_sr2x_text texts[6];          // Oil, COWL FLAP, Density Alt, OAT, ISA, Eng Hrs
  cdp_sr2x_value da, hours;
  float ft_x;                      // the static "FT" after the density altitude
  float close_x;                   // the static ")" after the ISA deviation
  uint8_t ft_shown;                // the density altitude is in feet: "FT" names its unit
  cdp_sr2x_temp temps[3];
  // The strip's ENGINE and SYSTEM views and its EGT groups.
  cdp_gauge_dial s_pwr, y_pwr;
  cdp_gauge_tri s_box[3];          // RPM, manifold pressure, Gal Dest
  cdp_gauge_lin s_bar[CDP_SR2X_STRIP_BARS];
  cdp_gauge_scl s_cht, s_egt, s_tit;
  cdp_gauge_multi s_egt_tit;
  cdp_gauge_tri s_hot;
  cdp_gauge_tri y_box[CDP_SR2X_SYS_BOXES];
  cdp_gauge_lbl y_time;
  cdp_sr2x_list full, strip, strip_egt, strip_egt_tit, sys;
  // Last: what the last full draw drew from (the bytes above).
  cdp_engn_drawn drawn;
};

extern "C" {
// The page handler of airframes 3, 35, 36 and 37 (rows 12 to 15 of the airframe engine table).
void cdp_pg_engn_afrm3_hndlr(cdp_ctx* ctx);
// Lays out every gauge and fills the lists of the page data for its airframe and flags.
void cdp_pg_engn_sr2x_lay_all(cdp_ctx* ctx, cdp_sr2x_data* d);
// The strip's column gauges label their hottest cylinder alone: the other labels are unbound.
void cdp_pg_engn_sr2x_strip_lbls(cdp_sr2x_data* d);
// Runs every entry of a list whose flag byte has the bit of value 2 on the current message.
void cdp_pg_engn_sr2x_run_list(cdp_ctx* ctx, cdp_sr2x_data* d, const cdp_sr2x_list* list);
// The SR22T's target fuel flow shown after an update: the strip fuel-flow bar's reserved mark at
// the target, 3 px further, cyan and 4 wide, and the full page's fuel-flow dial label slot 0 at
// it; without a target (or on another airframe) the mark's colour cleared and the label hidden.
void cdp_pg_engn_sr2x_upd_target(cdp_sr2x_data* d);
// The page data of a page instance of this family (null when it has none).
cdp_sr2x_data* cdp_pg_engn_sr2x_data(const cdp_page_inst* page);
}
