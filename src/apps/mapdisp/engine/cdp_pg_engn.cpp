// The ENGINE page's dispatcher, the airframe engine table and the engine page array: every page
// event goes to the page family of the configured airframe, or to the default page when no
// family exists for it.
#include "cdp_pg_engn.h"

#include "cdp_page_list.h"
#include "cdp_pg_engn_col_page.h"
#include "cdp_pg_engn_da40_page.h"
#include "cdp_pg_engn_exp_page.h"
#include "cdp_pg_engn_mny_page.h"
#include "cdp_pg_engn_pa32_page.h"
#include "cdp_pg_engn_sr2x_page.h"
#include "iop_arfrm_cnfg.h"

extern "C" const mfd_engn_row cdp_engn_arfrm_tbl[CDP_ENGN_ARFRM_ROWS] = {
    {1, cdp_pg_engn_afrm1_hndlr},  {20, cdp_pg_engn_afrm1_hndlr}, {8, cdp_pg_engn_afrm8_hndlr},
    {9, cdp_pg_engn_afrm8_hndlr},  {10, cdp_pg_engn_afrm8_hndlr}, {11, cdp_pg_engn_afrm8_hndlr},
    {23, cdp_pg_engn_afrm23_hndlr}, {24, cdp_pg_engn_afrm23_hndlr}, {27, cdp_pg_engn_afrm27_hndlr},
    {15, cdp_pg_engn_afrm15_hndlr}, {16, cdp_pg_engn_afrm15_hndlr}, {25, cdp_pg_engn_afrm15_hndlr},
    {37, cdp_pg_engn_afrm3_hndlr}, {3, cdp_pg_engn_afrm3_hndlr},  {35, cdp_pg_engn_afrm3_hndlr},
    {36, cdp_pg_engn_afrm3_hndlr},
};
extern "C" const uint32_t cdp_engn_arfrm_row_cnt = CDP_ENGN_ARFRM_ROWS;

cdp_page_hndlr cdp_engn_page_tbl[CDP_ENGN_SLOTS] = {};

namespace {

uint32_t slot_of(uint32_t arfrm) { return arfrm < CDP_ENGN_ARFRM_UNKNOWN ? arfrm : CDP_ENGN_ARFRM_UNKNOWN; }

}  // namespace

extern "C" void cdp_engn_page_tbl_fill(void) {
  for (cdp_page_hndlr& h : cdp_engn_page_tbl) h = cdp_pg_engn_invld_hndlr;
  for (uint32_t i = 0; i < cdp_engn_arfrm_row_cnt && i < CDP_ENGN_ARFRM_ROWS; ++i) {
    const mfd_engn_row& r = cdp_engn_arfrm_tbl[i];
    if (r.arfrm < CDP_ENGN_SLOTS && r.handler) cdp_engn_page_tbl[r.arfrm] = r.handler;
  }
}

extern "C" cdp_page_hndlr cdp_engn_page_get(uint8_t arfrm) {
  cdp_page_hndlr h = cdp_engn_page_tbl[slot_of(arfrm)];
  return h ? h : cdp_pg_engn_invld_hndlr;   // an array not filled yet shows the default page
}

extern "C" uint8_t cdp_engn_arfrm(void) {
  if (!iop_arfrm_cnfg) return CDP_ENGN_ARFRM_UNKNOWN;
  return static_cast<uint8_t>(slot_of(iop_arfrm_cnfg[0]));
}

extern "C" void cdp_pg_engn_hndlr(cdp_ctx* ctx) {
  const uint8_t arfrm = cdp_engn_arfrm();
  cdp_page_list_set_crnt_page(cdp_pg_engn_hndlr);
  cdp_engn_page_get(arfrm)(ctx);
}
