// The PRX TEST page: the user-route destination accessors, the proximity client's airspace list
// and the terrain-awareness client, each periodic update once ENT has started the test. The
// terrain-awareness region is read with and without its store, its semaphore is held by the test
// runner while the alert is asked, and alert states are written straight into the region and
// asked back. Those writes are made only in the test mode, under the region's semaphore, and the
// bytes and the system state they change are put back; the stale mark and the runner's hold are
// undone on every path.
#include <cstdio>
#include <cstring>

#include "adb_srch.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "prx_intf.h"
#include "prx_set.h"
#include "prx_taws_intf.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "shr_rgn.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "udb_intf_rte_edit.h"
#include "udb_rte_qry.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  FIND_LIST = 31,
  WPT_NONE = 0x3FFFF,
  FONT = 5,
  FONT_FALLBACK = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  FLAG_LEFT = 2,
  SYS_MODE_TEST = 8,
  VAR_STATE_SET = 66,
  HOLD_WAIT_MS = 200,
  RESTORE_WAIT_MS = 5000,
  SEND_MS = 60000,
  OFS_LIST_CNT = 30,
  OFS_LIST_LVL = 132,
  LIST_LVLS = 8,
  OFS_STATUS_BYTES = 300,
  STATUS_BYTES = 8,
  OFS_LEVEL = 300,
  OFS_AVAIL = 303,
  OFS_STATUS = 304,
};
enum : uint8_t { RUN_HOLD_43 = 23, RUN_RELEASE_43 = 24 };

tst_prx_page_data* g_page;

void text(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t y) {
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, FLAG_LEFT);
}

uint32_t first_found(const char* ident) {
  uint32_t first = WPT_NONE, list[FIND_LIST];
  uint8_t dup = 0, count = 0;
  adb_wpt_find_by_ident(ident, &first, &dup, list, &count);
  return first;
}

void read_settings() {
  uint8_t v[3];
  prx_set_get_reg9087_9(v);
  prx_set_get_reg9086(v);
  prx_set_get_reg9076(v);
  prx_set_get_reg9085(v);
  prx_set_get_reg9077(v);
  for (uint32_t kind = 0; kind < 3; ++kind) prx_set_get_sel(kind, v);
}

// Every accessor of the terrain-awareness client once.
void read_all() {
  uint8_t level = 0, lists[PRX_TAWS_LISTS_SIZE];
  float dist = 0.0f;
  prx_taws_intf_get_alrt(&level, &dist);
  prx_taws_intf_get_byte301();
  prx_taws_intf_get_byte272();
  prx_taws_intf_get_byte303();
  prx_taws_intf_get_byte300();
  prx_taws_intf_get_u32_8();
  prx_taws_intf_get_u32_12();
  prx_taws_intf_get_u32_16();
  prx_taws_intf_get_f32_20();
  prx_taws_intf_get_f32_24();
  prx_taws_intf_get_f32_256();
  prx_taws_intf_get_f32_260();
  prx_taws_intf_get_f32_264();
  prx_taws_intf_get_f32_268();
  prx_taws_intf_get_byte275();
  prx_taws_intf_get_byte276();
  prx_taws_intf_get_f32_280();
  prx_taws_intf_get_f32_296();
  prx_taws_intf_get_byte302();
  prx_taws_intf_get_byte306();
  prx_taws_intf_get_byte307();
  prx_taws_intf_get_lists(lists);
}

void send_all() {
  for (uint8_t v : {0, 1}) {
    prx_taws_intf_send_8001(v);
    prx_taws_intf_send_8002(v);
  }
  for (uint8_t v : {2, 3, 4, 5, 6, 7, 1}) {
    prx_taws_intf_send_8008(v);
    prx_taws_intf_send_8009(v);
  }
  for (uint8_t v : {1, 0}) prx_taws_intf_send_8004(v);
  for (uint8_t data : {1, 0})
    for (uint8_t kind = 0; kind < 3; ++kind) prx_taws_intf_send_cmd(kind, data);
  prx_taws_intf_send_8003();
  prx_taws_intf_send_8003();
}

