// The waypoint entry field (type 95): a waypoint shown by its identifier, facility name or city.
// The pilot dials or types the text in the page's edit buffer; after every change the field looks
// the text up in the databases, completes it to the first waypoint it can name and tells the page
// which waypoint the text names now. Duplicates, the selection window and the information pop-up
// are asked of the application's waypoint pages.
#include <cstdio>
#include <cstring>

#include "adb_srch.h"
#include "adb_wpt.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_wpt.h"
#include "cdp_pg_popup.h"
#include "cdp_rcnt_list.h"
#include "prx_intf.h"
#include "wpt_ident.h"

namespace {

constexpr uint32_t NO_ID = ADB_WPT_NO_ID;
constexpr uint32_t NRST_LIST_ANY = 5;  // the proximity list of every class
constexpr int32_t NAME_STEPS_MAX = 64;  // knob steps one message applies to a name or city

cdp_page_hndlr pop_info = nullptr, pop_sel = nullptr, pop_dup = nullptr;

// ---- the descriptor ----

uint8_t kind_of(const cdp_fld_wpt_entry_desc* d) { return static_cast<uint8_t>(d->opts & CDP_WPT_OPT_KIND_MASK); }
uint8_t cls_of(const cdp_fld_wpt_entry_desc* d) {
  return static_cast<uint8_t>((d->opts & CDP_WPT_OPT_CLS_MASK) >> CDP_WPT_OPT_CLS_SHIFT);
}
bool recent_of(const cdp_fld_wpt_entry_desc* d) { return (d->opts & CDP_WPT_OPT_RECENT) != 0; }
int32_t max_of(const cdp_fld_wpt_entry_desc* d) {
  return d->max_len < 1 ? 1 : d->max_len > int16_t(CDP_TXT_MAX_LEN) ? int16_t(CDP_TXT_MAX_LEN) : d->max_len;
}
// The one-line text field the waypoint's text is drawn, measured and entered as.
cdp_fld_txt_desc txt_desc_of(const cdp_fld_wpt_entry_desc* d) {
  cdp_fld_txt_desc t;
  memset(&t, 0, sizeof t);
  t.type = 84;
  t.style = d->style | 1u << CDP_STYLE_FRAME_SHIFT;
  t.box_w = d->box_w;
  t.max_len = static_cast<int16_t>(max_of(d));
  return t;
}

// ---- texts ----

void pad(char* b, int32_t n, char c) {
  int32_t i = static_cast<int32_t>(strnlen(b, static_cast<size_t>(n)));
  for (; i < n; ++i) b[i] = c;
  b[n] = 0;
}
void trim_end(char* b) {
  for (size_t n = strlen(b); n > 0 && (b[n - 1] == ' ' || b[n - 1] == '_'); --n) b[n - 1] = 0;
}
void repl(char* b, char from, char to) {
  for (; *b; ++b)
    if (*b == from) *b = to;
}

// The city text of a waypoint: the city, a blank and its 2-character state code.
void city_txt(uint32_t id, char* out, size_t size) {
  char city[ADB_CITY_LEN + 1];
  uint8_t n = 0;
  if (!adb_wpt_get_city(id, city, &n)) {
    snprintf(out, size, "%s", city);
    return;
  }
  char code[3] = "  ", rgn[11];
  adb_wpt_get_rgn(id, code, rgn);
  snprintf(out, size, "%.*s %.2s", static_cast<int>(n), city, code);
}

// The text of a waypoint by the field's kind; underscores for no waypoint.
void wpt_txt(const cdp_fld_wpt_entry_desc* d, uint32_t id, char* out, size_t size) {
  char t[CDP_FLD_EDIT_SIZE] = "";
  switch (kind_of(d)) {
    case CDP_WPT_KIND_NAME: {
      uint8_t n = 0;
      char sfx[3];
      adb_wpt_get_fac_name(id, t, &n, sfx);
      break;
    }
    case CDP_WPT_KIND_CITY:
      city_txt(id, t, sizeof t);
      break;
    default: {
      char i7[WPT_IDENT_SIZE];
      adb_wpt_get_ident(id, i7);
      snprintf(t, sizeof t, "%s", i7);
      break;
    }
  }
  snprintf(out, size, "%.*s", max_of(d), t);
}

// ---- searches ----

struct found {
  uint32_t id = NO_ID;
  uint8_t status = ADB_DUP_NONE;
  adb_wpt_list list = {};
  uint8_t count = 0;
};

// The match of a list that the field takes: ordered by distance from the present position, the
// closest, or the farthest for a negative step when take_far is set. The unordered list serves
// when the proximity side cannot order it.
void pick(found* f, bool take_far) {
  if (f->count == 0) {
    f->id = NO_ID;
    f->status = ADB_DUP_NONE;
    return;
  }
  adb_wpt_list sorted;
  memcpy(sorted, f->list, sizeof sorted);
  prx_intf_sort_by_dst(f->count, sorted);
  if (sorted[0] != NO_ID) memcpy(f->list, sorted, sizeof sorted);
  f->id = take_far ? f->list[f->count - 1] : f->list[0];
  f->status = f->count > 1 ? ADB_DUP_MANY : ADB_DUP_ONE;
}

found find_ident(uint8_t cls, const char* text) {
  found f;
  adb_wpt_find_by_ident_cls(cls, text, &f.id, &f.status, f.list, &f.count);
  return f;
}
found find_next_ident(uint8_t cls, const char* text) {
  found f;
  adb_wpt_find_by_prefix(cls, text, &f.id, &f.status, f.list, &f.count);
  return f;
}
// Names and cities never search the intersections (class 1).
uint8_t text_cls(uint8_t cls) { return cls == ADB_CLS_INT ? uint8_t(ADB_CLS_NONE) : cls; }
found find_name(uint8_t cls, const char* text, bool next) {
  found f;
  if (next)
    adb_wpt_find_by_name_prefix(text_cls(cls), text, &f.id, &f.status, f.list, &f.count);
  else
    adb_wpt_find_by_name(text_cls(cls), text, &f.id, &f.status, f.list, &f.count);
  return f;
}
// A city text may end in a state code of one or two letters after a blank.
bool split_state(const char* text, char* city, size_t size, char* st) {
  const char* sp = strrchr(text, ' ');
  const size_t n = sp ? strlen(sp + 1) : 0;
  if (!sp || n < 1 || n > 2 || sp == text) return false;
  for (size_t i = 0; i < n; ++i)
    if (sp[1 + i] < 'A' || sp[1 + i] > 'Z') return false;
  snprintf(city, size, "%.*s", static_cast<int>(sp - text), text);
  trim_end(city);
  st[0] = sp[1];
  st[1] = n == 2 ? sp[2] : ' ';
  st[2] = 0;
  return true;
}
found find_city(uint8_t cls, const char* text, bool next) {
  found f;
  const uint8_t c = text_cls(cls);
  if (next)
    adb_wpt_find_by_city_prefix(c, text, &f.id, &f.status, f.list, &f.count);
  else
    adb_wpt_find_by_city(c, text, &f.id, &f.status, f.list, &f.count);
  if (f.count > 0) return f;
  char city[CDP_FLD_EDIT_SIZE], st[3];
  if (!split_state(text, city, sizeof city, st)) return f;
  if (st[1] == ' ')
    adb_wpt_find_by_city_st_pfx(c, city, st[0], &f.id, &f.status, f.list, &f.count);
  else
    adb_wpt_find_by_city_st(c, city, st, &f.id, &f.status, f.list, &f.count);
  return f;
}

// The status of what the field's text names now.
uint8_t status_of(const cdp_fld_wpt_entry_desc* d, uint32_t id) {
  if (id == NO_ID) return ADB_DUP_NONE;
  char t[CDP_FLD_EDIT_SIZE];
  wpt_txt(d, id, t, sizeof t);
  repl(t, '_', ' ');
  trim_end(t);
  found f = kind_of(d) == CDP_WPT_KIND_NAME   ? find_name(cls_of(d), t, false)
            : kind_of(d) == CDP_WPT_KIND_CITY ? find_city(cls_of(d), t, false)
                                              : find_ident(cls_of(d), t);
  return f.count == 0 ? ADB_DUP_ONE : f.count > 1 ? ADB_DUP_MANY : ADB_DUP_ONE;
}

// ---- messages to the page and to the pop-ups ----

uint32_t opener_of(cdp_ctx* ctx) { return ctx->cur ? cdp_main_page_ref(ctx->cur) : 0; }

void notify(cdp_ctx* ctx, uint16_t op, uint8_t status, uint32_t id) {
  cdp_fld_wpt_note_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  m.page = opener_of(ctx);
  m.status = status;
  m.id = id;
  cdp_main_send_msg_first(ctx, &m, sizeof m);
}

// Queues a request at the front and opens its pop-up page; nothing without the page.
template <class M>
bool open_pop(cdp_ctx* ctx, M* m, cdp_page_hndlr page) {
  if (!page) return false;
  m->opener = opener_of(ctx);
  cdp_main_send_msg_first(ctx, m, sizeof *m);
  cdp_main_goto_page(ctx, 0, page, 0);
  return true;
}

void rqst_info(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, uint32_t* st, bool knob_back) {
  cdp_fld_wpt_info_rqst m;
  memset(&m, 0, sizeof m);
  m.op = CDP_WPT_EV_INFO_RQST;
  m.knob_back = knob_back ? 1 : 0;
  m.recent = recent_of(d) ? 1 : 0;
  m.state = st;
  if (open_pop(ctx, &m, pop_info)) ctx->redraw = 2;
}

bool rqst_dup(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, uint32_t* st) {
  cdp_fld_wpt_dup_rqst m;
  memset(&m, 0, sizeof m);
  m.op = CDP_WPT_EV_DUP_RQST;
  m.cls = cls_of(d);
  m.recent = recent_of(d) ? 1 : 0;
  m.id = *st;
  m.state = st;
  return open_pop(ctx, &m, pop_dup);
}

void rqst_sel(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, const uint32_t* pos, uint32_t* st) {
  cdp_fld_wpt_sel_rqst m;
  memset(&m, 0, sizeof m);
  m.op = CDP_WPT_EV_SEL_RQST;
  m.x = static_cast<int16_t>(cdp_fld_pos_x(pos) + (ctx->cur ? ctx->cur->x : 0));
  m.y = static_cast<int16_t>(cdp_fld_pos_y(pos) + (ctx->cur ? ctx->cur->y : 0));
  m.recent = recent_of(d) ? 1 : 0;
  m.cls = cls_of(d);
  m.state = st;
  open_pop(ctx, &m, pop_sel);
}

// The typed key again at the back of the queue, for the pop-up to take.
void requeue_key(cdp_ctx* ctx, uint16_t chr) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_EV_KEY;
  uint8_t* b = reinterpret_cast<uint8_t*>(&m);
  b[CDP_FLD_KEY_STEPS] = 1;
  const uint16_t code = CDP_KEY_CHAR;
  memcpy(b + CDP_FLD_KEY_CODE, &code, 2);
  memcpy(b + CDP_FLD_KEY_CHR, &chr, 2);
  cdp_main_send_msg(ctx, &m, CDP_FLD_KEY_LEN);
}

