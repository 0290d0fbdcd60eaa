// The power-up page application's hooks into the display framework: the one-time start-up of the
// task (client regions, process status, the aviation database and the client libraries), the
// start that opens the power-up page as the only page, and the key hook after each message.
#include <cstring>

#include "adb_hdr.h"
#include "cdp_fld_list.h"
#include "cdp_fld_utl.h"
#include "cdp_main.h"
#include "ckl_intf.h"
#include "gfx.h"
#include "intf_libs.h"
#include "iohub_pkt_intf.h"
#include "pwrupdisp.h"
#include "tsk_usr.h"

namespace {

enum : uint16_t { OP_CRSR_NOTICE = 0x8039 };
enum : uint32_t { CRSR_NOTICE_LEN = 12, CRSR_NOTICE_FLD = 9, KEY_CODE_MAX = 0x3FFF };

uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }
int8_t key_steps(const cdp_msg* m) { return static_cast<int8_t>(m->data[0]); }

}  // namespace

extern "C" {

void utl_empty_hook(void) {}

// The outer FMS knob steps the cursor over the selectable fields of the page.
void pwrp_key_hook(cdp_ctx* ctx) {
  const cdp_msg* m = ctx->msg;
  cdp_page_inst* p = ctx->cur;
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = CDP_DSPCH_DFLT_DONE;
  if (!m || m->op != CDP_OP_KEY || !p) return;
  const uint16_t code = key_code(m);
  if (code > KEY_CODE_MAX) {
    ctx->redraw = 1;
    return;
  }
  if (code != PWRP_KEY_FMS_OUTER || p->fld_sel == CDP_FLD_NONE) return;
  if (cdp_fld_list_step_sel(ctx, p->fld_sel, key_steps(m)) == 2 && !p->no_focus) {
    cdp_msg n;
    memset(&n, 0, sizeof n);
    n.op = OP_CRSR_NOTICE;
    n.page = cdp_main_page_ref(p);
    n.data[CRSR_NOTICE_FLD - 8] = p->fld_sel;
    cdp_main_send_msg_first(ctx, &n, CRSR_NOTICE_LEN);
  }
}

// ---- the framework's application hooks ----

// Once per process start, after the file system's dynamic linker.
void cdp_app_init_list(void) {
  // The mappings that a previous run of this process held went with it.
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  pwrp_imgs_forget(cdp_pg_pwrp_imgs());
  pwrp_rand15_seed(1);
  cdp_main_mark_time();
  cdp_fld_type_init();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  adb_init_hdr_cache();
  intf_libs_init();
  cdp_main_start_app();
}

// Every start: the checklist file and the page list.
void cdp_app_reset(cdp_ctx* ctx) {
  ckl_load(ctx);
  cdp_page_list_init_app(ctx);
  cdp_main_clr_parked_page();
}

void cdp_app_start(cdp_ctx* ctx) { cdp_main_goto_page(ctx, -1, cdp_pg_pwrp_hndlr, 0); }
bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return false; }
void cdp_app_pre_msg(cdp_ctx*) {}
void cdp_app_post_msg(cdp_ctx* ctx) { pwrp_key_hook(ctx); }
void cdp_app_dflt_msg(cdp_ctx*) {}
void cdp_app_focus(cdp_ctx*, cdp_page_inst*) {}
void cdp_app_draw(cdp_ctx*, uint32_t) {}
void cdp_app_start_init(void) {}
// The once-a-second hook is the empty hook: the application has no user timers.
void cdp_usr_tmr_updt_fwd(cdp_ctx*) { utl_empty_hook(); }
void cdp_usr_tmr_init_fwd(void) {}

}  // extern "C"
