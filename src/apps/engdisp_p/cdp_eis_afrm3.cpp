// The SR2x engine page family in the engine strip: every op goes to the family's handler, except
// the softkey that opens the initial usable fuel popup, a page this application does not have,
// and a view select of a view the family has not (another task's bad message, logged).
#include "cdp_pg_engn_sr2x_page.h"
#include "engdisp_p.h"
#include "utl_rpt.h"

namespace {
const char SRC[] = "cdp_eis_afrm3.cpp";
enum : uint8_t { VIEWS = 3 };
}  // namespace

extern "C" void cdp_eis_afrm3_evnt(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  if (ctx->msg->op == EIS_OP_SKEY && ctx->msg->data[0] == EIS_SKEY_USBL_FUEL) return;
  if (ctx->msg->op == CDP_OP_ENGN_PAGE && ctx->msg->data[0] >= VIEWS) {
    UTL_rpt_err(SRC, __LINE__, 0, "engine page view out of range");
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  cdp_pg_engn_afrm3_hndlr(ctx);
}