// ---- the entry ----

bool editing(cdp_ctx* ctx) { return cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING; }
uint32_t saved_id(cdp_ctx* ctx) { return ctx->cur ? ctx->cur->fld_saved_id : NO_ID; }
void save_id(cdp_ctx* ctx, uint32_t id) {
  if (ctx->cur) ctx->cur->fld_saved_id = id;
}
void set_edit(cdp_ctx* ctx, int32_t max, const char* text, char fill) {
  char* b = cdp_fld_edit_buf(ctx);
  snprintf(b, static_cast<size_t>(max) + 1, "%s", text);
  repl(b, ' ', '_');
  pad(b, max, fill);
}

// Completion of an identifier at edit position e after a change; knob is the knob's direction
// (0 for typed text). The state takes what the text names and the page is told.
void complete_ident(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, uint32_t* st, int32_t e, int32_t knob) {
  const int32_t max = max_of(d);
  char* b = cdp_fld_edit_buf(ctx);
  if (e < 0) e = 0;
  if (e > max - 1) e = max - 1;
  if (b[e] == '_' && e > 0)
    for (int32_t i = e + 1; i < max; ++i) b[i] = '_';
  if (b[e] == '_' && e == 0 && knob != 0) b[0] = knob > 0 ? 'A' : '9';
  char t[CDP_FLD_EDIT_SIZE];
  snprintf(t, sizeof t, "%.*s", static_cast<int>(e + 1), b);
  repl(t, '_', ' ');
  trim_end(t);
  found f = find_ident(cls_of(d), t);
  pick(&f, false);
  char out[CDP_FLD_EDIT_SIZE];
  snprintf(out, sizeof out, "%s", t);
  if (f.count == 0 && b[e] != '_' && b[e] != ' ') {
    f = find_next_ident(cls_of(d), t);
    if (f.count > 0) {
      pick(&f, false);
      char i7[WPT_IDENT_SIZE];
      adb_wpt_get_ident(f.id, i7);
      snprintf(out, sizeof out, "%s", i7);
      trim_end(out);
    }
  }
  set_edit(ctx, max, out, '_');
  *st = f.count > 0 ? f.id : NO_ID;
  notify(ctx, CDP_WPT_EV_CHANGED, f.count > 0 ? f.status : uint8_t(ADB_DUP_NONE), *st);
}

