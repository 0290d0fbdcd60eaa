// The FUEL synoptic page of airframe 31: both wing tanks with their quantity gauges, the
// crossfeed valve, the DC pump, the feed lines with their pressure state, the shutoff valves and
// pressure switches of both engine feeds, and the TOTAL and USED readouts, beside the SYNOPTIC MAP
// popup.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_SYN_FUEL_CONDS = 30,
  CDP_SYN_FUEL_SYMBOLS = 6,
  CDP_SYN_FUEL_UNIT_LB = 24,
};

// The displayed values of the page.
struct cdp_syn_fuel_vals {
  float total_lb, used, left_lb, right_lb, total_kg, left_kg, right_kg;
};

extern "C" {
uint8_t cdp_pg_syn_fuel_cond_cb(cdp_ctx* ctx, uint16_t row);
// The open page's condition results and values (null when none is open).
const uint8_t* cdp_pg_syn_fuel_results(const cdp_page_inst* page);
const cdp_syn_fuel_vals* cdp_pg_syn_fuel_vals(const cdp_page_inst* page);
void cdp_pg_syn_fuel_hndlr(cdp_ctx* ctx);
}
