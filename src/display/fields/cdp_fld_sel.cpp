// The selection fields. The list field (66) shows its chosen item through a text field or a
// label and hands the choice to the application's pop-up list; the menu field (60) shows one of
// its alternative fields and hands the choice to the pop-up menu; both take the answer back as
// 0x8047. The spinner (54) steps an index between two arrows and posts the new index; the
// selection label (46) draws a resource text in normal, inverse or blank colours by its mode,
// its highlight and the blink phases.
#include "cdp_fld_sel.h"

#include <cstdio>
#include <cstring>

#include "cdp_fld_txt.h"
#include "res_bank.h"

namespace {

cdp_page_hndlr g_pop_list = nullptr;
cdp_page_hndlr g_pop_menu = nullptr;

constexpr uint32_t TYPE_TXT = 84, TYPE_LBL_ID = 86, TYPE_ARROW = 42;
constexpr uint32_t KIND_LIST = 66, KIND_MENU = 60;
constexpr uint32_t FRAME_1 = 1u << CDP_STYLE_FRAME_SHIFT;
constexpr uint32_t MENU_SHARED_STATE = 0x1, MENU_NO_FOCUS_DRAW = 0x10;
constexpr uint8_t ARROW_LEFT = 0x80;
constexpr uint8_t CLR_ACTIVE = 5, CLR_INACTIVE = 0;
constexpr int32_t ARROW_GAP = 5;
constexpr const char* NO_ITEMS = "NONE";

uint16_t choice_of(const cdp_msg* msg) {
  uint16_t v;
  memcpy(&v, reinterpret_cast<const uint8_t*>(msg) + CDP_FLD_SEL_CHOICE_AT, 2);
  return v;
}

uint32_t call_type(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg) {
  uint32_t type;
  memcpy(&type, desc, 4);
  const cdp_fld_type_ent* e = cdp_fld_type_get(type);
  return e && e->handler ? e->handler(ctx, desc, pos, state, msg) : uint32_t{CDP_FLD_NOT_TAKEN};
}

// Calls a handler with the focus flag set and the cursor lit, as the field is drawn while its
// pop-up opens; both are restored afterwards.
uint32_t call_focused(cdp_ctx* ctx, cdp_fld_hndlr h, const void* desc, const uint32_t* pos, void* state,
                      const cdp_msg* msg) {
  const uint8_t focus = ctx->fld_actv, lit = ctx->focus_val;
  ctx->fld_actv = 1;
  ctx->focus_val = 1;
  const uint32_t r = h(ctx, desc, pos, state, msg);
  ctx->fld_actv = focus;
  ctx->focus_val = lit;
  return r;
}

// Draws or updates the shown item; while the field's pop-up is open over its page and the field
// has the cursor, the item is drawn focused (inverse) as when the pop-up opened.
uint32_t draw_item(cdp_ctx* ctx, cdp_fld_hndlr h, const void* desc, const uint32_t* pos, void* state,
                   const cdp_msg* msg) {
  const uint16_t op = cdp_fld_msg_op(msg);
  const bool pop_open = ctx->cur && ctx->cur->pop_open && ctx->fld_covered_focus;
  if (pop_open && (op == CDP_FLD_EV_DRAW || op == CDP_FLD_EV_UPDATE)) return call_focused(ctx, h, desc, pos, state, msg);
  return h(ctx, desc, pos, state, msg);
}

// The extent of a field at a position, as the measure event gives it.
void measure_at(cdp_ctx* ctx, cdp_fld_hndlr h, const void* desc, const uint32_t* pos, void* state, int16_t* r) {
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  ctx->fld_extent[0] = ctx->fld_extent[2] = x;
  ctx->fld_extent[1] = ctx->fld_extent[3] = y;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_EV_MEASURE;
  h(ctx, desc, pos, state, &m);
  memcpy(r, ctx->fld_extent, sizeof ctx->fld_extent);
}

// Posts the pop-up request for the field's item and opens the pop-up page.
void open_pop(cdp_ctx* ctx, uint16_t op, uint32_t kind, const void* desc, void* state, const int16_t* item,
              cdp_page_hndlr page, bool first) {
  cdp_fld_sel_open_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  m.desc = desc;
  m.state = state;
  m.kind = kind;
  m.hndlr = ctx->cur ? cdp_main_hndlr_ref(ctx->cur->handler) : 0;
  const int16_t ox = ctx->cur ? ctx->cur->x : 0, oy = ctx->cur ? ctx->cur->y : 0;
  for (int i = 0; i < 4; ++i) m.rect[i] = static_cast<int16_t>(item[i] + (i % 2 ? oy : ox));
  if (first)
    cdp_main_send_msg_first(ctx, &m, sizeof m);
  else
    cdp_main_send_msg(ctx, &m, sizeof m);
  if (ctx->cur) ctx->cur->pop_open = 1;
  cdp_main_goto_page(ctx, 0, page, 0);
}

// ---- type 66 ----

// The item the list field shows, as a text field or a label descriptor with its state.
struct list_item {
  cdp_fld_txt_desc txt;
  cdp_fld_lbl_id_desc lbl;
  uint16_t id;
  char text[CDP_FLD_EDIT_SIZE];
  const void* desc;
  void* state;
  cdp_fld_hndlr h;
};

void list_item_of(const cdp_fld_pick_list_desc* d, const uint16_t* st, list_item* it) {
  const uint16_t idx = st ? *st : 0;
  it->txt = {TYPE_TXT, d->style, d->box_w, 0, 0, 0, 0};
  it->desc = &it->txt;
  it->state = it->text;
  it->h = cdp_fld_txt_evnt;
  if (d->cnt <= 0 || !d->items || idx >= d->cnt) {
    // No items, or an index that names none of them.
    it->txt.box_w = 0;
    it->txt.max_len = 4;
    snprintf(it->text, sizeof it->text, "%s", NO_ITEMS);
  } else if (d->flags & 1) {
    it->lbl = {TYPE_LBL_ID, d->style, d->box_w, {0, 0}};
    it->id = static_cast<const uint16_t*>(d->items)[idx];
    it->desc = &it->lbl;
    it->state = &it->id;
    it->h = cdp_fld_lbl_id_evnt;
  } else {
    const char* t = static_cast<const char* const*>(d->items)[idx];
    snprintf(it->text, sizeof it->text, "%s", t ? t : "");
  }
}

bool has_items(const cdp_fld_pick_list_desc* d) { return d->cnt > 0 && d->items; }

// ---- type 60 ----

// The descriptor and state of the shown alternative, or false when the index names none.
bool alt_of(const cdp_fld_alt_fld_desc* d, const cdp_fld_alt_fld_state* st, const void** desc, void** state) {
  if (!st || !st->descs || st->index < 0) return false;
  for (int32_t i = 0; i <= st->index; ++i) {
    const void* a = st->descs[i];
    if (!a) return false;
    uint32_t type;
    memcpy(&type, a, 4);
    if ((type & CDP_FLD_TYPE_MASK) == CDP_FLD_LIST_END) return false;
  }
  *desc = st->descs[st->index];
  if (d->flags & MENU_SHARED_STATE)
    *state = st->states;
  else
    *state = st->states ? static_cast<void* const*>(st->states)[st->index] : nullptr;
  return true;
}

// ---- type 54 ----

struct arrow_state {
  uint8_t look;  // bits 0-4 palette index, bit 7 pointing left
  uint8_t rsvd;
  uint16_t shaft;
  uint16_t height;
};

// An arrow field (its descriptor is the type word) at (x, y), drawn when the application has one.
void draw_arrow(cdp_ctx* ctx, int32_t x, int32_t y, uint8_t look, const cdp_msg* msg) {
  const uint32_t desc[2] = {TYPE_ARROW, uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16};
  arrow_state st = {look, 0, 0, 0};
  call_type(ctx, desc, &desc[1], &st, msg);
}

// An item wider than the box runs up to the arrows: the span between them is cleared in the
// field's background before the item is drawn, so that a narrower item leaves nothing of a wider
// one there.
void clear_between_arrows(cdp_ctx* ctx, uint32_t style, int32_t x, int32_t y, int32_t w) {
  cdp_fld_txt_rec rec;
  cdp_fld_txt_rec_of(&rec, style & ~(3u << CDP_STYLE_ALIGN_SHIFT), static_cast<int16_t>(w), 0);
  ctx->cnvs.cur_x = static_cast<int16_t>(x);
  ctx->cnvs.cur_y = static_cast<int16_t>(y);
  const uint8_t focus = ctx->fld_actv;
  ctx->fld_actv = 0;
  cdp_fld_draw_edit_txt(CDP_FLD_NOT_EDITING, 1, ctx, "", &rec, false);
  ctx->fld_actv = focus;
}

uint32_t spinner_draw(cdp_ctx* ctx, const cdp_fld_spinner_desc* d, const uint32_t* pos,
                      const cdp_fld_spinner_state* st, const cdp_msg* msg) {
  const uint32_t cnt = st ? st->cnt : 0, idx = st ? st->index : 0;
  char text[CDP_FLD_EDIT_SIZE] = "";
  if (cnt > 0 && idx < cnt && d->txt) {
    const char* t = d->txt(idx);
    snprintf(text, sizeof text, "%s", t ? t : "");
  }
  const int16_t max = d->max_len < 0 ? 0 : d->max_len > int16_t{CDP_TXT_MAX_LEN} ? int16_t{CDP_TXT_MAX_LEN} : d->max_len;
  int32_t w = d->box_w;
  if (w <= 0) w = GFX_text_width(cdp_fld_get_font(d->style)->font2, text, 0);
  const int32_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos) + 1;
  int32_t x0 = x;
  switch ((d->style >> CDP_STYLE_ALIGN_SHIFT) & 3) {
    case CDP_ALIGN_START: break;
    case CDP_ALIGN_CENTRE: x0 = x - (w - 1) / 2; break;
    default: x0 = x - (w - 1); break;
  }
  clear_between_arrows(ctx, d->style, x0 - ARROW_GAP, cdp_fld_pos_y(pos), w + 2 * ARROW_GAP);
  const cdp_fld_txt_desc td = {TYPE_TXT, d->style | FRAME_1, d->box_w, max, 0, 0, 0};
  cdp_fld_draw_txt(ctx, &td, pos, text);
  const uint8_t left = idx > 0 ? CLR_ACTIVE : CLR_INACTIVE;
  const uint8_t right = cnt == 0 || idx + 1 >= cnt ? CLR_INACTIVE : CLR_ACTIVE;
  draw_arrow(ctx, x0 - ARROW_GAP, y, static_cast<uint8_t>(left | ARROW_LEFT), msg);
  draw_arrow(ctx, x0 + w - 1 + ARROW_GAP, y, right, msg);
  return CDP_FLD_TAKEN;
}