// Completion of a name or city text: exact match, then the first text at or after it.
found complete_text(const cdp_fld_wpt_entry_desc* d, const char* text, bool take_far) {
  const bool city = kind_of(d) == CDP_WPT_KIND_CITY;
  found f = city ? find_city(cls_of(d), text, false) : find_name(cls_of(d), text, false);
  if (f.count == 0) f = city ? find_city(cls_of(d), text, true) : find_name(cls_of(d), text, true);
  pick(&f, take_far);
  return f;
}

// The edit text as a search text: '_' as blanks, trailing blanks cut.
void search_txt(cdp_ctx* ctx, char* t, size_t size) {
  snprintf(t, size, "%s", cdp_fld_edit_buf(ctx));
  repl(t, '_', ' ');
  trim_end(t);
}

void show_found(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, uint32_t* st, const found& f) {
  const int32_t max = max_of(d), e = cdp_fld_edit_pos(ctx);
  if (f.count > 0) {
    char t[CDP_FLD_EDIT_SIZE];
    wpt_txt(d, f.id, t, sizeof t);
    set_edit(ctx, max, t, '_');
  }
  cdp_fld_set_edit_pos(ctx, e);
  *st = f.count > 0 ? f.id : NO_ID;
  notify(ctx, CDP_WPT_EV_CHANGED, f.count > 0 ? f.status : uint8_t(ADB_DUP_NONE), *st);
}

