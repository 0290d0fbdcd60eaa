// The SR2x engine page family in the engine strip: every op goes to the family's handler, except
// the softkey that opens the initial usable fuel popup, a page this application does not have.
#include "cdp_pg_engn_sr2x_page.h"
#include "engdisp_p.h"

extern "C" void cdp_eis_afrm3_evnt(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  if (ctx->msg->op == EIS_OP_SKEY && ctx->msg->data[0] == EIS_SKEY_USBL_FUEL) return;
  cdp_pg_engn_afrm3_hndlr(ctx);
}
