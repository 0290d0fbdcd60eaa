// A small display application that runs on the kernel: a full-window base page on the shared
// screen bitmap, labelled with a resource text and its task number in a resource font beside a
// resource symbol, and a popup with its own bitmap and kernel window. Key 1 opens the popup (and,
// as a toggle, closes it when it is open), key 2 closes the top page, key 3 opens the map page
// with the standard softkeys (cdp_demo_map.cpp).
#include <cstring>

#include "cdp_demo_map.h"
#include "cdp_main.h"
#include "cdp_mem.h"
#include "cdp_page_list.h"
#include "cdp_page_sttng.h"
#include "cdp_skey_std.h"
#include "gdi_usr.h"
#include "gfx.h"
#include "hwm_usr.h"
#include "res_bank.h"
#include "tsk_usr.h"
#include "utl_str_num.h"

enum : uint32_t {
  DEMO_TASK = 16,
  DEMO_PROC = 16,
  DEMO_KEY_POPUP = 1,
  DEMO_KEY_CLOSE = 2,
  DEMO_KEY_MAP = 3,
  BASE_COLOR = 1,
  POPUP_COLOR = 2,
};
enum : int16_t { DEMO_H = 48, DEMO_W = 64, POPUP_X = 16, POPUP_Y = 12, POPUP_W = 32, POPUP_H = 20 };
enum : int16_t { LABEL_X = 2, LABEL_BASELINE = 10, SYMBOL_X = 44, SYMBOL_Y = 28 };
enum : uint32_t {
  LABEL_TXT = 3996,     // "SYSTEM"
  LABEL_CAP = 7,        // cap height of the label's font
  LABEL_STYLE = 2,
  LABEL_LEFT = 2,       // text justification: left from the current point
  SYMBOL_BM = 4,        // a waypoint symbol, 16 x 16 at 2 bits, transparent around it
  CODE_PAGE = 1252,
  TASK_DIGITS = 2,
};

static void fill(uint8_t* px, uint32_t stride, int32_t w, int32_t h, uint8_t color) {
  for (int32_t y = 0; y < h; ++y) memset(px + static_cast<size_t>(y) * stride, color, static_cast<size_t>(w));
}

// The label "SYSTEM 16" in white and the symbol through its own colour map, on the base page.
static void draw_label(GFX_bm* screen) {
  GFX_ctx c;
  GFX_init_ctx(&c, screen, 0);
  GFX_set_clip(&c, 0, 0, DEMO_W, DEMO_H);
  char text[24] = {};
  const char* name = TXT_get_string(LABEL_TXT);
  size_t n = strnlen(name, sizeof text - TASK_DIGITS - 2);
  memcpy(text, name, n);
  text[n] = ' ';
  utl_int_to_str(static_cast<int32_t>(DEMO_TASK), TASK_DIGITS, text + n + 1);
  c.fg_color = hwm_usr_get_color(255, 255, 255);
  c.cur_x = LABEL_X;
  c.cur_y = LABEL_BASELINE;
  GFX_text(&c, FNT_get_fnt_hdr(FNT_pick_font(CODE_PAGE, LABEL_CAP, LABEL_STYLE)), text, 0, LABEL_LEFT);
  const GFX_bm* symbol = BMP_get_bm_def(SYMBOL_BM);
  c.cmap = BMP_get_xfrm(SYMBOL_BM);
  GFX_blt_bm(&c, symbol, 0, 0, SYMBOL_X, SYMBOL_Y, symbol->width, symbol->height);
}

static void demo_popup(cdp_ctx* ctx);

static bool handle_key(cdp_ctx* ctx) {
  if (ctx->msg->op != CDP_OP_KEY) return false;
  uint16_t code = static_cast<uint16_t>(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  if (code == DEMO_KEY_POPUP) cdp_main_goto_page(ctx, 0, demo_popup, 0);
  if (code == DEMO_KEY_CLOSE) cdp_main_goto_page(ctx, 1, nullptr, 0);
  if (code == DEMO_KEY_MAP) cdp_main_goto_page(ctx, 0, demo_map_page, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  ctx->cnvs.dirty = 1;
  return true;
}

static void demo_base(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      p->wnd_mode = CDP_WND_SCREEN_BM;
      p->window = ctx->stg_wnd;
      p->x = p->y = 0;
      p->w = DEMO_W;
      p->h = DEMO_H;
      cdp_main_set_page_tick(ctx, p, 0);
      [[fallthrough]];
    case CDP_OP_UPDATE:
    case CDP_OP_DRAW: {
      GFX_bm* s = cdp_main_screen();
      fill(s->pixels, s->stride, DEMO_W, DEMO_H, BASE_COLOR);
      draw_label(s);
      ctx->cnvs.dirty = 1;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    }
    default:
      handle_key(ctx);
      break;
  }
}

static void demo_popup(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      p->wnd_mode = CDP_WND_OWN_BM;
      p->x = POPUP_X;
      p->y = POPUP_Y;
      p->w = POPUP_W;
      p->h = POPUP_H;
      p->bitmap = static_cast<uint8_t*>(cdp_mem_alloc_bm(ctx, POPUP_W, POPUP_H));
      gdi_usr_init_wnd_rec();
      p->window = gdi_usr_create_window(256, POPUP_H, GDI_WND_ID_PAGE);
      fill(p->bitmap, 256, POPUP_W, POPUP_H, POPUP_COLOR);
      cdp_main_set_page_tick(ctx, p, 0);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default:
      handle_key(ctx);
      break;
  }
}