uint32_t spinner_key(cdp_ctx* ctx, const cdp_fld_spinner_desc* d, const uint32_t* pos, cdp_fld_spinner_state* st,
                     const cdp_msg* msg) {
  if (!st || cdp_fld_key_code(msg) != CDP_KEY_FMS_VAL) return CDP_FLD_NOT_TAKEN;
  const int32_t was = st->index;
  int32_t idx = st->cnt == 0 ? 0 : was + cdp_fld_key_steps(msg);
  if (idx > st->cnt - 1) idx = st->cnt > 0 ? st->cnt - 1 : 0;
  if (idx < 0) idx = 0;
  st->index = static_cast<uint16_t>(idx);
  spinner_draw(ctx, d, pos, st, msg);
  if (idx != was && st->cnt > 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_FLD_EV_SPIN;
    const uint32_t v = static_cast<uint32_t>(idx);
    memcpy(m.data, &v, 4);
    cdp_main_send_msg_first(ctx, &m, CDP_FLD_SPIN_MSG_LEN);
  }
  return CDP_FLD_TAKEN;
}

// ---- type 46 ----

enum class look { none, normal, inverse, blank };

uint32_t style_of(uint32_t s, look l) {
  const uint32_t fg = s & 0x1F, bg = (s >> CDP_STYLE_BG_SHIFT) & 0x1F, rest = s & ~0x3FFu;
  switch (l) {
    case look::inverse: return rest | bg | fg << CDP_STYLE_BG_SHIFT;
    case look::blank: return rest | bg | bg << CDP_STYLE_BG_SHIFT;
    default: return s;
  }
}

