// The AIRFRAME CONFIGURATION page: one of six airframe sub-pages by the configured airframe id
// (the first byte of the airframe configuration cache, clamped to 38): the common sub-page or a
// gauge-limit variant.
#include "cdp_fld.h"
#include "cfgdisp.h"
#include "cfgdisp_arfrm.h"
#include "cfgdisp_shell.h"
#include "iop_arfrm_cnfg.h"

namespace {

enum : uint32_t { ARFRM_MAX = 38 };

cdp_page_hndlr g_slots[CFG_ARFRM_SLOTS];

struct slot_row {
  uint8_t id;
  cdp_page_hndlr variant;
};

const slot_row SLOT_ROWS[] = {
    {0, cdp_pg_cnfg_arfrm_lim_a_hndlr}, {6, cdp_pg_cnfg_arfrm_lim_a_hndlr}, {13, cdp_pg_cnfg_arfrm_lim_a_hndlr},
    {14, cdp_pg_cnfg_arfrm_lim_a_hndlr}, {1, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {3, cdp_pg_cnfg_arfrm_gnrc_hndlr},
    {8, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {9, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {10, cdp_pg_cnfg_arfrm_gnrc_hndlr},
    {11, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {12, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {15, cdp_pg_cnfg_arfrm_gnrc_hndlr},
    {16, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {18, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {19, cdp_pg_cnfg_arfrm_gnrc_hndlr},
    {20, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {22, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {23, cdp_pg_cnfg_arfrm_gnrc_hndlr},
    {24, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {25, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {26, cdp_pg_cnfg_arfrm_gnrc_hndlr},
    {28, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {29, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {31, cdp_pg_cnfg_arfrm_gnrc_hndlr},
    {32, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {33, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {34, cdp_pg_cnfg_arfrm_gnrc_hndlr},
    {35, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {36, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {37, cdp_pg_cnfg_arfrm_gnrc_hndlr},
    {2, cdp_pg_cnfg_arfrm_lim_a2_hndlr}, {7, cdp_pg_cnfg_arfrm_lim_a2_hndlr}, {4, cdp_pg_cnfg_arfrm_lim_c_hndlr},
    {17, cdp_pg_cnfg_arfrm_lim_d_hndlr}, {21, cdp_pg_cnfg_arfrm_lim_b_hndlr},
};
static_assert(sizeof SLOT_ROWS / sizeof SLOT_ROWS[0] == 35);

}  // namespace

extern "C" {

void cdp_cnfg_arfrm_tbl_fill(void) {
  for (cdp_page_hndlr& s : g_slots) s = cdp_pg_cnfg_arfrm_lim_b_hndlr;
  for (const slot_row& r : SLOT_ROWS) g_slots[r.id] = r.variant;
}

cdp_page_hndlr cdp_cnfg_arfrm_variant(uint32_t airframe) {
  const uint32_t id = airframe > ARFRM_MAX ? ARFRM_MAX : airframe;
  return g_slots[id] ? g_slots[id] : cdp_pg_cnfg_arfrm_lim_b_hndlr;
}

// In the air the cursor is removed on every message, and only knob turns of the keys reach the
// variant: nothing can be entered or cleared.
void cdp_pg_cnfg_arfrm(cdp_ctx* ctx) {
  const cdp_page_hndlr variant = cdp_cnfg_arfrm_variant(iop_arfrm_cnfg ? uint32_t(iop_arfrm_cnfg[0]) : uint32_t(ARFRM_MAX));
  if (cdp_cnfg_is_in_air_lockout() && ctx->msg) {
    if (ctx->cur) ctx->cur->fld_sel = CDP_FLD_NONE;
    if (ctx->msg->op == CDP_OP_KEY) {
      const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
      if (k != CDP_KEY_FMS_VAL && k != CDP_KEY_FMS_CRSR) {
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        return;
      }
    }
  }
  variant(ctx);
}

}  // extern "C"