// Completion of a typed name or city: the text up to the last typed character.
void complete_typed_text(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, uint32_t* st, uint16_t code) {
  char t[CDP_FLD_EDIT_SIZE];
  const int32_t e = cdp_fld_edit_pos(ctx), upto = code == CDP_KEY_BKSP ? e + 1 : e;
  snprintf(t, sizeof t, "%.*s", static_cast<int>(upto), cdp_fld_edit_buf(ctx));
  repl(t, '_', ' ');
  trim_end(t);
  found f = complete_text(d, t, false);
  show_found(ctx, d, st, f);
  if (f.count == 0) {
    // Nothing at or after the typed text: it stays as typed.
    char* b = cdp_fld_edit_buf(ctx);
    for (int32_t i = upto; i < max_of(d); ++i) b[i] = '_';
  }
}

// One knob step on a name or city entry.
void step_text(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, const cdp_fld_txt_desc* td, uint32_t* st, int32_t dir) {
  const int32_t max = max_of(d), e = cdp_fld_edit_pos(ctx);
  char t[CDP_FLD_EDIT_SIZE];
  search_txt(ctx, t, sizeof t);
  found cur = kind_of(d) == CDP_WPT_KIND_CITY ? find_city(cls_of(d), t, false) : find_name(cls_of(d), t, false);
  for (int32_t i = 0; i < cur.count; ++i) {
    if (cur.list[i] != *st) continue;
    const int32_t n = i + dir;
    if (n < 0 || n >= cur.count) break;
    found next;
    next.id = cur.list[n];
    next.count = cur.count;
    next.status = ADB_DUP_MANY;
    show_found(ctx, d, st, next);
    return;
  }
  char before[CDP_FLD_EDIT_SIZE];
  snprintf(before, sizeof before, "%s", cdp_fld_edit_buf(ctx));
  if (kind_of(d) == CDP_WPT_KIND_CITY) {
    // Stepping off either end of the state code's first letter leaves the city without a state.
    uint8_t n = 0;
    char city[ADB_CITY_LEN + 1];
    if (*st != NO_ID && adb_wpt_get_city(*st, city, &n) && e == n + 1 &&
        ((before[e] == '9' && dir > 0) || (before[e] == 'A' && dir < 0))) {
      before[e] = '_';
      set_edit(ctx, max, before, '_');
      cdp_fld_set_edit_pos(ctx, e);
      *st = NO_ID;
      notify(ctx, CDP_WPT_EV_CHANGED, ADB_DUP_NONE, NO_ID);
      return;
    }
  }
  cdp_fld_txt_step_chr(ctx, td, dir);
  search_txt(ctx, t, sizeof t);
  show_found(ctx, d, st, complete_text(d, t, dir < 0));
}

