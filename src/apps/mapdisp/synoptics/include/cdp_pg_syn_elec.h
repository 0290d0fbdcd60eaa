// The ELECTRICAL synoptic page of airframe 31: generators, ground power unit, batteries, the
// seven buses and their connections coloured by state, with voltage, current and battery
// temperature readouts, drawn from a drawing-record list beside the SYNOPTIC MAP popup.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_SYN_ELEC_CONDS = 66,
  CDP_SYN_ELEC_SYMBOLS = 27,
  CDP_SYN_ELEC_TEXTS = 11,
  CDP_SYN_ELEC_TEXT_SIZE = 20,
};

// Hysteresis states of the page (0 off, 1 on).
enum : uint32_t { CDP_SYN_ELEC_HYST_CENTRAL, CDP_SYN_ELEC_HYST_GPU, CDP_SYN_ELEC_HYST_BATT1, CDP_SYN_ELEC_HYST_BATT2 };

extern "C" {
uint8_t cdp_pg_syn_elec_cond_cb(cdp_ctx* ctx, uint16_t row);
// The open page's condition results and readout text n (null when none is open).
const uint8_t* cdp_pg_syn_elec_results(const cdp_page_inst* page);
const char* cdp_pg_syn_elec_text(const cdp_page_inst* page, uint32_t n);
// A readout text: the value in the format, "----" when it cannot be read or does not fit.
void cdp_pg_syn_elec_fmt(char* out, uint32_t size, const char* format, bool valid, float value);
void cdp_pg_syn_elec_hndlr(cdp_ctx* ctx);
}
