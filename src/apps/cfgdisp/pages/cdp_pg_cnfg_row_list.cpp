// The label-and-value tables of the configuration pages: the row template of a read-only label
// and a ranged value entry inside a list field, each row's states set by the page's provider.
#include "cfgdisp_row_list.h"

#include <cstdio>
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_main.h"

namespace {

enum : uint32_t { TXT_TYPE = 0x54, VAL_TYPE = 0x51, GRP_TYPE = 0x57, LIST_TYPE = 0x64 };

// The label is not selectable; the value is the row's only stop.
const int8_t ROW_POS[2] = {-1, 0};
const uint8_t ROW_MEMBER[1] = {1};

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// The three kinds of table share their list state's handling: a new row count with the list at
// its top, the cursor row's item the table's own, and the cursor row within the count.
void list_reset(cdp_fld_list_state* st, void* crsr_row, uint16_t rows, uint16_t count) {
  st->count = count;
  if (!st->rt) st->crsr_item = crsr_row;
  cdp_fld_list_scroll_to(st, 0, rows, 0, 1);
}

int32_t list_crsr(const cdp_fld_list_state* st) {
  if (st->count == 0 || st->crsr < 0) return -1;
  return st->crsr < st->count ? st->crsr : st->count - 1;
}

}  // namespace

extern "C" {

void cfg_row_list_tmpl_make(cfg_row_list_tmpl* t, uint32_t lbl_style, int16_t lbl_w, int16_t val_dx,
                            const cdp_fld_flt_rng_desc* val) {
  if (!t || !val) return;
  memset(t, 0, sizeof *t);
  t->lbl.type = TXT_TYPE;
  t->lbl.style = lbl_style | CDP_STYLE_READ_ONLY;
  t->lbl.box_w = lbl_w;
  t->lbl.max_len = CFG_ROW_LIST_LABEL - 1;
  t->lbl.pos = pos_word(0, 0);
  t->val.d = *val;
  t->val.d.base.type = VAL_TYPE;
  t->val.pos = pos_word(val_dx, 0);
  t->end = CDP_FLD_LIST_END;
  t->item.d.type = GRP_TYPE;
  t->item.d.list = &t->lbl;
  t->item.pos = pos_word(0, 0);
}

cdp_fld_list_desc cfg_row_list_desc(cfg_row_list* tbl, cdp_fld_list_item_fn fill, uint16_t rows, uint16_t row_h) {
  const cfg_row_list_tmpl* t = tbl ? &tbl->tmpl : nullptr;
  if (tbl) tbl->rows = rows;
  cdp_fld_list_desc l;
  memset(&l, 0, sizeof l);
  l.type = LIST_TYPE;
  l.opts = 0;   // no row bars and no scroll bar: the page's frame stays as drawn
  l.item_size = sizeof(cfg_row_list_row);
  l.item = t ? &t->item : nullptr;
  l.fill = fill;
  l.rows = rows;
  l.row_h = row_h;
  return l;
}

uint8_t cfg_row_list_set(cfg_row_list_row* row, const char* label, float* value) {
  if (!row) return 0;
  const int8_t sel = row->grp.sel;
  row->grp = {sel, ROW_POS, ROW_MEMBER, row->states};
  snprintf(row->label, sizeof row->label, "%s", value && label ? label : "");
  row->states[0] = row->label;
  row->states[1] = value;
  return value ? 1 : 0;
}

void cfg_row_list_open(cdp_ctx* ctx, uint8_t fld) {
  cdp_page_inst* p = ctx ? ctx->cur : nullptr;
  if (!p || fld >= p->fld_cnt || !p->fld_desc[fld]) return;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_EV_OPEN;
  m.page = cdp_main_page_ref(p);
  cdp_fld_utl_call_fld(ctx, &m, p->fld_desc[fld], p->fld_state[fld]);
}

}  // extern "C"

extern "C" {

void cfg_row_list_reset(cfg_row_list* t, uint16_t count) {
  if (t) list_reset(&t->st, &t->crsr, t->rows, count);
}

int32_t cfg_row_list_crsr(const cfg_row_list* t) { return t ? list_crsr(&t->st) : -1; }

bool cfg_row_list_step(cfg_row_list* t, int32_t steps) {
  if (!t || t->st.count == 0) return false;
  int32_t to = t->st.crsr + steps;
  if (to < 0) to = 0;
  if (to >= t->st.count) to = t->st.count - 1;
  if (to == t->st.crsr) return false;
  cdp_fld_list_scroll_to(&t->st, int16_t(to), t->rows, 0, 0);
  return true;
}

}  // extern "C"

// ---- tick tables ----

namespace {

enum : uint32_t { BOX_TYPE = 0x4C, LBL_TYPE = 0x61, TICK_SIZE = 12 };
enum : uint16_t { TICK_ON = 165, TICK_OFF = 33 };

// The glyph is drawn only; the text is the row's stop.
const int8_t TICK_POS[2] = {-1, 0};

}  // namespace

