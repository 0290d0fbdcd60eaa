// The two list pages of the configuration application. A list field queues its request and
// opens one of them above its page: the first shows rich items, each drawn by its own field
// template with a value and an enabled byte; the second shows texts. The list places itself
// below, above or beside the field, moves its highlight with the knobs and answers the field's
// page when the highlight moves, when an item is chosen and when the list is left.
#include <algorithm>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_scale.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cfgdisp_popup.h"
#include "res_bank.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

enum : uint32_t {
  SCREEN_W = 1024,
  SCREEN_BOTTOM = 767,
  USABLE_BOTTOM = 742,   // above the softkey bar
  OWN_SCREEN_TASK = 1,   // a display task that owns the whole screen
  MIN_ROWS = 4,
  FRAME_ROOM = 33,
  SIDE_ROOM = 28,
  SCROLL_ROOM = 6,
  ITEM_X = 14,
  ITEM_TOP = 16,
  ROW_SLOTS = CFG_LIST_ROWS_DFLT + 2,
  TEXT_TYPE = 84,
  TEXT_MAX = 40,
  TEXT_X = 15,
};
enum : uint16_t { KEY_CLR = 32, KEY_ENT = 33, KEY_FMS_PRESS = 40, KEY_INNER = 56, KEY_OUTER = 57 };
enum : uint8_t { ITEM_NONE = 0, ITEM_ON = 1, ITEM_OFF = 2 };
constexpr uint16_t NO_INDEX = 0x8000;
constexpr uint32_t ALIGN_BITS = 3u << CDP_STYLE_ALIGN_SHIFT;

enum class kind : uint8_t { rich, text };
const char SRC[] = "cfgdisp_list_pg";

// The list page's data: the request's pointers, the layout, the highlight and the row slots.
struct list_data {
  kind k;
  uint8_t open;            // set once the request has been taken; keys reach the list only then
  uint8_t scroll;
  uint16_t at_open;        // the current item when the list opened
  uint16_t hl;             // the highlighted item
  uint16_t first;          // the first visible item
  uint16_t rows;
  uint16_t count;
  int16_t row_h, item_w;
  uint32_t code;
  cdp_page_inst* below;
  const void* desc;
  void* state;
  uint32_t frame[4];       // window frame field and list end
  alignas(8) uint8_t slot[ROW_SLOTS][CFG_LIST_ITEM_TMPLT];
  uint32_t slot_val[ROW_SLOTS];
  char text[ROW_SLOTS][TEXT_MAX + 1];
  cdp_fld_txt_desc text_desc;
};

list_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<list_data*>(ctx->cur->data) : nullptr; }

uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }
int8_t knob_count(const cdp_msg* m) { return static_cast<int8_t>(m->data[0]); }

const cfg_list_a_desc* desc_a(const list_data* d) { return static_cast<const cfg_list_a_desc*>(d->desc); }
const cfg_list_b_desc* desc_b(const list_data* d) { return static_cast<const cfg_list_b_desc*>(d->desc); }
cfg_list_a_state* state_a(const list_data* d) { return static_cast<cfg_list_a_state*>(d->state); }

// ---- items ----

const uint8_t* tmplt_of(const list_data* d, uint32_t i) {
  const cfg_list_a_state* st = state_a(d);
  if (!st->tmplts) return nullptr;
  if (desc_a(d)->flags & CFG_LIST_A_SHARED) return static_cast<const uint8_t*>(st->tmplts);
  return static_cast<const uint8_t* const*>(st->tmplts)[i];
}

bool enabled(const list_data* d, uint32_t i) {
  if (d->k == kind::text) return true;
  const cfg_list_a_state* st = state_a(d);
  return !st->enabled || st->enabled[i] != 0;
}

// The descriptor's size of a template's field type: where its position word lies.
uint32_t tmplt_hdr(const uint8_t* t) {
  uint32_t type;
  memcpy(&type, t, 4);
  const cdp_fld_type_ent* e = cdp_fld_type_get(type);
  return e && e->handler ? e->hdr_size : 0;
}

