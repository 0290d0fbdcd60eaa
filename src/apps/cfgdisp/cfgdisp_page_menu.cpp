// The page-menu pop-up of the configuration pages: MENU on a page that has a page menu opens it
// over the page with the menu's entries; the knobs move the highlight, ENT answers the chosen
// entry to the page (0x804D, the entry at byte 8) and closes the pop-up, CLR, the FMS press and
// MENU close it without an answer.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"

namespace {

enum : uint8_t { KEY_PRESS = 1 };
enum : uint16_t { KEY_MENU = 29, KEY_CLR = 32, KEY_ENT = 33, KEY_FMS_PRESS = 40, KEY_INNER = 56, KEY_OUTER = 57 };
enum : uint32_t {
  MENU_W = 296,
  ROW_H = 26,
  MARGIN = 10,
  ITEM_STYLE = 0x8000 | 0x0800 | 15 | 1 << 5,   // centred, white on black
  SEL_STYLE = 0x8000 | 0x0800 | 1 | 6 << 5,     // centred, black on cyan
  ANSWER_LEN = 12,
};

struct menu_data {
  cdp_page_inst* answer;   // the page whose menu is shown
  uint8_t sel;
};

menu_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<menu_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }

const cfg_pg_menu* menu_of(const menu_data* d) { return d && d->answer ? cfg_pg_menu_of(d->answer) : nullptr; }

void draw(cdp_ctx* ctx, const menu_data* d) {
  const cfg_pg_menu* m = menu_of(d);
  if (!m || !cdp_cnvs_utl_sel_page(ctx, ctx->cur)) return;
  cfg_pg_clear(ctx);
  cfg_pg_draw_box(ctx, 1, 1, static_cast<int16_t>(ctx->cur->w - 2), static_cast<int16_t>(ctx->cur->h - 2), "");
  const int16_t box_w = static_cast<int16_t>(MENU_W - 2 * MARGIN);
  for (uint8_t i = 0; i < m->cnt; ++i) {
    const int16_t y = static_cast<int16_t>(MARGIN + i * ROW_H + ROW_H - 6);
    cfg_pg_draw_text(ctx, MENU_W / 2, y, i == d->sel ? SEL_STYLE : ITEM_STYLE, m->txt[i], box_w);
  }
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<menu_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(menu_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->answer = p->below;
  const cfg_pg_menu* m = menu_of(d);
  const int32_t rows = m && m->cnt ? m->cnt : 1;
  const int16_t h = static_cast<int16_t>(2 * MARGIN + rows * ROW_H);
  // Drawn in its rectangle of the screen bitmap, as the other pop-ups of this build.
  cdp_cnvs_utl_set_page_wnd(ctx, static_cast<int16_t>((ctx->page_w - MENU_W) / 2), static_cast<int16_t>(ctx->page_h / 4),
                            MENU_W, h, CDP_WND_SCREEN_BM);
  // Keys reach the pop-up once it has taken its first update.
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void close(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void answer(cdp_ctx* ctx, const menu_data* d) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CFG_OP_PAGE_MENU_CHOICE;
  m.page = cdp_main_page_ref(d->answer);
  m.data[0] = d->sel;
  cdp_main_send_msg_first(ctx, &m, ANSWER_LEN);
  close(ctx);
}

void key(cdp_ctx* ctx, menu_data* d) {
  const cfg_pg_menu* m = menu_of(d);
  const uint16_t k = key_code(ctx->msg);
  switch (k) {
    case KEY_INNER:
    case KEY_OUTER: {
      // The highlight stays at the ends.
      if (!m || !m->cnt) break;
      int32_t sel = d->sel + static_cast<int8_t>(ctx->msg->data[0]);
      if (sel < 0) sel = 0;
      if (sel >= m->cnt) sel = m->cnt - 1;
      d->sel = static_cast<uint8_t>(sel);
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    }
    case KEY_ENT:
      if (ctx->msg->data[0] != KEY_PRESS) break;
      if (m && d->sel < m->cnt)
        answer(ctx, d);
      else
        close(ctx);
      break;
    case KEY_CLR:
    case KEY_FMS_PRESS:
    case KEY_MENU:
      // The key's press closes; its release (which would reach the page below) is kept here.
      if (ctx->msg->data[0] == KEY_PRESS) close(ctx);
      else ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" {

void cfg_pg_set_menu(cdp_page_inst* page, const cfg_pg_menu* menu) {
  // In this build a page's menu record is a cfg_pg_menu.
  if (page) page->menu_def = reinterpret_cast<const cdp_pg_menu_def*>(menu);
}

const cfg_pg_menu* cfg_pg_menu_of(const cdp_page_inst* page) {
  return page ? reinterpret_cast<const cfg_pg_menu*>(page->menu_def) : nullptr;
}

bool cfg_pg_open_page_menu(cdp_ctx* ctx) {
  const cfg_pg_menu* m = ctx ? cfg_pg_menu_of(ctx->cur) : nullptr;
  if (!m || m->cnt == 0) return false;
  cdp_main_goto_page(ctx, 0, cdp_cnfg_page_menu_pg, 0);
  return true;
}

void cdp_cnfg_page_menu_pg(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  menu_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY: key(ctx, d); break;
    default: break;
  }
}

}  // extern "C"