// The edit text when the knob starts an identifier entry of every class: the region letters of
// the closest waypoint.
void region_start(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, uint32_t* st) {
  const uint32_t near = prx_intf_get_nrst_wpt(NRST_LIST_ANY);
  char t[3] = "A";
  if (near != NO_ID) {
    char code[3] = "  ", rgn[11];
    adb_wpt_get_rgn(near, code, rgn);
    if (code[0] >= 'A' && code[0] <= 'Z') {
      t[0] = code[0];
      t[1] = code[1] >= 'A' && code[1] <= 'Z' ? code[1] : 0;
      t[2] = 0;
    }
  }
  set_edit(ctx, max_of(d), t, '_');
  complete_ident(ctx, d, st, static_cast<int32_t>(strlen(t)) - 1, 1);
  cdp_fld_set_edit_pos(ctx, 0);
}

// Puts the saved waypoint back, tells the page and the status of its text.
void take_back(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, uint32_t* st) {
  *st = saved_id(ctx);
  notify(ctx, CDP_WPT_EV_CANCELLED, status_of(d, *st), *st);
}

uint32_t key_enter(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, const cdp_fld_txt_desc* td, uint32_t* st,
                   const cdp_msg* msg) {
  if (kind_of(d) != CDP_WPT_KIND_IDENT) {
    if (*st == NO_ID) {
      *st = saved_id(ctx);
      char t[CDP_FLD_EDIT_SIZE];
      wpt_txt(d, *st, t, sizeof t);
      set_edit(ctx, max_of(d), t, '_');
    } else if (recent_of(d)) {
      cdp_rcnt_list_add(*st);
    }
    notify(ctx, CDP_WPT_EV_ENTERED, status_of(d, *st), *st);
    cdp_fld_txt_key(ctx, td, msg, "");
    return CDP_FLD_ENTERED;
  }
  bool kept = false;
  if (*st == NO_ID) {
    *st = saved_id(ctx);
    kept = true;
  } else if (recent_of(d)) {
    cdp_rcnt_list_add(*st);
  }
  char t[CDP_FLD_EDIT_SIZE];
  search_txt(ctx, t, sizeof t);
  found f = find_ident(cls_of(d), t);
  uint32_t r = kept ? uint32_t(CDP_FLD_WPT_KEPT) : uint32_t(CDP_FLD_ENTERED);
  if (!kept && f.count > 1 && rqst_dup(ctx, d, st))
    r = CDP_FLD_WPT_DUP;
  else
    notify(ctx, CDP_WPT_EV_ENTERED, kept ? status_of(d, *st) : f.count == 0 ? uint8_t(ADB_DUP_NONE) : f.status, *st);
  cdp_fld_txt_key(ctx, td, msg, "");
  return r;
}