// Item i into a row slot: the rich item's template with its row y and its style's alignment
// bits cleared, or the text item. The answer: no item, an enabled or a disabled item.
uint8_t fill_item(list_data* d, uint32_t i, uint32_t s, int16_t y) {
  if ((i & NO_INDEX) || i >= d->count || s >= ROW_SLOTS) return ITEM_NONE;
  if (d->k == kind::text) {
    const cfg_list_b_desc* b = desc_b(d);
    const char* t = (b->flags & CFG_LIST_B_IDS) ? TXT_get_string(static_cast<const uint16_t*>(b->items)[i])
                                                : static_cast<const char* const*>(b->items)[i];
    UTL_strncpy(d->text[s], t ? t : "", TEXT_MAX + 1);
    return ITEM_ON;
  }
  const uint8_t* t = tmplt_of(d, i);
  const uint32_t hdr = t ? tmplt_hdr(t) : 0;
  if (hdr < 4 || hdr + 4 > CFG_LIST_ITEM_TMPLT) return ITEM_NONE;   // a field the list cannot place
  memcpy(d->slot[s], t, CFG_LIST_ITEM_TMPLT);
  const uint16_t y16 = static_cast<uint16_t>(y);
  memcpy(d->slot[s] + hdr + 2, &y16, 2);
  if (hdr >= 8) {
    uint32_t style;
    memcpy(&style, d->slot[s] + 4, 4);
    style &= ~ALIGN_BITS;
    memcpy(d->slot[s] + 4, &style, 4);
  }
  d->slot_val[s] = state_a(d)->values ? state_a(d)->values[i] : 0;
  return enabled(d, i) ? ITEM_ON : ITEM_OFF;
}

const void* slot_desc(list_data* d, uint32_t s) {
  return d->k == kind::text ? static_cast<const void*>(&d->text_desc) : d->slot[s];
}
void* slot_state(list_data* d, uint32_t s) {
  return d->k == kind::text ? static_cast<void*>(d->text[s]) : static_cast<void*>(&d->slot_val[s]);
}

// The widest and tallest item.
void measure_items(cdp_ctx* ctx, list_data* d) {
  d->item_w = d->row_h = 0;
  for (uint32_t i = 0; i < d->count; ++i) {
    if (fill_item(d, i, 0, 0) == ITEM_NONE) continue;
    int16_t r[4];
    cdp_fld_measure_at(ctx, slot_desc(d, 0), 0, 0, slot_state(d, 0), r);
    d->item_w = std::max<int16_t>(d->item_w, static_cast<int16_t>(r[2] - r[0] + 1));
    d->row_h = std::max<int16_t>(d->row_h, static_cast<int16_t>(r[3] - r[1] + 1));
  }
  if (d->row_h <= 0) d->row_h = 1;
}

// ---- answers ----

void answer(cdp_ctx* ctx, const list_data* d, uint16_t op, uint32_t len, uint16_t a, uint16_t b) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  m.page = cdp_main_page_ref(d->below);
  memcpy(m.data, &a, 2);
  memcpy(m.data + 2, &b, 2);
  memcpy(m.data + 4, &d->code, 4);
  cdp_main_send_msg_first(ctx, &m, len);
}

