// The pop-up lists of the multi-function display: PAGE MENU (the page menu of the page below),
// the list popup of a list field and the menu popup of a menu field. Each shows its items as
// rows in a window, steps the selection over the selectable rows with the FMS knobs, answers
// the chosen item on ENT and the cancel on CLR or the FMS press. PAGE MENU stands in a framed
// window and draws the items that the page shows but does not offer in grey.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "res_bank.h"
#include "utl.h"

namespace {

enum : uint32_t {
  ITEM_MAX = 16,
  ITEM_TXT = 32,
  DESC_MAX = 48,          // bytes of one copied menu alternative with its position word
  ROW_H = 24,
  MARGIN = 8,
  MENU_W = 296,
  LIST_MIN_W = 120,
  ROW_STYLE = 0x1000 | 0x8026,
  // A greyed item's row: the same font and alignment in grey (palette index 14) on black.
  GREY_STYLE = 0x1000 | 0x8000 | 1 << 5 | 14,
  FLAG_SEL = 3,
  FLAG_GREY = 2,
  KIND_LIST = 66,
  KIND_MENU = 60,
  MENU_SHARED_STATE = 0x1,
  // PAGE MENU with the flight display placement: 29-pixel rows, three in view, at (5, 7).
  FLT_PITCH = 29,
  FLT_MARGIN = 7,
  FLT_VIS = 3,
  FLT_X = 5,
  FLT_Y = 7,
};

enum class pop_kind : uint8_t { page_menu, list, menu };

#pragma pack(push, 1)
// One text row (type 84 with its position word).
struct row_desc {
  cdp_fld_txt_desc txt;   // only the first 12 bytes belong to the descriptor
};
#pragma pack(pop)

struct pop_data {
  pop_kind kind;
  uint8_t cnt;
  uint8_t built;
  uint8_t top;                      // the first row in view
  uint8_t vis;                      // rows in view
  int16_t pitch, margin;            // row pitch and the margin above the first row
  int16_t x, y, w, h;
  cdp_page_inst* answer;            // the page below: it receives the answer
  const void* fld_desc;             // list and menu: the field that asked
  void* fld_state;
  uint16_t item_idx[ITEM_MAX];      // the item's index in its source
  char text[ITEM_MAX][ITEM_TXT];
  // The rows as a field list: ITEM_MAX descriptors of DESC_MAX bytes and the end word.
  alignas(8) uint8_t list[ITEM_MAX * DESC_MAX + 4];
};

pop_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<pop_data*>(ctx->cur->data) : nullptr; }

uint32_t pos_word(int32_t x, int32_t y) { return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16; }

pop_data* alloc_data(cdp_ctx* ctx, pop_kind kind) {
  cdp_page_inst* p = ctx->cur;
  if (p->data) return static_cast<pop_data*>(p->data);
  auto* d = static_cast<pop_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(pop_data), ITEM_MAX));
  if (!d) return nullptr;
  memset(d, 0, sizeof *d);
  d->kind = kind;
  d->answer = p->below;
  d->pitch = ROW_H;
  d->margin = MARGIN;
  return d;
}

// Appends a text row in the style of a selectable item, or of a greyed one.
void add_text_row(pop_data* d, uint8_t* at, uint32_t row, const char* text, uint16_t idx, bool greyed = false) {
  UTL_strncpy(d->text[row], text ? text : "", ITEM_TXT);
  d->item_idx[row] = idx;
  cdp_fld_txt_desc t;
  memset(&t, 0, sizeof t);
  t.type = 84;
  t.style = greyed ? GREY_STYLE : ROW_STYLE;
  t.box_w = static_cast<int16_t>(d->w - 2 * MARGIN);
  t.max_len = ITEM_TXT - 1;
  memcpy(at, &t, 12);
  // The row's text is centred on the position's x and stands on its y: the middle of the row's
  // box, the font's ascent below the row's top.
  const cdp_fld_font_slot* f = cdp_fld_get_font(ROW_STYLE);
  const int32_t asc = f && f->font2 ? cdp_fld_fnt_ascent(f->font2) : 0;
  const uint32_t pos = pos_word(MARGIN + t.box_w / 2, d->margin + static_cast<int32_t>(row) * d->pitch + asc);
  memcpy(at + 12, &pos, 4);
}

