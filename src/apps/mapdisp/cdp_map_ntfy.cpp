// The map view's notices to the multi-function display task: each opens the page that shows what
// it asks for on top; a notice for which the display has no page is logged.
#include "cdp_page_list.h"
#include "mapdisp.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_map_ntfy";
constexpr int32_t NO_ROW = -1;

struct ntfy_route {
  uint16_t op;
  int32_t row;   // page-table row of the page that takes it, NO_ROW when none
};

const ntfy_route ROUTES[] = {
    {MFD_OP_MAP_POSN_INFO, MFD_ROW_WPT_INFO},        // information on a cursor position
    {MFD_OP_MAP_WPT_INFO, MFD_ROW_WPT_INFO},         // information on a waypoint id
    {MFD_OP_MAP_FEAT_INFO, MFD_ROW_WPT_INFO},        // information on a named map feature
    {MFD_OP_MAP_WPT_CLS_PAGE, MFD_ROW_WPT_INFO},     // the waypoint's information page
    {MFD_OP_MAP_USR_WPT, MFD_ROW_USR_WPT},           // user waypoint page for a position
    {MFD_OP_MAP_ARSPC, MFD_ROW_ARSPC_INFO},          // airspace information
    {MFD_OP_MAP_SEL_POPUP, MFD_ROW_WPT_SEL},         // selection popup
    {MFD_OP_WPT_SEL, NO_ROW},                        // waypoint selected on the map
    {MFD_OP_MAP_PAGE, NO_ROW},                       // map-related page
    {MFD_OP_MAP_MENU, NO_ROW},                       // review airspaces or create a user waypoint
};

}  // namespace

extern "C" bool cdp_mfd_map_ntfy(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  for (const ntfy_route& r : ROUTES) {
    if (r.op != op) continue;
    cdp_page_hndlr h = r.row == NO_ROW ? nullptr : cdp_mfd_row_hndlr(static_cast<uint32_t>(r.row));
    if (!h) {
      UTL_rpt_err(SRC, __LINE__, 0, "map notice without a page");
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return true;
    }
    // The pages that take these notices show only their title yet: the page is opened (once;
    // the notice is not handed on, so that a page that leaves it does not reopen itself).
    if (!ctx->top || ctx->top->handler != h) cdp_main_goto_page(ctx, 0, h, 0);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return true;
  }
  return false;
}