uint8_t alert() {
  uint8_t level = 0;
  return prx_taws_intf_get_alrt(&level, nullptr);
}

// ---- writes into the terrain-awareness region ----

// One write of data bytes under the region's semaphore; nothing is written without it. Putting
// the saved bytes back waits longer for it.
void put(uint32_t ofst, const void* v, uint32_t len, int32_t wait_ms = PRX_TAWS_SMPHR_MS) {
  if (tsk_usr_reserve_smphr(PRX_TAWS_SMPHR, wait_ms) != 0) return;
  shr_rgn_write(PRX_TAWS_INTF_PATH, ofst, v, len);
  tsk_usr_release_smphr(PRX_TAWS_SMPHR);
}
void put8(uint32_t ofst, uint8_t v) { put(ofst, &v, 1); }
void put_state(uint8_t v) { sys_usr_var_ctrl(VAR_STATE_SET, &v); }

struct taws_saved {
  uint8_t status[STATUS_BYTES];
  uint8_t cnt[2];
  uint8_t lvls[LIST_LVLS];
  uint8_t state;
  bool ok;
};

taws_saved save_taws() {
  taws_saved s;
  memset(&s, 0, sizeof s);
  s.state = SYS_get_state();
  if (tsk_usr_reserve_smphr(PRX_TAWS_SMPHR, PRX_TAWS_SMPHR_MS) != 0) return s;
  s.ok = shr_rgn_read(PRX_TAWS_INTF_PATH, OFS_STATUS_BYTES, s.status, sizeof s.status) == 0 &&
         shr_rgn_read(PRX_TAWS_INTF_PATH, OFS_LIST_CNT, s.cnt, sizeof s.cnt) == 0 &&
         shr_rgn_read(PRX_TAWS_INTF_PATH, OFS_LIST_LVL, s.lvls, sizeof s.lvls) == 0;
  tsk_usr_release_smphr(PRX_TAWS_SMPHR);
  return s;
}

void restore_taws(const taws_saved& s) {
  put(OFS_STATUS_BYTES, s.status, sizeof s.status, RESTORE_WAIT_MS);
  put(OFS_LIST_CNT, s.cnt, sizeof s.cnt, RESTORE_WAIT_MS);
  put(OFS_LIST_LVL, s.lvls, sizeof s.lvls, RESTORE_WAIT_MS);
  put_state(s.state);
}

void write_alerts() {
  const taws_saved saved = save_taws();
  if (!saved.ok) return;
  for (uint8_t v : {7, 6, 5, 1}) {
    put8(OFS_STATUS, v);
    alert();
  }
  put8(OFS_AVAIL, 0);
  alert();
  for (uint8_t v : {1, 2}) {
    put_state(v);
    alert();
  }
  for (uint8_t v : {11, 7}) {
    put8(OFS_LEVEL, v);
    alert();
  }
  put8(OFS_AVAIL, 1);
  for (uint8_t v : {255, 8, 9, 10, 11, 12, 4, 5, 6, 7, 2, 3, 1}) {
    alert();
    put8(OFS_LEVEL, v);
    alert();
  }
  const uint8_t cnt[2] = {8, 0};
  put(OFS_LIST_CNT, cnt, sizeof cnt);
  const uint8_t lvls[2][LIST_LVLS] = {{8, 9, 10, 11, 12, 4, 5, 1}, {7, 2, 3, 1, 12, 4, 5, 6}};
  for (const auto& l : lvls) {
    put(OFS_LIST_LVL, l, sizeof l);
    prx_taws_intf_get_alrt(nullptr, nullptr);
  }
  restore_taws(saved);
}

// ---- the test ----

// The lines of the test screen and where they stand.
const int16_t LINE_POS[TST_PRX_LINES][2] = {{40, 40}, {60, 70}, {60, 100}, {60, 130}, {60, 160}};

