// The Diamond DA42 engine strip: both diesel engines' pointers on every gauge, the load and
// propeller-speed gauges over the engine, electrical and fuel views, the fuel calculation of the
// page and the propeller speed's time-limit alert per pointer; its page data opens to the tests.
// The layout pieces that the DA42 and DA42L pages share: their gauge rows, background, scale
// labels, headings and fuel calculation fields.
#pragma once
#include <cstdint>

#include "cdp_eis_page.h"
#include "cdp_utl_gauge.h"
#include "utl.h"

// The gauges, each one two-engine value record.
enum da42_gauge : uint32_t {
  DA42_G_RPM, DA42_G_LOAD, DA42_G_RUDD,
  DA42_G0_FQ, DA42_G0_FF, DA42_G0_OT, DA42_G0_OP, DA42_G0_CT, DA42_G0_FT,
  DA42_G1_OT, DA42_G1_OP, DA42_G1_BUS, DA42_G1_ALT, DA42_G1_CT, DA42_G1_GBOX, DA42_G1_DEICE,
  DA42_G2_FQ, DA42_G2_FF, DA42_G2_FT,
  DA42_G_CNT
};

enum : uint8_t { DA42_ALERT_NONE = 1, DA42_ALERT_ON = 3 };

struct da42_data {
  uint32_t mark;   // DA42_MARK: the data of this page
  cdp_utl_gauge_rec g[DA42_G_CNT];
  uint8_t view, test;
  uint8_t rudd_shown, deice_shown;
  uint32_t rpm_stamp[CDP_GAUGE_VALS];
  float rem, used, range, hrs;
  int32_t endurance;   // s, INT32_MAX unknown
  char vol_unit[8], dist_unit[8];
  utl_iir_fltr_type ff_f[2], amps_f[2];
  cdp_eis_list bg_all, bg[CDP_EIS_VIEWS], big, view_list[CDP_EIS_VIEWS];
};

enum : uint32_t { DA42_MARK = 0xDA42 };

// ---- the twin Diamond pages' layout ----

// A gauge of a twin Diamond page: its descriptor, list (-1 the big gauges), position, source, the
// analog inputs of engines 1 and 2 (0: none) and its limits record.
struct cdp_eis_twin_row {
  cdp_utl_gauge_desc desc;
  int8_t list;
  int16_t x, y;
  uint8_t src;
  uint16_t in1, in2;
  uint32_t tag;
};
// A gauge descriptor {type, style, width, height}; the format word's low byte is the readout
// format, its high byte the gauge kind.
constexpr cdp_utl_gauge_desc cdp_eis_twin_desc(uint32_t type, uint32_t style, int16_t w, int16_t h, uint16_t fmt) {
  return {type, style, w, h, static_cast<uint8_t>(fmt & 0xFF), static_cast<uint8_t>(fmt >> 8), 0};
}
// The text styles of the background labels: the fuel quantity scale, left-aligned and centred.
enum : uint32_t { CDP_EIS_TWIN_SCALE = 0x858F, CDP_EIS_TWIN_LEFT = 0x098F, CDP_EIS_TWIN_CTR = 0x898F };

// The rows of the fuel calculation's fields: remaining, used, endurance and range.
struct cdp_eis_twin_fuel_rows {
  int16_t rem, used, endur, range;
};
// What the fuel calculation's fields show: the unit texts and the page's values.
struct cdp_eis_twin_fuel_vals {
  char* vol_unit;
  char* dist_unit;
  float* rem;
  float* used;
  int32_t* endurance;
  float* range;
};

extern "C" {
// The background of every view: the dark fill and the strip's white frame.
void cdp_pg_eis_twin_bg(cdp_eis_list* l);
// The fuel quantity scale's labels "0" to "25" at the height y.
void cdp_pg_eis_twin_fq_scale(cdp_eis_list* l, int16_t y);
// A heading bar across the strip at the height y.
void cdp_pg_eis_twin_heading(cdp_eis_list* l, int16_t y);
// The fuel calculation's fields at their rows: the volume unit and value of the remaining and
// used fuel, the endurance, and the range with its distance unit.
void cdp_pg_eis_twin_fuel_flds(cdp_eis_list* l, const cdp_eis_twin_fuel_rows* rows, const cdp_eis_twin_fuel_vals* v);
// Where a left-aligned text that follows another on its line starts: at its laid-out x, or right
// of it as far as the text before (at before_x, in the style's font) needs to end 3 pixels before it.
int16_t cdp_pg_eis_text_after(uint32_t style, int16_t before_x, const char* before, int16_t x);
// The same with a word's blank after the text before: that blank and a space of its font, where
// the two texts read as words of one title ("GAL" "REM").
int16_t cdp_pg_eis_word_after(uint32_t style, int16_t before_x, const char* before, int16_t x);
// The right end of a left-aligned text at x in the style's font.
int32_t cdp_pg_eis_text_right(uint32_t style, int16_t x, const char* text);
// How far a value field (its descriptor and state) at (x, y) must move right for its box to start
// 3 pixels after text_right; 0 when it does, and never so far that its right edge passes 148.
int16_t cdp_pg_eis_value_move(const void* desc, void* state, int16_t x, int16_t y, int32_t text_right);
// The fuel calculation rows' label x after the volume unit text (the Part's 42 the least).
int16_t cdp_pg_eis_twin_fuel_lbl_x(const char* vol_unit);
// The range's number field fitted after the text before it on its line: its descriptor `range` at
// the largest font from its own down to the scale labels' (9) at which its widest form (the
// invalid dashes, a range of 9999 NM) right-aligned at (x, y), moved right no further than the
// strip's frame allows, starts 3 pixels after text_right; its own font where none does. The fitted
// descriptor goes to *out and how far it moves right to *move.
void cdp_pg_eis_range_fit(const struct cdp_fld_num_desc* range, int16_t x, int16_t y, int32_t text_right,
                          struct cdp_fld_num_desc* out, int16_t* move);
// Whether the unit texts changed: the new ones kept in vol and dist (each cap bytes).
bool cdp_pg_eis_unit_texts_changed(char* vol, char* dist, uint32_t cap);

void cdp_pg_eis_da42_page(cdp_ctx* ctx, bool placed, uint8_t index);
da42_data* cdp_pg_eis_da42_data(const cdp_page_inst* page);
// The twin Diamond pages' fuel calculation: fuel used above the fuel on board at start is the
// fuel on board, with nothing remaining, endurance 0 and range 0; else the endurance on the total
// flow (under 100 hours, INT32_MAX otherwise) and the range at the ground speed (9.9e24 unknown).
void cdp_pg_eis_da42_fuel_calc(float* used, float* rem, int32_t* endurance, float* range);
// The same on the given fuel flow (9.9e24 unknown).
void cdp_pg_eis_fuel_calc_flow(float flow, float* used, float* rem, int32_t* endurance, float* range);
// The display unit texts of fuel volume and distance, those of the fuel values and the range
// they stand beside (quantity words 0x1212 and 0x0202).
void cdp_pg_eis_da42_unit_texts(char* vol, char* dist, uint32_t cap);
}
