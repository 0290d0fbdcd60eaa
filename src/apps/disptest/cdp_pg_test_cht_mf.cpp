// The CHT OS WRAPPER TEST page: the chart drawing layer's twenty tests, one at a time. Before the
// first ENT the page shows its prompt; afterwards every update runs the selected test again on the
// page canvas (a logged test rewrites its log on the card), and ENT selects the next. The keys move,
// widen and raise the box and the two points of the interactive arc, chord, ellipse and pie, the
// points kept on the box's outline. The init call gives the layer a 4 MB pool of its own.
#include "cdp_pg_test_cht_mf.h"

#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "hwm_usr.h"
#include "mal_pool.h"
#include "res_bank.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

enum : uint32_t { TICK_MS = 50, FONT = 14, OPEN_READ = 4, KEY_FLAG_BITS = 0xC000 };
enum : uint16_t {
  KEY_SOFT_1 = 15,
  KEY_GROW = 38,
  KEY_MOVE_FIRST = 46,  // 46 to 53: up-left, up, up-right, right, down-right, down, down-left, left
  KEY_MOVE_LAST = 53,
  KEY_BOTH_1 = 54,
  KEY_BOTH_10 = 55,
  KEY_WIDTH = 57,
  KEY_START_10 = 62,
  KEY_END_10 = 63,
  KEY_HEIGHT = 65,
};
constexpr int32_t TEST_FAILED_MEM = 8;
constexpr int16_t FINE = 1, COARSE = 10;
constexpr const char* SRC = "cdp_pg_test_cht_mf";
constexpr const char* PROMPT = "COW: Press ENT to begin tests";
const cht_mf_test_shape SHAPE_ON_OPEN = {100, 100, 200, 200, 100, 150, 200, 150};
constexpr uint8_t STEP_ON_OPEN = 10;
const int8_t MOVES[KEY_MOVE_LAST - KEY_MOVE_FIRST + 1][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                                             {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};

alignas(8) uint8_t g_pool_area[TST_CHT_MF_POOL_SIZE];
tst_cht_mf_state g_st = {0, SHAPE_ON_OPEN, STEP_ON_OPEN, {}, -1};
tst_cht_mf_page_data* g_page;
enum : uint32_t { COLOURS_KEPT = 16 };
struct kept_colour {
  uint32_t rgb;
  uint8_t index;
};
kept_colour g_colours[COLOURS_KEPT];
uint32_t g_colour_cnt;

// ---- the layer's hooks for the test application: card files and the display's colours ----

int32_t hook_open(const char* name) { return fil_usr_open(name, OPEN_READ, 0); }
int32_t hook_read(int32_t h, void* buf, uint32_t len) { return fil_usr_read(h, buf, len); }
int32_t hook_seek(int32_t h, int32_t ofs, int32_t origin) {
  const int64_t r = fil_usr_seek(h, ofs, uint32_t(origin));
  return r < 0 || r > 0x7FFFFFFF ? -1 : int32_t(r);
}
void hook_close(int32_t h) { fil_usr_close(h); }
// A colour is mapped once and kept for the application's life, so that the tests that run on
// every update do not fill the display's colour table; past the table's room, colour 0.
int16_t hook_colour(uint32_t rgb) {
  for (uint32_t i = 0; i < g_colour_cnt; ++i)
    if (g_colours[i].rgb == rgb) return g_colours[i].index;
  if (g_colour_cnt == COLOURS_KEPT) return 0;
  const uint8_t index = hwm_usr_get_color(uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16));
  g_colours[g_colour_cnt++] = {rgb, index};
  return index;
}

void install_hooks(int32_t pool) {
  cht_mf_hooks h{};
  h.pool = pool;
  h.color = hook_colour;
  h.open = hook_open;
  h.read = hook_read;
  h.seek = hook_seek;
  h.close = hook_close;
  cht_mf_set_hooks(&h);
}

void init_layer() {
  cht_mf_init();
  const mal_pool_cnfg cnfg = {nullptr, nullptr, g_pool_area, TST_CHT_MF_POOL_SIZE};
  g_st.pool = mal_add_pool(&cnfg);
  install_hooks(g_st.pool);
  if (cht_mf_mem_reset() != 1) {
    UTL_rpt_err(SRC, TST_CHT_MF_LINE_MEM, UTL_RPT_FATAL, "");
    return;
  }
  if (cht_mf_init_lists(g_st.pool) != 1) UTL_rpt_err(SRC, TST_CHT_MF_LINE_LISTS, UTL_RPT_FATAL, "");
}

// ---- the shape ----

// Both points on the box's left and right edges, half the box's width from its top and bottom.
void reset_points(cht_mf_test_shape* s) {
  const int16_t half = int16_t((s->right - s->left) / 2);
  s->x1 = s->left;
  s->y1 = int16_t(s->top + half);
  s->x2 = s->right;
  s->y2 = int16_t(s->bottom - half);
}

void move_shape(cht_mf_test_shape* s, int16_t dx, int16_t dy) {
  s->left = int16_t(s->left + dx);
  s->right = int16_t(s->right + dx);
  s->x1 = int16_t(s->x1 + dx);
  s->x2 = int16_t(s->x2 + dx);
  s->top = int16_t(s->top + dy);
  s->bottom = int16_t(s->bottom + dy);
  s->y1 = int16_t(s->y1 + dy);
  s->y2 = int16_t(s->y2 + dy);
}

// The start point round the outline; the end point takes the opposite change, so it stays the
// start point mirrored through the box's centre.
void move_both(cht_mf_test_shape* s, int16_t d, bool clockwise) {
  const int16_t x = s->x1, y = s->y1;
  cdp_pg_test_cht_mf_round(s, &s->x1, &s->y1, d, clockwise);
  s->x2 = int16_t(s->x2 - (s->x1 - x));
  s->y2 = int16_t(s->y2 - (s->y1 - y));
}

