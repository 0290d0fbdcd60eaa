// A small display application that runs on the kernel: a full-window base page on the shared
// screen bitmap, labelled with a resource text and its task number in a resource font beside a
// resource symbol, and a popup with its own bitmap and kernel window. Key 1 opens the popup (and,
// as a toggle, closes it when it is open), key 2 closes the top page, key 3 opens the map page
// with the standard softkeys (cdp_demo_map.cpp), key 4 the engine page: a fuel-flow arc gauge
// and a fuel-remaining scale drawn in a kernel window of its own from the engine-data client,
// each crossed out while its value is not valid; key 5 the gauge page: a dial gauge and a
// vertical linear gauge drawn by their field handlers from values of the page's own; key 6 the
// engine-gauge field page, key 7 the 3D field page and key 9 the flight page (cdp_demo_flds.cpp).
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_demo_flds.h"
#include "cdp_demo_map.h"
#include "cdp_fld.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_main.h"
#include "cdp_mem.h"
#include "cdp_page_list.h"
#include "cdp_page_sttng.h"
#include "cdp_skey_std.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "gdi_usr.h"
#include "gfx.h"
#include "iop_eis_intf.h"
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
  DEMO_KEY_ENGINE = 4,
  DEMO_KEY_GAUGES = 5,
  DEMO_KEY_FLD_GAUGES = 6,
  DEMO_KEY_FLD_3D = 7,
  DEMO_KEY_FLIGHT = 9,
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
static void demo_engine(cdp_ctx* ctx);
static void demo_gauges(cdp_ctx* ctx);