// The value ring, backspace and typed characters without an entry.
uint32_t key_start(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, const cdp_fld_txt_desc* td, const uint32_t* pos,
                   uint32_t* st, const cdp_msg* msg) {
  const uint16_t code = cdp_fld_key_code(msg);
  const int8_t step = cdp_fld_key_steps(msg);
  const bool ident = kind_of(d) == CDP_WPT_KIND_IDENT;
  if (step == 0 || (step < 0 && ident)) {
    rqst_sel(ctx, d, pos, st);
    return CDP_FLD_TAKEN;
  }
  save_id(ctx, *st);
  char text[CDP_FLD_EDIT_SIZE];
  wpt_txt(d, *st, text, sizeof text);
  const uint8_t r = cdp_fld_txt_key(ctx, td, msg, text);
  const int32_t max = max_of(d);
  if (ident && code != CDP_KEY_FMS_VAL) {
    const int32_t e = cdp_fld_edit_pos(ctx);
    complete_ident(ctx, d, st, code == CDP_KEY_BKSP ? e + 1 : e - 1, 0);
    cdp_fld_set_edit_pos(ctx, e);
  } else if (ident && cls_of(d) == ADB_CLS_ALL) {
    region_start(ctx, d, st);
  } else if (code != CDP_KEY_FMS_VAL) {
    complete_typed_text(ctx, d, st, code);
  } else {
    set_edit(ctx, max, text, '_');
    cdp_fld_set_edit_pos(ctx, 0);
  }
  return r == CDP_FLD_NOT_TAKEN ? uint32_t(CDP_FLD_ENTRY) : r;
}

// The value ring, backspace and typed characters during an entry.
uint32_t key_change(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, const cdp_fld_txt_desc* td, uint32_t* st,
                    const cdp_msg* msg) {
  const uint16_t code = cdp_fld_key_code(msg);
  const int8_t step = cdp_fld_key_steps(msg);
  if (kind_of(d) != CDP_WPT_KIND_IDENT) {
    if (code == CDP_KEY_FMS_VAL) {
      const int32_t n = step < 0 ? -step : step;
      for (int32_t i = 0; i < n && i < NAME_STEPS_MAX; ++i) step_text(ctx, d, td, st, step < 0 ? -1 : 1);
      return CDP_FLD_TAKEN;
    }
    cdp_fld_txt_key(ctx, td, msg, "");
    complete_typed_text(ctx, d, st, code);
    return CDP_FLD_TAKEN;
  }
  const int32_t before = cdp_fld_edit_pos(ctx);
  cdp_fld_txt_key(ctx, td, msg, "");
  const int32_t e = cdp_fld_edit_pos(ctx);
  if (code == CDP_KEY_FMS_VAL) {
    complete_ident(ctx, d, st, e, step);
  } else {
    const int32_t at = e == before ? e : code == CDP_KEY_BKSP ? e + 1 : e - 1;
    complete_ident(ctx, d, st, at, 0);
  }
  cdp_fld_set_edit_pos(ctx, e);
  return CDP_FLD_TAKEN;
}

