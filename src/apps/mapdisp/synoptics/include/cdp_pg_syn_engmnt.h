// The ENGINE MAINTENANCE page of airframe 31: both engines' dispatch status and exceedance logs
// (peak, seconds beyond the limit, zone letter), with the CLEAR E1 and CLEAR E2 softkeys that
// clear an engine's exceedance record, drawn from a drawing-record list beside the SYNOPTIC MAP
// popup.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_SYN_ENGMNT_CONDS = 38,
  CDP_SYN_ENGMNT_SYMBOLS = 6,
  CDP_SYN_ENGMNT_TEXTS = 24,
  CDP_SYN_ENGMNT_TEXT_SIZE = 10,
  CDP_SYN_ENGMNT_DEBOUNCE_MS = 500,
  CDP_SYN_ENGMNT_CLEAR_MS = 3000,
};

// Softkey rows of the page's own rows.
enum : uint8_t { CDP_SYN_ENGMNT_ROW_CLEAR_E1 = 50, CDP_SYN_ENGMNT_ROW_CLEAR_E2 = 51, CDP_SYN_ENGMNT_ROW_BACK = 52 };

extern "C" {
uint8_t cdp_pg_syn_engmnt_cond_cb(cdp_ctx* ctx, uint16_t row);
// The open page's condition results and readout text n (null when none is open).
const uint8_t* cdp_pg_syn_engmnt_results(const cdp_page_inst* page);
const char* cdp_pg_syn_engmnt_text(const cdp_page_inst* page, uint32_t n);
void cdp_pg_syn_engmnt_hndlr(cdp_ctx* ctx);
}
