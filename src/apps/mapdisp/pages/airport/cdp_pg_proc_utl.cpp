// Helpers shared by the approach, arrival and departure pages (and the page lookup of the
// nearest airports page).
#include "cdp_pg_proc_utl.h"

#include <cstring>

#include "adb_wpt.h"
#include "cdp_fld.h"
#include "cdp_page_list.h"

namespace {

constexpr uint32_t NO_WPT = 0x3FFFF;
constexpr uint16_t KEY_INNER = 56;   // the small FMS knob
constexpr uint32_t KEY_MSG_SIZE = 20;

}  // namespace

extern "C" bool cdp_proc_is_apt(uint32_t wpt) { return wpt != NO_WPT && adb_wpt_get_cls(wpt) == ADB_CLS_APT; }

extern "C" void cdp_proc_post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE); }

extern "C" void cdp_proc_queue_crsr_move(cdp_ctx* ctx, bool front) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_KEY;
  m.data[0] = 1;
  const uint16_t k = KEY_INNER;
  memcpy(m.data + 2, &k, sizeof k);
  if (front)
    cdp_main_send_msg_first(ctx, &m, KEY_MSG_SIZE);
  else
    cdp_main_send_msg(ctx, &m, KEY_MSG_SIZE);
}

extern "C" void cdp_proc_open_flds(cdp_ctx* ctx) {
  if (!ctx || !ctx->cur || !ctx->msg || !ctx->cur->fld_desc) return;
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
}

extern "C" cdp_page_hndlr cdp_page_hndlr_by_title(const char* title) {
  if (!title || !cdp_app_page_hndlrs) return nullptr;
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (strcmp(cdp_page_list_rows[i].title, title) == 0) return cdp_app_page_hndlrs[i];
  return nullptr;
}
