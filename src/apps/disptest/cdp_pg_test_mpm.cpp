// The MPM TEST page: one map window of the map task ("sys_mpm.exe"), full size or, after key 29,
// half size in the middle of the screen (key 29 again: full size). Soft key 1 stops the map task
// and soft key 2 starts it; soft key 5 sends the map task control command 2. The map keys (DIRECT,
// CLR, ENT, the joystick and RNG) go to the map window. A map task the page stopped is started
// again when the page closes, so that the unit's map pages find it.
#include "cdp_pg_test_mpm.h"

#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "disptest.h"
#include "mpm_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

const char MPM_IMAGE[] = "sys_mpm.exe";

enum : uint32_t {
  MPM_PROC = 13,          // the kernel's process index of the map task's image
  PROC_NEVER_LOADED = 0,
  PROC_CLEANED = 2,
  MAP_TYPE = 0x43,
  MAP_KIND = 1,
  CLR_GROUND = 0,
  FILL_SOLID = 3,
  CTRL_CMD = 2,
  KILL_NO_RESTART = 0,
  KEY_FLAG_BITS = 0xF000,
};
enum : uint16_t {
  KEY_SOFT_1 = 15,
  KEY_SOFT_2 = 16,
  KEY_SOFT_5 = 19,
  KEY_DRCT = 28,
  KEY_SIZE = 29,
  KEY_CLR = 32,
  KEY_ENT = 33,
  KEY_JOY_FIRST = 45,
  KEY_JOY_LAST = 53,
  KEY_RNG = 60,
};
constexpr int32_t NO_POSN = 0x7FFFFFFF;

struct wnd {
  int16_t x, y, w, h;
};
constexpr wnd FULL = {5, 24, 1014, 686};
constexpr wnd HALF = {259, 195, 507, 343};

#pragma pack(push, 1)
struct map_list {
  cdp_fld_map_desc d;
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)

map_list g_list;
tst_mpm_page_data* g_page;
uint32_t g_proc = TST_MPM_PROC_NONE;

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

uint8_t run_fld(cdp_ctx* ctx, tst_mpm_page_data* d, const cdp_msg* m) {
  void* const states[1] = {&d->map};
  return cdp_fld_draw_all(ctx, m, &g_list, states, nullptr, CDP_FLD_NONE);
}

void place(tst_mpm_page_data* d) {
  const wnd& w = d->half ? HALF : FULL;
  d->x = w.x, d->y = w.y, d->w = w.w, d->h = w.h;
  g_list = {{MAP_TYPE, w.w, w.h, 0, 0, {0, 0}}, pos_word(w.x, w.y), CDP_FLD_LIST_END};
}

bool service_loaded() {
  const uint32_t st = tsk_usr_proc_status(MPM_PROC);
  return st != PROC_NEVER_LOADED && st != PROC_CLEANED;
}

// The map task's start: one still loaded is taken over, as the kernel's create would answer.
int32_t start_service() {
  if (service_loaded()) {
    g_proc = MPM_PROC;
    return 0;
  }
  uint32_t pair[2] = {TST_MPM_PROC_NONE, 0};
  const int32_t r = tsk_usr_create_process(MPM_IMAGE, 0, pair);
  g_proc = r >= 0 ? pair[0] : TST_MPM_PROC_NONE;
  return r;
}

void stop_service() {
  const uint32_t proc = g_proc != TST_MPM_PROC_NONE ? g_proc : uint32_t{MPM_PROC};
  if (service_loaded()) tsk_usr_kill_process(proc, KILL_NO_RESTART, 0, nullptr);
  g_proc = TST_MPM_PROC_NONE;
}

void clear_page(cdp_ctx* ctx) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  c->dirty = 1;
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_mpm_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_mpm_page_data), 0));
  g_page = d;
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->map.kind = MAP_KIND;
  d->map.view = nullptr;
  d->map.view_id = CDP_MAP_NO_VIEW;
  d->map.marker[0] = d->map.marker[1] = NO_POSN;
  place(d);
  p->fld_sel = CDP_FLD_NONE;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  clear_page(ctx);
  run_fld(ctx, d, ctx->msg);   // the map window's open
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cdp_page_inst* p, tst_mpm_page_data* d) {
  if (!cdp_cnvs_utl_sel_page(ctx, p)) return;
  if (d->rebuild) {
    d->rebuild = 0;
    cdp_fld_map_close_view(ctx, &g_list.d, &g_list.pos, &d->map);
    place(d);
    clear_page(ctx);
  }
  run_fld(ctx, d, ctx->msg);
  ctx->cnvs.dirty = 1;
}

bool map_key(uint16_t k) {
  return k == KEY_DRCT || k == KEY_CLR || k == KEY_ENT || (k >= KEY_JOY_FIRST && k <= KEY_JOY_LAST) || k == KEY_RNG;
}

void key(cdp_ctx* ctx, cdp_page_inst* p, tst_mpm_page_data* d) {
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  if (k & KEY_FLAG_BITS) return;
  switch (k) {
    case KEY_SOFT_1:
      stop_service();
      d->killed = 1;
      break;
    case KEY_SOFT_2:
      d->create_result = start_service();
      if (d->create_result >= 0) d->killed = 0;
      break;
    case KEY_SOFT_5: {
      uint8_t args[MPM_CTRL_ARGS_MAX] = {};
      d->ctrl_result = mpm_intf_send_ctrl(CTRL_CMD, d->map.view_id, args);
      break;
    }
    case KEY_SIZE:
      d->half ^= 1;
      d->rebuild = 1;
      cdp_main_send_op(ctx, p, CDP_OP_UPDATE);
      break;
    default:
      if (map_key(k)) ctx->dspch_state = run_fld(ctx, d, ctx->msg);
      return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void close(cdp_ctx* ctx, tst_mpm_page_data* d) {
  run_fld(ctx, d, ctx->msg);
  if (d->killed) start_service();
  g_page = nullptr;
}

}  // namespace

extern "C" {

const tst_mpm_page_data* cdp_pg_test_mpm_data(void) { return g_page; }

void cdp_pg_test_mpm_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = p ? static_cast<tst_mpm_page_data*>(p->data) : nullptr;
  if (d && d != g_page) d = nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      if (p) open(ctx, p);
      break;
    case CDP_OP_DRAW:
      if (p && d) cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE:
      if (!p || !d) break;
      update(ctx, p, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (p && d && ctx->dspch_state != CDP_DSPCH_HANDLED) key(ctx, p, d);
      break;
    case CDP_OP_CLOSE:
      if (d) close(ctx, d);
      break;
    case CDP_OP_COVERED:
    case CDP_OP_UNCOVERED:
    case CDP_MAP_EV_NEW_RNG:
    case CDP_MAP_EV_REDRAW:
    case CDP_MAP_EV_LOADING:
      if (p && d) run_fld(ctx, d, ctx->msg);
      break;
    default:
      break;
  }
}

}  // extern "C"