// A blinking label is inverse in the first phase; in the second it is normal, or blank when it
// is highlighted.
look blink_look(const cdp_fld_sel_lbl_state* st, bool first_phase) {
  if (first_phase) return look::inverse;
  return st->highlight == 1 ? look::blank : look::normal;
}

look lbl_look(const cdp_fld_sel_lbl_state* st, uint16_t op) {
  switch (op) {
    case CDP_FLD_EV_BLINK_ON: return st->mode == 0 ? blink_look(st, true) : look::none;
    case CDP_FLD_EV_BLINK_OFF: return st->mode == 0 ? blink_look(st, false) : look::none;
    default:
      if (st->mode == 2) return look::inverse;
      if (st->mode == 1) return look::normal;
      return blink_look(st, cdp_main_focus() != 0);
  }
}

void lbl_draw(cdp_ctx* ctx, const cdp_fld_sel_lbl_desc* d, const uint32_t* pos, const cdp_fld_sel_lbl_state* st,
              look l) {
  cdp_fld_txt_rec rec;
  cdp_fld_txt_rec_of(&rec, style_of(d->style, l), d->box_w, 0);
  ctx->cnvs.cur_x = cdp_fld_pos_x(pos);
  ctx->cnvs.cur_y = cdp_fld_pos_y(pos);
  const char* t = TXT_get_string(st->id);
  cdp_fld_draw_txt_lines(ctx, t ? t : "", &rec, 0);
}

}  // namespace

