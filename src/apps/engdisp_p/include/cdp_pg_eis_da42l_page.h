// The Diamond DA42L engine strip: two spark-ignition engines with manifold pressure, each
// cylinder's exhaust-gas and cylinder-head temperatures, lean assist per engine and the carbon
// monoxide gauge where its detector is connected; its page data opens to the page's tests.
#pragma once
#include <cstdint>

#include "cdp_eis_page.h"
#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_cyl.h"
#include "utl.h"

enum da42l_gauge : uint32_t {
  DA42L_G_RPM, DA42L_G_MAN,
  DA42L_G0_FF, DA42L_G0_CHT, DA42L_G0_OT, DA42L_G0_OP, DA42L_G0_BUS, DA42L_G0_ALT, DA42L_G0_FQ,
  DA42L_G1_FF, DA42L_G1_EGT, DA42L_G1_DELTA, DA42L_G1_CHT,
  DA42L_G2_OT, DA42L_G2_OP, DA42L_G2_BUS, DA42L_G2_ALT, DA42L_G2_CO, DA42L_G2_FQ, DA42L_G2_FF, DA42L_G2_DEICE,
  DA42L_G_CNT
};

enum : uint32_t { DA42L_MARK = 0xDA421, DA42L_CYLS = 6 };

struct da42l_data {
  uint32_t mark;   // DA42L_MARK: the data of this page
  cdp_utl_gauge_rec g[DA42L_G_CNT];
  uint8_t view, test;
  uint8_t co_shown, deice_shown;
  cdp_eis_lean lean;   // engines, cylinders, shown cylinders, first peaked and peaked counts
  float egt[CDP_EIS_ENGS][DA42L_CYLS], cht[CDP_EIS_ENGS][DA42L_CYLS], peak[CDP_EIS_ENGS][DA42L_CYLS];
  uint8_t egt_ok[CDP_EIS_ENGS][DA42L_CYLS], cht_ok[CDP_EIS_ENGS][DA42L_CYLS], peaked[CDP_EIS_ENGS][DA42L_CYLS];
  uint8_t sel_egt[CDP_EIS_ENGS][DA42L_CYLS], sel_cht[CDP_EIS_ENGS][DA42L_CYLS];
  float egt_vals[CDP_EIS_ENGS][DA42L_CYLS], cht_vals[CDP_EIS_ENGS][DA42L_CYLS];
  uint8_t hot_cht[CDP_EIS_ENGS];
  float delta[CDP_EIS_ENGS];
  cdp_utl_gauge_cyl_rec egt_col[CDP_EIS_ENGS], cht_col[CDP_EIS_ENGS];
  float rem, used, range, hrs;
  int32_t endurance;
  char vol_unit[8], dist_unit[8];
  uint16_t delta_txt;
  utl_iir_fltr_type ff_f[2], amps_f[2];
  cdp_eis_list bg_all, bg[CDP_EIS_VIEWS], big, view_list[CDP_EIS_VIEWS];
};

extern "C" {
void cdp_pg_eis_da42l_page(cdp_ctx* ctx, bool placed, uint8_t index);
da42l_data* cdp_pg_eis_da42l_data(const cdp_page_inst* page);
// The carbon-monoxide limits by discrete 188: 1 puts the upper safe end below any reading, 0
// restores it from the configured record; unreadable (ok false) restores both the lower caution
// end and the upper safe end.
void cdp_pg_eis_da42l_co_limits(cdp_utl_gauge_rec* g, const cdp_utl_gauge_rec* cnfg, bool ok, uint8_t dscrt);
}