bool is_entry_chr(uint16_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '; }

uint32_t key(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, const uint32_t* pos, uint32_t* st, const cdp_msg* msg) {
  const uint16_t code = cdp_fld_key_code(msg), chr = cdp_fld_key_chr(msg);
  const int8_t step = cdp_fld_key_steps(msg);
  const bool in_entry = editing(ctx);
  const bool ident = kind_of(d) == CDP_WPT_KIND_IDENT;
  const cdp_fld_txt_desc td = txt_desc_of(d);
  if (code == CDP_KEY_DRCT_TO) {
    cdp_pg_direct_to_open(ctx, *st == ADB_WPT_PRES_POSN ? NO_ID : *st, 255, 255);
    return CDP_FLD_TAKEN;
  }
  if (d->opts & CDP_WPT_OPT_POPUP) {
    if (code == CDP_KEY_FMS_VAL) {
      rqst_info(ctx, d, st, step < 0 && !in_entry && ident);
      return CDP_FLD_TAKEN;
    }
    if (code == CDP_KEY_CHAR && is_entry_chr(chr)) {
      rqst_info(ctx, d, st, false);
      if (chr != ' ' && pop_info) requeue_key(ctx, chr);
      return CDP_FLD_TAKEN;
    }
  }
  if (!(d->opts & CDP_WPT_OPT_IN_PLACE)) return CDP_FLD_NOT_TAKEN;
  switch (code) {
    case CDP_KEY_ENT:
      return in_entry ? key_enter(ctx, d, &td, st, msg) : uint32_t(CDP_FLD_NOT_TAKEN);
    case CDP_KEY_CLR:
    case CDP_KEY_FMS_PRESS:
      if (in_entry) {
        take_back(ctx, d, st);
        if (code == CDP_KEY_FMS_PRESS) return CDP_FLD_NOT_TAKEN;
        cdp_fld_txt_key(ctx, &td, msg, "");
        return CDP_FLD_CANCELLED;
      }
      if (code == CDP_KEY_FMS_PRESS || ident) return CDP_FLD_NOT_TAKEN;
      save_id(ctx, *st);
      cdp_fld_txt_key(ctx, &td, msg, "");
      return CDP_FLD_ENTRY;
    case CDP_KEY_FMS_CRSR: {
      if (!in_entry) return CDP_FLD_NOT_TAKEN;
      const char* b = cdp_fld_edit_buf(ctx);
      bool empty = true;
      for (int32_t i = 0; b[i]; ++i) empty = empty && b[i] == '_';
      if (cdp_fld_edit_pos(ctx) == 0 && b[0] == '_' && empty) return CDP_FLD_TAKEN;
      cdp_fld_txt_key(ctx, &td, msg, "");
      return CDP_FLD_TAKEN;
    }
    case CDP_KEY_CHAR:
      if (!is_entry_chr(chr)) return CDP_FLD_TAKEN;
      if (chr == ' ' && (!in_entry || cdp_fld_edit_pos(ctx) == 0)) return CDP_FLD_TAKEN;
      [[fallthrough]];
    case CDP_KEY_FMS_VAL:
    case CDP_KEY_BKSP:
      return in_entry ? key_change(ctx, d, &td, st, msg) : key_start(ctx, d, &td, pos, st, msg);
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

// An identifier drawn whole runs past a box narrower than its characters: before it is drawn,
// the room of the longest identifier (its maximum length in the widest character) is cleared in
// the field's background, so that nothing of a longer one drawn before stays beside it. Only a
// start-aligned field, whose text the wider box does not move.
void clear_ident_room(cdp_ctx* ctx, const cdp_fld_txt_desc& td, const uint32_t* pos) {
  const int32_t room = td.max_len * cdp_fld_get_max_char_wdth(td.style);
  if (td.box_w <= 0 || room <= td.box_w) return;
  cdp_fld_txt_rec rec;
  cdp_fld_txt_rec_of(&rec, td.style, static_cast<int16_t>(room), 0);
  if ((rec.flags & CDP_FLD_JUST_MASK) != CDP_FLD_JUST_START) return;
  ctx->cnvs.cur_x = cdp_fld_pos_x(pos);
  ctx->cnvs.cur_y = cdp_fld_pos_y(pos);
  const uint8_t focus = ctx->fld_actv;
  ctx->fld_actv = 0;
  cdp_fld_draw_edit_txt(CDP_FLD_NOT_EDITING, 1, ctx, "", &rec, false);
  ctx->fld_actv = focus;
}

void draw(cdp_ctx* ctx, const cdp_fld_wpt_entry_desc* d, const uint32_t* pos, uint32_t id) {
  const cdp_fld_txt_desc td = txt_desc_of(d);
  char text[CDP_FLD_EDIT_SIZE];
  const bool entry = ctx->fld_actv && editing(ctx) && cdp_fld_edit_buf(ctx);
  if (entry)
    snprintf(text, sizeof text, "%s", cdp_fld_edit_buf(ctx));
  else
    wpt_txt(d, id, text, sizeof text);
  // An identifier, of a few characters, is drawn whole: the pages' identifier boxes are narrower
  // than four characters of our fonts. A name or city never runs past the field's box.
  if (td.box_w <= 0 || kind_of(d) == CDP_WPT_KIND_IDENT) {
    if (kind_of(d) == CDP_WPT_KIND_IDENT) clear_ident_room(ctx, td, pos);
    cdp_fld_draw_txt(ctx, &td, pos, text);
    return;
  }
  const int32_t e = cdp_fld_edit_pos(ctx);
  const int32_t from = cdp_fld_txt_fit_to_box(cdp_fld_get_font(td.style)->font2, td.box_w, text, entry ? e : -1);
  cdp_fld_txt_rec rec;
  cdp_fld_txt_rec_of(&rec, td.style, td.box_w, 0);
  ctx->cnvs.cur_x = cdp_fld_pos_x(pos);
  ctx->cnvs.cur_y = cdp_fld_pos_y(pos);
  const bool edit_shown = e != CDP_FLD_NOT_EDITING;
  cdp_fld_draw_edit_txt(edit_shown ? e - from : e, cdp_fld_edit_len(ctx), ctx, text + from, &rec, edit_shown);
}

}  // namespace

extern "C" void cdp_fld_wpt_set_pop_pages(cdp_page_hndlr info, cdp_page_hndlr sel, cdp_page_hndlr dup) {
  pop_info = info;
  pop_sel = sel;
  pop_dup = dup;
}

extern "C" bool cdp_fld_wpt_put_choice(cdp_ctx* ctx, uint32_t opener, uint32_t* state, uint32_t id) {
  if (!ctx || !state || opener == 0) return false;
  for (cdp_page_inst* p = ctx->bottom; p; p = p->above)
    if (cdp_main_page_ref(p) == opener) {
      *state = id;
      return true;
    }
  return false;
}

extern "C" uint32_t cdp_fld_wpt_entry_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                           const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_wpt_entry_desc*>(desc);
  auto* st = static_cast<uint32_t*>(state);
  if (!ctx || !d || !pos || !st) return CDP_FLD_NOT_TAKEN;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_KEY: {
      if (!cdp_fld_edit_buf(ctx)) return CDP_FLD_NOT_TAKEN;
      // An edit position outside this field's text is no entry of its own.
      if (editing(ctx) && (cdp_fld_edit_pos(ctx) < 0 || cdp_fld_edit_pos(ctx) >= max_of(d)))
        cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
      const uint32_t r = key(ctx, d, pos, st, msg);
      if (r != CDP_FLD_NOT_TAKEN) draw(ctx, d, pos, *st);
      return r;
    }
    case CDP_FLD_EV_MEASURE: {
      const cdp_fld_txt_desc td = txt_desc_of(d);
      char text[CDP_FLD_EDIT_SIZE];
      wpt_txt(d, *st, text, sizeof text);
      cdp_fld_txt_rect(ctx, &td, pos, text, ctx->fld_extent);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_OPEN:
      return CDP_FLD_NOT_TAKEN;
    default:
      draw(ctx, d, pos, *st);
      return CDP_FLD_TAKEN;
  }
}