// The text rows placed from the first row in view (the page menu's rows are 16 bytes each).
void place_rows(pop_data* d) {
  const cdp_fld_font_slot* f = cdp_fld_get_font(ROW_STYLE);
  const int32_t asc = f && f->font2 ? cdp_fld_fnt_ascent(f->font2) : 0;
  for (uint32_t row = 0; row < d->cnt; ++row) {
    const int32_t in_view = static_cast<int32_t>(row) - d->top;
    const uint32_t pos = pos_word(MARGIN + (d->w - 2 * MARGIN) / 2, d->margin + in_view * d->pitch + asc);
    memcpy(d->list + 16 * row + 12, &pos, 4);
  }
}

// Keeps the selected row in view; true when the rows moved.
bool scroll_to_sel(const cdp_page_inst* p, pop_data* d) {
  if (d->vis >= d->cnt || p->fld_sel == CDP_FLD_NONE) return false;
  const uint8_t sel = p->fld_sel, old = d->top;
  if (sel < d->top) d->top = sel;
  if (sel >= d->top + d->vis) d->top = static_cast<uint8_t>(sel - d->vis + 1);
  if (d->top == old) return false;
  place_rows(d);
  return true;
}

// Registers the rows, places the window and selects the first selectable row at or after sel.
void finish(cdp_ctx* ctx, pop_data* d, uint8_t* end, const uint8_t* flags, uint32_t sel) {
  const uint32_t w_end = CDP_FLD_LIST_END;
  memcpy(end, &w_end, 4);
  cdp_page_inst* p = ctx->cur;
  if (!d->vis || d->vis > d->cnt) d->vis = d->cnt;
  const int32_t shown = d->vis ? d->vis : 1;
  d->h = static_cast<int16_t>(2 * d->margin + shown * d->pitch);
  if (d->x + d->w > ctx->page_w) d->x = static_cast<int16_t>(ctx->page_w > d->w ? ctx->page_w - d->w : 0);
  if (d->y + d->h > ctx->page_h) d->y = static_cast<int16_t>(ctx->page_h > d->h ? ctx->page_h - d->h : 0);
  if (d->x < 0) d->x = 0;
  if (d->y < 0) d->y = 0;
  cdp_cnvs_utl_set_page_wnd(ctx, d->x, d->y, d->w, d->h, 0);
  cdp_fld_utl_reg_flds(p, d->list);
  for (uint32_t i = 0; i < d->cnt; ++i) {
    p->fld_flags[i] = flags ? flags[i] : uint8_t{FLAG_SEL};
    if (d->kind != pop_kind::menu) p->fld_state[i] = d->text[i];
  }
  p->fld_sel = CDP_FLD_NONE;
  for (uint32_t i = 0; i < d->cnt; ++i) {
    const uint32_t r = (sel + i) % d->cnt;
    if (p->fld_flags[r] == FLAG_SEL) {
      p->fld_sel = static_cast<uint8_t>(r);
      break;
    }
  }
  if (d->kind == pop_kind::page_menu) scroll_to_sel(p, d);
  d->built = 1;
  ctx->redraw = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// PAGE MENU: the items of the page menu definition below that are shown.
void build_page_menu(cdp_ctx* ctx, pop_data* d) {
  const cdp_pg_menu_def* def = d->answer ? d->answer->menu_def : nullptr;
  uint8_t flags[ITEM_MAX];
  d->w = MENU_W;
  d->x = static_cast<int16_t>((ctx->page_w - MENU_W) / 2);
  d->y = static_cast<int16_t>(ctx->page_h / 4);
  d->cnt = 0;
  d->top = 0;
  d->vis = 0;
  if (cdp_pg_flight_placement()) {
    d->x = FLT_X;
    d->y = FLT_Y;
    d->pitch = FLT_PITCH;
    d->margin = FLT_MARGIN;
    d->vis = FLT_VIS;
  }
  uint8_t* at = d->list;
  for (uint32_t i = 0; def && def->txt && def->flags && i < def->cnt && d->cnt < ITEM_MAX; ++i) {
    if (def->flags[i] != FLAG_SEL && def->flags[i] != FLAG_GREY) continue;
    flags[d->cnt] = def->flags[i];
    add_text_row(d, at, d->cnt, TXT_get_string(def->txt[i]), static_cast<uint16_t>(i), def->flags[i] == FLAG_GREY);
    at += 16;
    d->cnt++;
  }
  finish(ctx, d, at, flags, 0);
}

// An empty popup of the field that opened it, just under the field's box and at least as wide.
void open_below_fld(pop_data* d, const cdp_sel_open_msg* m) {
  d->fld_desc = m->desc;
  d->fld_state = m->state;
  d->cnt = 0;
  d->x = m->rect[0];
  d->y = static_cast<int16_t>(m->rect[3] + 1);
  const int32_t item_w = m->rect[2] - m->rect[0] + 1 + 2 * MARGIN;
  d->w = static_cast<int16_t>(item_w > int32_t{LIST_MIN_W} ? item_w : int32_t{LIST_MIN_W});
}

// The list popup: the texts of the list field's items, the field's own item selected.
void build_list(cdp_ctx* ctx, pop_data* d, const cdp_sel_open_msg* m) {
  const auto* desc = static_cast<const cdp_sel_list_desc*>(m->desc);
  open_below_fld(d, m);
  uint8_t* at = d->list;
  const int32_t n = desc && desc->items && desc->cnt > 0 ? desc->cnt : 0;
  for (int32_t i = 0; i < n && d->cnt < ITEM_MAX; ++i) {
    const char* t = (desc->flags & 1) ? TXT_get_string(static_cast<const uint16_t*>(desc->items)[i])
                                      : static_cast<const char* const*>(desc->items)[i];
    add_text_row(d, at, d->cnt, t, static_cast<uint16_t>(i));
    at += 16;
    d->cnt++;
  }
  uint16_t cur = 0;
  if (m->state) memcpy(&cur, m->state, 2);
  finish(ctx, d, at, nullptr, cur < d->cnt ? cur : 0);
}

// The menu popup: the menu field's alternatives, each drawn by its own field type one row apart.
void build_menu(cdp_ctx* ctx, pop_data* d, const cdp_sel_open_msg* m) {
  const auto* st = static_cast<const cdp_sel_menu_state*>(m->state);
  uint32_t flags = 0;
  if (m->desc) memcpy(&flags, static_cast<const uint8_t*>(m->desc) + 4, 4);
  open_below_fld(d, m);
  uint8_t* at = d->list;
  void* states[ITEM_MAX] = {};
  for (uint32_t i = 0; st && st->descs && st->descs[i] && d->cnt < ITEM_MAX; ++i) {
    const void* alt = st->descs[i];
    uint32_t type;
    memcpy(&type, alt, 4);
    if ((type & CDP_FLD_TYPE_MASK) == CDP_FLD_LIST_END) break;
    const uint32_t hdr = cdp_fld_type_get(type)->hdr_size;
    if (hdr < 4 || hdr + 4 > DESC_MAX) break;   // a type without a known size cannot be copied
    memcpy(at, alt, hdr);
    const uint32_t pos = pos_word(MARGIN, MARGIN + static_cast<int32_t>(d->cnt) * ROW_H);
    memcpy(at + hdr, &pos, 4);
    states[d->cnt] = (flags & MENU_SHARED_STATE) ? st->states : static_cast<void* const*>(st->states)[i];
    d->item_idx[d->cnt] = static_cast<uint16_t>(i);
    at += hdr + 4;
    d->cnt++;
  }
  const uint32_t cur = st && st->index >= 0 ? static_cast<uint32_t>(st->index) : 0;
  finish(ctx, d, at, nullptr, cur < d->cnt ? cur : 0);
  for (uint32_t i = 0; i < d->cnt; ++i) ctx->cur->fld_state[i] = states[i];
}

void close_with(cdp_ctx* ctx, const cdp_msg* answer, uint32_t len) {
  if (answer) cdp_main_send_msg_first(ctx, answer, len);
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void answer_choice(cdp_ctx* ctx, pop_data* d, uint32_t row) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.page = cdp_main_page_ref(d->answer);
  const uint16_t idx = d->item_idx[row];
  if (d->kind == pop_kind::page_menu) {
    m.op = CDP_OP_PAGE_MENU_CHOICE;
    memcpy(m.data, &idx, 2);
    close_with(ctx, &m, 12);
    return;
  }
  auto* c = reinterpret_cast<cdp_sel_choice_msg*>(&m);
  c->op = CDP_OP_LIST_CHOICE;
  c->index = idx;
  c->desc = d->fld_desc;
  c->state = d->fld_state;
  close_with(ctx, &m, sizeof(cdp_sel_choice_msg));
}

void answer_cancel(cdp_ctx* ctx, pop_data* d) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_LIST_CANCEL;
  m.page = cdp_main_page_ref(d->answer);
  close_with(ctx, &m, 12);
}

