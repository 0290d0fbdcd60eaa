// The test-code application's hooks into the display framework: the module initialisation of
// the task (field types, colours, process status, the test-runner's start), every start's page
// list, and the shell's part in every message: softkeys before the page, the softkey bar after
// it, the field cursor and the page steps for the keys the page left, and the focus messages.
#include <cstring>
#include <vector>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_list.h"
#include "cdp_fld_utl.h"
#include "cdp_mem.h"
#include "cdp_pg_test_3d_flds.h"
#include "cdp_pg_test_fil.h"
#include "cdp_skey.h"
#include "cdp_utl_gauge_types.h"
#include "disptest.h"
#include "disptest_intf_startup.h"
#include "mal_pool.h"
#include "fld_stand_ins.h"
#include "gdi_clr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint16_t { KEY_CODE_MAX = 0x3FFF, KEY_FLAG_BITS = 0xC000 };
enum : uint32_t { NTFY_LEN = 12, CLR_CODES = 32, STTNG_RAM = 65 };
enum : uint8_t { CRSR_ON = 0x80, FLD_NTFY = 1 };

uint16_t key_code(const cdp_msg* m) { return utl_get_le16(m->data + (CDP_MSG_KEY_CODE - 8)); }
int8_t key_steps(const cdp_msg* m) { return static_cast<int8_t>(m->data[0]); }

bool is_skey_key(uint16_t k) {
  return (k >= CDP_KEY_SKEY_1 && k <= CDP_KEY_SKEY_12) || (k >= CDP_KEY_SKEY_ACT && k <= CDP_KEY_SKEY_FWD);
}

// The settings of the pages that keep two byte settings, as every start finds them.
const tst_page_sttng_row STTNG_IMAGE[TST_STTNG_CNT] = {
    {"MPM TEST", 0, 18, STTNG_RAM},
    {"MRVDRV TEST", 0, 0, STTNG_RAM},
    {"SYNOPTIC MAP", 0, 18, STTNG_RAM},
};

// The field types of the application: the data fields, the 3D fields and the gauges, each type
// once (the first table that has it gives its handler).
void build_fld_types() {
  std::vector<cdp_fld_type_row> rows;
  auto add = [&rows](const cdp_fld_type_row* tbl, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      bool seen = false;
      for (const cdp_fld_type_row& r : rows) seen = seen || r.type == tbl[i].type;
      if (!seen) rows.push_back(tbl[i]);
    }
  };
  add(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
  add(cdp_fld_3d_type_rows, cdp_fld_3d_type_row_cnt);
  add(cdp_utl_gauge_type_rows, cdp_utl_gauge_type_row_cnt);
  cdp_fld_type_build(rows.data(), static_cast<uint32_t>(rows.size()));
}

void clr_init() {
  gdi_clr_init_index_map();
  for (uint32_t i = 0; i < CLR_CODES; ++i)
    cdp_clr_pal[i] = i < GDI_CLR_BLTIN ? gdi_clr_index_map[i] : static_cast<uint16_t>(i);
}

// A page that asks for it hears, first in its queue, which field is now selected.
void notify_fld(cdp_ctx* ctx, cdp_page_inst* p, uint16_t key) {
  if (!p->app_a[FLD_NTFY]) return;
  cdp_msg n;
  memset(&n, 0, sizeof n);
  n.op = TST_OP_FLD_NTFY;
  n.page = cdp_main_page_ref(p);
  utl_put_le16(n.data, key);
  n.data[2] = p->fld_sel;
  cdp_main_send_msg_first(ctx, &n, NTFY_LEN);
}

void unhandled_key(cdp_ctx* ctx, cdp_page_inst* p) {
  const cdp_msg* m = ctx->msg;
  uint16_t k = key_code(m);
  if (k & KEY_FLAG_BITS) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    k &= KEY_CODE_MAX;
  }
  const bool none = p->fld_sel == CDP_FLD_NONE;
  switch (k) {
    case TST_KEY_ENT:
      if (none) return;
      cdp_fld_list_step_sel(ctx, p->fld_sel, 1);
      notify_fld(ctx, p, k);
      return;
    case TST_KEY_FMS_PRESS:
      if (none)
        cdp_fld_list_step_sel(ctx, p->fld_sel_aux, 0);
      else if (p->crsr == CRSR_ON)
        cdp_fld_list_sel_item(ctx, p->fld_sel);
      else
        p->crsr = CRSR_ON;
      notify_fld(ctx, p, k);
      return;
    case TST_KEY_FMS_INNER:
      if (none) cdp_test_page_list_step_page(ctx, key_steps(m));
      return;
    case TST_KEY_FMS_OUTER:
      if (none) {
        cdp_test_page_list_step_grp(ctx, key_steps(m));
        return;
      }
      cdp_fld_list_step_sel(ctx, p->fld_sel, key_steps(m));
      notify_fld(ctx, p, k);
      return;
    default:
      return;
  }
}

}  // namespace