extern "C" {

void cdp_fld_sel_set_pop_pages(cdp_page_hndlr list, cdp_page_hndlr menu) {
  g_pop_list = list;
  g_pop_menu = menu;
}

uint32_t cdp_fld_pick_list_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_pick_list_desc*>(desc);
  auto* st = static_cast<uint16_t*>(state);
  list_item it;
  list_item_of(d, st, &it);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
    case CDP_FLD_EV_MEASURE:
      draw_item(ctx, it.h, it.desc, pos, it.state, msg);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY: {
      if (cdp_fld_key_code(msg) != CDP_KEY_FMS_VAL || !has_items(d) || !st || !g_pop_list) return CDP_FLD_NOT_TAKEN;
      int16_t r[4];
      measure_at(ctx, it.h, it.desc, pos, it.state, r);
      cdp_msg draw_msg;
      memset(&draw_msg, 0, sizeof draw_msg);
      draw_msg.op = CDP_FLD_EV_DRAW;
      call_focused(ctx, it.h, it.desc, pos, it.state, &draw_msg);
      open_pop(ctx, CDP_FLD_EV_LIST_OPEN, KIND_LIST, desc, state, r, g_pop_list, true);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_SEL_CHOICE: {
      if (!st) return CDP_FLD_NOT_TAKEN;
      if (ctx->cur) ctx->cur->pop_open = 0;
      *st = choice_of(msg);
      list_item_of(d, st, &it);
      cdp_msg draw_msg;
      memset(&draw_msg, 0, sizeof draw_msg);
      draw_msg.op = CDP_FLD_EV_DRAW;
      it.h(ctx, it.desc, pos, it.state, &draw_msg);
      return CDP_FLD_ENTERED;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

uint32_t cdp_fld_alt_fld_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_alt_fld_desc*>(desc);
  auto* st = static_cast<cdp_fld_alt_fld_state*>(state);
  const void* ad = nullptr;
  void* as = nullptr;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
    case CDP_FLD_EV_MEASURE:
      if (alt_of(d, st, &ad, &as)) {
        const cdp_fld_type_ent* e = cdp_fld_type_get(*static_cast<const uint32_t*>(ad));
        if (e && e->handler) draw_item(ctx, e->handler, ad, pos, as, msg);
      }
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY: {
      if (cdp_fld_key_code(msg) != CDP_KEY_FMS_VAL || !g_pop_menu || !alt_of(d, st, &ad, &as)) return CDP_FLD_NOT_TAKEN;
      const cdp_fld_type_ent* e = cdp_fld_type_get(*static_cast<const uint32_t*>(ad));
      if (!e || !e->handler) return CDP_FLD_NOT_TAKEN;
      int16_t r[4];
      measure_at(ctx, e->handler, ad, pos, as, r);
      if (!(d->flags & MENU_NO_FOCUS_DRAW)) {
        cdp_msg draw_msg;
        memset(&draw_msg, 0, sizeof draw_msg);
        draw_msg.op = CDP_FLD_EV_DRAW;
        call_focused(ctx, e->handler, ad, pos, as, &draw_msg);
      }
      open_pop(ctx, CDP_FLD_EV_MENU_OPEN, KIND_MENU, desc, state, r, g_pop_menu, false);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_SEL_CHOICE: {
      if (!st) return CDP_FLD_NOT_TAKEN;
      if (ctx->cur) ctx->cur->pop_open = 0;
      st->index = static_cast<int16_t>(choice_of(msg));
      cdp_msg draw_msg;
      memset(&draw_msg, 0, sizeof draw_msg);
      draw_msg.op = CDP_FLD_EV_DRAW;
      if (alt_of(d, st, &ad, &as)) call_type(ctx, ad, pos, as, &draw_msg);
      return CDP_FLD_ENTERED;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

uint32_t cdp_fld_spinner_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_spinner_desc*>(desc);
  auto* st = static_cast<cdp_fld_spinner_state*>(state);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      return spinner_draw(ctx, d, pos, st, msg);
    case CDP_FLD_EV_MEASURE:
      cdp_fld_txt_box_rect(ctx->fld_extent, *pos, d->style, d->box_w);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY:
      return spinner_key(ctx, d, pos, st, msg);
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

uint32_t cdp_fld_sel_lbl_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_sel_lbl_desc*>(desc);
  const auto* st = static_cast<const cdp_fld_sel_lbl_state*>(state);
  const uint16_t op = cdp_fld_msg_op(msg);
  switch (op) {
    case CDP_FLD_EV_BLINK_ON:
    case CDP_FLD_EV_BLINK_OFF:
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE: {
      if (!st) return CDP_FLD_NOT_TAKEN;
      const look l = lbl_look(st, op);
      if (l != look::none) lbl_draw(ctx, d, pos, st, l);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_MEASURE:
      cdp_fld_txt_box_rect(ctx->fld_extent, *pos, d->style, d->box_w);
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

}  // extern "C"