void close_list(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- drawing ----

void draw(cdp_ctx* ctx, list_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_all(ctx, ctx->msg, d->frame, nullptr, nullptr, CDP_FLD_NONE);
  const uint8_t focus = ctx->fld_actv, lit = ctx->focus_val;
  for (uint32_t r = 0; r < d->rows; ++r) {
    const uint32_t i = d->first + r;
    const int16_t top = static_cast<int16_t>(ITEM_TOP + r * (d->row_h + 1));
    const bool rich = d->k == kind::rich;
    if (fill_item(d, i, r + 1, rich ? static_cast<int16_t>(d->row_h - 2) : 0) == ITEM_NONE) continue;
    ctx->fld_actv = ctx->focus_val = i == d->hl ? 1 : 0;
    const int16_t x = rich ? int16_t{ITEM_X} : int16_t{TEXT_X};
    cdp_fld_call_at(ctx, slot_desc(d, r + 1), x, rich ? top : static_cast<int16_t>(top + d->row_h - 2),
                    slot_state(d, r + 1), ctx->msg);
  }
  ctx->fld_actv = focus;
  ctx->focus_val = lit;
  if (d->scroll) {
    cdp_fld_scrl_bar_state bar = {d->count, d->rows, d->first};
    cdp_fld_scrl_bar_draw(static_cast<int16_t>(p->w - SIDE_ROOM / 2 - CDP_FLD_SCRL_BAR_W), ITEM_TOP,
                          CDP_FLD_SCRL_BAR_W, static_cast<int16_t>(d->rows * (d->row_h + 1)), ctx, &bar);
  }
  ctx->cnvs.dirty = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- the request ----

// Refuses a request that names no descriptor or state, or that does not come from the page
// directly below (its handler reference must resolve to that page's handler).
bool from_page_below(cdp_ctx* ctx, const cfg_list_rqst* m) {
  const cdp_page_inst* below = ctx->cur->below;
  const cdp_page_hndlr h = cdp_main_hndlr_of(m->hndlr);
  return below && h && below->handler == h && m->desc && m->state;
}

void take_request(cdp_ctx* ctx, kind k) {
  cdp_page_inst* p = ctx->cur;
  const auto* m = reinterpret_cast<const cfg_list_rqst*>(ctx->msg);
  if (p->data) {
    // A second request to an open list is refused; the list stays as it is.
    UTL_rpt_err(SRC, __LINE__, 0, "list request to an open list");
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    return;
  }
  if (!from_page_below(ctx, m)) {
    close_list(ctx);
    return;
  }
  auto* d = static_cast<list_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(list_data), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->k = k;
  d->below = p->below;
  d->desc = m->desc;
  d->state = m->state;
  d->code = m->kind;
  uint16_t vis = 0;
  bool confine = false;
  if (k == kind::rich) {
    const cfg_list_a_state* st = state_a(d);
    d->count = st->count;
    d->at_open = st->crnt;
    vis = static_cast<uint16_t>((desc_a(d)->flags >> CFG_LIST_A_ROWS_SHIFT) & 0x1F);
    if (vis == 0) vis = CFG_LIST_ROWS_DFLT;
    confine = desc_a(d)->flags & CFG_LIST_A_CONFINE;
  } else {
    const cfg_list_b_desc* b = desc_b(d);
    d->count = b->items ? b->count : 0;
    memcpy(&d->at_open, d->state, 2);
    vis = CFG_LIST_B_ROWS_MAX;
    confine = b->flags & CFG_LIST_B_CONFINE;
    d->text_desc = {TEXT_TYPE, uint32_t{CFG_LIST_B_FONT} | (b->style & ALIGN_BITS), 0, TEXT_MAX, 0, 0, 0};
  }
  vis = std::min<uint16_t>(vis, CFG_LIST_ROWS_DFLT + 1);   // the row slots that exist
  d->hl = d->at_open;
  measure_items(ctx, d);

  const cdp_page_inst* b = d->below;
  cfg_list_place_in in{};
  memcpy(in.anchor, m->rect, sizeof in.anchor);
  in.range_top = confine ? b->y : 0;
  in.range_bottom = confine ? static_cast<int16_t>(b->y + b->h - 1) : int16_t{SCREEN_BOTTOM};
  in.usable_bottom = cfg_list_usable_bottom(ctx->task_id, in.range_bottom);
  in.left_lim = confine ? b->x : 0;
  in.right_lim = confine ? static_cast<int16_t>(b->x + b->w) : int16_t{SCREEN_W};
  in.vis_rows = vis;
  in.count = d->count;
  in.row_h = d->row_h;
  in.item_w = d->item_w;
  const cfg_list_place_out out = cfg_list_place(in);
  d->rows = out.rows;
  d->scroll = out.scroll;
  d->item_w = out.item_w;
  if (d->k == kind::text) d->text_desc.box_w = out.item_w;

  uint32_t first = d->at_open < d->count ? d->at_open : 0;
  if (k == kind::rich && (desc_a(d)->flags & CFG_LIST_A_CENTRE) && d->rows > 0)
    first = first > (d->rows - 1u) / 2 ? first - (d->rows - 1u) / 2 : 0;
  if (d->count > d->rows && first > uint32_t(d->count - d->rows)) first = d->count - d->rows;
  d->first = static_cast<uint16_t>(first);

  d->frame[0] = 0x32;
  d->frame[1] = 0x40;
  d->frame[2] = 0;
  d->frame[3] = CDP_FLD_LIST_END;
  // Drawn in its rectangle of the screen bitmap: a bitmap of its own would take most of the pool.
  cdp_cnvs_utl_set_page_wnd(ctx, out.x, out.y, out.w, out.h, CDP_WND_SCREEN_BM);
  d->open = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- keys ----

// Moves the highlight by n enabled items, no further than the ends; true when it moved.
bool step(list_data* d, int32_t n) {
  if (d->count == 0 || n == 0) return false;
  const int32_t dir = n > 0 ? 1 : -1;
  int32_t at = d->hl < d->count ? d->hl : (dir > 0 ? -1 : d->count);
  const int32_t from = at;
  for (int32_t left = n > 0 ? n : -n; left > 0; --left) {
    int32_t r = at + dir;
    while (r >= 0 && r < d->count && !enabled(d, static_cast<uint32_t>(r))) r += dir;
    if (r < 0 || r >= d->count) break;
    at = r;
  }
  if (at == from || at < 0 || at >= d->count) return false;
  d->hl = static_cast<uint16_t>(at);
  if (d->hl < d->first) d->first = d->hl;
  if (d->rows && d->hl >= d->first + d->rows) d->first = static_cast<uint16_t>(d->hl - d->rows + 1);
  return true;
}

// Without the list's style bit 0x80 (descriptor flag bit 2) a key other than ENT goes to the
// highlighted item first; true when the item took it (the list then does nothing more).
bool item_took(cdp_ctx* ctx, list_data* d, uint16_t code) {
  if (d->k != kind::rich || !(desc_a(d)->flags & CFG_LIST_A_NO_STYLE80) || code == KEY_ENT) return false;
  const uint32_t r = d->hl >= d->first ? uint32_t(d->hl - d->first) : d->rows;
  if (r >= d->rows || fill_item(d, d->hl, r + 1, static_cast<int16_t>(d->row_h - 2)) != ITEM_ON) return false;
  const int16_t top = static_cast<int16_t>(ITEM_TOP + r * (d->row_h + 1));
  const uint8_t focus = ctx->fld_actv, lit = ctx->focus_val;
  ctx->fld_actv = ctx->focus_val = 1;
  const uint32_t res = cdp_fld_call_at(ctx, slot_desc(d, r + 1), ITEM_X, top, slot_state(d, r + 1), ctx->msg);
  ctx->fld_actv = focus;
  ctx->focus_val = lit;
  if (res == CDP_FLD_NOT_TAKEN) return false;
  ctx->cnvs.dirty = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  return true;
}

void key(cdp_ctx* ctx, list_data* d) {
  const uint16_t code = key_code(ctx->msg);
  if (item_took(ctx, d, code)) return;
  switch (code) {
    case KEY_CLR:
    case KEY_FMS_PRESS:
      answer(ctx, d, CFG_OP_LIST_LEFT, 8, 0, 0);
      close_list(ctx);
      return;
    case KEY_ENT:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (d->hl >= d->count || !enabled(d, d->hl)) return;   // a disabled item or none: the list stays
      if (d->k == kind::rich)
        state_a(d)->crnt = d->hl;
      else
        memcpy(d->state, &d->hl, 2);
      answer(ctx, d, CFG_OP_LIST_CHOSEN, 16, d->at_open, d->hl);
      close_list(ctx);
      return;
    case KEY_INNER:
    case KEY_OUTER:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (!step(d, knob_count(ctx->msg))) return;
      answer(ctx, d, CFG_OP_LIST_MOVED, 12, d->hl, 0);
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
      return;
    default:
      ctx->dspch_state = CDP_DSPCH_HANDLED;   // the list keeps every other key from the pages below
      return;
  }
}

void list_pg(cdp_ctx* ctx, kind k, cdp_page_hndlr self) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur || ctx->cur->handler != self) return;
  const uint16_t want = k == kind::rich ? CFG_OP_LIST_A : CFG_OP_LIST_B;
  if (op == want) {
    take_request(ctx, k);
    return;
  }
  list_data* d = data_of(ctx);
  if (op == CDP_OP_OPEN) {
    if (d) d->open = 0;
    return;
  }
  if (!d || !d->open) return;
  if (op == CDP_OP_KEY)
    key(ctx, d);
  else if (op == CDP_OP_DRAW || (op == CDP_OP_UPDATE && k == kind::rich))
    draw(ctx, d);
}

}  // namespace