// A knob's turn: true when the key is one of the page's shape keys.
bool shape_key(cht_mf_test_shape* s, uint16_t k, int8_t turn, int16_t step) {
  if (k >= KEY_MOVE_FIRST && k <= KEY_MOVE_LAST) {
    move_shape(s, int16_t(MOVES[k - KEY_MOVE_FIRST][0] * step), int16_t(MOVES[k - KEY_MOVE_FIRST][1] * step));
    return true;
  }
  const int16_t sign = turn < 0 ? -1 : 1;
  switch (k) {
    case KEY_GROW:
      s->left = int16_t(s->left - step), s->top = int16_t(s->top - step);
      s->right = int16_t(s->right + step), s->bottom = int16_t(s->bottom + step);
      reset_points(s);
      return true;
    case KEY_BOTH_1:
    case KEY_BOTH_10:
      if (turn != 0) move_both(s, k == KEY_BOTH_1 ? FINE : COARSE, turn > 0);
      return true;
    case KEY_START_10:
      if (turn != 0) cdp_pg_test_cht_mf_round(s, &s->x1, &s->y1, COARSE, turn > 0);
      return true;
    case KEY_END_10:
      if (turn != 0) cdp_pg_test_cht_mf_round(s, &s->x2, &s->y2, COARSE, turn > 0);
      return true;
    case KEY_WIDTH:
      if (turn == 0) return true;
      s->left = int16_t(s->left + sign * step), s->right = int16_t(s->right - sign * step);
      reset_points(s);
      return true;
    case KEY_HEIGHT:
      if (turn == 0) return true;
      s->top = int16_t(s->top + sign * step), s->bottom = int16_t(s->bottom - sign * step);
      reset_points(s);
      return true;
    default:
      return false;
  }
}

// ---- the page ----

void show_prompt(GFX_ctx* c, const uint8_t* font) {
  c->fill_bg = 0;
  c->fill_fg = 0;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  c->bg_color = 0;
  c->fg_color = 16;
  c->cur_x = TST_PAGE_W / 2;
  c->cur_y = 40;
  if (font) GFX_text(c, font, PROMPT, 0, 1);
}

void update(cdp_ctx* ctx, tst_cht_mf_page_data* d) {
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (!g_st.started) {
    show_prompt(&ctx->cnvs, font);
    return;
  }
  cht_mf_test_run(uint32_t(d->test), &ctx->cnvs, font, &g_st.dc, &g_st.shape);
}

void key(cdp_ctx* ctx, tst_cht_mf_page_data* d) {
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  if (k & KEY_FLAG_BITS) return;
  const int8_t turn = static_cast<int8_t>(ctx->msg->data[0]);
  if (k == KEY_SOFT_1) {
    d->test = TEST_FAILED_MEM;
  } else if (k == TST_KEY_CLR) {
    cht_mf_done();
  } else if (k == TST_KEY_ENT) {
    if (!g_st.started)
      g_st.started = 1;
    else
      d->test = (d->test + 1) % int32_t(CHT_MF_TEST_COUNT);
  } else if (!shape_key(&g_st.shape, k, turn, g_st.step)) {
    return;
  }
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_cht_mf_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_cht_mf_page_data), 0));
  g_page = d;
  if (d) memset(d, 0, sizeof *d);
  g_st.started = 0;
  p->fld_sel = CDP_FLD_NONE;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_pg_set_updt_period(ctx, p, TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  g_st.shape = SHAPE_ON_OPEN;
  g_st.step = STEP_ON_OPEN;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key_page(cdp_ctx* ctx, void* d) { key(ctx, static_cast<tst_cht_mf_page_data*>(d)); }
void draw_page(cdp_ctx* ctx, void* d) { update(ctx, static_cast<tst_cht_mf_page_data*>(d)); }

}  // namespace

extern "C" {

// Counter-clockwise: along the bottom to the right, up the right edge, along the top to the left,
// else down; clockwise: along the top to the right, down the right edge, along the bottom to the
// left, else up.
void cdp_pg_test_cht_mf_round(const cht_mf_test_shape* b, int16_t* x, int16_t* y, int16_t d, bool clockwise) {
  if (!b || !x || !y) return;
  if (!clockwise) {
    if (*y >= b->bottom && *x <= b->right)
      *x = int16_t(*x + d);
    else if (*x >= b->right && *y >= b->top)
      *y = int16_t(*y - d);
    else if (*y <= b->top && *x >= b->left)
      *x = int16_t(*x - d);
    else
      *y = int16_t(*y + d);
    return;
  }
  if (*y <= b->top && *x <= b->right)
    *x = int16_t(*x + d);
  else if (*x >= b->right && *y <= b->bottom)
    *y = int16_t(*y + d);
  else if (*x >= b->left && *y >= b->bottom)
    *x = int16_t(*x - d);
  else
    *y = int16_t(*y - d);
}

const tst_cht_mf_state* cdp_pg_test_cht_mf_state(void) { return &g_st; }
const tst_cht_mf_page_data* cdp_pg_test_cht_mf_data(void) { return g_page; }

void cdp_pg_test_cht_mf_hndlr(cdp_ctx* ctx) {
  static const tst_tick_page_def DEF = {sizeof(tst_cht_mf_page_data), CDP_OP_UPDATE, reinterpret_cast<void**>(&g_page), init_layer, open,
                                        key_page, draw_page, nullptr};
  tst_tick_page_frame(ctx, DEF);
}

}  // extern "C"