void run_test(tst_prx_lines* out) {
  memset(out, 0, sizeof *out);
  snprintf(out->l[0], sizeof out->l[0], "PRX/TAWS/UDB Test Page");
  snprintf(out->l[1], sizeof out->l[1], "UDB_faf_map_cnt( %d ) = %d", 0, UDB_faf_map_cnt(0));
  snprintf(out->l[2], sizeof out->l[2], "UDB_get_rte_dest_rnwy( %d ) = %d", 0, static_cast<int>(UDB_get_rte_dest_rnwy(0)));
  uint32_t sua = 0, index[20];
  uint8_t kind[20];
  int32_t sec[20];
  prx_intf_get_sua_alrts(&sua, index, kind, sec);
  snprintf(out->l[3], sizeof out->l[3], "PRX_inside_sua_list() - sua.sua_cnt=%d  tfr.tfr_cnt=%d", static_cast<int>(sua), 0);
  read_settings();
  if (!pvt_intf_is_avail()) {
    snprintf(out->l[4], sizeof out->l[4], "pvt_open_intf() == FALSE!!");
    return;
  }
  read_all();
  shr_rgn_set_stale(PRX_TAWS_INTF_PATH, 0);
  read_all();
  shr_rgn_set_stale(PRX_TAWS_INTF_PATH, 1);
  send_all();
  // The runner holds the region's semaphore while the alert is asked; it is asked to give it
  // back whatever the answer.
  const uint8_t hold = RUN_HOLD_43, release = RUN_RELEASE_43;
  tsk_usr_send_msg(TST_MAIN_TASK, &hold, SEND_MS, 1);
  tsk_usr_suspend(HOLD_WAIT_MS);
  uint8_t alert_type = 0;
  const uint8_t status = prx_taws_intf_get_alrt(&alert_type, nullptr);
  tsk_usr_send_msg(TST_MAIN_TASK, &release, SEND_MS, 1);
  snprintf(out->l[4], sizeof out->l[4], "PRX_get_terrain_status( &alert_type, 0 )=%d", status);
  if (SYS_get_mode() == SYS_MODE_TEST) write_alerts();
}

void draw(cdp_ctx* ctx, tst_prx_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (!font) font = FNT_get_fnt_hdr(FONT_FALLBACK);
  if (!font) return;
  if (d->state == 0) {
    text(c, font, "PRX/TAWS/UDB Test Page - press <ENT> to continue", 250, 40);
    return;
  }
  tst_prx_lines lines;
  run_test(&lines);
  for (uint32_t i = 0; i < TST_PRX_LINES; ++i) text(c, font, lines.l[i], LINE_POS[i][0], LINE_POS[i][1]);
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_prx_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_prx_page_data), 0));
  if (d) memset(d, 0, sizeof *d);
  g_page = d;
  udb_intf_rte_rqst_8012(0, 0, first_found("KIXD"), 0);
  udb_intf_rte_rqst_8012(0, 1, first_found("KOJC"), 4);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  p->fld_sel = CDP_FLD_NONE;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, tst_prx_page_data* d) {
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  if (k != TST_KEY_ENT) return;
  d->state = d->state == 0 ? 1 : 0;
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key_page(cdp_ctx* ctx, void* d) { key(ctx, static_cast<tst_prx_page_data*>(d)); }
void draw_page(cdp_ctx* ctx, void* d) { draw(ctx, static_cast<tst_prx_page_data*>(d)); }

}  // namespace

extern "C" {

tst_prx_page_data* cdp_pg_test_prx_data(void) { return g_page; }

void cdp_pg_test_prx_run(tst_prx_lines* out) {
  if (out) run_test(out);
}

void cdp_pg_test_prx_hndlr(cdp_ctx* ctx) {
  static const tst_tick_page_def DEF = {sizeof(tst_prx_page_data), CDP_OP_DRAW, reinterpret_cast<void**>(&g_page), nullptr, open,
                                        key_page, draw_page, nullptr};
  tst_tick_page_frame(ctx, DEF);
}

}  // extern "C"