static bool handle_key(cdp_ctx* ctx) {
  if (ctx->msg->op != CDP_OP_KEY) return false;
  uint16_t code = static_cast<uint16_t>(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  if (code == DEMO_KEY_POPUP) cdp_main_goto_page(ctx, 0, demo_popup, 0);
  if (code == DEMO_KEY_CLOSE) cdp_main_goto_page(ctx, 1, nullptr, 0);
  if (code == DEMO_KEY_MAP) cdp_main_goto_page(ctx, 0, demo_map_page, 0);
  if (code == DEMO_KEY_ENGINE) cdp_main_goto_page(ctx, 0, demo_engine, 0);
  if (code == DEMO_KEY_GAUGES) cdp_main_goto_page(ctx, 0, demo_gauges, 0);
  if (code == DEMO_KEY_FLD_GAUGES) cdp_main_goto_page(ctx, 0, demo_gauge_page, 0);
  if (code == DEMO_KEY_FLD_3D) cdp_main_goto_page(ctx, 0, demo_3d_page, 0);
  if (code == DEMO_KEY_FLIGHT) cdp_main_goto_page(ctx, 0, demo_flight_page, 0);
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

// ---- engine page ----
// The page's window has y upwards. The fuel-flow gauge: an arc from 180 degrees (left, 0 l/s) to
// 0 degrees (right, 0.02 l/s, about 19 US gallons per hour) with a needle; the fuel-remaining
// scale below it: a bar from 0 to 200 l with a pointer.
enum : int16_t { ENG_X = 0, ENG_Y = 0, ENG_W = DEMO_W, ENG_H = DEMO_H };
constexpr float GAUGE_CX = 32, GAUGE_CY = 20, GAUGE_R = 20, GAUGE_W = 5;
constexpr float FLOW_MAX = 0.02f, ARC_START = 0, ARC_END = 180;
constexpr float SCALE_X = 6, SCALE_Y = 6, SCALE_W = 52, SCALE_H = 4, FUEL_MAX = 200;
constexpr uint32_t ARC_COLOUR = 0xFF30A030, NEEDLE_COLOUR = 0xFFFFFFFF, SCALE_COLOUR = 0xFF30A030;
constexpr uint32_t OUTLINE = 0xFF000000, FRAME = 0xFFC0C0C0;
constexpr float TICK_STEP = 45, TICK_LEN = 3;
constexpr int32_t TICK_MAX = 8;

// The scale's tick ends on the arc and just outside it, built once by the start-up call.
static float g_tick_outer[TICK_MAX * 2], g_tick_inner[TICK_MAX * 2];
static int32_t g_tick_cnt;

static float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

static void draw_flow_gauge() {
  gdi_draw_sector(GAUGE_CX, GAUGE_CY, GAUGE_R - GAUGE_W, GAUGE_R, ARC_START, ARC_END, ARC_COLOUR, FRAME);
  for (int32_t i = 0; i < g_tick_cnt; ++i)
    gdi_draw_line(g_tick_outer[2 * i], g_tick_outer[2 * i + 1], g_tick_inner[2 * i], g_tick_inner[2 * i + 1], 1, FRAME);
  float flow = 0;
  if (!iop_eis_get_ttl_fflow(&flow)) {
    cdp_fld_draw_fail_x_3d(GAUGE_CX - GAUGE_R, GAUGE_CY, GAUGE_CX + GAUGE_R, GAUGE_CY + GAUGE_R);
    return;
  }
  const float angle = ARC_END - (ARC_END - ARC_START) * clamp01(flow / FLOW_MAX);
  gdi_usr_push_matrix();
  gdi_usr_translatef(GAUGE_CX, GAUGE_CY, 0);
  gdi_usr_rotatef(angle - 90.0f, 0, 0, 1);   // the needle is drawn pointing up
  gdi_draw_needle(0, 0, 4, GAUGE_R - 2, 0, NEEDLE_COLOUR, OUTLINE);
  gdi_usr_pop_matrix();
}

static void draw_fuel_scale() {
  gdi_draw_rect_outline(SCALE_X, SCALE_Y, SCALE_W, SCALE_H, 1, FRAME);
  const float fuel = iop_eis_get_fuel_rmng();
  if (!(fuel >= 0 && fuel <= FUEL_MAX * 10)) {   // 9.9e24: fuel on board never set
    cdp_fld_draw_fail_x_3d(SCALE_X, SCALE_Y - 3, SCALE_X + SCALE_W, SCALE_Y + SCALE_H + 3);
    return;
  }
  gdi_draw_pointer(SCALE_X + SCALE_W * clamp01(fuel / FUEL_MAX), SCALE_Y + SCALE_H + 1, 6, 5, 0, SCALE_COLOUR,
                   OUTLINE);
}

static void draw_engine(cdp_ctx* ctx, cdp_page_inst* p) {
  cdp_cnvs_utl_sel_page(ctx, p);
  // y upwards: the pages' pixel ortho with top and bottom exchanged (the device turns y over).
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  gdi_usr_ortho(0, 1, 0, 0, ENG_W, ENG_H);   // top, far, left, near, right, bottom
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
  gdi_usr_clear_color(0, 0, 0, 1);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT);
  draw_flow_gauge();
  draw_fuel_scale();
  ctx->cnvs.dirty = 1;
}

// A handler of the display context alone: the start-up call builds the gauge's ticks once and
// keeps nothing from its scratch page; open, update and draw draw the page; its own keys are
// handled, every other message is left to the framework.
static void demo_engine(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  switch (ctx->msg->op) {
    case CDP_OP_INIT_CALL:
      g_tick_cnt = gdi_bld_arc_pts_b(GAUGE_CX, GAUGE_CY, GAUGE_R, ARC_START, ARC_END, TICK_STEP, g_tick_inner, TICK_MAX);
      if (gdi_bld_arc_pts_b(GAUGE_CX, GAUGE_CY, GAUGE_R + TICK_LEN, ARC_START, ARC_END, TICK_STEP, g_tick_outer,
                            TICK_MAX) != g_tick_cnt)
        g_tick_cnt = 0;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_OPEN:
      cdp_cnvs_utl_set_page_wnd(ctx, ENG_X, ENG_Y, ENG_W, ENG_H, CDP_WND_KRNL);
      cdp_main_set_page_tick(ctx, p, 0);
      [[fallthrough]];
    case CDP_OP_UPDATE:
    case CDP_OP_DRAW:
      draw_engine(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default:
      handle_key(ctx);
      break;
  }
}

// ---- gauge page ----
// A dial of 0..100 with a green range to 60 and a red one above, its needle at 40, and a vertical
// linear gauge of the same scale at 75, in a kernel window of the page's own with y downwards.
constexpr float DIAL_X = 2, DIAL_Y = 2, DIAL_SIDE = 40, LIN_X = 50, LIN_Y = 4, LIN_W = 10, LIN_H = 40;
static cdp_gauge_dial g_dial;
static cdp_gauge_lin g_lin;
static cdp_gauge_val_src g_dial_src = {0, 40, 40}, g_lin_src = {0, 75, 75};

static cdp_gauge_scale gauge_scale() {
  cdp_gauge_scale s{};
  s.count = 2;
  s.min = 0, s.max = 100;
  s.val[0] = 60, s.zone[0] = 1, s.extra[0] = 0xFF00C000;
  s.val[1] = 100, s.zone[1] = 10, s.extra[1] = 0xFFFF0000;
  return s;
}

static void set_up_gauges() {
  const cdp_gauge_scale s = gauge_scale();
  cdp_gauge_dial_init(&g_dial, "", &s, DIAL_X, DIAL_Y, DIAL_SIDE, DIAL_SIDE);
  cdp_gauge_dial_bind_val(&g_dial_src, 0, &g_dial);
  cdp_gauge_draw_ticks(25, 0, 0.15f, &g_dial);
  cdp_gauge_lin_init(&g_lin, "", &s, LIN_X, LIN_Y, LIN_W, LIN_H, 1);
  cdp_gauge_lin_bind_vals(&g_lin_src, 1, 0, &g_lin);
}

static void draw_gauges(cdp_ctx* ctx, cdp_page_inst* p) {
  cdp_cnvs_utl_sel_page(ctx, p);
  // The gauges are laid out with y downwards: the pages' pixel ortho, turned over by the device.
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  gdi_usr_ortho(ENG_H, 1, 0, -1, ENG_W, 0);   // top, far, left, near, right, bottom
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_clear_color(0, 0, 0, 1);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT);
  cdp_msg draw;
  memset(&draw, 0, sizeof draw);
  draw.op = CDP_FLD_EV_DRAW;
  cdp_fld_dial_evnt(ctx, nullptr, nullptr, &g_dial, &draw);
  cdp_fld_lin_gauge_evnt(ctx, nullptr, nullptr, &g_lin, &draw);
  ctx->cnvs.dirty = 1;
}

static void demo_gauges(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      cdp_cnvs_utl_set_page_wnd(ctx, ENG_X, ENG_Y, ENG_W, ENG_H, CDP_WND_KRNL);
      cdp_main_set_page_tick(ctx, p, 0);
      set_up_gauges();
      [[fallthrough]];
    case CDP_OP_UPDATE:
    case CDP_OP_DRAW:
      draw_gauges(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default:
      handle_key(ctx);
      break;
  }
}

static const cdp_page_hndlr DEMO_PAGES[] = {demo_base,   demo_popup,      demo_map_page, demo_engine,
                                            demo_gauges, demo_gauge_page, demo_3d_page,  demo_flight_page};
constexpr uint32_t DEMO_PAGE_CNT = sizeof DEMO_PAGES / sizeof DEMO_PAGES[0];

// The page table's handlers: the map page is its "NAVIGATION MAP" (row 0), the engine page its
// "ENGINE" (row 39); the demo has no other page of the table. The page list gives each its
// start-up call.
enum : uint32_t { ROW_NAV_MAP = 0, ROW_ENGINE = 39 };
static const cdp_page_hndlr* page_table() {
  static cdp_page_hndlr rows[CDP_PAGE_CNT] = {};
  rows[ROW_NAV_MAP] = demo_map_page;
  rows[ROW_ENGINE] = demo_engine;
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

const cdp_app_cnst cdp_app_cnst_rec = {DEMO_TASK, DEMO_H, DEMO_W, 66, 1, 512 * 1024, cdp_main_dflt_mem_addr(DEMO_TASK)};
const cdp_page_hndlr* const cdp_app_page_refs = DEMO_PAGES;
const uint32_t cdp_app_page_ref_cnt = DEMO_PAGE_CNT;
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