int16_t cfg_list_usable_bottom(uint32_t task_id, int16_t range_bottom) {
  return task_id == OWN_SCREEN_TASK ? range_bottom : std::min<int16_t>(range_bottom, USABLE_BOTTOM);
}

cfg_list_place_out cfg_list_place(const cfg_list_place_in& in) {
  cfg_list_place_out o{};
  const uint16_t all = std::min(in.vis_rows, in.count);
  const uint16_t least = std::min<uint16_t>(in.count, MIN_ROWS);
  uint16_t rows = all;
  uint8_t mode = 0;
  int32_t top = in.range_top, h = 0;
  // Below, above, then centred in the range; each tried with fewer rows down to four. A list
  // that fits nowhere stands at the range's top.
  for (int32_t guard = 0; guard < int32_t{3 * (CFG_LIST_ROWS_DFLT + 2)}; ++guard) {
    h = rows * (in.row_h + 1) + FRAME_ROOM;
    bool fits;
    if (mode == 0) {
      fits = in.usable_bottom >= in.anchor[3] + h + 2;
      top = in.anchor[3] + 4;
    } else if (mode == 1) {
      top = in.anchor[1] - h - 1;
      fits = top >= in.range_top;
    } else {
      const int32_t span = in.range_bottom - in.range_top + 1;
      fits = span >= h;
      top = fits ? in.range_top + (span - h) / 2 : in.range_top;
    }
    if (fits) break;
    if (rows > least) {
      --rows;
    } else if (mode < 2) {
      ++mode;
      rows = all;
    } else {
      break;
    }
  }
  o.rows = rows;
  o.scroll = rows < in.count ? 1 : 0;
  o.h = static_cast<int16_t>(h);
  o.y = static_cast<int16_t>(top);
  o.item_w = in.item_w;
  const int32_t room = in.right_lim - in.left_lim;
  int32_t w = in.item_w + (o.scroll ? int32_t{SCROLL_ROOM} : 0) + int32_t{SIDE_ROOM};
  int32_t x;
  if (w > room) {
    o.item_w = static_cast<int16_t>(in.item_w - (w - room));
    w = room;
    x = in.left_lim;
  } else if (mode < 2) {
    x = in.anchor[0] + 2;
    if (x + w > in.right_lim) x = std::max<int32_t>(in.right_lim - w, in.left_lim);
  } else {
    x = in.anchor[2] + 2 + w <= in.right_lim ? in.anchor[2] + 2 : in.anchor[0] - w - 2;
    if (x < in.left_lim) {
      mode = 3;
      x = in.left_lim + (room - w) / 2;
    }
  }
  o.x = static_cast<int16_t>(x);
  o.w = static_cast<int16_t>(w);
  o.mode = mode;
  return o;
}

extern "C" void cdp_cnfg_list_a_pg(cdp_ctx* ctx) { list_pg(ctx, kind::rich, cdp_cnfg_list_a_pg); }
extern "C" void cdp_cnfg_list_b_pg(cdp_ctx* ctx) { list_pg(ctx, kind::text, cdp_cnfg_list_b_pg); }
