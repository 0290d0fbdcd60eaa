// The FUEL page of airframe 29: both wing tanks filled by their quantity, the fuel selector with
// its mode and the tank it feeds from, the boost pump, the fuel-pressure dial and the quantity,
// flow, used, remaining and gross-weight readouts, beside the SYNOPTIC MAP popup.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_SYN2_FUEL_CONDS = 12,
  CDP_SYN2_FUEL_SYMBOLS = 18,
  CDP_SYN2_FUEL_WAIT_MS = 3000,
};

// The fuel selector's state: feeding from both tanks, the left, the right, waiting to choose,
// or unknown.
struct cdp_syn2_fuel_sel {
  int32_t both, left, right, waiting, unavailable;
};

extern "C" {
extern cdp_syn2_fuel_sel cdp_syn2_fuel_sel_state;
// One step of the selector logic from the two select inputs (9.9e24 invalid), the selector
// discrete (readable, set), the low-tank hysteresis bytes and the waiting deadline.
void cdp_pg_syn2_fuel_sel_logic(float left, float right, bool d206_ok, bool d206, uint8_t low[2], uint32_t* deadline,
                                uint32_t now);
const uint8_t* cdp_pg_syn2_fuel_results(const cdp_page_inst* page);
void cdp_pg_syn2_fuel_hndlr(cdp_ctx* ctx);
}
