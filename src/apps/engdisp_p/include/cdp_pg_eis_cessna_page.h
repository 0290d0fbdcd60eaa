// The Cessna 172R and 172S engine strip's page data, for the pages' tests and their benchmark.
#pragma once
#include <cstdint>

#include "cdp_eis_page.h"
#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_cyl.h"
#include "utl.h"

enum : uint32_t { C172_CYLS = 4, C172_WATCH_CNT = 9 };

// The gauges and readouts, each one value record.
enum c172_gauge : uint32_t {
  C172_G_RPM,
  C172_G_FF,
  C172_G_OP,
  C172_G_OT,
  C172_G_EGT_HOT,
  C172_G_VAC,
  C172_G_FQ,
  C172_G_BUS,
  C172_G_BATT_M,
  C172_G_BATT_S,
  C172_G_BATT_SEL,
  C172_G_EGT_BOX,
  C172_G_CHT_BOX,
  C172_G_CNT
};

struct c172_data {
  cdp_utl_gauge_rec g[C172_G_CNT];
  cdp_eis_lean lean;
  uint8_t test;
  uint8_t batt_sel;   // the battery the wide box shows: 0 M, 1 S
  uint8_t in_zone[C172_WATCH_CNT];
  uint8_t refused;
  // The cylinders: readings, validity, peaks and the column graphs' records.
  float egt[C172_CYLS], cht[C172_CYLS], egt_col[C172_CYLS], cht_col[C172_CYLS], peak[C172_CYLS];
  uint8_t egt_ok[C172_CYLS], cht_ok[C172_CYLS], peaked[C172_CYLS], peak_ok[C172_CYLS], sel_egt[C172_CYLS], sel_cht[C172_CYLS];
  uint8_t hot_egt, hot_cht;
  cdp_utl_gauge_cyl_rec egt_rec, cht_rec;
  float egt_vals[C172_CYLS], cht_vals[C172_CYLS];
  float hrs, used, rem, delta;
  uint16_t delta_txt;
  utl_iir_fltr_type ff_f, batt_m_f, batt_s_f;
  cdp_eis_list bg_all, bg[CDP_EIS_VIEWS], all, view[CDP_EIS_VIEWS];
};

extern "C" {
// The page's data; null for a page of another handler that has none.
c172_data* cdp_pg_eis_c172_data(const cdp_page_inst* page);
// The 172S's engine-speed limit (rpm) at a pressure altitude (m): 2500 below 4700 ft or without an
// altitude, 2600 from 5300 to 9700 ft, 2700 above 10300 ft, the limit unchanged in the bands between.
float cdp_pg_eis_c172s_rpm_limit(float limit, bool alt_ok, float alt);
}