// The next selectable row from the selection in the direction of the steps; the selection
// stays at the ends.
void step(cdp_page_inst* p, const pop_data* d, int32_t steps) {
  int32_t sel = p->fld_sel == CDP_FLD_NONE ? -1 : p->fld_sel;
  const int32_t dir = steps > 0 ? 1 : -1;
  for (int32_t n = steps > 0 ? steps : -steps; n > 0; --n) {
    int32_t r = sel + dir;
    while (r >= 0 && r < d->cnt && p->fld_flags[r] != FLAG_SEL) r += dir;
    if (r < 0 || r >= d->cnt) break;
    sel = r;
  }
  if (sel >= 0) p->fld_sel = static_cast<uint8_t>(sel);
}

void key(cdp_ctx* ctx, pop_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  if (code == CDP_KEY_FMS_VAL || code == CDP_KEY_FMS_CRSR) {
    step(p, d, cdp_fld_key_steps(ctx->msg));
    if (d->kind == pop_kind::page_menu) scroll_to_sel(p, d);
    ctx->redraw = 1;
    cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  } else if (code == CDP_KEY_ENT) {
    if (p->fld_sel != CDP_FLD_NONE && p->fld_sel < d->cnt) answer_choice(ctx, d, p->fld_sel);
    else answer_cancel(ctx, d);
  } else if (code == CDP_KEY_CLR || code == CDP_KEY_FMS_PRESS) {
    answer_cancel(ctx, d);
  }
  // Other keys (MENU among them) are left to the application's default handling.
}