static const cdp_page_hndlr DEMO_PAGES[] = {demo_base, demo_popup, demo_map_page};

// The page table's handlers: the map page is its "NAVIGATION MAP" (row 0); the demo has no other
// page of the table.
static const cdp_page_hndlr* page_table() {
  static cdp_page_hndlr rows[CDP_PAGE_CNT] = {};
  rows[0] = demo_map_page;
  return rows;
}

static const int32_t DEMO_TASK_IDS[] = {DEMO_TASK};
static const tsk_quota_type DEMO_QUOTAS[] = {{static_cast<int32_t>(DEMO_TASK), 32, {}}, {30, 8, {}}};

static tsk_desc_type demo_desc() {
  tsk_desc_type d{};
  d.entry = cdp_main_task;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = 4096;
  d.data_addr = 0x60400000;
  d.data_size = 8192;
  d.msg_size = CDP_MSG_SIZE;
  d.q_depth = 64;
  d.quotas = DEMO_QUOTAS;
  d.quota_cnt = 2;
  d.prio = 10;
  d.ovr_prio = 10;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.period = 66;
  d.cls = 4;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "Demo display";
  return d;
}

static const tsk_desc_type DEMO_DESCS[] = {demo_desc()};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_cdp_test_hdr;
const tsk_hdr_type tsk_cdp_test_hdr = {TSK_HDR_MAGIC, DEMO_PROC,  1,     DEMO_TASK, DEMO_TASK_IDS,
                                       DEMO_DESCS,    "8.20au",   "DEMO", "cdp_demo"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cdp_test_hdr;

const cdp_app_cnst cdp_app_cnst_rec = {DEMO_TASK, DEMO_H, DEMO_W, 66, 1, 64 * 1024, cdp_main_dflt_mem_addr(DEMO_TASK)};
const cdp_page_hndlr* const cdp_app_page_refs = DEMO_PAGES;
const uint32_t cdp_app_page_ref_cnt = 3;
const cdp_page_hndlr* const cdp_app_page_hndlrs = page_table();

void cdp_app_init_list(void) {
  cdp_main_mark_time();
  cdp_main_start_app();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
}
void cdp_app_reset(cdp_ctx* ctx) { cdp_page_list_init(ctx); }
void cdp_app_page_enbl_init(cdp_ctx*) { cdp_page_sttng_init(); }
void cdp_app_start(cdp_ctx* ctx) { cdp_main_goto_page(ctx, 0, demo_base, 0); }
bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return false; }
// The softkey keys go to the softkey tables.
void cdp_app_pre_msg(cdp_ctx* ctx) {
  if (ctx->msg->op != CDP_OP_KEY || !ctx->cur || !ctx->cur->skey_rows) return;
  const uint16_t code = static_cast<uint16_t>(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  if ((code >= CDP_KEY_SKEY_1 && code <= CDP_KEY_SKEY_12) || (code >= CDP_KEY_SKEY_ACT && code <= CDP_KEY_SKEY_FWD))
    cdp_skey_proc_key(ctx);
}
// The top page's softkey bar whenever it changed.
void cdp_app_post_msg(cdp_ctx* ctx) {
  if (!ctx->top || !ctx->top->skey_dirty) return;
  ctx->top->skey_dirty = 0;
  cdp_skey_send_bar(ctx);
}
// A press of a standard softkey: its action.
void cdp_app_dflt_msg(cdp_ctx* ctx) {
  if (ctx->msg->op != CDP_OP_SKEY_PRESS || !ctx->top || !ctx->top->skey_std_cnt) return;
  const uint8_t row = ctx->msg->data[0];
  if (row < CDP_SKEY_CMN_ROWS)
    cdp_skey_cmn_act(ctx);
  else if (row < CDP_SKEY_STD_ROWS)
    cdp_skey_eng_act(ctx);
}
void cdp_app_focus(cdp_ctx*, cdp_page_inst*) {}
void cdp_app_draw(cdp_ctx*, uint32_t) {}
void cdp_usr_tmr_updt_fwd(cdp_ctx*) {}
void cdp_app_start_init(void) {}
void cdp_usr_tmr_init_fwd(void) {}
}
