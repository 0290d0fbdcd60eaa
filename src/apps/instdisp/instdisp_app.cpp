// The inset map application's hooks into the display framework: the one-time start (modules,
// field types, client regions, process status, database header, client libraries, slashed
// zero), every start's scratch page and the one call of the page with the start-up message, the
// page opened as the only page, and the key hook.
#include <cstring>
#include <vector>

#include "adb_hdr.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_page_list.h"
#include "gdi_clr.h"
#include "gfx.h"
#include "instdisp.h"
#include "intf_libs.h"
#include "iohub_pkt_intf.h"
#include "mpm_intf.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t { FTR_SLASHED_ZERO = 86, KEY_CODE_MAX = 0x3FFF };
enum : int32_t { SET_MIN = -4, SET_MAX = 3, SET_DFLT = 0, SET2_DFLT = 12 };

// The one settings row, kept in memory.
int32_t g_set = SET_DFLT;
int32_t g_set2 = SET2_DFLT;

struct type_size {
  uint8_t type, size;
};
constexpr type_size FLD_TYPES[] = {{0x32, 8}, {0x3B, 4}, {0x43, 12}};

void build_fld_types() {
  std::vector<cdp_fld_type_row> rows;
  for (const type_size& t : FLD_TYPES)
    for (const cdp_fld_type_row& r : cdp_fld_mfd_type_tbl)
      if (r.type == t.type) rows.push_back({t.type, r.handler, t.size});
  cdp_fld_type_build(rows.data(), static_cast<uint32_t>(rows.size()));
}

const cdp_page_hndlr PAGES[] = {cdp_pg_inst_map};
// The multi-function display's page list of the shared display code has no rows here.
const cdp_page_hndlr NO_MFD_PAGES[CDP_PAGE_CNT] = {};

}  // namespace

extern "C" {

const cdp_page_hndlr* const cdp_app_page_refs = PAGES;
const uint32_t cdp_app_page_ref_cnt = 1;
const cdp_page_hndlr* const cdp_app_page_hndlrs = NO_MFD_PAGES;
void cdp_app_page_enbl_init(cdp_ctx*) {}
const cdp_fld_type_row cdp_app_fld_type_rows[] = {{0x33, nullptr, 0}};
const uint32_t cdp_app_fld_type_row_cnt = 0;

void inst_page_set_put(int32_t v) {
  if (v >= SET_MIN && v <= SET_MAX) g_set = v;
}
int32_t inst_page_set_get(void) { return g_set >= SET_MIN && g_set <= SET_MAX ? g_set : SET_DFLT; }
int32_t inst_page_set_get2(void) { return g_set2; }
void inst_page_set_put2(int32_t v) { g_set2 = v; }

void cdp_app_init_list(void) {
  cdp_main_mark_time();
  build_fld_types();
  gdi_clr_init_index_map();
  mpm_intf_rst_ptr();
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  adb_init_hdr_cache();
  intf_libs_init();
  GFX_set_slashed_zero(0, '0');
  cdp_main_start_app();
  g_set = SET_DFLT;
  g_set2 = SET2_DFLT;
  uint8_t f[4] = {};
  sys_usr_ftr_get(FTR_SLASHED_ZERO, f);
  if (f[0]) GFX_set_slashed_zero(1, GFX_SLASHED_ZERO_CODE);
}

// Every start: the scratch page, the field module and the page's start-up call.
void cdp_app_reset(cdp_ctx* ctx) {
  cdp_fld_map_init();
  cdp_page_list_prep_init_call(ctx);
  cdp_pg_inst_map(ctx);
  ctx->cur = nullptr;
  cdp_main_clr_parked_page();
}

void cdp_app_start(cdp_ctx* ctx) { cdp_main_goto_page(ctx, -1, cdp_pg_inst_map, 0); }
bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return false; }
void cdp_app_pre_msg(cdp_ctx*) {}
// Releases are consumed; other keys the page left are done.
void cdp_app_post_msg(cdp_ctx* ctx) {
  const cdp_msg* m = ctx->msg;
  if (m->op == CDP_OP_KEY && utl_get_le16(m->data + (CDP_MSG_KEY_CODE - 8)) > KEY_CODE_MAX) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = CDP_DSPCH_DFLT_DONE;
}
void cdp_app_dflt_msg(cdp_ctx*) {}
void cdp_app_focus(cdp_ctx*, cdp_page_inst*) {}
void cdp_app_draw(cdp_ctx*, uint32_t) {}
void cdp_usr_tmr_updt_fwd(cdp_ctx*) {}
void cdp_app_start_init(void) {}
void cdp_usr_tmr_init_fwd(void) {}

void cdp_inst_main(void) { cdp_main_task(); }

}  // extern "C"
