// The AIRFRAME CONFIGURATION page and its six airframe variants, chosen by the airframe id.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t { CFG_ARFRM_SLOTS = 39 };

extern "C" {
void cdp_pg_cnfg_arfrm(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_a(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_b(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_c(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_d(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_e(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_f(cdp_ctx* ctx);
// Fills the 39 airframe slots (at the start report).
void cdp_cnfg_arfrm_tbl_fill(void);
// The variant of an airframe id (ids above 38 take slot 38).
cdp_page_hndlr cdp_cnfg_arfrm_variant(uint32_t airframe);
// The title page of a page-table row.
void cfg_title_page(cdp_ctx* ctx, uint32_t row);
}
