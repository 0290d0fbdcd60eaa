// The Cessna engine strips' family: what each member page changes (dials, cylinders, turbine inlet
// temperature, limits by altitude, layout) and the page data they share, open to the pages' tests.
#pragma once
#include <cstdint>

#include "cdp_eis_page.h"
#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_cyl.h"
#include "utl.h"

enum : uint32_t { CES_CYLS = 6, CES_WATCH_MAX = 12, CES_NO_Y = 0x7FFF };

// The gauges and readouts, each one value record.
enum cessna_gauge : uint32_t {
  CES_G_RPM,
  CES_G_FF,
  CES_G_OP,
  CES_G_OT,
  CES_G_EGT_HOT,
  CES_G_VAC,
  CES_G_FQ,
  CES_G_BUS,
  CES_G_BATT_M,
  CES_G_BATT_S,
  CES_G_BATT_SEL,
  CES_G_EGT_BOX,
  CES_G_CHT_BOX,
  CES_G_MAP,
  CES_G_CHT_HOT,
  CES_G_TIT,
  CES_G_CNT
};

// A member of the family. Positions are y within the 151 x 686 page; CES_NO_Y: not on the page.
struct cessna_member {
  uint8_t cyls;
  uint8_t max_eng;
  uint8_t turbo;          // turbine inlet temperature, lean assist on it, the scale marks
  uint8_t egt_from_safe;  // exhaust-gas column from min_safe, no caution or warning band
  uint8_t exceed_req;     // byte 8 of the exceedance request
  uint8_t map_alt;        // the manifold-pressure limit follows altitude (T182T)
  uint8_t rpm_alt;        // the engine-speed limit follows altitude (172S)
  uint32_t map_flags, rpm_flags, ff_flags, ff_box_flags, fq1_flags;
  uint8_t ff_ticks, egt_ticks, fq_ticks, tit_box_ticks;
  int16_t map_y, rpm_y;
  // The main view.
  int16_t v0_ff, v0_op, v0_ot, v0_cht, v0_egt, v0_tit, v0_vac, v0_fq, v0_hrs, v0_bus, v0_batt;
  // The lean view.
  int16_t v1_ff, v1_egt_col, v1_egt_box, v1_tit_bar, v1_tit_box, v1_delta, v1_cht_col, v1_cht_box, v1_fq;
  // The system view.
  int16_t v2_op, v2_ot, v2_hrs, v2_vac, v2_ff, v2_used, v2_rem, v2_fq;
  // Backgrounds: the fuel scales (the 172's has no "30"), the engine hours' labels, the headings.
  uint8_t scale_30;
  int16_t bg0_scale, bg0_hrs, bg1_scale, bg2_hrs, bg2_heading, bg2_used, bg2_rem, bg2_scale, bg_elec;
  // The fuel-flow marks of the main view (l/s; 0 none): a white line and a green mark.
  float ff_line, ff_mark;
  // The test pattern's fuel remaining: set, the two wing tanks' usable capacities; clear, twice
  // the fuel quantity gauge's min_safe.
  uint8_t test_fuel_cpty;
};

struct cessna_data {
  const cessna_member* m;
  cdp_utl_gauge_rec g[CES_G_CNT];
  cdp_eis_lean lean;
  uint8_t test;
  uint8_t batt_sel;   // the battery the wide box shows: 0 M, 1 S
  uint8_t in_zone[CES_WATCH_MAX];
  float tit_peak;
  uint8_t tit_peaked;
  uint8_t refused;
  // The cylinders: readings, validity, peaks and the column graphs' records.
  float egt[CES_CYLS], cht[CES_CYLS], egt_col[CES_CYLS], cht_col[CES_CYLS], peak[CES_CYLS];
  uint8_t egt_ok[CES_CYLS], cht_ok[CES_CYLS], peaked[CES_CYLS], peak_ok[CES_CYLS], sel_egt[CES_CYLS], sel_cht[CES_CYLS];
  uint8_t hot_egt, hot_cht;
  cdp_utl_gauge_cyl_rec egt_rec, cht_rec;
  float egt_vals[CES_CYLS], cht_vals[CES_CYLS];
  float hrs, used, rem, delta;
  uint16_t delta_txt;
  utl_iir_fltr_type ff_f, batt_m_f, batt_s_f;
  cdp_eis_list bg_all, bg[CDP_EIS_VIEWS], all, view[CDP_EIS_VIEWS];
};

extern "C" {
// The handler of a member's page.
void cdp_pg_eis_cessna_hndlr(cdp_ctx* ctx, const cessna_member* m);
// The page's data; null for a page of another handler that has none.
cessna_data* cdp_pg_eis_cessna_data(const cdp_page_inst* page);
// The 172S's engine-speed limit (rpm) at a pressure altitude (m): 2500 below 4700 ft or without an
// altitude, 2600 from 5300 to 9700 ft, 2700 above 10300 ft, the limit unchanged in the bands between.
float cdp_pg_eis_c172s_rpm_limit(float limit, bool alt_ok, float alt);
// The T182T's manifold-pressure limit (Pa) at a pressure altitude (m): 28.0 inHg below 14700 ft,
// 27.0 inHg above 15300 ft or without an altitude, unchanged between.
float cdp_pg_eis_t182t_map_limit(float limit, bool alt_ok, float alt);
}