extern "C" {

cdp_fld_list_desc cfg_tick_list_desc(cfg_tick_list* t, cdp_fld_list_item_fn fill, uint16_t rows, uint16_t row_h,
                                     int16_t tick_dy, int16_t txt_dx, uint32_t txt_style, uint16_t txt_w) {
  cdp_fld_list_desc l;
  memset(&l, 0, sizeof l);
  if (!t) return l;
  cfg_tick_list_tmpl* m = &t->tmpl;
  memset(m, 0, sizeof *m);
  m->tick.d = {BOX_TYPE, int16_t(TICK_SIZE), uint16_t(TICK_SIZE), uint16_t(CDP_BOX_FROM_STATE), {}};
  m->tick.pos = pos_word(0, tick_dy);
  m->txt.d.type = LBL_TYPE;
  m->txt.d.style = txt_style;
  m->txt.d.box_w = txt_w;
  m->txt.pos = pos_word(txt_dx, 0);
  m->end = CDP_FLD_LIST_END;
  m->item.d.type = GRP_TYPE;
  m->item.d.list = &m->tick;
  m->item.pos = pos_word(0, 0);
  t->rows = rows;
  l.type = LIST_TYPE;
  l.opts = CDP_LIST_KEYS_FIRST;   // ENT moves the row: the text would take it as a button press
  l.item_size = sizeof(cfg_tick_list_row);
  l.item = &m->item;
  l.fill = fill;
  l.rows = rows;
  l.row_h = row_h;
  return l;
}

uint8_t cfg_tick_list_set(cfg_tick_list_row* row, bool ticked, const char* text) {
  if (!row) return 0;
  const int8_t sel = row->grp.sel;
  row->grp = {sel, TICK_POS, ROW_MEMBER, row->states};
  row->tick = ticked ? TICK_ON : TICK_OFF;
  row->lbl = {text ? text : "", 0};
  row->states[0] = &row->tick;
  row->states[1] = &row->lbl;
  return text ? 1 : 0;
}

void cfg_tick_list_reset(cfg_tick_list* t, uint16_t count) {
  if (t) list_reset(&t->st, &t->crsr, t->rows, count);
}

int32_t cfg_tick_list_crsr(const cfg_tick_list* t) { return t ? list_crsr(&t->st) : -1; }

void cfg_tick_list_to(cfg_tick_list* t, int32_t r) {
  if (!t || r < 0 || r >= t->st.count) return;
  cdp_fld_list_scroll_to(&t->st, int16_t(r), t->rows, 0, 0);
}

}  // extern "C"

// ---- text tables ----

extern "C" {

cdp_fld_list_desc cfg_text_list_desc(cfg_text_list* t, cdp_fld_list_item_fn fill, uint16_t rows, uint16_t row_h,
                                     uint32_t style, int16_t val_dx, uint16_t val_w) {
  cdp_fld_list_desc l;
  memset(&l, 0, sizeof l);
  if (!t) return l;
  cfg_text_list_tmpl* m = &t->tmpl;
  memset(m, 0, sizeof *m);
  m->lbl.type = TXT_TYPE;
  m->lbl.style = style | CDP_STYLE_READ_ONLY;
  m->lbl.box_w = int16_t(val_dx > 4 ? val_dx - 4 : 0);
  m->lbl.max_len = CFG_ROW_LIST_LABEL - 1;
  m->lbl.pos = pos_word(0, 0);
  m->val.d.type = LBL_TYPE;
  m->val.d.style = style;
  m->val.d.box_w = val_w;
  m->val.pos = pos_word(val_dx, 0);
  m->end = CDP_FLD_LIST_END;
  m->item.d.type = GRP_TYPE;
  m->item.d.list = &m->lbl;
  m->item.pos = pos_word(0, 0);
  t->rows = rows;
  l.type = LIST_TYPE;
  l.opts = CDP_LIST_KEYS_FIRST;   // the knobs and ENT move the row
  l.item_size = sizeof(cfg_text_list_row);
  l.item = &m->item;
  l.fill = fill;
  l.rows = rows;
  l.row_h = row_h;
  return l;
}

uint8_t cfg_text_list_set(cfg_text_list_row* row, const char* label, const char* value) {
  if (!row) return 0;
  const int8_t sel = row->grp.sel;
  row->grp = {sel, TICK_POS, ROW_MEMBER, row->states};
  row->val = {value ? value : "", 0};
  row->states[0] = const_cast<char*>(value && label ? label : "");
  row->states[1] = &row->val;
  return value ? 1 : 0;
}

void cfg_text_list_reset(cfg_text_list* t, uint16_t count) {
  if (t) list_reset(&t->st, &t->crsr, t->rows, count);
}

}  // extern "C"