extern "C" {

tst_page_sttng_row tst_page_sttng[TST_STTNG_CNT];

// ---- the shell's hooks ----

void cdp_test_glbl_init(void) { memcpy(tst_page_sttng, STTNG_IMAGE, sizeof tst_page_sttng); }

void cdp_test_start_hook(cdp_ctx* ctx) {
  cdp_main_clr_parked_page();
  cdp_test_page_list_init(ctx);
  // The windows are made after this hook, without the textures of the ones before.
  tga_test_new_windows();
}

bool cdp_test_pre_dspch_hook(cdp_ctx*) { return false; }

void cdp_test_skey_hook(cdp_ctx* ctx) {
  const cdp_msg* m = ctx->msg;
  if (!ctx->cur) return;
  if (m->op == CDP_OP_KEY && is_skey_key(key_code(m)))
    cdp_skey_proc_key(ctx);
  else if (m->op == TST_OP_SKEY_BAR)
    cdp_skey_send_bar(ctx);
}

void cdp_test_post_page_hook(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN && !p->skey_init) cdp_skey_init_page(ctx, nullptr, 0, 0, 0);
  if (ctx->create_pend == 0 && (p->skey_dirty || op == CDP_OP_UNCOVERED)) {
    p->skey_dirty = 0;
    cdp_skey_send_bar(ctx);
  }
}

void cdp_test_unhandled_key_hook(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  cdp_msg* m = ctx->msg;
  if (m->op == CDP_OP_KEY) {
    unhandled_key(ctx, p);
  } else if (m->op == CDP_OP_COVERED && p->fld_cnt && p->fld_sel != CDP_FLD_NONE) {
    ctx->fld_actv = 1;
    cdp_fld_utl_proc_msg(ctx, p, m);
    ctx->fld_actv = 0;
  }
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = CDP_DSPCH_DFLT_DONE;
}

void cdp_test_focus_hook(cdp_ctx* ctx) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = ctx->msg->op == CDP_OP_FOCUS_GAINED ? CDP_OP_BLINK_ON : CDP_OP_BLINK_OFF;
  m.page = cdp_main_page_ref(ctx->top);
  cdp_main_send_msg_first(ctx, &m, sizeof m);
}

// ---- the application ----

void disptest_rt_support_init(void) {
  cdp_main_mark_time();
  build_fld_types();
  clr_init();
  mal_init();
}

void cdp_start_app_fwd(void) { cdp_main_start_app(); }

void cdp_test_mod_init_list(void) { disptest_intf_startup(); }

void cdp_test_task_main(void) { cdp_main_task(); }

void cdp_pg_set_updt_period(cdp_ctx* ctx, cdp_page_inst* page, uint32_t ms) { cdp_main_set_page_tick(ctx, page, ms); }

void nav_test_text_line(GFX_ctx* cnvs, const uint8_t* font, const char* text, int32_t n) {
  if (!cnvs || !font || !text) return;
  cnvs->fg_color = 0;
  cnvs->bg_color = 16;
  cnvs->cur_x = 20;
  cnvs->cur_y = static_cast<int16_t>(20 + 30 * n);
  GFX_text(cnvs, font, text, 0, 2);
}

// ---- the framework's application hooks ----

const cdp_fld_type_row cdp_app_fld_type_rows[] = {{0x33, nullptr, 0}};
const uint32_t cdp_app_fld_type_row_cnt = 0;

void cdp_app_init_list(void) { cdp_test_mod_init_list(); }
void cdp_app_reset(cdp_ctx* ctx) { cdp_test_start_hook(ctx); }
void cdp_app_start(cdp_ctx* ctx) {
  // A 3D field page that ended without its close may have left the configuration on its copy.
  cdp_pg_test_3d_flds_rst_cnfg();
  cdp_main_goto_page(ctx, -1, tst_page_tbl[TST_ROW_PICTURE_VIEWER].handler, 0);
}
bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return false; }
void cdp_app_pre_msg(cdp_ctx* ctx) {
  if (cdp_test_pre_dspch_hook(ctx)) return;
  cdp_test_skey_hook(ctx);
}
void cdp_app_post_msg(cdp_ctx* ctx) { cdp_test_post_page_hook(ctx); }
void cdp_app_dflt_msg(cdp_ctx* ctx) { cdp_test_unhandled_key_hook(ctx); }
void cdp_app_focus(cdp_ctx* ctx, cdp_page_inst*) { cdp_test_focus_hook(ctx); }
void cdp_app_draw(cdp_ctx*, uint32_t) {}
void cdp_app_start_init(void) {}
void cdp_usr_tmr_updt_fwd(cdp_ctx*) {}
void cdp_usr_tmr_init_fwd(void) {}

}  // extern "C"
