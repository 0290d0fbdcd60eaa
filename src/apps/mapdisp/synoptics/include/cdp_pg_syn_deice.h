// The DEICE synoptic page of airframe 31: wing and stabiliser boots, the bleed-air supply through
// the flow-control, pressure-regulating shutoff and engine anti-ice valves, and the engine inlet
// lips, drawn from a drawing-record list beside the SYNOPTIC MAP popup.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_SYN_DEICE_CONDS = 36,
  CDP_SYN_DEICE_SYMBOLS = 16,
  CDP_SYN_DEICE_DEBOUNCE_MS = 5000,
};

extern "C" {
uint8_t cdp_pg_syn_deice_cond_cb(cdp_ctx* ctx, uint16_t row);
// The open page's condition results (null when none is open).
const uint8_t* cdp_pg_syn_deice_results(const cdp_page_inst* page);
void cdp_pg_syn_deice_hndlr(cdp_ctx* ctx);
}