// The window's background, drawn on a full draw: black (palette index 1), PAGE MENU's inside the
// frame of the other small popups, so that it stands apart from the page below. The popup's
// window bitmap may still hold what an earlier popup drew there, which the rows alone would not
// cover.
struct bg_list {
  cdp_fld_wndw_desc fill;
  uint32_t pos;
  uint32_t end;
};
const bg_list BG = {{50, CDP_WNDW_PLAIN | 1, {}}, 0, CDP_FLD_LIST_END};
const bg_list MENU_BG = {{50, CDP_WNDW_FRAMED | 1, {}}, 0, CDP_FLD_LIST_END};

void draw(cdp_ctx* ctx, pop_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->msg->op == CDP_OP_DRAW)
    cdp_fld_draw_all(ctx, ctx->msg, d->kind == pop_kind::page_menu ? &MENU_BG : &BG, nullptr, nullptr, CDP_FLD_NONE);
  if (!d->cnt) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // Only the rows in view are drawn.
  uint8_t mask[ITEM_MAX];
  for (uint32_t i = 0; i < d->cnt; ++i)
    mask[i] = i >= d->top && i < static_cast<uint32_t>(d->top + d->vis) ? p->fld_flags[i] : uint8_t{0};
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, mask, p->fld_sel);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void pop_hndlr(cdp_ctx* ctx, pop_kind kind) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    pop_data* d = alloc_data(ctx, kind);
    if (d && kind == pop_kind::page_menu) build_page_menu(ctx, d);
    return;
  }
  if ((op == CDP_OP_LIST_OPEN || op == CDP_OP_MENU_OPEN) && kind != pop_kind::page_menu) {
    pop_data* d = data_of(ctx);
    if (!d) return;
    const auto* m = reinterpret_cast<const cdp_sel_open_msg*>(ctx->msg);
    if (m->kind == KIND_MENU) {
      d->kind = pop_kind::menu;
      build_menu(ctx, d, m);
    } else {
      d->kind = pop_kind::list;
      build_list(ctx, d, m);
    }
    return;
  }
  pop_data* d = data_of(ctx);
  if (!d || !d->built) return;
  if (op == CDP_OP_DRAW || op == CDP_OP_PAGE_UPDT) draw(ctx, d);
  else if (op == CDP_OP_KEY) key(ctx, d);
}

}  // namespace

extern "C" void cdp_pg_page_menu_hndlr(cdp_ctx* ctx) { pop_hndlr(ctx, pop_kind::page_menu); }

extern "C" bool cdp_pg_page_menu_view_of(const cdp_page_inst* p, uint8_t* top, uint8_t* vis, uint8_t* cnt) {
  if (!cdp_pg_is(p, cdp_pg_page_menu_hndlr) || !p->data) return false;
  const auto* d = static_cast<const pop_data*>(p->data);
  if (d->kind != pop_kind::page_menu || !d->built) return false;
  if (top) *top = d->top;
  if (vis) *vis = d->vis;
  if (cnt) *cnt = d->cnt;
  return true;
}
extern "C" void fpl_list_pg_hndlr(cdp_ctx* ctx) { pop_hndlr(ctx, pop_kind::list); }
extern "C" void fpl_list2_pg_hndlr(cdp_ctx* ctx) { pop_hndlr(ctx, pop_kind::menu); }
